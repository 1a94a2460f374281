// Key maps and advanced-key tables end to end: database rows in, exact reports out, and
// the simulated keyboard's memories afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HidDeviceManager.h"
#include "ActsAsWorker.h"
#include "DeviceLinkFixture.h"
#include "DueAdvancedTables.h"
#include "TestKeyboardDlg.h"
#include "ProgramLog.h"
#include "StandardPages.h"
#include "SettingsDatabase.h"
#include "SimKeyboard.h"

namespace {

class KeyMapSendTest : public ::testing::Test, protected device_link_test::KeyboardAndDatabase {
protected:
    TestKeyboardDlg dlg{ProgramPages()};

    void SetUp() override {
        ASSERT_TRUE(OpenKeyboardAndDatabase(L"keymaps"));
        dlg.Shared().CurrentProfile() = 2;
        dlg.ProfileHost().PublishSelectedProfiles();
        keyboard.ClearReceived();
    }
    void TearDown() override { CloseKeyboardAndDatabase(); }

    void Assign(int layer, int keyCode, int type, int value, int value2 = 0, int value3 = 0) {
        KeyMacroRecord r;
        r.profile = 2;
        r.fn_layer = layer;
        r.key_code = keyCode;
        r.macro_type = type;
        r.macro_value = value;
        r.macro_value2 = value2;
        r.macro_value3 = value3;
        ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({r}));
    }
    int AdvancedKey(int type, int key1, int key2, int reserved, std::vector<std::pair<int, int>> steps = {}) {
        MagneticKeyRecord key;
        key.profile = 2;
        key.macro_type = type;
        key.key1_value = key1;
        key.key2_value = key2;
        key.reserved = reserved;
        int id = db.KeyAssignments().InsertMagneticKey(key);
        for (auto [usage, trigger] : steps) {
            KeyItemRecord step;
            step.macro_id = id;
            step.key_value = usage;
            step.trigger_state1 = trigger;
            EXPECT_GT(db.KeyAssignments().InsertKeyItem(step), 0);
        }
        return id;
    }
    // Commands of the reports received, in order.
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const auto& r : keyboard.Received()) out.push_back(r.bytes[2]);
        return out;
    }
    int Position(int row, int column) { return simkbd::DefaultLayoutPosition(row, column); }
    // The session holds no default map: a keyboard of another entry was connected and
    // its default map could not be read.
    void ForgetDefaultMap() {
        keyboard.DropAcks(0x07);
        dlg.Session().ReadKeyTable(kEntry + 1);
        keyboard.DropAcks(0x07, false);
        ASSERT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kNotRead);
        keyboard.ClearReceived();
    }
    // The keyboard reports that it uses this onboard profile slot (its layer report).
    void UseProfileSlot(int slot) {
        keyboard.QueueInput(simkbd::LayerChangeInput(0, slot));
        ASSERT_TRUE(dlg.Session().PollInputReport());
        ASSERT_EQ(dlg.Session().KeyboardProfileSlot(), slot);
        keyboard.ClearReceived();
    }
};
}  // namespace

TEST_F(KeyMapSendTest, ReadKeyTableBuildsPositionsFromTheDefaultMap) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    EXPECT_EQ(dlg.Session().PositionKeyCodes().at(Position(0, 0)), 0x29);      // Esc
    EXPECT_EQ(dlg.Session().PositionKeyCodes().at(Position(4, 0)), 0xE1);      // left shift from its bit
    EXPECT_EQ(dlg.Session().PositionKeyCodes().at(Position(5, 5)), 255);       // Fn
    EXPECT_EQ(dlg.Session().KeyCodePositions().at(0x04), Position(3, 1));       // A
    EXPECT_EQ(dlg.Session().PositionKeyCodes().count(Position(0, 1)), 0u);
    // The keyboard's layer-1 defaults land in profile 1, layer 101.
    RecordList<KeyMacroRecord> defaults;
    EXPECT_FALSE(db.KeyAssignments().GetKeyMacrosOfLayer(1, 101, defaults).Failed());
    ASSERT_EQ(defaults.size(), 7u);
    auto commands = Commands();
    EXPECT_EQ(commands.front(), 0x01);
    EXPECT_EQ(commands.back(), 0x02);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x07), 20);   // layer 0 and layer 1
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x08), 20);   // current maps
}

