// The task queue and the worker step: order, one task per step, the tasks that need a
// keyboard, the wait and update dialogs, the idle work and the thread's stop.
#include "WorkerFixture.h"

#include <algorithm>

using worker_test::HookCall;
using worker_test::WorkerTest;

namespace {
WaitDlg* FakeWaitDialog(int n) { return reinterpret_cast<WaitDlg*>(static_cast<UINT_PTR>(0x1000 + n)); }
UpdateTipDlg* FakeUpdateDialog(int n) { return reinterpret_cast<UpdateTipDlg*>(static_cast<UINT_PTR>(0x2000 + n)); }

std::vector<std::wstring> UpdateTasksRun(worker_test::WindowRecorder& seen) {
    std::vector<std::wstring> out;
    for (const auto& c : seen.Calls()) {
        if (c.name == "UpdateTask") out.push_back(c.argument);
    }
    return out;
}
}  // namespace

TEST_F(WorkerTest, TasksReachTheStepInOrderOnePerStep) {
    for (int code : {17, 16, 16, 11, 18, 99, 17}) dlg.QueueTask(code);
    std::vector<size_t> left;
    for (int i = 0; i < 8; ++i) {
        Step();
        left.push_back(dlg.Worker().Tasks().Count());
    }
    EXPECT_EQ(left, (std::vector<size_t>{6, 5, 4, 3, 2, 1, 0, 0}));
    // Duplicates run once each; 11 and unknown codes are removed and do nothing.
    EXPECT_EQ(UpdateTasksRun(seen), (std::vector<std::wstring>{L"17", L"16", L"16", L"18", L"17"}));
}

TEST_F(WorkerTest, TasksThatNeedTheKeyboardAreDroppedWhileNoneIsReady) {
    OpenTheKeyboard();
    keyboard.ClearReceived();
    struct Case {
        int code;
        bool closesWaitDialog;
    };
    const Case cases[] = {{5, false}, {6, true}, {7, true}, {8, true}, {9, false}, {10, false}, {12, true},
                          {13, false}, {14, false}, {15, false}, {23, true}, {21, false}, {22, false}};
    // Connected but not ready, and ready but not connected, drop them the same way.
    for (auto [connected, ready] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
        dlg.Shared().Connected() = static_cast<BYTE>(connected);
        dlg.Shared().Ready() = static_cast<BYTE>(ready);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " connected " << connected << " ready " << ready);
            seen.ClearCalls();
            dlg.Worker().Tasks().QueueWithWaitDialog(c.code, FakeWaitDialog(c.code));
            Step();
            EXPECT_EQ(dlg.Worker().Tasks().Count(), 0u);
            EXPECT_EQ(seen.Called("EndWaitDialog", std::to_wstring(0x1000 + c.code)), c.closesWaitDialog);
            EXPECT_EQ(dlg.Worker().Tasks().RegisteredWaitDialog(), c.closesWaitDialog ? nullptr : FakeWaitDialog(c.code));
            dlg.Worker().Tasks().WithdrawWaitDialog(FakeWaitDialog(c.code));
        }
    }
    EXPECT_TRUE(keyboard.Received().empty());
    EXPECT_TRUE(seen.pageCalls.empty());
}

// A task that ends wait dialogs but was queued before the dialog's own task leaves the
// dialog up: the dialog goes once its own task has run (here: been dropped).
TEST_F(WorkerTest, AWaitDialogWaitsForItsOwnTaskNotForTheTasksAheadOfIt) {
    dlg.Shared().Connected() = 0;
    dlg.QueueTask(kTaskSendKeyMaps);
    dlg.QueueTask(kTaskApplyProfile);
    dlg.Worker().Tasks().QueueWithWaitDialog(kTaskFactoryReset, FakeWaitDialog(12));
    Step();
    Step();
    EXPECT_FALSE(seen.Called("EndWaitDialog"));
    EXPECT_EQ(dlg.Worker().Tasks().RegisteredWaitDialog(), FakeWaitDialog(12));
    Step();
    EXPECT_TRUE(seen.Called("EndWaitDialog", std::to_wstring(0x1000 + 12)));
    EXPECT_EQ(dlg.Worker().Tasks().RegisteredWaitDialog(), nullptr);
}

