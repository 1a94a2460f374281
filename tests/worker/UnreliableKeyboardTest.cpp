// A keyboard that answers late, does not acknowledge a kind of write, or acknowledges
// writes it does not keep: every change either reaches the keyboard or stays due, is sent
// again and, when it still does not arrive, the user is told; nothing is written from a
// read that failed; a reload never reads a due change over; a task that cannot finish
// holds the ones behind it no longer than its own sends.
#include "WorkerFixture.h"

#include <dbt.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "DueWrites.h"

using worker_test::WorkerTest;

namespace {
constexpr int kProfile = 2;
constexpr int kKeyA = 0x04;
constexpr int kKeyB = 0x05;

std::vector<std::wstring> g_boxes;

int RecordBox(HWND, const CString& message, const CString& title, int) {
    g_boxes.push_back(title.str() + L" | " + message.str());
    return 1;
}

class UnreliableKeyboardTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        g_boxes.clear();
        shell_services::SetShowMessageBox(&RecordBox);
    }
    void TearDown() override {
        shell_services::SetShowMessageBox(nullptr);
        WorkerTest::TearDown();
    }

    void Connect() {
        CreateProgramKey(L"101");
        CreateMainWindow(true);
        seen.foreground = window;
        dlg.DeviceLink().InitDeviceTable();
        dlg.Shared().CurrentProfile() = kProfile;
        dlg.Shared().LightProfile() = kProfile;
        dlg.ProfileHost().PublishSelectedProfiles();
        dlg.Shared().ShownPage() = kKeyPage;
        dlg.QueueTask(KeyboardDlg::kTaskFirstConnect);
        Step();
        Step();   // task 5: the due writes, then the pages and the key table
        Pump();
        ASSERT_EQ(dlg.Shared().Ready(), 1);
        dlg.ProfileHost().InitProfileLighting(kProfile);
    }
    // Steps the worker until the task queue is empty.
    void RunTasks() {
        for (int i = 0; i < 50 && dlg.Worker().Tasks().Count() > 0; ++i) Step();
    }
    int Due() { return dlg.Session().Due().Tables(); }

    // --- the changes a user makes, stored as the pages store them ---
    void AssignKey(int keyCode, int target) {
        KeyMacroRecord row;
        const bool stored = db.KeyAssignments().GetKeyMacro(kProfile, 0, keyCode, row);
        row.profile = kProfile;
        row.fn_layer = 0;
        row.key_code = keyCode;
        row.macro_type = 2;
        row.macro_value = target;
        row.macro_value2 = 0;
        ASSERT_TRUE(stored ? db.KeyAssignments().UpdateKeyMacro(row) : db.KeyAssignments().InsertKeyMacros({row}));
        dlg.QueueTask(KeyboardDlg::kTaskSendKeyMaps);
    }
    void SetActuation(int keyCode, int actuation) {
        RecordList<KeyPerfRecord> rows;
        EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(kProfile, rows).Failed());
        std::vector<KeyPerfRecord> changed;
        for (const auto& r : rows) {
            KeyPerfRecord row = *r;
            if (row.key_code == keyCode) row.key_actuation = actuation;
            changed.push_back(row);
        }
        if (changed.empty()) {
            KeyPerfRecord row;
            row.profile = kProfile;
            row.key_code = keyCode;
            row.switch_type = 1;
            row.key_actuation = actuation;
            row.rt_press = row.rt_release = 30;
            ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs({row}));
        } else {
            ASSERT_TRUE(db.KeyPerfs().UpdateKeyPerfs(changed));
        }
        dlg.QueueTask(KeyboardDlg::kTaskSendKeyPerformance);
    }
    void SetLightMode(int mode) {
        ASSERT_TRUE(db.Lighting().SetActiveLightMode(kProfile, mode));
        dlg.Shared().LightMode() = mode;
        dlg.QueueTask(KeyboardDlg::kTaskSendLightMode);
    }
    void SetKeyColor(int keyCode, int color) {
        UserLightRgbRecord row;
        row.profile = row.userlight_id = kProfile;
        row.key_code = keyCode;
        row.key_rgb = color;
        RecordList<UserLightRgbRecord> colors;
        EXPECT_FALSE(db.Lighting().GetUserLightColors(kProfile, colors).Failed());
        std::vector<UserLightRgbRecord> all;
        for (const auto& c : colors) {
            if (c->key_code != keyCode) all.push_back(*c);
        }
        all.push_back(row);
        ASSERT_TRUE(db.Lighting().ReplaceUserLightColors(kProfile, all));
        dlg.QueueTask(KeyboardDlg::kTaskSendKeyColors);
    }

    // --- what the keyboard holds ---
    int Position(int keyCode) { return dlg.Session().KeyPosition(keyCode); }
    std::array<int, 3> KeyRecord(int keyCode) {
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const int at = Position(keyCode) * 3;
        return {map[at], map[at + 1], map[at + 2]};
    }
    int Actuation(int keyCode) {
        const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 0);
        const int at = Position(keyCode) * 8;
        return table[at + 2] + ((table[at + 3] & 1) << 8) + 1;
    }
    int LightMode() { return keyboard.Memory(simkbd::kSettingsBlockMemory, 56)[simkbd::SettingsBlockIndex(17)]; }
    int KeyColor(int keyCode) {
        const auto& colors = keyboard.Memory(simkbd::kUserColorsMemory, 0);
        const int at = Position(keyCode) * 3;
        return colors[at] | (colors[at + 1] << 8) | (colors[at + 2] << 16);
    }
};
}  // namespace