TEST_F(KeyMapSendTest, ReadKeyMapImportsTheKeyboardsAssignmentsIntoExistingRows) {
    // The keyboard's current map: A is Shift+B on layer 0, a DKS record on Esc.
    auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    int a = Position(3, 1) * 3, esc = Position(0, 0) * 3;
    map[a] = 0x10, map[a + 1] = 0x02, map[a + 2] = 0x05;
    map[esc] = 0x90, map[esc + 1] = 0, map[esc + 2] = 0;
    Assign(0, 0x04, 0, 0);
    Assign(0, 0x29, 1, 0);

    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);

    KeyMacroRecord row;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(2, 0, 0x04, row));
    EXPECT_EQ(row.macro_type, 2);
    EXPECT_EQ(row.macro_value, 0x05);
    EXPECT_EQ(row.macro_value2, 0x02);
    EXPECT_EQ(row.macro_desc, L"B");
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(2, 0, 0x29, row));
    EXPECT_EQ(row.macro_type, 1);               // advanced keys are never imported
    EXPECT_FALSE(db.KeyAssignments().GetKeyMacro(2, 0, 0x05, row));  // no row is created
}

TEST_F(KeyMapSendTest, SendKeyMapsWritesBothLayersAndTheKeyboardHoldsThem) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    Assign(0, 0x04, 2, 0x05, 0xE1);        // A becomes Shift+B
    Assign(0, 0x29, 5, 4);                  // Esc: left double click
    Assign(1, 0x3A, 6, 0x0183);             // layer 1 F1: player
    keyboard.ClearReceived();

    ASSERT_TRUE(dlg.Session().SendKeyMaps());

    // Warm cache, no advanced keys: begin, per layer ten pieces written and the same ten
    // read back, end.
    auto received = keyboard.Received();
    ASSERT_EQ(received.size(), 42u);
    EXPECT_EQ(received[0].bytes[2], 0x01);
    EXPECT_EQ(received[41].bytes[2], 0x02);
    for (int i = 0; i < 40; ++i) {
        const auto& r = received[1 + i].bytes;
        int layer = i / 20, piece = i % 10;
        EXPECT_EQ(r[2], i % 20 < 10 ? 0x09 : 0x08);
        EXPECT_EQ(r[5], piece == 9 ? 8 : 56);
        EXPECT_EQ(r[6] | (r[7] << 8), layer * 512 + piece * 56);
        EXPECT_TRUE(received[1 + i].valid);
    }
    const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    auto recordAt = [&](int layer, int position) {
        int at = layer * 512 + position * 3;
        return std::vector<int>{map[at], map[at + 1], map[at + 2]};
    };
    EXPECT_EQ(recordAt(0, Position(3, 1)), (std::vector<int>{0x10, 0x02, 0x05}));
    EXPECT_EQ(recordAt(0, Position(0, 0)), (std::vector<int>{0x20, 0x01, 0x01}));
    EXPECT_EQ(recordAt(0, Position(2, 1)), (std::vector<int>{0x10, 0x00, 0x14}));  // Q keeps its default
    EXPECT_EQ(recordAt(1, Position(0, 2)), (std::vector<int>{0x30, 0x83, 0x01}));
    EXPECT_EQ(recordAt(1, Position(0, 3)), (std::vector<int>{0x30, 0xEA, 0x00}));  // layer-1 default kept
    EXPECT_EQ(recordAt(1, Position(1, 1)), (std::vector<int>{0, 0, 0}));
}

TEST_F(KeyMapSendTest, KeyPlayingAMacroBeyondTheKeyboardsTableKeepsItsDefault) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    int ids[33] = {};
    for (int i = 0; i < 33; ++i) ids[i] = db.Macros().AddMacro(CString(L"m") + CString(std::to_wstring(i)));
    Assign(0, 0x04, 3, ids[31]);   // A plays the 32nd macro
    Assign(0, 0x05, 3, ids[32]);   // B plays the 33rd
    ASSERT_TRUE(dlg.Session().SendKeyMaps());
    const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    int a = Position(3, 1) * 3, b = Position(4, 5) * 3;
    EXPECT_EQ(std::vector<int>(map.begin() + a, map.begin() + a + 2), (std::vector<int>{0x70, 31}));
    EXPECT_EQ(std::vector<int>(map.begin() + b, map.begin() + b + 3), (std::vector<int>{0x10, 0x00, 0x05}));
}

