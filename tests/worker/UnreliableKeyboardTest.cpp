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
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "ActsAsWorker.h"
#include "AppMessage.h"
#include "DeviceEntry.h"
#include "DueWrites.h"
#include "KeyActionRecord.h"
#include "LightingControls.h"
#include "MControl.h"
#include "MacroImageWriter.h"
#include "ProfileRecord.h"
#include "RecordField.h"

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
        dlg.QueueTask(kTaskFirstConnect);
        Step();
        Step();   // task 5: the due writes, then the pages and the key table
        Pump();
        ASSERT_EQ(dlg.Shared().Ready(), 1);
        EXPECT_TRUE(dlg.ProfileHost().InitProfileLighting(kProfile));
    }
    // Steps the worker until the task queue is empty.
    void RunTasks() {
        for (int i = 0; i < 50 && dlg.Worker().Tasks().Count() > 0; ++i) Step();
    }
    int Due() { return dlg.Session().Due().Tables(); }

    // --- the changes a user makes, stored as the pages store them ---
    void AssignKey(int keyCode, int target) {
        StoreAssignment(keyCode, target);
        dlg.QueueTask(kTaskSendKeyMaps);
    }
    void StoreAssignment(int keyCode, int target, int profile = kProfile) {
        KeyMacroRecord row;
        const bool stored = db.KeyAssignments().GetKeyMacro(profile, 0, keyCode, row);
        row.profile = profile;
        row.fn_layer = 0;
        row.key_code = keyCode;
        row.macro_type = 2;
        row.macro_value = target;
        row.macro_value2 = 0;
        ASSERT_TRUE(stored ? db.KeyAssignments().UpdateKeyMacro(row) : db.KeyAssignments().InsertKeyMacros({row}));
    }
    void SetActuation(int keyCode, int actuation) {
        StoreActuation(keyCode, actuation);
        dlg.QueueTask(kTaskSendKeyPerformance);
    }
    void StoreActuation(int keyCode, int actuation, int profile = kProfile) {
        RecordList<KeyPerfRecord> rows;
        EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(profile, rows).Failed());
        std::vector<KeyPerfRecord> changed;
        for (const auto& r : rows) {
            KeyPerfRecord row = *r;
            if (row.key_code != keyCode) continue;
            row.key_actuation = actuation;
            changed.push_back(row);
        }
        // A key the profile holds no row of gets one.
        if (changed.empty()) {
            KeyPerfRecord row;
            row.profile = profile;
            row.key_code = keyCode;
            row.switch_type = 1;
            row.key_actuation = actuation;
            row.rt_press = row.rt_release = 30;
            ASSERT_TRUE(db.KeyPerfs().InsertKeyPerfs({row}));
        } else {
            ASSERT_TRUE(db.KeyPerfs().UpdateKeyPerfs(changed));
        }
    }
    void SetLightMode(int mode) {
        ASSERT_TRUE(db.Lighting().SetActiveLightMode(kProfile, mode));
        dlg.Shared().LightMode() = mode;
        dlg.QueueTask(kTaskSendLightMode);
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
        dlg.QueueTask(kTaskSendKeyColors);
    }

    // Runs `rounds` rounds of `save` (a change stored as a page stores it, its write
    // queued) while the worker, on a thread of its own, reads the keyboard for the input
    // report `input` at every step. After each round's writes have run, `kept` tells
    // whether the change is in the database and on the keyboard. Answers the rounds whose
    // change was lost.
    int LostWhileTheWorkerReads(const std::vector<uint8_t>& input, int rounds, const std::function<void(int)>& save,
                                const std::function<bool(int)>& kept) {
        std::atomic<bool> stop{false}, stopped{false};
        // The worker owns the session's position tables and builds them anew at every
        // reload: the checks place key A by the positions taken before it starts.
        m_positionsWhileWorkerRuns = dlg.Session().KeyCodePositions();
        std::thread worker([&] {
            {
                ActsAsWorker actsAsWorker(dlg.Shared());
                while (!stop) {
                    keyboard.QueueInput(input);
                    Step();
                }
            }
            stopped = true;
        });
        int lost = 0;
        for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
            save(round);
            // (The worker runs on: a failure here ends the rounds, not the case.)
            if (!WritesRan()) {
                ADD_FAILURE() << "the worker did not run the write of round " << round;
                break;
            }
            if (!kept(round)) ++lost;
        }
        stop = true;
        PumpUntil([&] { return stopped.load(); });   // a step that waits for the window ends
        worker.join();
        m_positionsWhileWorkerRuns.reset();
        return lost;
    }
    // Waits (without dispatching anything) until the window's queue holds a call of the
    // worker for the UI thread; false after 10 s.
    bool WaitForUiCall() {
        for (int i = 0; i < 1000; ++i) {
            MSG message{};
            if (PeekMessageW(&message, window, kWorkerUiMessage, kWorkerUiMessage, PM_NOREMOVE)) return true;
            Sleep(10);
        }
        return false;
    }
    // The tasks queued so far taken and the step of the last one ended: two steps after
    // the queue is empty (the worker runs on a thread of its own).
    bool WritesRan() {
        if (!PumpUntil([&] { return dlg.Worker().Tasks().Count() == 0; })) return false;
        const int taken = seen.steps;
        return PumpUntil([&] { return seen.steps >= taken + 2; });
    }
    KeyMacroRecord StoredAssignment(int keyCode, int profile = kProfile) {
        KeyMacroRecord row;
        EXPECT_TRUE(db.KeyAssignments().GetKeyMacro(profile, 0, keyCode, row));
        return row;
    }
    LightRecord StoredLight(int mode) {
        LightRecord light;
        EXPECT_TRUE(db.Lighting().GetLight(kProfile, mode, light));
        return light;
    }

    // --- what the keyboard holds ---
    int Position(int keyCode) {
        if (!m_positionsWhileWorkerRuns) return dlg.Session().KeyPosition(keyCode);
        const auto it = m_positionsWhileWorkerRuns->find(keyCode);
        return it == m_positionsWhileWorkerRuns->end() ? -1 : it->second;
    }
    std::array<int, 3> KeyRecord(int keyCode) {
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const int at = Position(keyCode) * 3;
        return {map[at], map[at + 1], map[at + 2]};
    }
    int StoredActuation(int keyCode, int profile = kProfile) {
        RecordList<KeyPerfRecord> rows;
        EXPECT_FALSE(db.KeyPerfs().GetKeyPerfs(profile, rows).Failed());
        for (const auto& row : rows) {
            if (row->key_code == keyCode) return row->key_actuation;
        }
        return -1;
    }
    int Actuation(int keyCode) {
        const auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 0);
        const int at = Position(keyCode) * 8;
        return table[at + 2] + ((table[at + 3] & 1) << 8) + 1;
    }
    int LightMode() { return keyboard.Memory(simkbd::kSettingsBlockMemory, 56)[simkbd::SettingsBlockIndex(kLightModeByte)]; }
    int LightDirection() { return keyboard.Memory(simkbd::kSettingsBlockMemory, 56)[simkbd::SettingsBlockIndex(kLightModeByte + 3)]; }
    static constexpr int kLightModeByte = 17;   // request byte of the light mode; its values follow it
    static constexpr int kLightModeLastByte = 25;
    static constexpr int kDeadZoneByte = 14;
    int KeyColor(int keyCode) {
        const auto& colors = keyboard.Memory(simkbd::kUserColorsMemory, 0);
        const int at = Position(keyCode) * 3;
        return colors[at] | (colors[at + 1] << 8) | (colors[at + 2] << 16);
    }

