// The full reload and the writes against a keyboard whose answers come late, twice, behind
// a report of its own, or not at all: every stored row stays exactly as it was when the
// keyboard holds what the database holds, and every write carries what it would carry
// with a prompt keyboard.
#include <sqlite3.h>

#include <functional>
#include <map>
#include <sstream>

#include "DeviceLinkFixture.h"
#include "WideToUtf8.h"

using namespace device_link_test;

namespace {

// Every row of every table of the database file (the table of row counters too), in row
// order, as text.
std::string DumpTables(const CString& file) {
    std::ostringstream out;
    sqlite3* db = nullptr;
    std::string path = WideToUtf8(file);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return {};
    }
    auto rows = [&](const std::string& sql, auto each) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) each(statement);
        sqlite3_finalize(statement);
    };
    std::vector<std::string> tables;
    rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
         [&](sqlite3_stmt* s) { tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); });
    for (const std::string& table : tables) {
        out << "[" << table << "]\n";
        rows("SELECT * FROM \"" + table + "\" ORDER BY rowid", [&](sqlite3_stmt* s) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char* text = sqlite3_column_text(s, c);
                out << (c ? "|" : "") << (text ? reinterpret_cast<const char*>(text) : "<null>");
            }
            out << '\n';
        });
    }
    sqlite3_close(db);
    return out.str();
}

int ColorAt(const std::vector<uint8_t>& image, int position) {
    return image[position * 3] | (image[position * 3 + 1] << 8) | (image[position * 3 + 2] << 16);
}

class SlowKeyboardReloadTest : public DeviceLinkTest {
protected:
    std::string stored;                   // every table after a reload from a prompt keyboard
    std::map<int, int> positions;         // the position table of that reload
    std::vector<simkbd::Report> promptReload;   // what that reload sent, in order

    void SetUp() override {
        DeviceLinkTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StoreProfile(true));
        // From here on the database holds what the keyboard holds.
        keyboard.ClearReceived();
        dlg.Session().ReloadAll();
        ASSERT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kRead);
        stored = Tables();
        positions = dlg.Session().PositionKeyCodes();
        for (const auto& r : keyboard.Received()) promptReload.push_back(r.bytes);
        seen.calls.clear();
        seen.reportsAtCall.clear();
        keyboard.ClearReceived();
    }

    std::string Tables() const { return DumpTables(SettingsDatabase::DatabasePath(folder, entry)); }

    // The writes that carry what the reload stored or a reply the keyboard gave: the
    // light mode and the device settings (both settings blocks built from the block read
    // just before) and the key maps (built on the default map read by the reload). Each
    // report that reached the keyboard once, in order.
    std::vector<simkbd::Report> Writes() {
        keyboard.ClearReceived();
        dlg.Shared().LightMode() = db.Lighting().GetActiveLightMode(kProfile);
        EXPECT_TRUE(dlg.Session().Lighting().SendLightMode());
        EXPECT_TRUE(dlg.Session().SendDeviceSettings());
        EXPECT_TRUE(dlg.Session().SendKeyMaps());
        std::vector<simkbd::Report> out;
        for (const auto& r : keyboard.Received()) {
            if (r.bytes[2] != 0x06 && r.bytes[2] != 0x09) continue;
            if (out.empty() || out.back() != r.bytes) out.push_back(r.bytes);
        }
        return out;
    }
};

struct SlowKeyboard {
    const char* name;
    int latencyMs;
    bool duplicates;
};

void PrintTo(const SlowKeyboard& c, std::ostream* os) { *os << c.name; }

class SlowKeyboardCaseTest : public SlowKeyboardReloadTest, public ::testing::WithParamInterface<SlowKeyboard> {};

}  // namespace

// Answers later than one read of the answer waits (70 and 120 ms against reads of 30 ms;
// 300 ms), and answers that arrive twice, are each taken by their own request only, and
// no request is sent twice: the reload sends what it sends to a prompt keyboard.
TEST_P(SlowKeyboardCaseTest, ReloadKeepsEveryRowAndWritesCarryTheirOwnReplies) {
    const SlowKeyboard& c = GetParam();
    keyboard.ClearReceived();
    keyboard.SetAnswerLatency(c.latencyMs);
    if (c.duplicates) {
        // Pieces counted from each begin report: the key table, the performance table and
        // the lighting reads of the reload.
        const std::pair<uint8_t, int> twice[] = {{0x01, 0}, {0x07, 3}, {0x08, 12}, {0x02, 0}, {0xA0, 5}, {0x05, 0}, {0x0A, 6}};
        for (auto [command, piece] : twice) keyboard.DuplicateAnswer(command, piece);
    }
    dlg.Session().ReloadAll();
    EXPECT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kRead);
    EXPECT_EQ(dlg.Session().PositionKeyCodes(), positions);
    EXPECT_EQ(Tables(), stored);
    std::vector<simkbd::Report> sent;
    for (const auto& r : keyboard.Received()) sent.push_back(r.bytes);
    EXPECT_EQ(sent.size(), promptReload.size());
    EXPECT_TRUE(sent == promptReload) << "a request was sent again while its answer was on its way";

    // Each settings block read of the writes, and a begin report, answered twice.
    if (c.duplicates) {
        keyboard.DuplicateAnswer(0x05, 0, 2);
        keyboard.DuplicateAnswer(0x01, 0, 3);
        keyboard.DuplicateAnswer(0x09, 4);
    }
    const std::vector<simkbd::Report> slow = Writes();
    keyboard.SetAnswerLatency(0);
    EXPECT_EQ(Writes(), slow);
    EXPECT_EQ(Tables(), stored);
}