// Keys bound to macros keep their macros when the keyboard's maps are read back: the
// keyboard names a macro by its place in its table, which moves up when a macro before it
// is deleted, while the key's row names the macro's id.
TEST_F(KeyMapSendTest, KeysPlayingMacrosKeepTheirMacrosWhenTheMapsAreReadBack) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    int ids[3] = {};
    for (int i = 0; i < 3; ++i) {
        ids[i] = db.Macros().AddMacro(CString(L"m") + CString(std::to_wstring(i)));
        MacroStepRecord step;
        step.macro_id = ids[i];
        step.type = 2;
        step.value = 0x04 + i;
        step.delay_time = 10;
        ASSERT_TRUE(db.Macros().InsertMacroSteps({step}));
    }
    ASSERT_TRUE(db.Macros().DeleteMacro(ids[0]));
    Assign(0, 0x04, 3, ids[2]);   // A plays the third macro, now at place 1
    Assign(0, 0x05, 3, ids[1]);   // B the second, at place 0
    ASSERT_TRUE(dlg.Session().SendKeyMaps());
    const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    const int a = Position(3, 1) * 3, b = Position(4, 5) * 3;
    ASSERT_EQ(std::vector<int>(map.begin() + a, map.begin() + a + 2), (std::vector<int>{0x70, 1}));
    ASSERT_EQ(std::vector<int>(map.begin() + b, map.begin() + b + 2), (std::vector<int>{0x70, 0}));

    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    const struct {
        int key;
        int macro;
    } keys[] = {{0x04, ids[2]}, {0x05, ids[1]}};
    for (const auto& key : keys) {
        KeyMacroRecord row;
        ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(2, 0, key.key, row));
        EXPECT_EQ(row.macro_type, 3) << key.key;
        EXPECT_EQ(row.macro_value, key.macro) << key.key;
        EXPECT_EQ(row.macro_value2, 0) << key.key;
    }
}

TEST_F(KeyMapSendTest, ColdCacheReadsTheDefaultMapFirst) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    ForgetDefaultMap();
    keyboard.ClearReceived();
    ASSERT_TRUE(dlg.Session().SendKeyMaps());
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 52u);   // with the key maps read back
    EXPECT_EQ(commands[0], 0x01);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(commands[i], 0x07);
    EXPECT_EQ(commands[11], 0x09);
}

TEST_F(KeyMapSendTest, IncompleteDefaultMapReadWritesNoKeyMap) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    ForgetDefaultMap();
    keyboard.DropAck(0x07, 4, 2);   // the request and its one resend
    keyboard.ClearReceived();
    EXPECT_FALSE(dlg.Session().SendKeyMaps());
    auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x09), 0);
    EXPECT_EQ(commands.back(), 0x02);
    // The keyboard still holds its own defaults, and the next write reads the map again.
    EXPECT_EQ(keyboard.Memory(simkbd::kKeyMapMemory, 1024)[Position(0, 0) * 3 + 2], 0x29);
    keyboard.ClearReceived();
    EXPECT_TRUE(dlg.Session().SendKeyMaps());
    commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x07), 10);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x09), 20);
}