private:
    // Key positions by key code while a worker thread of LostWhileTheWorkerReads runs.
    std::optional<std::map<int, int>> m_positionsWhileWorkerRuns;
};
}  // namespace

// Every answer 200 to 400 ms late: the connect reads every table (nothing of the database
// is left as it was) and sends each piece of a read once, however late its answer; a key
// assignment, an actuation, a light mode and a key colour each reach the keyboard.
TEST_F(UnreliableKeyboardTest, ASlowKeyboardIsReadAndWrittenCompletely) {
    keyboard.SetAnswerLatency(200, 400);
    // The keyboard's own performance table differs from the database's defaults.
    auto& table = keyboard.Memory(simkbd::kPerformanceMemory, 0);
    for (int p = 0; p < 128; ++p) table[p * 8 + 2] = 149;   // actuation 150
    Connect();
    EXPECT_EQ(dlg.Session().KeyTables(), DeviceSession::KeyTableState::kRead);
    // Each read of a default map (one 512-byte layer) asks for its ten pieces (56 bytes,
    // the last 8) in order, each once: none is asked for again while its answer is on
    // its way.
    const std::vector<simkbd::ReceivedReport> defaultMapReads = keyboard.ReceivedCommands(0x07);
    ASSERT_FALSE(defaultMapReads.empty());
    auto address = [&](size_t i) { return defaultMapReads[i].bytes[6] | (defaultMapReads[i].bytes[7] << 8); };
    for (size_t i = 0; i < defaultMapReads.size(); ++i) {
        const int piece = static_cast<int>(i % 10);
        const int layer = address(i - piece);
        EXPECT_EQ(layer % 512, 0) << "request " << i << " does not begin a read";
        EXPECT_EQ(address(i), layer + piece * 56) << "request " << i << " is not the next piece of its read";
        EXPECT_EQ(defaultMapReads[i].bytes[5], piece == 9 ? 8 : 56) << "request " << i;
    }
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
// the next connect, which sends it once the fault has ended. A layer report of the
// keyboard while it is due does not read it over.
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
        {"actuation, lost", 0xA1, true, DueWrites::kKeyPerformance, [&] { SetActuation(kKeyA, 66); },
         [&] { return Actuation(kKeyA) == 66; }},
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
        // Nothing more goes out for it until the next connect; a layer report of the
        // keyboard meanwhile reads no due table over.
        const size_t sent = keyboard.ReceivedCommands(c.command).size();
        keyboard.QueueInput(simkbd::LayerChangeInput(0, 0));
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

// A change the performance page saves while the worker reads the keyboard's table for a
// layer report is never read over: the read either stores before the change (the change
// wins and is sent) or leaves the table to the change's write. Each round saves a new
// actuation as the page does, lets the worker write it, and finds it in the database and
// on the keyboard; the worker meanwhile reads the table for layer reports without pause.
TEST_F(UnreliableKeyboardTest, AChangeSavedWhileALayerReportReadsTheTableIsKept) {
    Connect();
    const int lost = LostWhileTheWorkerReads(
        simkbd::LayerChangeInput(0, 0), 60,
        [&](int round) {
            dlg.StoreChangeAndQueue(kTaskSendKeyPerformance, [&] {
                StoreActuation(kKeyA, 100 + round);
                return true;
            });
        },
        [&](int round) { return StoredActuation(kKeyA) == 100 + round && Actuation(kKeyA) == 100 + round; });
    EXPECT_EQ(lost, 0) << "changes read over by the layer report's read of 60";
}

// A key the key page gives its default back while the worker reads the keyboard's key
// maps for a reload request keeps it: the read either stores before the change or leaves
// the key maps to the change's write. Each round first sets key A to B (written), then
// the key page restores A's default, which must reach the database and the keyboard; the
// keyboard still holds A as B while the read runs.
TEST_F(UnreliableKeyboardTest, AKeyChangeSavedWhileAReloadReadsTheKeyMapsIsKept) {
    Connect();
    const std::array<int, 3> defaultRecord{0x10, 0, kKeyA};
    const int lost = LostWhileTheWorkerReads(
        simkbd::ReloadInput(), 40,
        [&](int) {
            dlg.StoreChangeAndQueue(kTaskSendKeyMaps, [&] {
                StoreAssignment(kKeyA, kKeyB);
                return true;
            });
            if (!WritesRan()) ADD_FAILURE() << "the worker did not write key A as B";
            dlg.Views().keys->AssignKeyToSelected(kKeyA);
        },
        [&](int) {
            const KeyMacroRecord row = StoredAssignment(kKeyA);
            return row.macro_type == 2 && row.macro_value == kKeyA && KeyRecord(kKeyA) == defaultRecord;
        });
    EXPECT_EQ(lost, 0) << "key changes read over by the reload's read of 40";
}

// A switch to another profile while the worker reads the keyboard's tables for a reload
// request or a layer report leaves both profiles as they were: until the apply has sent
// the new profile, the keyboard still holds the old one's key maps and travel, and a read
// then stores nothing into the new profile's rows. Each round switches between two
// profiles that differ in key A's assignment and actuation, as the profile commands do,
// and finds both profiles' rows unchanged and the selected one's on the keyboard.
TEST_F(UnreliableKeyboardTest, AProfileSwitchWhileAReadOfTheKeyboardRunsKeepsBothProfiles) {
    Connect();
    constexpr int kOther = 3;
    const int targets[] = {kKeyB, 0x06};            // key A's assignment in profiles 2 and 3
    const int actuations[] = {70, 90};              // and its actuation
    EXPECT_TRUE(dlg.ProfileHost().InitProfileLighting(kOther));
    for (int i = 0; i < 2; ++i) {
        StoreAssignment(kKeyA, targets[i], kProfile + i);
        StoreActuation(kKeyA, actuations[i], kProfile + i);
    }
    dlg.QueueTask(kTaskApplyProfile);
    RunTasks();
    Pump();
    ASSERT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
    const auto switchTo = [&](int profile) {
        dlg.ProfileHost().SelectProfileAndApply([&] {
            dlg.Shared().CurrentProfile() = profile;
            dlg.Shared().LightProfile() = profile;
        });
    };
    const struct {
        const char* name;
        std::vector<uint8_t> input;
    } reads[] = {{"reload request", simkbd::ReloadInput()}, {"layer report", simkbd::LayerChangeInput(0, 0)}};
    for (const auto& read : reads) {
        SCOPED_TRACE(read.name);
        const int lost = LostWhileTheWorkerReads(read.input, 40, [&](int round) { switchTo(kProfile + (round + 1) % 2); },
                                                 [&](int round) {
                                                     const int shown = (round + 1) % 2;
                                                     bool kept = KeyRecord(kKeyA) == std::array<int, 3>{0x10, 0, targets[shown]} &&
                                                                 Actuation(kKeyA) == actuations[shown];
                                                     for (int i = 0; i < 2; ++i) {
                                                         kept = kept && StoredAssignment(kKeyA, kProfile + i).macro_value == targets[i] &&
                                                                StoredActuation(kKeyA, kProfile + i) == actuations[i];
                                                     }
                                                     return kept;
                                                 });
        EXPECT_EQ(lost, 0) << "profile switches whose rows a read of 40 changed";
        switchTo(kProfile);
        RunTasks();
    }
}

// A light direction the lighting page saves while the worker reads the keyboard's
// lighting for a reload request is kept: each round turns the direction of the shown mode
// (left, right, left ...) as a click on the page does, and finds it in the database and
// on the keyboard, which holds the other direction while the read runs.
TEST_F(UnreliableKeyboardTest, ALightingChangeSavedWhileAReloadReadsTheLightingIsKept) {
    Connect();
    constexpr int kMode = 5;
    // The profile's settings, lighting on among them: the reload shows (and the page
    // changes) the stored active mode.
    ASSERT_TRUE(db.InsertDefaultConfig(kProfile));
    SetLightMode(kMode);
    RunTasks();
    ASSERT_EQ(LightMode(), kMode);
    const int lost = LostWhileTheWorkerReads(
        simkbd::ReloadInput(), 60,
        [&](int round) {
            LRESULT result = 0;
            dlg.Views().lighting->Route(round % 2 ? kIdLightDirectionRight : kIdLightDirectionLeft, BMC_CLICK, 0, 0, result);
        },
        [&](int round) { return StoredLight(kMode).direction == round % 2 && LightDirection() == round % 2; });
    EXPECT_EQ(lost, 0) << "lighting changes read over by the reload's read of 60";
}

// A device setting chosen while the worker reloads the device settings keeps showing:
// the reload takes the stored values on the UI thread, where the settings are stored,
// and never puts values it read before the change over it. The worker's reload waits
// for the UI thread while the user chooses a new tick rate.
TEST_F(UnreliableKeyboardTest, ADeviceSettingChosenWhileTheSettingsReloadIsKept) {
    Connect();
    ASSERT_EQ(dlg.Settings().OnSettingMessage(WM_SETTING_TICKRATE, 1), 1);
    RunTasks();
    Pump();
    std::atomic<bool> reloaded{false};
    std::thread worker([&] {
        ActsAsWorker actsAsWorker(dlg.Shared());
        dlg.Settings().LoadDeviceSettings();
        reloaded = true;
    });
    // The reload's call waits in the window's queue: the user chooses meanwhile.
    EXPECT_TRUE(WaitForUiCall()) << "the reload did not ask the UI thread";
    dlg.Settings().OnSettingMessage(WM_SETTING_TICKRATE, 3);
    PumpUntil([&] { return reloaded.load(); });
    worker.join();
    EXPECT_EQ(dlg.Settings().DeviceSettings()[0], 3);
    CString stored;
    EXPECT_TRUE(db.Profiles().GetConfigValue(0, L"tick_rate", stored));
    EXPECT_EQ(stored, CString(L"3"));
}

// The light mode the lighting page sends as it opens repeats what is stored (sent where
// the keyboard is not known to show it, here after it changed its onboard profile): when
// the keyboard does not take it, the notice says that the keyboard does not answer, and
// names no change; a change the user made of the same table is named, whether it came
// before or after.
TEST_F(UnreliableKeyboardTest, ANoticeNamesOnlyWhatTheUserChanged) {
    struct Case {
        const char* name;
        std::function<void()> sends;
        const wchar_t* notice;
    };
    const Case cases[] = {
        {"the page opens, nothing changed",
         [&] {
             dlg.Session().Lighting().ForgetKeyboardLightMode();
             dlg.QueueTask(kTaskShowLightMode);
         },
         L"#1777 | #1778"},
        {"a change, then the page opens",
         [&] {
             SetLightMode(7);
             dlg.QueueTask(kTaskShowLightMode);
         },
         L"#1760 | #1761"},
        {"the page opens, then a change",
         [&] {
             dlg.QueueTask(kTaskShowLightMode);
             SetLightMode(6);
         },
         L"#1760 | #1761"},
    };
    Connect();
    keyboard.DropAcks(0x06);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        c.sends();
        RunTasks();
        EXPECT_EQ(Due(), DueWrites::kLightMode);
        for (int retry = 0; retry < 3; ++retry) Step();
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].substr(0, 13), c.notice);
        dlg.Session().Due().Clear();   // each case starts with nothing due
    }
}

