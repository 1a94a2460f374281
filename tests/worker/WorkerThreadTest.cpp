// The worker on its own thread: a key assignment travels from the database to the
// keyboard, and every change of the window arrives on the UI thread.
#include "WorkerFixture.h"

#include <algorithm>

#include "WorkerUi.h"

using worker_test::HookCall;
using worker_test::WorkerTest;

namespace {
struct ShownBox {
    std::wstring message, title;
    int style;
    DWORD thread;
};
std::vector<ShownBox> g_boxes;

int RecordBox(HWND, const CString& message, const CString& title, int style) {
    g_boxes.push_back({message.str(), title.str(), style, GetCurrentThreadId()});
    return IDOK;
}
}  // namespace

TEST_F(WorkerTest, AKeyAssignmentReachesTheKeyboardWithinAFewSteps) {
    CreateProgramKey(L"101");
    CreateMainWindow(true);
    dlg.DeviceLink().InitTrayAndDevices();
    EXPECT_EQ(GetPropW(window, deviceName), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(dlg.Frame().Tray().Data().uID, 109u);
    EXPECT_EQ(dlg.Frame().Tray().Data().uCallbackMessage, 1690u);
    EXPECT_EQ(std::wstring(dlg.Frame().Tray().Data().szTip), deviceName.str());

    ASSERT_TRUE(ConnectOnTheWorkerThread());

    // The key assignment page: A becomes Shift+B in profile 2, layer 0.
    KeyMacroRecord row;
    row.profile = 2;
    row.fn_layer = 0;
    row.key_code = 0x04;
    row.macro_type = 2;
    row.macro_value = 0x05;
    row.macro_value2 = 0xE1;
    ASSERT_TRUE(db.KeyAssignments().InsertKeyMacros({row}));
    // The step after which the keyboard holds the new record (watched on the worker).
    const int at = simkbd::DefaultLayoutPosition(3, 1) * 3;
    std::atomic<int> arrivedAt{0};
    seen.afterStep = [&] {
        std::lock_guard lock(keyboard.Mutex());
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        if (!arrivedAt && map[at] == 0x10 && map[at + 1] == 0x02 && map[at + 2] == 0x05) arrivedAt = seen.steps.load();
    };
    int queuedAt = seen.steps;
    WaitDlg* wait = reinterpret_cast<WaitDlg*>(static_cast<UINT_PTR>(0x77));
    dlg.Worker().Tasks().QueueWithWaitDialog(kTaskSendKeyMaps, wait);
    ASSERT_TRUE(PumpUntil([&] { return seen.Called("EndWaitDialog", L"119"); }));
    dlg.Worker().Stop();
    ASSERT_NE(arrivedAt, 0);
    EXPECT_LE(arrivedAt - queuedAt, 3);
    DWORD uiThread = GetCurrentThreadId();
    for (const HookCall& call : seen.Calls()) {
        if (call.name.rfind("SetControl", 0) == 0 || call.name.rfind("Select", 0) == 0 || call.name.rfind("Close", 0) == 0 ||
            call.name.rfind("End", 0) == 0) {
            EXPECT_EQ(call.thread, uiThread) << call.name;
        }
    }
}

TEST_F(WorkerTest, MessageBoxesOfWorkerTasksAreShownOnTheUiThread) {
    CreateMainWindow();
    worker_ui::SetUiMessageBox(&RecordBox);
    shell_services::SetShowMessageBox(&worker_ui::ShowMessageBox);
    g_boxes.clear();
    std::vector<int> answers;
    seen.onUpdateTask = [&](int) {
        answers.push_back(shell_services::ShowMessageBox(window, L"message", L"title", 0));
        answers.push_back(shell_services::ShowMessageBox(window, L"question", L"title", 4));
    };
    dlg.Worker().Start();
    dlg.QueueTask(kTaskDownloadDriver);
    // The worker went on without waiting for the boxes.
    ASSERT_TRUE(PumpUntil([&] { return g_boxes.size() == 2; }));
    dlg.Worker().Stop();
    EXPECT_EQ(answers, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(g_boxes[0].message, L"message");
    EXPECT_EQ(g_boxes[0].title, L"title");
    EXPECT_EQ(g_boxes[0].style, 0);
    EXPECT_EQ(g_boxes[1].style, 4);
    for (const auto& box : g_boxes) EXPECT_EQ(box.thread, GetCurrentThreadId());
    // On the window's own thread the box runs at once and answers.
    EXPECT_EQ(shell_services::ShowMessageBox(window, L"here", L"title", 0), IDOK);
    EXPECT_EQ(g_boxes.size(), 3u);
    shell_services::SetShowMessageBox(nullptr);
    worker_ui::SetUiMessageBox(nullptr);
}

// The window is busy (its thread takes no message for a while) when the worker changes
// it: the status line after an unplug, the version line after an update check. The
// worker's step ends without the window and the next task goes on meanwhile, the key
// maps reaching the keyboard; the changes are made on the UI thread, in order, once it
// takes its messages again.
TEST_F(WorkerTest, ABusyWindowDoesNotHoldTheWorkerWhileItChangesTheWindow) {
    CreateProgramKey(L"101");
    CreateMainWindow(true);
    dlg.DeviceLink().InitTrayAndDevices();
    ASSERT_TRUE(ConnectOnTheWorkerThread());

    // The UI thread is held until the worker has gone on, 10 s at most; nothing here
    // dispatches a message meanwhile.
    const auto holdTheUiThreadUntil = [](const std::function<bool()>& done) {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!done()) {
            if (GetTickCount64() > deadline) return false;
            Sleep(5);
        }
        return true;
    };
    const DWORD uiThread = GetCurrentThreadId();
    const auto madeOnTheUiThread = [&](const std::wstring& title) {
        for (const HookCall& call : seen.Calls()) {
            if (call.name == "SetControlTitle" && call.argument == title) return call.thread == uiThread;
        }
        return false;
    };

    // An update check no server answered: the version line says so, then the key maps
    // are written.
    seen.onUpdateTask = [&](int) { dlg.DeviceLink().VersionCheckUnanswered(true); };
    seen.ClearCalls();
    keyboard.ClearReceived();
    dlg.QueueTask(kTaskCheckSoftware);
    dlg.QueueTask(kTaskSendKeyMaps);
    EXPECT_TRUE(holdTheUiThreadUntil([&] { return !keyboard.ReceivedCommands(0x09).empty(); }))
        << "the key maps waited for the busy window";
    EXPECT_FALSE(seen.Called("SetControlTitle"));
    ASSERT_TRUE(PumpUntil([&] { return seen.Called("SetControlTitle"); }));
    EXPECT_TRUE(madeOnTheUiThread(L"other #1793"));

    // The keyboard unplugged: the start view's status line says so, and the next task runs.
    seen.onUpdateTask = nullptr;
    seen.ClearCalls();
    keyboard.Unplug();
    dlg.QueueTask(kTaskDeviceRemoved);
    dlg.QueueTask(kTaskCheckFirmware);
    EXPECT_TRUE(holdTheUiThreadUntil([&] { return seen.Called("UpdateTask", L"17"); })) << "the next task waited for the busy window";
    EXPECT_EQ(dlg.Shared().Connected(), 0);
    ASSERT_TRUE(PumpUntil([&] { return seen.Called("SetControlTitle", L"status #820"); }));
    EXPECT_TRUE(madeOnTheUiThread(L"status #820"));
    std::vector<std::string> changes;
    for (const HookCall& call : seen.Calls()) {
        if (call.name.rfind("SetControl", 0) == 0) changes.push_back(call.name);
    }
    // The unplug's changes in the order the worker asked for them (an idle step may have
    // found the keyboard gone before the task did: the same changes follow again).
    changes.resize(std::min<size_t>(changes.size(), 5));
    EXPECT_EQ(changes, (std::vector<std::string>{"SetControlVisible", "SetControlImage", "SetControlVisible", "SetControlImage",
                                                 "SetControlTitle"}));
    dlg.Worker().Stop();
    keyboard.Plug();
}
