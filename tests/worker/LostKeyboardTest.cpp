// A keyboard that stops answering with no removal message (a hub or driver dropped it):
// the first failed write or read ends the connection as a removal does, the worker
// writes no more, and the change the cut-off task carried is sent after the next connect.
#include "WorkerFixture.h"

#include <dbt.h>

#include <algorithm>
#include <array>
#include <functional>

using worker_test::WorkerTest;

namespace {
constexpr int kProfile = 2;
constexpr int kKeyA = 0x04;
constexpr int kKeyB = 0x05;
WaitDlg* const kWaitDialog = reinterpret_cast<WaitDlg*>(static_cast<UINT_PTR>(0x1234));

class LostKeyboardTest : public WorkerTest {
protected:
    void Connect() {
        CreateProgramKey(L"101");
        CreateMainWindow(true);
        seen.foreground = window;   // the lighting page's live colours are wanted
        dlg.DeviceLink().InitDeviceTable();
        dlg.Shared().CurrentProfile() = kProfile;
        dlg.Shared().LightProfile() = kProfile;
        dlg.ProfileHost().PublishSelectedProfiles();
        dlg.QueueTask(kTaskFirstConnect);
        Step();
        Step();   // task 5: the pages and the key table
        Pump();
        ASSERT_EQ(dlg.Shared().Ready(), 1);
        EXPECT_TRUE(dlg.ProfileHost().InitProfileLighting(kProfile));
    }
    // Index of the first call of that name (and argument) in the hook calls, -1 when none.
    int CallIndex(const std::string& name, const std::wstring& argument) {
        const auto calls = seen.Calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name == name && calls[i].argument == argument) return static_cast<int>(i);
        }
        return -1;
    }
    std::array<uint8_t, 3> KeyMapRecord(int keyCode) {
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const int position = dlg.Session().KeyCodePositions().at(keyCode);
        return {map[position * 3], map[position * 3 + 1], map[position * 3 + 2]};
    }
};

// One way into the keyboard that the unplug cuts off.
struct LostCase {
    const char* name;
    int reportsBeforeUnplug;
    std::function<void()> start;   // stores the change, queues the task
    std::function<void()> expectSentAfterReconnect;
};
}  // namespace