namespace {
// Each text as its id, the "not written" message with its place for the names kept.
CString TextIdNamingTables(const wchar_t*, int id) {
    CString text;
    text.Format(id == 1761 ? L"#%d[%%s]" : L"#%d", id);
    return text;
}
}  // namespace

// Two changes the keyboard does not take, one after the other: the second "not written"
// notice (which takes the place of the first one the user has not closed) names both
// tables, the one told before and still due as well as the new one.
TEST_F(UnreliableKeyboardTest, TheNotWrittenNoticeNamesEveryChangeStillDue) {
    shell_services::SetGetLanguageText(&TextIdNamingTables);
    Connect();
    keyboard.DropAcks(0x09);
    AssignKey(kKeyA, kKeyB);
    for (int step = 0; step < 4; ++step) Step();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], L"#1760 | #1761[#1763]");

    keyboard.DropAcks(0x0B);
    SetKeyColor(kKeyA, 0x00FF00);
    for (int step = 0; step < 4; ++step) Step();
    EXPECT_EQ(Due(), DueWrites::kKeyMaps | DueWrites::kKeyColors);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1], L"#1760 | #1761[#1763, #1764]");
    shell_services::SetGetLanguageText(&worker_test::TestLanguageText);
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
    dlg.QueueTask(kTaskFirstConnect);
    Step();
    Step();
    Pump();
    EXPECT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
    KeyMacroRecord row;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(kProfile, 0, kKeyA, row));
    EXPECT_EQ(row.macro_value, kKeyB) << "the keyboard's old key was not read over the change";
    EXPECT_EQ(Due(), 0);
}