// Every answer 200 to 400 ms late: the connect reads every table (nothing of the database
// is left as it was), and a key assignment, an actuation, a light mode and a key colour
// each reach the keyboard.
TEST_F(UnreliableKeyboardTest, ASlowKeyboardIsReadAndWrittenCompletely) {
    keyboard.SetAnswerLatency(200, 400);
    // The keyboard's own performance table differs from the database's defaults.
    auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 0);
    for (int p = 0; p < 128; ++p) table[p * 8 + 2] = 149;   // actuation 150
    Connect();
    EXPECT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kRead);
    // The whole performance table was read (its last piece included).
    EXPECT_EQ(dlg.Session().KeyPerfs()[Position(kKeyA)].key_actuation, 150);
    EXPECT_EQ(dlg.Session().KeyPerfs()[127].key_actuation, 150);
    EXPECT_EQ(Due(), 0);

    keyboard.ClearReceived();
    AssignKey(kKeyA, kKeyB);
    SetActuation(kKeyA, 77);
    SetLightMode(5);
    SetKeyColor(kKeyA, 0x123456);
    RunTasks();
    EXPECT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
    EXPECT_EQ(Actuation(kKeyA), 77);
    EXPECT_EQ(LightMode(), 5);
    EXPECT_EQ(KeyColor(kKeyA), 0x123456);
    EXPECT_EQ(Due(), 0);
    EXPECT_TRUE(g_boxes.empty());
}

// The default map cannot be read at the connect: no table placed by key position is
// built (no performance table and no key colours of zeros), the changes stay due, and they
// go out placed right once the keyboard answers again.
TEST_F(UnreliableKeyboardTest, NothingIsWrittenFromAFailedRead) {
    keyboard.DropAcks(0x07);
    Connect();
    EXPECT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kNotRead);
    keyboard.ClearReceived();
    SetActuation(kKeyA, 77);
    SetKeyColor(kKeyA, 0x123456);
    AssignKey(kKeyA, kKeyB);
    RunTasks();
    EXPECT_TRUE(keyboard.ReceivedCommands(0xA1).empty());
    EXPECT_TRUE(keyboard.ReceivedCommands(0x0B).empty());
    EXPECT_TRUE(keyboard.ReceivedCommands(0x09).empty());
    EXPECT_EQ(Due(), DueWrites::kKeyPerformance | DueWrites::kKeyColors | DueWrites::kKeyMaps);

    keyboard.DropAcks(0x07, false);
    Step();   // the idle step's retry reads the positions first
    EXPECT_EQ(Due(), 0);
    EXPECT_EQ(Actuation(kKeyA), 77);
    EXPECT_EQ(KeyColor(kKeyA), 0x123456);
    EXPECT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
}