TEST_F(LostKeyboardTest, AFailedWriteOrReadEndsTheConnectionAndTheChangeIsSentAfterTheNextConnect) {
    Connect();
    auto& database = db;
    auto& sim = keyboard;
    const std::vector<LostCase> cases = {
        {"lighting poll (live colours)", 2,
         [this] {
             dlg.Shared().ShownPage() = kLightPage;
             dlg.Shared().LightFunc() = 0;
         },
         nullptr},
        {"key-map write", 5,
         [&] {
             KeyMacroRecord row;
             const bool stored = database.KeyAssignments().GetKeyMacro(kProfile, 0, kKeyA, row);
             row.profile = kProfile;
             row.fn_layer = 0;
             row.key_code = kKeyA;
             row.macro_type = 2;
             row.macro_value = kKeyB;
             row.macro_value2 = 0;
             ASSERT_TRUE(stored ? database.KeyAssignments().UpdateKeyMacro(row) : database.KeyAssignments().InsertKeyMacros({row}));
             dlg.Worker().Tasks().QueueWithWaitDialog(kTaskSendKeyMaps, kWaitDialog);
         },
         [&] {
             KeyMacroRecord row;
             row.profile = kProfile;
             row.key_code = kKeyA;
             row.macro_type = 2;
             row.macro_value = kKeyB;
             std::array<uint8_t, 3 * DeviceSession::kKeyPositions> image{};
             const int position = dlg.Session().KeyCodePositions().at(kKeyA);
             ASSERT_TRUE(dlg.Session().EncodeKeyAssignment(position, image.data(), row));
             EXPECT_EQ(KeyMapRecord(kKeyA), (std::array<uint8_t, 3>{image[position * 3], image[position * 3 + 1], image[position * 3 + 2]}));
         }},
        {"macro save", 2,
         [&] {
             const int id = database.Macros().AddMacro(L"m");
             ASSERT_GT(id, 0);
             MacroStepRecord press;
             press.macro_id = id;
             press.type = 2;
             press.value = 'A';
             press.delay_time = 10;
             ASSERT_TRUE(database.Macros().InsertMacroSteps({press}));
             dlg.Worker().Tasks().QueueWithWaitDialog(kTaskSendMacros, kWaitDialog);
         },
         [&] {
             const auto& image = sim.Memory(simkbd::kMacroImageMemory, 3584);
             EXPECT_EQ(std::vector<int>(image.begin() + 64, image.begin() + 68), (std::vector<int>{10, 0, 0x42, 0x04}));
         }},
        {"effect change", 2,
         [&] {
             EXPECT_TRUE(database.Lighting().SetActiveLightMode(kProfile, 7));
             dlg.Shared().LightMode() = 7;
             dlg.QueueTask(kTaskSendLightMode);
         },
         [&] {
             EXPECT_EQ(sim.Memory(simkbd::kSettingsBlockMemory, 56)[simkbd::SettingsBlockIndex(17)], 7);
         }},
    };
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(dlg.Shared().Connected(), 1);
        dlg.Shared().ShownPage() = kKeyPage;
        seen.ClearCalls();
        c.start();
        keyboard.UnplugAfterReports(c.reportsBeforeUnplug);
        Step();
        Pump();
        ASSERT_FALSE(keyboard.IsPlugged());
        // The window went back to the start view, before any wait dialog ended.
        EXPECT_EQ(dlg.Shared().Connected(), 0);
        const int startView = CallIndex("SetControlTitle", L"status #820");
        EXPECT_GE(startView, 0);
        EXPECT_TRUE(seen.Called("SetControlVisible", L"home 1"));
        if (seen.Called("EndWaitDialog")) {
            EXPECT_LT(startView, CallIndex("EndWaitDialog", std::to_wstring(0x1234)));
        }
        // The worker stopped writing: the failed write and its one retry.
        for (int i = 0; i < 20; ++i) Step();
        EXPECT_LE(keyboard.RefusedWrites(), 2);

        // Plugged in again: the stored change goes out before the pages are read.
        keyboard.Reset();
        keyboard.ClearReceived();
        SendDeviceChange(DBT_DEVICEARRIVAL, CommandPath());
        Step();
        Step();
        Pump();
        ASSERT_EQ(dlg.Shared().Ready(), 1);
        EXPECT_EQ(dlg.Session().Due().Tables(), 0);
        if (c.expectSentAfterReconnect) c.expectSentAfterReconnect();
    }
}

// A task queued while the keyboard that was connected is away keeps its change for the
// next connect; before any keyboard was found nothing is kept.
TEST_F(LostKeyboardTest, ChangesQueuedWhileTheKeyboardIsAwayAreSentAfterTheNextConnect) {
    dlg.Shared().Connected() = 0;
    dlg.QueueTask(kTaskSendLightMode);
    Step();
    EXPECT_EQ(dlg.Session().Due().Tables(), 0) << "no keyboard was ever connected";

    Connect();
    keyboard.Unplug();
    SendDeviceChange(DBT_DEVICEREMOVECOMPLETE, CommandPath());
    Step();
    ASSERT_EQ(dlg.Shared().Connected(), 0);
    EXPECT_TRUE(db.Lighting().SetActiveLightMode(kProfile, 9));
    dlg.Shared().LightMode() = 9;
    dlg.QueueTask(kTaskSendLightMode);
    dlg.QueueTask(kTaskFactoryReset);
    Step();
    Step();
    EXPECT_EQ(dlg.Session().Due().Tables(), DueWrites::kLightMode) << "a factory reset is never repeated later";

    keyboard.Reset();
    SendDeviceChange(DBT_DEVICEARRIVAL, CommandPath());
    Step();
    Step();
    EXPECT_EQ(keyboard.Memory(simkbd::kSettingsBlockMemory, 56)[simkbd::SettingsBlockIndex(17)], 9);
    EXPECT_EQ(dlg.Session().Due().Tables(), 0);
    EXPECT_EQ(db.Lighting().GetActiveLightMode(kProfile), 9) << "the keyboard read back after the send";
}