TEST_F(KeyMapSendTest, AdvancedKeysLandInTheirTableSlots) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    int dks = AdvancedKey(14, 0x1E, 0x1F, 0, {{0x04, 30}, {0xE1, 300}, {0x06, 5}});
    int mt = AdvancedKey(15, 0xE0, 0x04, 200);
    int rs = AdvancedKey(17, 0x04, 0x07, 0);
    Assign(0, 0x1E, 14, dks);            // key 1: DKS on layer 0
    Assign(1, 0x1E, 14, dks);            // and on layer 1: a slot of its own
    Assign(0, 0x05, 15, mt);             // B: MT
    Assign(0, 0x04, 17, rs, 0, 0x07);    // A and D: an RS pair
    Assign(0, 0x07, 17, rs, 0, 0x04);
    UseProfileSlot(2);
    MakeTablesDue(dlg.Shared(), kSendAllAdvancedTables);
    keyboard.ClearReceived();

    ASSERT_TRUE(dlg.Session().SendKeyMaps());

    EXPECT_EQ(dlg.Session().DksSlots().at(0x1E), 0);
    EXPECT_EQ(dlg.Session().DksSlots().at(256 + 0x1E), 1);
    EXPECT_EQ(dlg.Session().SixByteSlots().at(0x05), 0);
    EXPECT_EQ(dlg.Session().SixByteSlots().at(0x04), 1);
    EXPECT_EQ(dlg.Shared().DueAdvancedTables(), 0);
    // Order: begin, six-byte table (5), DKS table (14), end, then the key maps.
    auto commands = Commands();
    std::vector<int> head(commands.begin(), commands.begin() + 21);
    std::vector<int> want{0x01, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
    want.insert(want.end(), 14, 0xA3);
    want.push_back(0x02);
    EXPECT_EQ(head, want);
    auto dksPieces = keyboard.ReceivedCommands(0xA3);
    EXPECT_EQ(dksPieces.front().bytes[6] | (dksPieces.front().bytes[7] << 8), 1536);
    EXPECT_EQ(dksPieces.back().bytes[5], 40);

    const auto& dksTable = keyboard.Memory(simkbd::kDksTableMemory, 3072);
    const std::vector<int> entry(dksTable.begin() + 1536, dksTable.begin() + 1536 + 24);
    EXPECT_EQ(entry, (std::vector<int>{0x1E, 0, 0x1F, 0,
                                       0x10, 0, 0x04, 30, 0,
                                       0x10, 0x02, 0, 0x2C, 1,
                                       0x10, 0, 0x06, 5, 0,
                                       0, 0, 0, 0, 0}));
    const auto& six = keyboard.Memory(simkbd::kSixByteTableMemory, 1024);
    EXPECT_EQ(std::vector<int>(six.begin() + 512, six.begin() + 524),
              (std::vector<int>{0x10, 0x01, 0x00, 0x10, 0x00, 0x04, 0x10, 0, 0x04, 0x10, 0, 0x07}));
    // The key maps point at the slots: B is MT slot 0 with 200 / 10, A is RS slot 1 with D's position.
    const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    int b = Position(4, 5) * 3, a = Position(3, 1) * 3;
    EXPECT_EQ(std::vector<int>(map.begin() + b, map.begin() + b + 3), (std::vector<int>{0x92, 0, 20}));
    EXPECT_EQ(std::vector<int>(map.begin() + a, map.begin() + a + 3), (std::vector<int>{0x93, 1, Position(3, 3)}));
}

namespace {
std::vector<std::wstring> g_logLines;
void RecordLogLine(const CString& line) { g_logLines.push_back(line.str()); }
}  // namespace

// The onboard profile slot of a layer report gives the address of the advanced-key
// tables: a slot the keyboard does not have (it has four) is not taken and is named in
// the program's log; the tables go to the slot known before, byte for byte.
TEST_F(KeyMapSendTest, AProfileSlotTheKeyboardDoesNotHaveIsNotTaken) {
    struct SlotCase {
        int reported;
        int used;   // the slot the tables are written at (3 before the report)
    };
    const SlotCase cases[] = {{0, 0}, {3, 3}, {4, 3}, {86, 3}, {0xFF, 3}};
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    Assign(0, 0x04, 16, AdvancedKey(16, 0x05, 0, 0));   // A toggles B
    program_log::SetLogSink(&RecordLogLine);
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot byte " << c.reported);
        UseProfileSlot(3);
        keyboard.Memory(simkbd::kTglTableMemory, 512).assign(512, 0);
        g_logLines.clear();
        keyboard.QueueInput(simkbd::LayerChangeInput(0, c.reported));
        ASSERT_TRUE(dlg.Session().PollInputReport());
        EXPECT_EQ(dlg.Session().KeyboardProfileSlot(), c.used);
        EXPECT_EQ(g_logLines.size(), c.reported == c.used ? 0u : 1u);
        MakeTablesDue(dlg.Shared(), kSendTglTable);
        keyboard.ClearReceived();
        EXPECT_EQ(dlg.Session().SendAdvancedKeys().overflow, 0);

        // Three pieces at the slot's 128 bytes, and the entry there alone.
        const auto pieces = keyboard.ReceivedCommands(0xA7);
        ASSERT_EQ(pieces.size(), 3u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].bytes[6] | (pieces[i].bytes[7] << 8), c.used * 128 + 56 * static_cast<int>(i));
        }
        std::vector<uint8_t> want(512, 0);
        want[c.used * 128] = 0x10;
        want[c.used * 128 + 2] = 0x05;
        const auto& tgl = keyboard.Memory(simkbd::kTglTableMemory, 512);
        EXPECT_EQ(std::vector<uint8_t>(tgl.begin(), tgl.begin() + 512), want);
    }
    program_log::SetLogSink(nullptr);
    EXPECT_NE(g_logLines.empty() ? std::wstring::npos : g_logLines[0].find(L"slot 255"), std::wstring::npos);
}

