// Tables written in 56-byte pieces carry their own data and zeros, nothing else: every
// heap block of this program is followed by a guard pattern (HeapGuardPattern.cpp), so a
// writer that read past its buffer would send that pattern after a piece's data.
#include <functional>

#include "DeviceLinkFixture.h"
#include "AdvancedKeyRows.h"
#include "DueAdvancedTables.h"
#include "HeapGuardPattern.h"

using namespace device_link_test;

namespace {
class PieceWriterPaddingTest : public DeviceLinkTest {
protected:
    // Every report of the command: the bytes after its declared length are 0.
    void ExpectZerosAfterDeclaredData(uint8_t command) {
        auto reports = keyboard.ReceivedCommands(command);
        ASSERT_FALSE(reports.empty());
        for (const auto& r : reports) {
            int length = r.bytes[5];
            std::vector<int> tail(r.bytes.begin() + 9 + length, r.bytes.end());
            EXPECT_EQ(tail, std::vector<int>(56 - length, 0)) << "piece at " << Address(r) << " declaring " << length;
        }
    }
    // The declared data of the command's last piece.
    std::vector<int> LastPieceData(uint8_t command) {
        auto reports = keyboard.ReceivedCommands(command);
        if (reports.empty()) return {};
        const auto& last = reports.back().bytes;
        return std::vector<int>(last.begin() + 9, last.begin() + 9 + last[5]);
    }
    std::vector<int> KeyCodes() const {
        std::vector<int> codes;
        for (const auto& [position, code] : dlg.Session().PositionKeyCodes()) {
            if (position < DeviceSession::kMapPositions) codes.push_back(code);
        }
        return codes;
    }
    // Steps whose first trigger state fills both of its bytes (0x0101, 0x0202, ...).
    int AdvancedKey(int type, int key1, int key2, const std::vector<int>& stepKeys = {}) {
        return InsertAdvancedKey(db, kProfile, type, key1, key2, stepKeys, 0x0101);
    }
    static KeyMacroRecord Row(int layer, int keyCode, int type, int value) {
        KeyMacroRecord r;
        r.profile = kProfile;
        r.fn_layer = layer;
        r.key_code = keyCode;
        r.macro_type = type;
        r.macro_value = value;
        r.macro_value3 = 0x04;
        return r;
    }
};
}  // namespace

TEST_F(PieceWriterPaddingTest, AdvancedKeyTablesFilledToTheirEndCarryNothingAfterTheirDataInEitherProfileSlot) {
    // The guard is in place: the bytes after a block hold the pattern.
    // (Read through an address the compiler cannot tie to the block it lies after.)
    std::vector<uint8_t> probe(8, 0);
    const auto* after = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(probe.data()) + probe.size());
    ASSERT_EQ(*after, heap_guard::kPattern);

    // Every slot of the three tables taken, so that each last piece ends in table data.
    std::vector<int> codes = KeyCodes();
    ASSERT_GE(codes.size(), 60u);
    int dks = AdvancedKey(14, 0x1E, 0x1F, {0x04, 0x05, 0x06, 0x07});
    int mt = AdvancedKey(15, 0x08, 0x09);
    int tgl = AdvancedKey(16, 0x0A, 0);
    std::vector<KeyMacroRecord> rows;
    for (int i = 0; i < 32; ++i) rows.push_back(Row(0, codes[i], 14, dks));
    for (int i = 32; i < 60; ++i) rows.push_back(Row(0, codes[i], 15, mt));
    for (int i = 0; i < 14; ++i) rows.push_back(Row(1, codes[i], 15, mt));
    for (int i = 14; i < 56; ++i) rows.push_back(Row(1, codes[i], 16, tgl));
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros(rows));

    struct Table {
        uint8_t command;
        int bytes;       // per onboard profile slot
        int pieces;
        int lastLength;
    };
    const Table tables[] = {{0xA5, 256, 5, 32}, {0xA7, 128, 3, 16}, {0xA3, 768, 14, 40}};
    for (int slot : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "profile slot " << slot);
        keyboard.QueueInput(simkbd::LayerChangeInput(0, slot));   // the keyboard's layer report names the slot
        ASSERT_TRUE(dlg.Session().PollInputReport());
        ASSERT_EQ(dlg.Session().KeyboardProfileSlot(), slot);
        keyboard.ClearReceived();
        MakeTablesDue(dlg.Shared(), kSendAllAdvancedTables);
        EXPECT_EQ(dlg.Session().SendAdvancedKeys().overflow, 0);
        for (const Table& t : tables) {
            SCOPED_TRACE(testing::Message() << "command " << std::hex << int(t.command));
            auto pieces = ExpectedPieces(t.pieces, t.lastLength);
            for (auto& piece : pieces) piece.first += slot * t.bytes;
            EXPECT_EQ(Pieces(t.command), pieces);
            ExpectZerosAfterDeclaredData(t.command);
            auto data = LastPieceData(t.command);
            EXPECT_NE(data, std::vector<int>(data.size(), 0));
        }
    }
    // The DKS table's last entry (slot 31) is whole, its steps included.
    const auto& table = keyboard.Memory(simkbd::kDksTableMemory, 3072);
    EXPECT_EQ(std::vector<int>(table.begin() + 768 + 31 * 24, table.begin() + 768 + 32 * 24),
              (std::vector<int>{0x1E, 0, 0x1F, 0, 0x10, 0, 0x04, 1, 1, 0x10, 0, 0x05, 2, 2,
                                0x10, 0, 0x06, 3, 3, 0x10, 0, 0x07, 4, 4}));
}

