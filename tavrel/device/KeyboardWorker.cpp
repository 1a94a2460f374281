// The worker thread of the main window and its task queue: every keyboard exchange,
// connect, flash and update runs here, one queued task per 10 ms step; a step that
// finds the queue empty feeds music lighting, mirrors the live key colours on the
// lighting page or polls one input report.
#include <windows.h>
#include <mmsystem.h>

#include <functional>

#include "Ch375Flasher.h"
#include "HidDeviceManager.h"
#include "KeyboardDlg.h"
#include "ShellServices.h"
#include "UpdateDownload.h"

namespace {
constexpr int kMusicLightingBit = 0x200;
constexpr int kNoLiveColorsBit = 0x100;
constexpr LONG kCoveredWidth = 1000;
constexpr LONG kCoveredHeight = 8000;
constexpr DWORD kArrivalPauseMs = 1000;
constexpr DWORD kDialogPauseMs = 100;

// Raises the system timer resolution for one idle step.
class TimerResolutionScope {
public:
    TimerResolutionScope(std::function<void()> begin, std::function<void()> end) : m_end(std::move(end)) { begin(); }
    ~TimerResolutionScope() { m_end(); }
    TimerResolutionScope(const TimerResolutionScope&) = delete;
    TimerResolutionScope& operator=(const TimerResolutionScope&) = delete;

private:
    std::function<void()> m_end;
};
}  // namespace

void KeyboardDlg::StartWorker() {
    m_workerStopping = false;
    StartThread(kWorkerPeriodMs);
}

void KeyboardDlg::StopWorker() {
    // A step waiting for the UI thread gives up first, so the join cannot wait for a UI
    // thread that is itself waiting here.
    m_workerStopping = true;
    StopThread();
    m_workerStopping = false;
}

void KeyboardDlg::QueueTask(int code) {
    ScopedLock lock(m_taskLock);
    m_taskList.push_back(code);
}

void KeyboardDlg::QueueTaskWithWaitDialog(int code, WaitDlg* dialog) {
    ScopedLock lock(m_taskLock);
    m_pWaitDlg = dialog;
    // The tasks still queued, and the one running now, come before this one.
    m_waitDialogTask = m_tasksTaken + m_taskList.size();
    m_taskList.push_back(code);
}

void KeyboardDlg::RegisterUpdateDialog(UpdateTipDlg* dialog) {
    ScopedLock lock(m_taskLock);
    m_pUpdateTipDlg = dialog;
}

size_t KeyboardDlg::QueuedTaskCount() {
    ScopedLock lock(m_taskLock);
    return m_taskList.size();
}

bool KeyboardDlg::TakeTask(int& code) {
    ScopedLock lock(m_taskLock);
    if (m_taskList.empty()) return false;
    code = m_taskList.front();
    m_taskList.pop_front();
    m_runningTask = m_tasksTaken++;
    return true;
}

void KeyboardDlg::Run() {
    int code = 0;
    if (TakeTask(code)) {
        RunTask(code);
        return;
    }
    if (!m_connected) return;
    RunIdleStep();
    if (HidDeviceManager::GetInstance().IsDeviceLost()) ReconnectAfterPause();
}

void KeyboardDlg::ReconnectAfterPause() {
    DevicePause(kArrivalPauseMs);
    ConnectDevice();
    OnConnectionChanged();
}

void KeyboardDlg::RunTask(int code) {
    switch (code) {
    case kTaskFirstConnect:
        FirstConnect();
        return;
    case kTaskDeviceArrived:
    case kTaskDeviceRemoved:
        ReconnectAfterPause();
        return;
    case kTaskReconnect:
        ConnectDevice();
        OnConnectionChanged();
        ReloadAllPages();
        return;
    case kTaskCheckSoftware:
    case kTaskCheckFirmware:
    case kTaskDownloadDriver:
    case kTaskUpdateFirmware:
    case kTaskFlashBootLoader:
        RunUpdateTask(code);
        return;
    case kTaskScanCh375:
        ScanCh375();
        return;
    default:
        break;
    }
    bool closesWaitDialog = code == kTaskApplyProfile || code == kTaskSendKeyMaps || code == kTaskSendMacros ||
                            code == kTaskFactoryReset || code == kTaskSendCurrentLayerKeyMap;
    // Tasks that need the keyboard run only while it is connected and ready; a dropped
    // task still ends its wait dialog, so that no page waits for it. A change that did
    // not reach the keyboard stays due for the next connect, and a connection that
    // failed under the task ends before its wait dialog does: no page takes a write
    // that never arrived for a finished one.
    if (m_connected && m_ready) {
        RunDeviceTask(code);
        if (HidDeviceManager::GetInstance().IsDeviceLost()) {
            m_pendingSends |= PendingSendsOfTask(code);
            ReconnectAfterPause();
        }
    } else if (m_keyboardWasConnected) {
        m_pendingSends |= PendingSendsOfTask(code);
    }
    if (closesWaitDialog) CloseWaitDialog();
}