TEST_F(KeyMapSendTest, StepsAndSlotsAreCappedAtWhatTheKeyboardHolds) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    int dks = AdvancedKey(14, 0x1E, 0x1F, 0, {{4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {9, 6}});
    // 33 DKS keys on layer 0: the keyboard's table holds 32.
    std::vector<int> codes;
    for (const auto& [position, code] : dlg.Session().PositionKeyCodes()) codes.push_back(code);
    ASSERT_GE(codes.size(), 33u);
    for (int i = 0; i < 33; ++i) Assign(0, codes[i], 14, dks);
    MakeTablesDue(dlg.Shared(), kSendDksTable);
    keyboard.ClearReceived();

    EXPECT_EQ(dlg.Session().SendAdvancedKeys().overflow, 1);
    EXPECT_EQ(dlg.Session().DksSlots().size(), 32u);
    const auto& table = keyboard.Memory(simkbd::kDksTableMemory, 3072);
    // The fifth step did not spill into slot 1, which starts with its own key1.
    EXPECT_EQ(table[24], 0x1E);
    EXPECT_EQ(table[4 + 5 * 3 + 2], 7);
}

TEST_F(KeyMapSendTest, MaskZeroSendsOnlyTheFrame) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    Assign(0, 0x04, 16, AdvancedKey(16, 0x04, 0, 0));
    MakeTablesDue(dlg.Shared(), 0);
    keyboard.ClearReceived();
    EXPECT_TRUE(dlg.Session().SendAdvancedKeys().taken);
    EXPECT_EQ(Commands(), (std::vector<int>{0x01, 0x02}));
}

TEST_F(KeyMapSendTest, CurrentLayerVariantUsesTheFullSlotKeysAndCombinesTheMask) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    int tgl = AdvancedKey(16, 0x04, 0, 0);
    int oks = AdvancedKey(19, 0x05, 0x06, 0);
    Assign(1, 0x04, 16, tgl);
    Assign(1, 0x05, 19, oks, 0, 0x06);
    dlg.Shared().CurrentLayer() = 1;
    keyboard.ClearReceived();
    ASSERT_TRUE(dlg.Session().SendCurrentLayerKeyMap());
    EXPECT_EQ(dlg.Session().TglSlots().at(256 + 0x04), 0);
    EXPECT_EQ(dlg.Session().SixByteSlots().at(256 + 0x05), 0);
    EXPECT_EQ(keyboard.ReceivedCommands(0xA7).size(), 3u);
    EXPECT_EQ(keyboard.ReceivedCommands(0xA5).size(), 5u);
    const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    int at = 512 + Position(3, 1) * 3;
    EXPECT_EQ(map[at], 0x91);
    EXPECT_EQ(map[at + 1], 0);
}

TEST_F(KeyMapSendTest, ATableNotFullyAcknowledgedStaysDue) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    Assign(0, 0x04, 14, AdvancedKey(14, 0x1E, 0x1F, 0, {{0x04, 1}}));
    Assign(0, 0x05, 16, AdvancedKey(16, 0x06, 0, 0));
    MakeTablesDue(dlg.Shared(), kSendAllAdvancedTables);
    keyboard.DropAck(0xA3, 13, 2);   // the last DKS piece, sent twice
    EXPECT_FALSE(dlg.Session().SendAdvancedKeys().taken);
    EXPECT_EQ(dlg.Shared().DueAdvancedTables(), kSendDksTable);
    keyboard.ClearReceived();
    EXPECT_TRUE(dlg.Session().SendAdvancedKeys().taken);
    EXPECT_EQ(keyboard.ReceivedCommands(0xA3).size(), 14u);
    EXPECT_TRUE(keyboard.ReceivedCommands(0xA7).empty());
    EXPECT_EQ(dlg.Shared().DueAdvancedTables(), 0);
}

// The pages mark a table due for the kinds they changed; the current-layer write sends the
// kinds of its own rows and leaves the other kinds due.
TEST_F(KeyMapSendTest, CurrentLayerWriteLeavesTheOtherKindsDue) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    Assign(1, 0x04, 14, AdvancedKey(14, 0x1E, 0x1F, 0, {{0x04, 1}}));
    dlg.Shared().CurrentLayer() = 1;
    MakeTablesDue(dlg.Shared(), kSendTglTable | kSendDksTable);
    ASSERT_TRUE(dlg.Session().SendCurrentLayerKeyMap());
    EXPECT_EQ(keyboard.ReceivedCommands(0xA3).size(), 14u);
    EXPECT_EQ(dlg.Shared().DueAdvancedTables(), kSendTglTable);
}