TEST_F(PieceWriterPaddingTest, OtherPieceWritersCarryNothingAfterTheirData) {
    struct Case {
        const char* name;
        uint8_t command;
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {"key maps", 0x09, [&] { ASSERT_TRUE(dlg.Session().SendKeyMaps()); }},
        {"user colours", 0x0B,
         [&] {
             std::vector<UserLightRgbRecord> colors;
             for (int code : KeyCodes()) {
                 UserLightRgbRecord c;
                 c.profile = c.userlight_id = kProfile;
                 c.key_code = code;
                 c.key_rgb = 0xC0FFEE;
                 colors.push_back(c);
             }
             ASSERT_GT(db.Lighting().InsertUserLightColors(colors), 0);
             EXPECT_TRUE(dlg.Session().Lighting().SendKeyColors());
         }},
        {"music frame", 0xDD,
         [&] {
             for (int code : KeyCodes()) seen.lightingKeys.push_back({code, {1, 2, 3}});
             EXPECT_TRUE(dlg.Session().Lighting().SendMusicFrame(seen.lightingKeys));
         }},
        {"key performance", 0xA1,
         [&] {
             std::vector<KeyPerfRecord> perfs;
             for (int code : KeyCodes()) {
                 KeyPerfRecord p;
                 p.profile = kProfile;
                 p.key_code = code;
                 p.switch_type = 1, p.key_actuation = 40, p.rt_press = 3, p.rt_release = 3;
                 perfs.push_back(p);
             }
             ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs(perfs));
             EXPECT_TRUE(dlg.Session().SendKeyPerformance());
         }},
        {"macros", 0x0D,
         [&] {
             int id = db.Macros().AddMacro(L"m");
             std::vector<MacroStepRecord> steps;
             for (int i = 0; i < 13; ++i) {   // 64 + 52 bytes: the third piece declares 4
                 MacroStepRecord s;
                 s.macro_id = id;
                 s.type = 2;
                 s.record_index = i;
                 s.value = 'A';
                 s.delay_time = 9;
                 steps.push_back(s);
             }
             ASSERT_TRUE(db.Macros().InsertMacroSteps(steps));
             EXPECT_TRUE(dlg.Session().Macros().SendMacros());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.ClearReceived();
        c.write();
        ExpectZerosAfterDeclaredData(c.command);
    }
}