INSTANTIATE_TEST_SUITE_P(Answers, SlowKeyboardCaseTest,
                         ::testing::Values(SlowKeyboard{"Prompt", 0, false}, SlowKeyboard{"Late40ms", 40, false},
                                           SlowKeyboard{"Late70ms", 70, false}, SlowKeyboard{"Late120ms", 120, false},
                                           SlowKeyboard{"Late300ms", 300, false},
                                           SlowKeyboard{"Duplicated", 0, true}),
                         [](const ::testing::TestParamInfo<SlowKeyboard>& info) { return std::string(info.param.name); });

// A default-map piece that is never answered: the reload changes no row, whether the
// position tables of an earlier read of the keyboard are at hand or not; a later complete
// read takes the keyboard's values as before.
TEST_F(SlowKeyboardReloadTest, AnUnansweredDefaultMapPieceChangesNoRow) {
    const std::map<int, int> keyCodePositions = dlg.Session().KeyCodePositions();
    keyboard.DropAck(0x07, 3, 2);     // the request and its one resend
    dlg.Session().ReloadAll();
    EXPECT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kKept);
    EXPECT_EQ(dlg.Session().PositionKeyCodes(), positions);
    EXPECT_EQ(dlg.Session().KeyCodePositions(), keyCodePositions);
    EXPECT_EQ(Tables(), stored);

    // Tables read from another keyboard are no tables for this one: the imports that
    // need the positions are skipped, and no default map is left for the key map writes.
    seen.keyTableEntry = kEntry + 1;
    keyboard.DropAck(0x07, 3, 2);
    dlg.Session().ReloadAll();
    EXPECT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kNotRead);
    EXPECT_TRUE(dlg.Session().PositionKeyCodes().empty());
    EXPECT_TRUE(dlg.Session().KeyCodePositions().empty());
    EXPECT_EQ(dlg.Session().DefaultMapCache(), (std::array<uint8_t, DeviceSession::kDefaultMapCacheBytes>{}));
    EXPECT_EQ(Tables(), stored);

    // Complete again, with colours of its own on the keyboard.
    std::vector<uint8_t>& keyboardColors = Memory(simkbd::kUserColorsMemory);
    for (size_t i = 0; i < 384; ++i) keyboardColors[i] = static_cast<uint8_t>(i * 7);
    dlg.Session().ReloadAll();
    EXPECT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kRead);
    EXPECT_EQ(dlg.Session().PositionKeyCodes(), positions);
    std::map<int, int> want;
    for (const auto& [position, code] : positions) {
        if (position < LightingTraffic::kColorPositions) want[code] = ColorAt(keyboardColors, position);
    }
    RecordList<UserLightRgbRecord> rows;
    EXPECT_FALSE(db.Lighting().GetUserLightColors(kProfile, rows).Failed());
    std::map<int, int> got;
    for (const auto& r : rows) got[r->key_code] = r->key_rgb;
    EXPECT_EQ(got, want);
}

// A keyboard whose every setting differs from the stored ones stops answering in the
// middle of the current key map: no row changes, not even of the keys whose pieces had
// come.
TEST_F(SlowKeyboardReloadTest, AKeyboardThatStopsAnsweringPartWayChangesNoRow) {
    for (int p = 0; p < 128; ++p) {
        const uint8_t other[3] = {0x10, 0x00, 0x04};
        std::copy(other, other + 3, Memory(simkbd::kKeyMapMemory).begin() + p * 3);
        Memory(simkbd::kPerformanceMemory)[p * 8 + 2] = 99;
    }
    for (size_t i = 0; i < 384; ++i) Memory(simkbd::kUserColorsMemory)[i] ^= 0x5A;
    Memory(simkbd::kSettingsBlockMemory)[simkbd::SettingsBlockIndex(18)] = 1;
    simkbd::CommandHandler readMap = simkbd::ReadHandler(simkbd::kKeyMapMemory, 1024);
    keyboard.RegisterCommand(0x08, [readMap](simkbd::CommandContext& c) {
        readMap(c);
        if (c.piece == 14) c.keyboard.SetSilent(true);   // the fifth piece of layer 1 never comes
    });
    dlg.Session().ReloadAll();
    EXPECT_EQ(dlg.Session().PositionKeyCodes(), positions);
    EXPECT_EQ(Tables(), stored);
}

// A layer change the keyboard sends while an exchange waits for its answer: the exchange
// ends at its own answer without sending again, and the next poll still takes the change.
TEST_F(SlowKeyboardReloadTest, ALayerChangeDuringAnExchangeReachesTheNextPoll) {
    std::vector<std::pair<int, int>> keyMapPieces = ExpectedPieces(10, 8);
    for (int i = 0; i < 10; ++i) keyMapPieces.emplace_back(512 + i * 56, i == 9 ? 8 : 56);
    struct Case {
        const char* name;
        uint8_t command;
        std::function<bool()> run;
        std::vector<std::pair<int, int>> pieces;
    };
    const Case cases[] = {
        {"key map write", 0x09, [&] { return dlg.Session().SendKeyMaps(); }, keyMapPieces},
        {"colour read", 0x0A, [&] { return dlg.Session().Lighting().ReadLighting(kProfile); }, ExpectedPieces(7, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.Shared().CurrentLayer() = 0;
        seen.selectedLayers.clear();
        keyboard.ClearReceived();
        keyboard.SlipInputBeforeAnswer(c.command, 2, simkbd::LayerChangeInput(1, 0));
        EXPECT_TRUE(c.run());
        EXPECT_EQ(Pieces(c.command), c.pieces);
        EXPECT_EQ(dlg.Shared().CurrentLayer(), 0);
        dlg.Session().PollInputReport();
        EXPECT_EQ(dlg.Shared().CurrentLayer(), 1);
        EXPECT_EQ(seen.selectedLayers, (std::vector<int>{1}));
    }
    EXPECT_EQ(Tables(), stored);
}