bool KeyboardDlg::RunDeviceTask(int code) {
    switch (code) {
    case kTaskShowPages:
        ShowPages();
        return true;
    case kTaskApplyProfile:
        ApplyProfileToKeyboard();
        return true;
    case kTaskSendKeyMaps:
        SendKeyMaps();
        return true;
    case kTaskSendMacros:
        SendMacros();
        return true;
    case kTaskSendLightMode:
        SendLightMode();
        return true;
    case kTaskSendKeyColors:
        SendKeyColors();
        return true;
    case kTaskFactoryReset:
        // A new settings database first (the restore's), then the keyboard's reset and
        // the reload of every page from both.
        if (RecreateSettingsDatabase()) FactoryReset();
        return true;
    case kTaskSendKeyPerformance:
        SendKeyPerformance();
        return true;
    case kTaskSendDeviceSettings:
        SendDeviceSettings();
        return true;
    case kTaskSendCalibrationMode:
        SendDeviceSettings();
        SendCalibrationMode();
        return true;
    case kTaskSendCurrentLayerKeyMap:
        SendCurrentLayerKeyMap();
        return true;
    default:
        return false;   // 11, 21, 22 and unknown codes do nothing
    }
}

void KeyboardDlg::RunUpdateTask(int code) {
    switch (code) {
    case kTaskCheckSoftware:
        CheckSoftwareVersion();
        return;
    case kTaskCheckFirmware:
        CheckFirmwareVersion();
        return;
    case kTaskDownloadDriver:
        DownloadDriverPackage();
        return;
    default:
        break;
    }
    // The flashes animate the update dialog's progress with the window's timer 300.
    RequestSimple(WorkerUiRequest::kStartTimer, kUpdateTimerId, kUpdateTimerMs);
    if (code == kTaskUpdateFirmware) {
        DownloadAndFlashFirmware();
    } else {
        FlashBootLoaderFirmware();
    }
    RequestSimple(WorkerUiRequest::kKillTimer, kUpdateTimerId);
    DevicePause(kDialogPauseMs);
    CloseUpdateDialog();
    DevicePause(kDialogPauseMs);
}

void KeyboardDlg::CloseWaitDialog() {
    WaitDlg* dialog = nullptr;
    {
        ScopedLock lock(m_taskLock);
        // A dialog shown for a task queued after this one waits for that task.
        if (m_runningTask < m_waitDialogTask) return;
        dialog = m_pWaitDlg;
        m_pWaitDlg = nullptr;
    }
    if (!dialog) return;
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = WorkerUiRequest::kEndWaitDialog;
    request->waitDialog = dialog;
    RequestUi(std::move(request));
    DevicePause(kDialogPauseMs);
}

void KeyboardDlg::CloseUpdateDialog() {
    UpdateTipDlg* dialog = nullptr;
    {
        ScopedLock lock(m_taskLock);
        dialog = m_pUpdateTipDlg;
        m_pUpdateTipDlg = nullptr;
    }
    if (!dialog) return;
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = WorkerUiRequest::kEndUpdateDialog;
    request->updateDialog = dialog;
    RequestUi(std::move(request));
}

void KeyboardDlg::FirstConnect() {
    if (m_firstConnect) return;
    m_firstConnect = 1;
    ConnectDevice();
    OnConnectionChanged();
    StartVisualizer();
}

void KeyboardDlg::ShowPages() {
    // What a lost connection cut off goes first, so that reading the pages from the
    // keyboard finds it there.
    SendPendingChanges();
    if (HidDeviceManager::GetInstance().IsDeviceLost()) return;
    ReloadAllPages();
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kHomePanel, 0);
    RequestControl(WorkerUiRequest::kSetImage, UiControl::kMainPanel, 1, L"main_bkg.png");
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kMainTab, 1);
    RequestControl(WorkerUiRequest::kSelectTab, UiControl::kMainTab, m_restoreTab);
    RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0,
                   shell_services::GetLanguageText(L"KB.DIALOG", 820));
}