// The pages change a DKS key and mark its table due again and again while the worker
// writes the due tables: once both have stopped, the keyboard holds the last change. Each
// round ends with the worker idle and nothing due.
TEST_F(KeyMapSendTest, TableChangesMarkedWhileTheWorkerWritesAreNeverLost) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    const int dks = AdvancedKey(14, 0x1E, 0x1F, 0, {{0x04, 1}});
    Assign(0, 0x04, 14, dks);
    MakeTablesDue(dlg.Shared(), 0);
    std::atomic<bool> stop{false}, writing{false};
    std::thread worker([&] {
        ActsAsWorker actsAsWorker(dlg.Shared());
        while (!stop) {
            writing = true;
            const bool due = dlg.Shared().DueAdvancedTables() != 0;
            if (due) (void)dlg.Session().SendAdvancedKeys();
            writing = false;
            if (!due) ::Sleep(1);
        }
    });
    auto keyboardKey1 = [&] {
        std::lock_guard lock(keyboard.Mutex());
        const auto& table = keyboard.Memory(simkbd::kDksTableMemory, 768);
        return table[0] | (table[1] << 8);
    };
    int value = 0;
    std::vector<std::pair<int, int>> lost;   // (stored, on the keyboard) of each round that lost its last change
    for (int round = 0; round < 8; ++round) {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 200) {
            MagneticKeyRecord key;
            ASSERT_TRUE(db.KeyAssignments().GetMagneticKey(dks, key));
            value = (value + 1) & 0x7FFF;
            key.key1_value = value;
            ASSERT_TRUE(db.KeyAssignments().UpdateMagneticKey(dks, key));
            dlg.Shared().MarkAdvancedTablesDue(kSendDksTable);
            ::Sleep(0);
        }
        const DWORD waited = ::GetTickCount();
        while ((writing || dlg.Shared().DueAdvancedTables() != 0) && ::GetTickCount() - waited < 5000) ::Sleep(1);
        if (keyboardKey1() != value) lost.emplace_back(value, keyboardKey1());
    }
    stop = true;
    worker.join();
    EXPECT_TRUE(lost.empty()) << lost.size() << " of 8 rounds; first: stored " << lost.front().first << ", keyboard "
                              << lost.front().second;
}

// An advanced key naming a value no key-action record carries (300 would be cut to 0x2C,
// Space) finds no slot: its entry stays empty and its key keeps its default record, while
// the keys beside it are written as usual.
TEST_F(KeyMapSendTest, AdvancedKeysWithKeyCodesBeyondOneByteAreNeverTruncated) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    const struct {
        const char* name;
        int type;
        int key1, key2;
        std::vector<std::pair<int, int>> steps;
    } cases[] = {
        {"MT tap key", 15, 300, 0x05, {}},
        {"MT hold key", 15, 0x05, 0x12C, {}},
        {"TGL key", 16, 300, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.Close();
        SettingsDatabase::DeleteDatabaseFile(folder, entry);
        ASSERT_TRUE(db.Open(folder, entry));
        keyboard.Reset();
        Assign(0, 0x04, c.type, AdvancedKey(c.type, c.key1, c.key2, 0, c.steps));
        Assign(0, 0x06, 16, AdvancedKey(16, 0x07, 0, 0));   // a TGL that fits
        MakeTablesDue(dlg.Shared(), kSendAllAdvancedTables);
        ASSERT_TRUE(dlg.Session().SendKeyMaps());
        for (const char* memory : {simkbd::kSixByteTableMemory, simkbd::kDksTableMemory}) {
            const auto& table = keyboard.Memory(memory, 0);
            EXPECT_EQ(std::count(table.begin(), table.end(), 0x2C), 0) << memory << ": 300 cut to one byte";
        }
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const int a = Position(3, 1) * 3, f = Position(4, 3) * 3;
        EXPECT_EQ(std::vector<int>(map.begin() + a, map.begin() + a + 3), (std::vector<int>{0x10, 0, 0x04})) << "A keeps its default";
        EXPECT_EQ(map[f], 0x91) << "the TGL beside it is written";
    }
    // A DKS step naming nothing a record can carry is left empty; the DKS and its other
    // steps go out, a media function and a layer key as their own records.
    db.Close();
    SettingsDatabase::DeleteDatabaseFile(folder, entry);
    ASSERT_TRUE(db.Open(folder, entry));
    keyboard.Reset();
    Assign(0, 0x04, 14, AdvancedKey(14, 0x1E, 0x1F, 0, {{0x05, 1}, {300, 2}, {0x183, 4}, {0x3FF, 8}}));
    MakeTablesDue(dlg.Shared(), kSendAllAdvancedTables);
    ASSERT_TRUE(dlg.Session().SendKeyMaps());
    const auto& dks = keyboard.Memory(simkbd::kDksTableMemory, 0);
    // B; nothing for 300; Player as its media record; the third layer key.
    EXPECT_EQ(std::vector<int>(dks.begin() + 4, dks.begin() + 24),
              (std::vector<int>{0x10, 0, 0x05, 1, 0, 0, 0, 0, 2, 0, 0x30, 0x83, 0x01, 4, 0, 0xF0, 0xFF, 0x03, 8, 0}));
    EXPECT_EQ(keyboard.Memory(simkbd::kKeyMapMemory, 1024)[Position(3, 1) * 3], 0x90);
}