// Changes due for the keyboard of one device entry stay with that entry: a connect of
// another entry neither sends them to its keyboard nor stores them under its id, and the
// next connect of the first entry sends them.
TEST_F(UnreliableKeyboardTest, ChangesDueForOneEntryAreKeptForItAndNotSentToAnother) {
    Connect();
    keyboard.DropAcks(0x09);
    AssignKey(kKeyA, kKeyB);
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_EQ(Due(), DueWrites::kKeyMaps);
    ASSERT_EQ(ReadStoredDueTables(101), DueWrites::kKeyMaps);

    // The device box switches to another entry, whose keyboard takes writes.
    DeviceEntry other = dlg.Session().Connection().DeviceList()[0];
    other.name = L"Other";
    other.id = 102;
    dlg.Session().Connection().DeviceList().push_back(other);
    keyboard.DropAcks(0x09, false);
    keyboard.ClearReceived();
    dlg.Session().Connection().SelectEntry(102);
    dlg.Session().ApplyConnectResult();
    RunTasks();
    Pump();
    EXPECT_TRUE(keyboard.ReceivedCommands(0x09).empty()) << "the other entry's change went to this keyboard";
    EXPECT_EQ(Due(), 0);
    EXPECT_EQ(ReadStoredDueTables(102), 0);
    EXPECT_EQ(ReadStoredDueTables(101), DueWrites::kKeyMaps);

    // Back to the first entry: its change goes out, and nothing stays stored.
    dlg.Session().Connection().SelectEntry(101);
    dlg.Session().ApplyConnectResult();
    RunTasks();
    Pump();
    EXPECT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
    EXPECT_EQ(Due(), 0);
    EXPECT_EQ(ReadStoredDueTables(101), 0);
}