void KeyboardDlg::ApplyProfileToKeyboard() {
    RefreshKeyAssignmentList();
    RefreshPerformancePage();
    RefreshLightingPage();
    m_advancedKeyMask.fetch_or(kSendAllAdvancedTables);
    SendMacros();
    SendKeyMaps();
    SendKeyColors();
    SendLightMode();
    SendKeyPerformance();
}

void KeyboardDlg::RunIdleStep() {
    if (m_lightFunc & kMusicLightingBit) UpdateMusicLighting();
    if (!m_mainWindow || !::IsWindowVisible(m_mainWindow)) return;
    if (m_shownPage != kLightingPage) {
        PollInputReport();
        return;
    }
    TimerResolutionScope resolution([this] { BeginTimerResolution(); }, [this] { EndTimerResolution(); });
    if (!(m_lightFunc & kNoLiveColorsBit) && LiveColorsWanted()) ReadLiveColors();
}

bool KeyboardDlg::LiveColorsWanted() const {
    HWND foreground = ForegroundWindow();
    if (foreground != m_mainWindow) {
        // Another window in front: skip the reading while it covers much of the window.
        RECT front{}, own{}, overlap{};
        if (foreground && ::GetWindowRect(foreground, &front) && ::GetWindowRect(m_mainWindow, &own) &&
            IntersectRect(&overlap, &front, &own)) {
            if (overlap.right - overlap.left > kCoveredWidth || overlap.bottom - overlap.top > kCoveredHeight) return false;
        }
    }
    return !::IsIconic(m_mainWindow);
}

void KeyboardDlg::BeginTimerResolution() { timeBeginPeriod(1); }

void KeyboardDlg::EndTimerResolution() { timeEndPeriod(1); }

void KeyboardDlg::ScanCh375() {
    if (Ch375Flasher::GetInstance().Scan() && m_mainWindow) {
        ::PostMessageW(m_mainWindow, kUpdateNoticeMessage, kBootLoaderWaitingNotice, 0);
    }
}

// --- window changes ---

void KeyboardDlg::RequestUi(std::unique_ptr<WorkerUiRequest> request) {
    RunOnUiThread([this, &request] { ApplyUiRequest(*request); });
}

void KeyboardDlg::RequestControl(WorkerUiRequest::Kind kind, UiControl control, int value, const CString& text) {
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = kind;
    request->control = control;
    request->value = value;
    request->text = text;
    RequestUi(std::move(request));
}

void KeyboardDlg::RequestSimple(WorkerUiRequest::Kind kind, int value, int value2) {
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = kind;
    request->value = value;
    request->value2 = value2;
    RequestUi(std::move(request));
}

LRESULT KeyboardDlg::OnWorkerUiMessage(WPARAM wParam, LPARAM lParam) {
    if (IsUiCallMessage(wParam)) return RunPostedUiCall(lParam);
    std::unique_ptr<WorkerUiRequest> request(reinterpret_cast<WorkerUiRequest*>(lParam));
    if (!request) return 0;
    ApplyUiRequest(*request);
    return 1;
}

void KeyboardDlg::ApplyUiRequest(const WorkerUiRequest& request) {
    switch (request.kind) {
    case WorkerUiRequest::kSetVisible:
        SetControlVisible(request.control, request.value != 0);
        break;
    case WorkerUiRequest::kSetImage:
        SetControlImage(request.control, request.text, request.value);
        break;
    case WorkerUiRequest::kSetTitle:
        SetControlTitle(request.control, request.text);
        break;
    case WorkerUiRequest::kSelectTab:
        SelectControlTab(request.control, request.value);
        break;
    case WorkerUiRequest::kSelectDevice:
        SelectDeviceBoxItem(request.value);
        break;
    case WorkerUiRequest::kCloseAllPopups:
        CloseAllPopups();
        break;
    case WorkerUiRequest::kCloseAdvancedKeyEditor:
        CloseAdvancedKeyEditor();
        break;
    case WorkerUiRequest::kEndWaitDialog:
        EndWaitDialog(request.waitDialog);
        break;
    case WorkerUiRequest::kEndUpdateDialog:
        EndUpdateDialog(request.updateDialog);
        break;
    case WorkerUiRequest::kStartTimer:
        if (m_mainWindow) ::SetTimer(m_mainWindow, static_cast<UINT_PTR>(request.value), static_cast<UINT>(request.value2), nullptr);
        break;
    case WorkerUiRequest::kKillTimer:
        if (m_mainWindow) ::KillTimer(m_mainWindow, static_cast<UINT_PTR>(request.value));
        break;
    case WorkerUiRequest::kMessageBox:
        worker_ui::ShowPostedMessageBox(request);
        break;
    }
}