TEST_F(WorkerTest, ATaskOfAReadyKeyboardRunsAndThenEndsItsWaitDialog) {
    OpenTheKeyboard();
    dlg.Shared().Connected() = 1;
    dlg.Shared().Ready() = 1;
    // The key page has selected a profile and the database is open: a key map is built
    // only from a selected profile's rows that could be read.
    ASSERT_TRUE(db.Open(dataFolder, L"101"));
    dlg.Shared().CurrentProfile() = 2;
    dlg.ProfileHost().PublishSelectedProfiles();
    keyboard.ClearReceived();

    dlg.Worker().Tasks().QueueWithWaitDialog(kTaskSendCurrentLayerKeyMap, FakeWaitDialog(1));
    Step();
    EXPECT_FALSE(keyboard.ReceivedCommands(0x07).empty());   // the default map was read
    EXPECT_TRUE(seen.Called("EndWaitDialog", std::to_wstring(0x1001)));
    EXPECT_EQ(seen.pauses.back(), 100u);
    EXPECT_EQ(dlg.Worker().Tasks().RegisteredWaitDialog(), nullptr);
    // A task without a wait dialog leaves a registered one alone. The settings it
    // writes (0x06) are built from the settings database.
    dlg.Worker().Tasks().QueueWithWaitDialog(kTaskSendDeviceSettings, FakeWaitDialog(2));
    seen.ClearCalls();
    Step();
    EXPECT_FALSE(keyboard.ReceivedCommands(0x06).empty());
    EXPECT_FALSE(seen.Called("EndWaitDialog"));
    EXPECT_EQ(dlg.Worker().Tasks().RegisteredWaitDialog(), FakeWaitDialog(2));
}

TEST_F(WorkerTest, FlashTasksRunWithTheUpdateTimerAndEndTheUpdateDialog) {
    CreateMainWindow();
    for (int code : {19, 20}) {
        SCOPED_TRACE(code);
        bool timerRunning = false;
        seen.onUpdateTask = [&](int) { timerRunning = KillTimer(window, DeviceWorker::kUpdateTimerId) != FALSE; };
        dlg.Worker().Tasks().RegisterUpdateDialog(FakeUpdateDialog(code));
        seen.pauses.clear();
        seen.ClearCalls();
        dlg.QueueTask(code);
        Step();
        EXPECT_TRUE(timerRunning);
        EXPECT_FALSE(KillTimer(window, DeviceWorker::kUpdateTimerId));   // stopped again
        EXPECT_TRUE(seen.Called("UpdateTask", std::to_wstring(code)));
        EXPECT_TRUE(seen.Called("EndUpdateDialog", std::to_wstring(0x2000 + code)));
        EXPECT_EQ(seen.pauses, (std::vector<DWORD>{100, 100}));
        EXPECT_EQ(dlg.Worker().Tasks().RegisteredUpdateDialog(), nullptr);
    }
    // The checks and the driver download have no timer and no dialog to end.
    dlg.Worker().Tasks().RegisterUpdateDialog(FakeUpdateDialog(1));
    seen.ClearCalls();
    for (int code : {16, 17, 18}) dlg.QueueTask(code);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_FALSE(seen.Called("EndUpdateDialog"));
    EXPECT_EQ(dlg.Worker().Tasks().RegisteredUpdateDialog(), FakeUpdateDialog(1));
}

TEST_F(WorkerTest, FirstConnectRunsOncePerProcess) {
    dlg.DeviceLink().InitDeviceTable();
    keyboard.Unplug();
    dlg.QueueTask(kTaskFirstConnect);
    dlg.QueueTask(kTaskFirstConnect);
    Step();
    auto first = seen.Calls();
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const HookCall& c) { return c.name == "StartVisualizer"; }), 1);
    seen.ClearCalls();
    Step();
    EXPECT_TRUE(seen.Calls().empty());
}