// A page saving while the worker reconnects the same keyboard (its layout and database
// loaded again) is never refused: the database stays open across the reconnect.
TEST_F(UnreliableKeyboardTest, APageSaveDuringAReconnectIsKept) {
    Connect();
    std::atomic<bool> done{false};
    std::atomic<int> saved{0}, refused{0};
    std::thread reconnects([&] {
        ActsAsWorker actsAsWorker(dlg.Shared());   // the reconnects are the worker's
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

// --- a change the keyboard did not take, and the program started again ---

namespace {
// How the keyboard failed to take the change.
enum class Fault {
    kDropped,   // the write's acknowledgements are not sent
    kLost,      // acknowledged, not kept
    kCutOff,    // unplugged in the middle of the write
};
// The stored tables a user changes.
// The advanced keys' tables go with the key maps (a key map names their slots), and are
// due with them: the TGL, DKS and six-byte (MT, RS, SOCD, OKS) tables.
enum class Table {
    kKeyMaps, kKeyColors, kLightMode, kKeyPerformance, kDeviceSettings, kMacros, kTglKey, kDksKey,
    kMtKey, kRsKey, kSocdKey, kOksKey,
};

struct RestartCase {
    const char* name;
    Table table;
    Fault fault;
};

// What one side holds, as text: the keyboard's memories and the database's rows.
using Memories = std::map<std::string, std::vector<uint8_t>>;

template <class Record>
void DumpRows(std::wostringstream& out, const wchar_t* table, const RecordList<Record>& rows) {
    // The row ids of tables the program replaces whole say nothing of what they hold.
    static const std::set<std::string> kRowIds = {"userlightrgb_id", "key_id", "perf_id", "light_id"};
    std::vector<std::wstring> lines;
    for (const auto& row : rows) {
        std::wostringstream line;
        line << table;
        for (const auto& field : RecordFields<Record>()) {
            if (!field.column || kRowIds.count(field.column)) continue;
            line << L' ' << field.column << L'=';
            if (field.number) line << (*row).*field.number;
            if (field.text) line << ((*row).*field.text).str();
        }
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    for (const std::wstring& line : lines) out << line << L'\n';
}

class RestartAfterFaultTest : public UnreliableKeyboardTest, public ::testing::WithParamInterface<RestartCase> {
protected:
    // The memories compared, each with the size the keyboard has.
    inline static const std::pair<const char*, size_t> kMemories[] = {
        {simkbd::kKeyMapMemory, 1024},        {simkbd::kUserColorsMemory, 384}, {simkbd::kSettingsBlockMemory, 56},
        {simkbd::kPerformanceMemory, 1024},   {simkbd::kMacroImageMemory, 3584}, {simkbd::kDksTableMemory, 768 * 4},
        {simkbd::kSixByteTableMemory, 256 * 4}, {simkbd::kTglTableMemory, 128 * 4},
    };
    static constexpr int kDeadZone = 3;

    // The profiles the pages make at the first start, the changed one active, as the user
    // left it.
    void StoreProfiles() {
        for (int n = 1; n <= 3; ++n) {
            ProfileRecord record;
            record.type = 1;
            record.name.Format(L"Profile %d", n);
            ASSERT_EQ(db.Profiles().InsertProfile(record), n);
            ASSERT_TRUE(db.InsertDefaultConfig(n));
        }
        ASSERT_TRUE(db.Profiles().SetActiveProfile(kProfile));
    }
    // A macro of one key step.
    void AddMacro(const wchar_t* name, int key) {
        const int macro = db.Macros().AddMacro(name);
        ASSERT_GT(macro, 0);
        MacroStepRecord step;
        step.macro_id = macro;
        step.type = 2;
        step.value = key;
        step.delay_time = 10;
        ASSERT_TRUE(db.Macros().InsertMacroSteps({step}));
    }
    // Assignments, a colour, travel and a macro of the user's that the keyboard holds
    // before the change: none of them may be lost.
    void StoreUsersSettings() {
        AssignKey(0x06, 0x07);
        AssignKey(0x08, 0x09);
        SetKeyColor(0x06, 0x0000FF);
        SetActuation(0x06, 120);
        SetActuation(kKeyA, 100);
        AddMacro(L"kept", 0x04);
        dlg.QueueTask(kTaskApplyProfile);
        dlg.QueueTask(kTaskSendDeviceSettings);
        RunTasks();
        Pump();
        ASSERT_EQ(Due(), 0);
    }

    static int DueBit(Table table) {
        switch (table) {
        case Table::kKeyMaps:
        case Table::kTglKey:
        case Table::kDksKey:
        case Table::kMtKey:
        case Table::kRsKey:
        case Table::kSocdKey:
        case Table::kOksKey: return DueWrites::kKeyMaps;
        case Table::kKeyColors: return DueWrites::kKeyColors;
        case Table::kLightMode: return DueWrites::kLightMode;
        case Table::kKeyPerformance: return DueWrites::kKeyPerformance;
        case Table::kDeviceSettings: return DueWrites::kDeviceSettings;
        case Table::kMacros: return DueWrites::kMacros;
        }
        return 0;
    }
    static uint8_t Command(Table table) {
        switch (table) {
        case Table::kKeyMaps: return 0x09;
        case Table::kKeyColors: return 0x0B;
        case Table::kLightMode:
        case Table::kDeviceSettings: return 0x06;
        case Table::kKeyPerformance: return 0xA1;
        case Table::kMacros: return 0x0D;
        case Table::kTglKey: return 0xA7;
        case Table::kDksKey: return 0xA3;
        case Table::kMtKey:
        case Table::kRsKey:
        case Table::kSocdKey:
        case Table::kOksKey: return 0xA5;
        }
        return 0;
    }
    void Change(Table table) {
        switch (table) {
        case Table::kKeyMaps: AssignKey(kKeyA, kKeyB); return;
        case Table::kKeyColors: SetKeyColor(kKeyA, 0x123456); return;
        case Table::kLightMode: SetLightMode(7); return;
        case Table::kKeyPerformance: SetActuation(kKeyA, 77); return;
        case Table::kDeviceSettings:
            ASSERT_TRUE(db.Profiles().SetConfigValue(0, L"dead_zone", L"3"));
            dlg.QueueTask(kTaskSendDeviceSettings);
            return;
        case Table::kMacros:
            AddMacro(L"changed", 0x05);
            dlg.QueueTask(kTaskSendMacros);
            return;
        case Table::kTglKey: BindAdvancedKey(16, kSendTglTable); return;
        case Table::kDksKey: BindAdvancedKey(14, kSendDksTable, 0, {{kKeyB, 0x0103}, {0x06, 0x0201}}); return;
        case Table::kMtKey: BindAdvancedKey(15, kSendSixByteTable, kMtTap); return;
        case Table::kRsKey: BindAdvancedKey(17, kSendSixByteTable); return;
        case Table::kSocdKey: BindAdvancedKey(18, kSendSixByteTable); return;
        case Table::kOksKey: BindAdvancedKey(19, kSendSixByteTable, kOksSecond); return;
        }
    }
    static constexpr int kMtTap = 0x06;       // what the MT key sends when tapped
    static constexpr int kOksSecond = 0x21;   // the OKS pair's second byte of its table entry
    // Key A becomes an advanced key of the kind (toggling B; holding B and tapping
    // `key2`; B and C pressed at the given trigger states), stored as the advanced-key
    // page stores one; the pair kinds (RS, SOCD, OKS) bind A and B, each naming the other.
    void BindAdvancedKey(int type, int table, int key2 = 0, const std::vector<std::pair<int, int>>& steps = {}) {
        MagneticKeyRecord key;
        key.profile = kProfile;
        key.macro_type = type;
        key.key1_value = kKeyB;
        key.key2_value = key2;
        const int id = db.KeyAssignments().InsertMagneticKey(key);
        ASSERT_GT(id, 0);
        for (const auto& [usage, trigger] : steps) {
            KeyItemRecord step;
            step.macro_id = id;
            step.key_value = usage;
            step.trigger_state1 = trigger;
            ASSERT_GT(db.KeyAssignments().InsertKeyItem(step), 0);
        }
        std::vector<std::pair<int, int>> bound = {{kKeyA, 0}};
        if (IsPair(type)) bound = {{kKeyA, kKeyB}, {kKeyB, kKeyA}};
        for (const auto& [keyCode, partner] : bound) {
            KeyMacroRecord row;
            const bool stored = db.KeyAssignments().GetKeyMacro(kProfile, 0, keyCode, row);
            row.profile = kProfile;
            row.fn_layer = 0;
            row.key_code = keyCode;
            row.macro_type = type;
            row.macro_value = id;
            row.macro_value2 = 0;
            row.macro_value3 = partner;
            ASSERT_TRUE(stored ? db.KeyAssignments().UpdateKeyMacro(row) : db.KeyAssignments().InsertKeyMacros({row}));
        }
        dlg.Shared().MarkAdvancedTablesDue(table);
        dlg.QueueTask(kTaskSendKeyMaps);
    }
    static bool IsPair(int type) { return type >= 17 && type <= 19; }
    // A key of a pair on the keyboard: its record names the pair's kind, its slot of the
    // six-byte table and its partner's position, and the slot holds `entry`.
    bool PairKeyArrived(int keyCode, int action, int partner, const std::vector<uint8_t>& entry) {
        const std::array<int, 3> record = KeyRecord(keyCode);
        const std::vector<uint8_t>& table = keyboard.Memory(simkbd::kSixByteTableMemory, 256);
        if (record[0] != action || record[2] != Position(partner) || record[1] > 1) return false;
        return std::equal(entry.begin(), entry.end(), table.begin() + record[1] * 6);
    }
    // The change is on the keyboard.
    bool Arrived(Table table) {
        switch (table) {
        case Table::kKeyMaps: return KeyRecord(kKeyA) == std::array<int, 3>{0x10, 0, kKeyB};
        case Table::kKeyColors: return KeyColor(kKeyA) == 0x123456;
        case Table::kLightMode: return LightMode() == 7;
        case Table::kKeyPerformance: return Actuation(kKeyA) == 77;
        case Table::kDeviceSettings:
            return keyboard.Memory(simkbd::kSettingsBlockMemory, 56)[simkbd::SettingsBlockIndex(kDeadZoneByte)] == kDeadZone;
        case Table::kMacros: {
            std::vector<uint8_t> image(MacroImageWriter::kMacroImageBytes, 0);
            int used = 0;
            if (!MacroImageWriter::BuildMacroImage(image.data(), &used)) return false;
            // The keyboard's memory runs on past the image (room for a last piece's tail).
            const std::vector<uint8_t>& memory = keyboard.Memory(simkbd::kMacroImageMemory, image.size());
            return std::equal(image.begin(), image.end(), memory.begin());
        }
        case Table::kTglKey: {
            // Slot 0 of the keyboard's first onboard profile toggles B; key A names it (its
            // default usage stays in the record's last byte).
            const std::vector<uint8_t>& tgl = keyboard.Memory(simkbd::kTglTableMemory, 128);
            return KeyRecord(kKeyA) == std::array<int, 3>{kActionTgl, 0, kKeyA} && tgl[0] == 0x10 && tgl[1] == 0 && tgl[2] == kKeyB;
        }
        case Table::kDksKey: {
            const std::vector<uint8_t> entry = {kKeyB, 0, 0, 0, 0x10, 0, kKeyB, 0x03, 0x01, 0x10, 0, 0x06, 0x01, 0x02};
            const std::vector<uint8_t>& dks = keyboard.Memory(simkbd::kDksTableMemory, 768);
            return KeyRecord(kKeyA) == std::array<int, 3>{kActionDks, 0, kKeyA} && std::equal(entry.begin(), entry.end(), dks.begin()) &&
                   std::all_of(dks.begin() + entry.size(), dks.begin() + 768, [](uint8_t b) { return b == 0; });
        }
        case Table::kMtKey: {
            // Slot 0 holds B and the tap key; the record's last byte is the hold time in
            // tens of milliseconds (none stored).
            const std::vector<uint8_t> entry = {0x10, 0, kKeyB, 0x10, 0, kMtTap};
            const std::vector<uint8_t>& six = keyboard.Memory(simkbd::kSixByteTableMemory, 256);
            return KeyRecord(kKeyA) == std::array<int, 3>{kActionMt, 0, 0} && std::equal(entry.begin(), entry.end(), six.begin());
        }
        case Table::kRsKey:
        case Table::kSocdKey: {
            const int action = table == Table::kRsKey ? kActionRs : kActionSocd;
            return PairKeyArrived(kKeyA, action, kKeyB, {0x10, 0, kKeyA, 0x10, 0, kKeyB}) &&
                   PairKeyArrived(kKeyB, action, kKeyA, {0x10, 0, kKeyB, 0x10, 0, kKeyA});
        }
        case Table::kOksKey:
            return PairKeyArrived(kKeyA, kActionOks, kKeyB, {0x10, 0, kKeyA, kOksSecond, 0, kKeyB}) &&
                   PairKeyArrived(kKeyB, kActionOks, kKeyA, {0x10, 0, kKeyB, kOksSecond, 0, kKeyA});
        }
        return false;
    }
    // The bytes of the keyboard the change may change.
    bool MayChange(Table table, const std::string& memory, size_t index) {
        auto within = [&](const char* name, int from, int to) {
            return memory == name && static_cast<int>(index) >= from && static_cast<int>(index) < to;
        };
        switch (table) {
        case Table::kKeyMaps: return within(simkbd::kKeyMapMemory, Position(kKeyA) * 3, Position(kKeyA) * 3 + 3);
        case Table::kKeyColors: return within(simkbd::kUserColorsMemory, Position(kKeyA) * 3, Position(kKeyA) * 3 + 3);
        case Table::kLightMode:
            return within(simkbd::kSettingsBlockMemory, simkbd::SettingsBlockIndex(kLightModeByte),
                          simkbd::SettingsBlockIndex(kLightModeLastByte) + 1);
        case Table::kKeyPerformance: return within(simkbd::kPerformanceMemory, Position(kKeyA) * 8 + 2, Position(kKeyA) * 8 + 4);
        case Table::kDeviceSettings:
            return within(simkbd::kSettingsBlockMemory, simkbd::SettingsBlockIndex(kDeadZoneByte), simkbd::SettingsBlockIndex(kDeadZoneByte) + 1);
        case Table::kMacros: return memory == simkbd::kMacroImageMemory;
        case Table::kTglKey:
            return within(simkbd::kKeyMapMemory, Position(kKeyA) * 3, Position(kKeyA) * 3 + 3) || within(simkbd::kTglTableMemory, 0, 3);
        case Table::kDksKey:
            return within(simkbd::kKeyMapMemory, Position(kKeyA) * 3, Position(kKeyA) * 3 + 3) || within(simkbd::kDksTableMemory, 0, 24);
        case Table::kMtKey:
            return within(simkbd::kKeyMapMemory, Position(kKeyA) * 3, Position(kKeyA) * 3 + 3) || within(simkbd::kSixByteTableMemory, 0, 6);
        case Table::kRsKey:
        case Table::kSocdKey:
        case Table::kOksKey:
            return within(simkbd::kKeyMapMemory, Position(kKeyA) * 3, Position(kKeyA) * 3 + 3) ||
                   within(simkbd::kKeyMapMemory, Position(kKeyB) * 3, Position(kKeyB) * 3 + 3) ||
                   within(simkbd::kSixByteTableMemory, 0, 12);
        }
        return false;
    }

    Memories KeyboardMemories() {
        Memories memories;
        for (const auto& [name, size] : kMemories) memories[name] = keyboard.Memory(name, size);
        return memories;
    }
    // Every setting the database holds of the profiles the keyboard's tables come from
    // (the device-wide one, the keyboard's layer-1 defaults, the changed one) and the macros.
    std::wstring DatabaseText() {
        std::wostringstream out;
        for (int profile : {0, 1, kProfile}) {
            ProfileSnapshot snapshot;
            EXPECT_TRUE(db.ReadProfile(profile, snapshot));
            out << L"profile " << profile << L" active light mode " << snapshot.activeLightMode << L'\n';
            for (const ProfileConfigValue& value : snapshot.config) out << value.key.str() << L'=' << value.value.str() << L'\n';
            DumpRows(out, L"key", snapshot.keyMacros);
            DumpRows(out, L"perf", snapshot.keyPerfs);
            DumpRows(out, L"light", snapshot.lights);
            DumpRows(out, L"colour", snapshot.userLightColors);
        }
        RecordList<MacroRecord> macros;
        EXPECT_FALSE(db.Macros().GetAllMacros(macros).Failed());
        DumpRows(out, L"macro", macros);
        for (const auto& macro : macros) {
            RecordList<MacroStepRecord> steps;
            EXPECT_FALSE(db.Macros().GetMacroSteps(macro->macro_id, steps).Failed());
            DumpRows(out, L"step", steps);
        }
        return out.str();
    }
};
}  // namespace

// The keyboard does not take a change (its acknowledgements dropped, the write lost, or
// the cable pulled in the middle of it); the program ends while the change is due and
// starts again with the keyboard present and taking writes. The start sends the change,
// built from the stored profile, before it reads the keyboard: it ends on the keyboard
// and in the database, and no other key, colour or value changed on either side.
TEST_P(RestartAfterFaultTest, AChangeDueAtTheEndReachesTheKeyboardAtTheNextStartAndNothingElseChanges) {
    const RestartCase& c = GetParam();
    Connect();
    StoreProfiles();
    StoreUsersSettings();
    const Memories keyboardBefore = KeyboardMemories();

    const uint8_t command = Command(c.table);
    switch (c.fault) {
    case Fault::kDropped: keyboard.DropAcks(command); break;
    case Fault::kLost: keyboard.LoseWrites(command); break;
    case Fault::kCutOff: keyboard.UnplugAfterReports(2); break;
    }
    Change(c.table);
    const std::wstring databaseAfterChange = DatabaseText();
    for (int i = 0; i < 5; ++i) Step();
    Pump();
    ASSERT_TRUE(Due() & DueBit(c.table)) << "the change is due when the program ends";
    if (c.fault != Fault::kDropped) {
        ASSERT_FALSE(Arrived(c.table)) << "the fault kept the change from the keyboard";
    }

    const std::unique_ptr<NextRun> run = Restart();
    ASSERT_EQ(run->dlg.Shared().Ready(), 1);
    EXPECT_EQ(run->dlg.Session().Due().Tables(), 0);
    EXPECT_TRUE(Arrived(c.table)) << "the change is on the keyboard";
    EXPECT_EQ(DatabaseText(), databaseAfterChange) << "the database holds the change and nothing else changed";
    const Memories keyboardAfter = KeyboardMemories();
    for (const auto& [name, before] : keyboardBefore) {
        const std::vector<uint8_t>& after = keyboardAfter.at(name);
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i] && !MayChange(c.table, name, i)) {
                ADD_FAILURE() << name << " byte " << i << " changed from " << int(before[i]) << " to " << int(after[i]);
            }
        }
    }
}

namespace {
// The keyboard has no read of its macro memory or its advanced-key tables: a write of them
// acknowledged and not kept cannot be told from one kept, and has no case here.
const RestartCase kRestartCases[] = {
    {"KeyMapsDropped", Table::kKeyMaps, Fault::kDropped},
    {"KeyMapsLost", Table::kKeyMaps, Fault::kLost},
    {"KeyMapsCutOff", Table::kKeyMaps, Fault::kCutOff},
    {"KeyColorsDropped", Table::kKeyColors, Fault::kDropped},
    {"KeyColorsLost", Table::kKeyColors, Fault::kLost},
    {"KeyColorsCutOff", Table::kKeyColors, Fault::kCutOff},
    {"LightModeDropped", Table::kLightMode, Fault::kDropped},
    {"LightModeLost", Table::kLightMode, Fault::kLost},
    {"LightModeCutOff", Table::kLightMode, Fault::kCutOff},
    {"DeviceSettingsDropped", Table::kDeviceSettings, Fault::kDropped},
    {"DeviceSettingsLost", Table::kDeviceSettings, Fault::kLost},
    {"DeviceSettingsCutOff", Table::kDeviceSettings, Fault::kCutOff},
    {"KeyPerformanceDropped", Table::kKeyPerformance, Fault::kDropped},
    {"KeyPerformanceLost", Table::kKeyPerformance, Fault::kLost},
    {"KeyPerformanceCutOff", Table::kKeyPerformance, Fault::kCutOff},
    {"MacrosDropped", Table::kMacros, Fault::kDropped},
    {"MacrosCutOff", Table::kMacros, Fault::kCutOff},
    {"TglKeyDropped", Table::kTglKey, Fault::kDropped},
    {"TglKeyCutOff", Table::kTglKey, Fault::kCutOff},
    {"DksKeyDropped", Table::kDksKey, Fault::kDropped},
    {"DksKeyCutOff", Table::kDksKey, Fault::kCutOff},
    {"MtKeyDropped", Table::kMtKey, Fault::kDropped},
    {"MtKeyCutOff", Table::kMtKey, Fault::kCutOff},
    {"RsKeyDropped", Table::kRsKey, Fault::kDropped},
    {"RsKeyCutOff", Table::kRsKey, Fault::kCutOff},
    {"SocdKeyDropped", Table::kSocdKey, Fault::kDropped},
    {"SocdKeyCutOff", Table::kSocdKey, Fault::kCutOff},
    {"OksKeyDropped", Table::kOksKey, Fault::kDropped},
    {"OksKeyCutOff", Table::kOksKey, Fault::kCutOff},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(EveryTableAndFault, RestartAfterFaultTest, ::testing::ValuesIn(kRestartCases),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// The start of a program: the stored profile is made the selected one after the connect
// and before anything is sent to or read from the keyboard; what was due goes out after
// that, and the pages are read last.
TEST_F(RestartAfterFaultTest, AStartSelectsTheStoredProfileBeforeItSendsOrReads) {
    Connect();
    StoreProfiles();
    StoreUsersSettings();
    keyboard.DropAcks(0x09);
    AssignKey(kKeyA, kKeyB);
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_EQ(Due(), DueWrites::kKeyMaps);

    const std::unique_ptr<NextRun> run = Restart();
    ASSERT_TRUE(run->seen.storedProfileSelected.has_value());
    const auto [reportsBefore, pageCallsBefore] = *run->seen.storedProfileSelected;
    EXPECT_EQ(pageCallsBefore, 0u) << "the pages were read before the profile was selected";
    const std::vector<simkbd::ReceivedReport> received = keyboard.Received();
    size_t firstKeyMapWrite = received.size();
    for (size_t i = 0; i < received.size(); ++i) {
        const uint8_t command = received[i].bytes[2];
        if (i < reportsBefore) {
            EXPECT_NE(command, 0x09) << "report " << i << " was sent before the profile was selected";
        } else if (command == 0x09 && firstKeyMapWrite == received.size()) {
            firstKeyMapWrite = i;
        }
    }
    EXPECT_LT(firstKeyMapWrite, received.size()) << "the due key maps were sent";
    const SharedDeviceState::SelectedProfiles selected = run->dlg.Shared().Selected();
    EXPECT_EQ(selected.Key(), kProfile);
    EXPECT_EQ(selected.Lighting(), kProfile);
    EXPECT_EQ(selected.Performance(), kProfile);
    EXPECT_EQ(run->dlg.Shared().CurrentProfile(), kProfile);
    EXPECT_EQ(KeyRecord(kKeyA), (std::array<int, 3>{0x10, 0, kKeyB}));
}

// A start whose database stores no profile has nothing to build the profile's due tables
// from: none of them is sent (not the keyboard's defaults, nor values of no profile), and
// all stay due for a start that has one.
TEST_F(RestartAfterFaultTest, WithoutAStoredProfileNoDueTableIsBuilt) {
    constexpr Table kProfileTables[] = {Table::kKeyMaps, Table::kKeyColors, Table::kLightMode, Table::kKeyPerformance};
    Connect();
    for (Table table : kProfileTables) {
        keyboard.DropAcks(Command(table));
        Change(table);
    }
    for (int i = 0; i < 12; ++i) Step();
    const Memories before = KeyboardMemories();

    const std::unique_ptr<NextRun> run = Restart();
    for (Table table : kProfileTables) {
        SCOPED_TRACE(static_cast<int>(table));
        EXPECT_TRUE(keyboard.ReceivedCommands(Command(table)).empty());
        EXPECT_TRUE(run->dlg.Session().Due().IsDue(DueBit(table)));
    }
    EXPECT_TRUE(KeyboardMemories() == before) << "the keyboard was written";
}