// A key bound to a macro the keyboard's macro memory does not hold (made or imported
// since the macros were last written) gets the macro image first, in the same write.
TEST_F(KeyMapSendTest, AKeyPlayingAMacroTheKeyboardLacksSendsTheMacrosFirst) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    const int macro = db.Macros().AddMacro(L"imported");
    MacroStepRecord press;
    press.macro_id = macro;
    press.type = 2;
    press.value = 'A';
    press.delay_time = 10;
    ASSERT_TRUE(db.Macros().InsertMacroSteps({press}));
    Assign(0, 0x45, 3, macro);   // F12 plays it
    keyboard.ClearReceived();
    ASSERT_TRUE(dlg.Session().SendKeyMaps());
    const std::vector<int> commands = Commands();
    const auto firstMacro = std::find(commands.begin(), commands.end(), 0x0D);
    const auto firstMap = std::find(commands.begin(), commands.end(), 0x09);
    ASSERT_NE(firstMacro, commands.end());
    EXPECT_LT(firstMacro, firstMap);
    const auto& image = keyboard.Memory(simkbd::kMacroImageMemory, 3584);
    EXPECT_EQ(image[0], 64) << "the first macro's steps start after the offset table";
    EXPECT_EQ(std::vector<int>(image.begin() + 64, image.begin() + 68), (std::vector<int>{10, 0, 0x42, 0x04}));
    // Sent once: a second key-map write finds the macros on the keyboard.
    keyboard.ClearReceived();
    ASSERT_TRUE(dlg.Session().SendKeyMaps());
    EXPECT_TRUE(keyboard.ReceivedCommands(0x0D).empty());
}

// Reading the keyboard's map back changes only rows whose assignment differs: the FN
// layer's keys left to the keyboard (special function 1, no caption) keep their empty
// caption instead of taking the function's name.
TEST_F(KeyMapSendTest, ReadingTheMapBackKeepsTheCaptionsOfUnchangedKeys) {
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    std::vector<int> codes;
    for (const auto& [position, code] : dlg.Session().PositionKeyCodes()) {
        if (code != 0x3A && code != 0x3B) codes.push_back(code);   // F1 and F2 are FN-layer functions
    }
    codes.resize(20);
    for (int code : codes) Assign(1, code, 12, 1);
    Assign(1, 0x3A, 2, 0x05);   // F1 on the FN layer becomes B on the keyboard
    ASSERT_TRUE(dlg.Session().SendKeyMaps());
    auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    map[512 + dlg.Session().KeyCodePositions().at(0x3A) * 3 + 2] = 0x06;   // changed on the keyboard: C
    dlg.Session().ReadKeyMap();
    for (int code : codes) {
        KeyMacroRecord row;
        ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(2, 1, code, row));
        EXPECT_EQ(row.macro_type, 12) << code;
        EXPECT_EQ(row.macro_value, 1) << code;
        EXPECT_EQ(row.macro_desc, CString()) << code;
    }
    KeyMacroRecord f1;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(2, 1, 0x3A, f1));
    EXPECT_EQ(f1.macro_value, 0x06) << "a key the keyboard changed is read";
}