TEST_F(WorkerTest, IdleStepsPollOnOtherPagesAndReadLiveColoursOnTheLightingPage) {
    OpenTheKeyboard();
    CreateMainWindow(true);
    seen.foreground = window;
    dlg.Shared().Connected() = 1;
    dlg.Shared().Ready() = 0;   // the idle work asks only for the connection
    keyboard.ClearReceived();

    struct Case {
        int page;
        int lightFunc;
        bool visible;
        bool polls;
        bool readsColours;
        bool music;
    };
    const Case cases[] = {
        {kKeyPage, 0, true, true, false, false},
        {kLightPage, 0, true, false, true, false},
        {kLightPage, 0x100, true, false, false, false},
        {kLightPage, 0x200, true, false, true, true},
        {kKeyPage, 0x200, false, false, false, true},    // hidden: only the music frames go on
        {kLightPage, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " func " << c.lightFunc << " visible " << c.visible);
        ShowWindow(window, c.visible ? SW_SHOWNA : SW_HIDE);
        dlg.Shared().ShownPage() = c.page;
        dlg.Shared().LightFunc() = c.lightFunc;
        seen.timerResolutionRaises = 0;
        seen.ClearCalls();
        keyboard.ClearReceived();
        keyboard.QueueInput(simkbd::LayerChangeInput(1, 0));
        Step();
        EXPECT_EQ(!keyboard.ReceivedCommands(0xDE).empty(), c.readsColours);
        EXPECT_EQ(!keyboard.ReceivedCommands(0xDD).empty(), c.music);
        EXPECT_EQ(seen.Called("UpdateMusicLighting"), c.music);
        EXPECT_EQ(seen.timerResolutionRaises, c.visible && c.page == kLightPage ? 1 : 0);
        EXPECT_EQ(seen.timerResolutionDepth, 0);
        // A poll takes the queued layer report (the layer tab strips follow it).
        bool polled = dlg.Shared().CurrentLayer() == 1;
        EXPECT_EQ(polled, c.polls);
        dlg.Shared().CurrentLayer() = 0;
        Pump();
    }
}

TEST_F(WorkerTest, AWindowInFrontOfTheLightingPageStopsTheLiveColours) {
    OpenTheKeyboard();
    CreateMainWindow(true);   // 1600 pixels wide from x = 100
    dlg.Shared().Connected() = 1;
    dlg.Shared().ShownPage() = kLightPage;
    HWND front = CreateWindowExW(0, L"STATIC", L"front", WS_POPUP | WS_VISIBLE, 150, 150, 1200, 300, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(front, nullptr);
    struct Case {
        const char* name;
        HWND foreground;
        int left, width;   // of the front window
        bool minimised;    // the main window
        bool reads;
    };
    const Case cases[] = {
        {"own window in front", window, 150, 1200, false, true},
        {"no window in front", nullptr, 150, 1200, false, true},
        {"another window over 1200 pixels", front, 150, 1200, false, false},
        {"over 1001 pixels", front, 150, 1001, false, false},
        {"over 1000 pixels", front, 150, 1000, false, true},
        {"1200 wide, 900 of them over the window", front, 800, 1200, false, true},
        {"own window minimised", window, 150, 1200, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowPos(front, nullptr, c.left, 150, c.width, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        if (c.minimised) ShowWindow(window, SW_MINIMIZE);
        seen.foreground = c.foreground;
        keyboard.ClearReceived();
        seen.timerResolutionRaises = 0;
        dlg.Worker().LiveColors().Restart();   // a read is due (how often: IdlePacingTest)
        Step();
        EXPECT_EQ(!keyboard.ReceivedCommands(0xDE).empty(), c.reads);
        EXPECT_EQ(seen.timerResolutionRaises, 1);
        EXPECT_EQ(seen.timerResolutionDepth, 0);
    }
    DestroyWindow(front);
}

TEST_F(WorkerTest, StoppingWaitsForTheTaskUnderWay) {
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> finished{false};
    seen.onUpdateTask = [&](int) {
        SetEvent(entered);
        Sleep(1500);   // longer than a bounded wait would give it
        finished = true;
    };
    dlg.Worker().Start();
    EXPECT_FALSE(dlg.Worker().StartThread(DeviceWorker::kPeriodMs));   // already running
    EXPECT_EQ(dlg.Worker().m_period, 10);
    EXPECT_EQ(dlg.Worker().m_loopFlag, 1);
    dlg.QueueTask(kTaskCheckSoftware);
    ASSERT_EQ(WaitForSingleObject(entered, 20000), WAIT_OBJECT_0);
    dlg.Worker().Stop();
    EXPECT_TRUE(finished);
    EXPECT_EQ(WaitForSingleObject(dlg.Worker().m_endEvent.Get(), 0), WAIT_OBJECT_0);
    CloseHandle(entered);
}