// A write the keyboard does not take (its acknowledgements dropped, or acknowledged and
// not kept): the table stays due and no wait dialog or page takes it for done; the idle
// steps send it again three times, then the user is told and nothing more is sent until
// the next connect, which sends it once the fault has ended.
TEST_F(UnreliableKeyboardTest, AChangeTheKeyboardDoesNotTakeIsRetriedThenNamedAndSentAfterTheNextConnect) {
    struct Case {
        const char* name;
        uint8_t command;
        bool lose;   // acknowledged, not kept
        int table;
        std::function<void()> change;
        std::function<bool()> arrived;
    };
    const Case cases[] = {
        {"key assignment, no acknowledgement", 0x09, false, DueWrites::kKeyMaps, [&] { AssignKey(kKeyA, kKeyB); },
         [&] { return KeyRecord(kKeyA) == std::array<int, 3>{0x10, 0, kKeyB}; }},
        {"key assignment, lost", 0x09, true, DueWrites::kKeyMaps, [&] { AssignKey(kKeyA, 0x06); },
         [&] { return KeyRecord(kKeyA) == std::array<int, 3>{0x10, 0, 0x06}; }},
        {"key colour, lost", 0x0B, true, DueWrites::kKeyColors, [&] { SetKeyColor(kKeyA, 0x00FF00); },
         [&] { return KeyColor(kKeyA) == 0x00FF00; }},
        {"light mode, no acknowledgement", 0x06, false, DueWrites::kLightMode, [&] { SetLightMode(7); },
         [&] { return LightMode() == 7; }},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        if (c.lose) {
            keyboard.LoseWrites(c.command);
        } else {
            keyboard.DropAcks(c.command);
        }
        keyboard.ClearReceived();
        c.change();
        Step();
        EXPECT_EQ(Due(), c.table);
        // A table that is refused stops at its first piece: that piece and its resend.
        if (!c.lose) {
            EXPECT_LE(keyboard.ReceivedCommands(c.command).size(), 2u);
        }
        for (int retry = 0; retry < 3; ++retry) Step();
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes[0].find(L"#1760 | #1761"), std::wstring::npos);
        // Nothing more goes out for it until the next connect.
        const size_t sent = keyboard.ReceivedCommands(c.command).size();
        for (int i = 0; i < 5; ++i) Step();
        EXPECT_EQ(keyboard.ReceivedCommands(c.command).size(), sent);
        EXPECT_EQ(Due(), c.table);
        if (c.lose) {
            EXPECT_FALSE(c.arrived());
        }

        // The fault ends; the keyboard comes back (plugged in again).
        keyboard.DropAcks(c.command, false);
        keyboard.LoseWrites(c.command, false);
        keyboard.Unplug();
        SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, CommandPath());
        Step();
        keyboard.Plug();
        SendDeviceChange(DBT_DEVICEARRIVAL, CommandPath());
        Step();
        Step();
        Pump();
        ASSERT_EQ(dlg.Shared().Ready(), 1);
        EXPECT_EQ(Due(), 0);
        EXPECT_TRUE(c.arrived());
        EXPECT_EQ(g_boxes.size(), 1u);
    }
}

// A keyboard that stops refusing while the retries run: the next retry takes the change
// and the user is not bothered.
TEST_F(UnreliableKeyboardTest, ARetryThatIsTakenEndsTheRound) {
    Connect();
    keyboard.DropAcks(0x09);
    AssignKey(kKeyA, kKeyB);
    Step();
    Step();   // first retry, refused
    ASSERT_EQ(Due(), DueWrites::kKeyMaps);
    keyboard.DropAcks(0x09, false);
    Step();
    EXPECT_EQ(Due(), 0);
    EXPECT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
    EXPECT_TRUE(g_boxes.empty());
}

// A refused key-map write does not hold the light mode queued behind it: the light mode
// goes out at the next step, before the key maps are retried.
TEST_F(UnreliableKeyboardTest, ARefusedTaskDoesNotHoldTheTasksBehindIt) {
    Connect();
    keyboard.DropAcks(0x09);
    AssignKey(kKeyA, kKeyB);
    SetLightMode(6);
    const ULONGLONG start = GetTickCount64();
    Step();
    Step();
    EXPECT_EQ(LightMode(), 6);
    EXPECT_EQ(Due(), DueWrites::kKeyMaps);
    // The refused table took its first piece's wait, not a resend of every piece.
    EXPECT_LT(GetTickCount64() - start, 8000u);
}

// Changes the keyboard had not taken when the program ended are sent after the next
// start's connect, before the keyboard's tables are read into the database.
TEST_F(UnreliableKeyboardTest, ChangesStillDueAtTheEndAreSentByTheNextRun) {
    Connect();
    keyboard.DropAcks(0x09);
    AssignKey(kKeyA, kKeyB);
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_EQ(Due(), DueWrites::kKeyMaps);
    // The program ends; the next start finds the keyboard taking writes again.
    dlg.Session().Due().Clear();
    keyboard.DropAcks(0x09, false);
    dlg.Worker().ForgetFirstConnect();
    dlg.QueueTask(KeyboardDlg::kTaskFirstConnect);
    Step();
    Step();
    Pump();
    EXPECT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
    KeyMacroRecord row;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(kProfile, 0, kKeyA, row));
    EXPECT_EQ(row.macro_value, kKeyB) << "the keyboard's old key was not read over the change";
    EXPECT_EQ(Due(), 0);
}

// A page saving while the worker reconnects the same keyboard (its layout and database
// loaded again) is never refused: the database stays open across the reconnect.
TEST_F(UnreliableKeyboardTest, APageSaveDuringAReconnectIsKept) {
    Connect();
    std::atomic<bool> done{false};
    std::atomic<int> saved{0}, refused{0};
    std::thread reconnects([&] {
        for (int i = 0; i < 30; ++i) dlg.Session().LoadLayout(dlg.Session().Layout().entryId);
        done = true;
    });
    std::thread page([&] {
        while (!done) (db.Macros().AddMacro(L"saved during a reconnect") > 0 ? saved : refused)++;
    });
    PumpUntil([&] { return done.load(); });   // the layout load asks the window for things
    reconnects.join();
    page.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_GT(saved.load(), 0);
}
