#include "DeviceWorker.h"

#include <algorithm>

#include "Ch375Flasher.h"
#include "DeviceSession.h"
#include "HidDeviceManager.h"
#include "PageId.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"
#include "UnsentChanges.h"
#include "UpdateDownload.h"
#include "WorkerHost.h"

namespace {
constexpr int kMusicLightingBit = 0x200;
constexpr int kNoLiveColorsBit = 0x100;
constexpr LONG kCoveredWidth = 1000;
constexpr LONG kCoveredHeight = 8000;
constexpr DWORD kArrivalPauseMs = 1000;
constexpr DWORD kDialogPauseMs = 100;
// The longest an idle step on the lighting page waits for a task while its live colours
// are not read (another window covers it, or the effect has none): how late a window in
// front moved away is followed.
constexpr DWORD kQuietWaitMs = 100;
// The wait after an input poll that found no report, where the keyboard's input cannot
// be waited for (no signal of its arrival can be had) or calibration runs (its
// keep-alive is due every 1.9 s): how late the first report of the keyboard is read at
// most then.
constexpr DWORD kQuietPollWaitMs = 40;

// Raises the system timer resolution for one idle step.
class TimerResolutionScope {
public:
    explicit TimerResolutionScope(WorkerHost& host) : m_host(host) { m_host.BeginTimerResolution(); }
    ~TimerResolutionScope() { m_host.EndTimerResolution(); }
    TimerResolutionScope(const TimerResolutionScope&) = delete;
    TimerResolutionScope& operator=(const TimerResolutionScope&) = delete;

private:
    WorkerHost& m_host;
};

bool IsLightModeWrite(int code) { return code == kTaskSendLightMode || code == kTaskShowLightMode; }

// The task that stands in the place of a waiting change task (`waiting`, with its mark's
// end) once a newer change of the same table (`code`) is folded into it; 0 when the two
// write different tables. A light-mode write carrying a change of the user's stays one
// (its failure is told), whichever of the two came first.
int MergedWrite(int waiting, int code) {
    if (!(waiting & kTaskEndsUnsentMark)) return 0;
    const int waitingCode = waiting & ~kTaskEndsUnsentMark;
    if (waitingCode == code) return waiting;
    if (!IsLightModeWrite(waitingCode) || !IsLightModeWrite(code)) return 0;
    return kTaskSendLightMode | kTaskEndsUnsentMark;
}
}  // namespace

DeviceWorker::DeviceWorker(DeviceSession& session, SharedDeviceState& shared)
    : m_session(session), m_shared(shared) {}

DeviceWorker::~DeviceWorker() { Stop(); }

void DeviceWorker::Start() {
    m_stopping = false;
    StartThread(kPeriodMs);
}

void DeviceWorker::Stop() {
    // A step waiting for the UI thread gives up first, so the join cannot wait for a UI
    // thread that is itself waiting here.
    m_stopping = true;
    m_tasks.Wake();
    StopThread();
    m_shared.Threads().WorkerStopped();
    m_stopping = false;
}

bool DeviceWorker::RequestStop(DWORD milliseconds) {
    m_stopping = true;
    m_runFlag = 0;
    m_tasks.Wake();
    if (!m_endEvent) return true;
    return WaitForSingleObject(m_endEvent.Get(), milliseconds) == WAIT_OBJECT_0;
}

void DeviceWorker::Run() {
    // The values the worker owns are written on this thread from now on.
    m_shared.Threads().WorkerStarted(::GetCurrentThreadId());
    m_host->RunWorkerStep();
}

void DeviceWorker::Step() {
    StepOnce();
    m_session.KeepDueTablesForNextRun();
}

void DeviceWorker::StepOnce() {
    int code = 0;
    if (m_tasks.Take(code)) {
        // A page's change task ends the mark of its tables once it has run: from then on
        // the write's outcome (the tables due or taken) keeps the readers off the change.
        const bool endsMark = (code & kTaskEndsUnsentMark) != 0;
        code &= ~kTaskEndsUnsentMark;
        UnsentChangeMark mark(m_shared.Unsent(), endsMark ? DeviceSession::TablesOfTask(code) : 0, UnsentChangeMark::kTakenOver);
        RunTask(code);
        return;
    }
    if (!m_shared.Connected()) {
        // Only a task (an arrival, a reconnect) has work for a step without a keyboard.
        WaitForTask(m_timing.hiddenWaitMs);
        return;
    }
    // Tables the keyboard did not take are sent again before anything else idle.
    if (!(m_shared.Ready() && m_session.SendDueTables())) RunIdleStep();
    if (HidDeviceManager::GetInstance().IsDeviceLost()) ReconnectAfterPause();
}

void DeviceWorker::ReconnectAfterPause() {
    m_host->DevicePause(kArrivalPauseMs);
    m_session.Connection().Connect();
    m_session.ApplyConnectResult();
}

void DeviceWorker::RunTask(int code) {
    switch (code) {
    case kTaskFirstConnect:
        FirstConnect();
        return;
    case kTaskDeviceArrived:
    case kTaskDeviceRemoved:
        ReconnectAfterPause();
        return;
    case kTaskReconnect:
        m_session.Connection().Connect();
        m_session.ApplyConnectResult();
        m_session.ReloadAll();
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
    const int tables = DeviceSession::TablesOfTask(code);
    if (m_shared.Connected() && m_shared.Ready()) {
        // What the keyboard lights may change with the task: its live colours are read
        // again at once.
        if (code == kTaskSendLightMode || code == kTaskShowLightMode || code == kTaskSendKeyColors || code == kTaskApplyProfile) {
            m_liveColors.Restart();
        }
        // A change the keyboard does not take gets its own round of retries.
        m_session.Due().NewRound(tables, code != kTaskShowLightMode);
        if (tables) m_host->KeyboardWriteStarted(code);
        RunDeviceTask(code);
        if (tables) m_host->KeyboardWriteEnded();
        if (HidDeviceManager::GetInstance().IsDeviceLost()) {
            m_session.Due().MarkDueForNextConnect(tables);
            ReconnectAfterPause();
        }
    } else if (m_session.Connection().KeyboardWasConnected()) {
        m_session.Due().MarkDueForNextConnect(tables);
    }
    if (closesWaitDialog) CloseWaitDialog();
}

bool DeviceWorker::RunDeviceTask(int code) {
    switch (code) {
    case kTaskShowPages:
        ShowPages();
        return true;
    case kTaskApplyProfile:
        ApplyProfileToKeyboard();
        return true;
    // Each write marks its tables written or due (DueWrites): what the keyboard did not
    // take is sent again by the idle steps.
    case kTaskSendKeyMaps:
        (void)m_session.SendKeyMaps();
        return true;
    case kTaskSendMacros:
        (void)m_session.Macros().SendMacros();
        return true;
    case kTaskSendLightMode:
        (void)m_session.Lighting().SendLightMode();
        return true;
    case kTaskShowLightMode:
        // The stored mode again, no change of the user's: only where the keyboard is not
        // known to show it.
        (void)m_session.Lighting().SendLightMode(LightingTraffic::LightModeWrite::kUnlessHeld);
        return true;
    case kTaskSendKeyColors:
        (void)m_session.Lighting().SendKeyColors();
        return true;
    case kTaskFactoryReset:
        // A new settings database first (the restore's), then the keyboard's reset and
        // the reload of every page from both.
        if (m_session.RecreateSettingsDatabase()) m_session.FactoryReset();
        return true;
    case kTaskSendKeyPerformance:
        (void)m_session.SendKeyPerformance();
        return true;
    case kTaskSendDeviceSettings:
        (void)m_session.SendDeviceSettings();
        return true;
    case kTaskSendCalibrationMode:
        (void)m_session.SendDeviceSettings();
        // The switch is sent again with the calibration keep-alive.
        (void)m_session.SendCalibrationMode();
        return true;
    case kTaskSendCurrentLayerKeyMap:
        (void)m_session.SendCurrentLayerKeyMap();
        return true;
    default:
        return false;   // 11, 21, 22 and unknown codes do nothing
    }
}

void DeviceWorker::RunUpdateTask(int code) {
    switch (code) {
    case kTaskCheckSoftware:
        m_host->CheckSoftwareVersion();
        return;
    case kTaskCheckFirmware:
        m_host->CheckFirmwareVersion();
        return;
    case kTaskDownloadDriver:
        m_host->DownloadDriverPackage();
        return;
    default:
        break;
    }
    // The flashes animate the update dialog's progress with the window's timer 300.
    RequestSimple(WorkerUiRequest::kStartTimer, kUpdateTimerId, kUpdateTimerMs);
    if (code == kTaskUpdateFirmware) {
        m_host->DownloadAndFlashFirmware();
    } else {
        m_host->FlashBootLoaderFirmware();
    }
    RequestSimple(WorkerUiRequest::kKillTimer, kUpdateTimerId);
    m_host->DevicePause(kDialogPauseMs);
    CloseUpdateDialog();
    m_host->DevicePause(kDialogPauseMs);
}

void DeviceWorker::CloseWaitDialog() {
    WaitDlg* dialog = m_tasks.TakeWaitDialogOfRunningTask();
    if (!dialog) return;
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = WorkerUiRequest::kEndWaitDialog;
    request->waitDialog = dialog;
    RequestUi(std::move(request));
    m_host->DevicePause(kDialogPauseMs);
}

void DeviceWorker::CloseUpdateDialog() {
    UpdateTipDlg* dialog = m_tasks.TakeUpdateDialog();
    if (!dialog) return;
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = WorkerUiRequest::kEndUpdateDialog;
    request->updateDialog = dialog;
    RequestUi(std::move(request));
}

void DeviceWorker::FirstConnect() {
    if (m_firstConnectDone) return;
    m_firstConnectDone = true;
    m_session.Connection().Connect();
    m_session.ApplyConnectResult();
    m_host->StartVisualizer();
}

void DeviceWorker::ShowPages() {
    // What a lost connection or an earlier run cut off goes first, so that reading the
    // pages from the keyboard finds it there. It is built from the stored profile, made
    // the selected one before anything is sent: a program just started has selected
    // none yet, and a table built without one would hold the keyboard's defaults.
    m_host->SelectStoredProfile();
    m_session.SendPendingChanges(m_session.Layout().entryId);
    if (HidDeviceManager::GetInstance().IsDeviceLost()) return;
    m_session.ReloadAll();
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kHomePanel, 0);
    RequestControl(WorkerUiRequest::kSetImage, UiControl::kMainPanel, 1, L"main_bkg.png");
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kMainTab, 1);
    RequestControl(WorkerUiRequest::kSelectTab, UiControl::kMainTab, m_shared.RestoreTab());
    RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0,
                   shell_services::GetLanguageText(L"KB.DIALOG", 820));
    // The keyboard's live colours are not read here: the lighting page reads them when it
    // is shown (ReadLiveColorsIfDue), its first read due at once, after the writes queued
    // meanwhile and giving way to those queued while it runs.
}

void DeviceWorker::ApplyProfileToKeyboard() {
    m_host->RefreshPagesForProfileApply();
    m_shared.MarkAdvancedTablesDue(kSendAllAdvancedTables);
    // Each write marks its tables written or due.
    (void)m_session.Macros().SendMacros();
    (void)m_session.SendKeyMaps();
    (void)m_session.Lighting().SendKeyColors();
    (void)m_session.Lighting().SendLightMode();
    (void)m_session.SendKeyPerformance();
}

void DeviceWorker::RunIdleStep() {
    // Nothing of an idle step is stored: its reads and frames end at once when the
    // worker is asked to stop.
    HidDeviceManager::DroppableExchanges droppable(HidDeviceManager::GetInstance(), m_stopping);
    // Music lighting follows the visualizer's frames at every step while it captures.
    const bool music = (m_shared.LightFunc() & kMusicLightingBit) != 0 && m_host->UpdateMusicLighting();
    HWND window = m_host->WorkerWindow();
    if (!window || !::IsWindowVisible(window)) {
        // Hidden (in the tray): nothing is shown or polled. Without music lighting the
        // step waits for a task, or for the window shown again, instead of waking every
        // period.
        m_liveColors.Restart();
        if (!music) WaitForTask(m_timing.hiddenWaitMs);
        return;
    }
    if (m_shared.ShownPage() != kLightPage) {
        m_liveColors.Restart();
        // The keyboard keeps the reports it sends until they are read: after a poll that
        // found none the step waits for the next report or a task, and while reports come
        // (key travel) it polls at every step.
        if (!m_session.PollInputReport() && !music) WaitForTaskOrInput();
        return;
    }
    const DWORD quiet = ReadLiveColorsIfDue();
    if (quiet > 0 && !music) WaitForTask(quiet);
}

void DeviceWorker::WakeIdleWait() { m_tasks.Wake(); }

void DeviceWorker::StoreChangeAndQueue(int code, const std::function<bool()>& store) {
    // Marked before the store: a read of the keyboard that comes after the mark leaves
    // the tables alone, one that stored before it is stored over by the change.
    UnsentChangeMark mark(m_shared.Unsent(), DeviceSession::TablesOfTask(code));
    if (!store()) return;
    // Key colours and the light mode are sent whole, as stored when the task runs: a newer
    // change adds nothing to a write still waiting, which holds its own mark until it has
    // run (on a slow keyboard each click would otherwise queue a whole write of its own).
    if (code == kTaskSendKeyColors || IsLightModeWrite(code)) {
        if (m_tasks.QueueUnlessWaiting(code | kTaskEndsUnsentMark, [code](int waiting) { return MergedWrite(waiting, code); })) mark.Keep();
        return;
    }
    m_tasks.Queue(code | kTaskEndsUnsentMark);
    mark.Keep();
}

void DeviceWorker::WaitForTask(DWORD milliseconds) {
    // Stop sets the flag before it wakes the queue: a wait begun after the wake returns
    // at once, and none begins once the flag is seen.
    if (!m_stopping) m_tasks.WaitForTask(milliseconds);
}

void DeviceWorker::WaitForTaskOrInput() {
    if (m_stopping) return;
    const bool calibrating = m_shared.ShownPage() == kPerformancePage && m_shared.CalibrationRunning();
    if (!calibrating &&
        HidDeviceManager::GetInstance().WaitForInput(m_tasks.WakeEvent(), m_timing.inputWaitMs) != HidDeviceManager::InputWait::kNoInputWait)
        return;
    WaitForTask(kQuietPollWaitMs);
}

DWORD DeviceWorker::ReadLiveColorsIfDue() {
    TimerResolutionScope resolution(*m_host);
    // The mode and its bits are read once: the read is decided on them and carries them to
    // the picture, which takes its colours only while it shows both still.
    const int lightMode = m_shared.LightMode();
    const int lightFunc = m_shared.LightFunc();
    m_liveColors.FollowLightMode(lightMode, lightFunc);
    if (lightFunc & kNoLiveColorsBit) {
        m_liveColors.Restart();
        return kQuietWaitMs;
    }
    // The wait until the next read (or the next look at the picture): a second at most, as
    // the schedule's longest wait. What changes the reads meanwhile ends the wait (a new
    // light mode is a task; a page switch or the window shown again wakes it).
    const auto untilDue = [this] {
        return static_cast<DWORD>(m_liveColors.MsUntilDue(m_timing.clock(), m_host->LiveColorsShown()));
    };
    if (const DWORD wait = untilDue(); wait > 0) return wait;
    // Which window is in front is asked of the window system only when a read is due.
    if (!LiveColorsWanted()) {
        m_liveColors.Restart();
        return kQuietWaitMs;
    }
    LightingTraffic& lighting = m_session.Lighting();
    const ULONGLONG now = m_timing.clock();
    // A task queued meanwhile (a write the user made) goes first: the read ends before its
    // next piece, and is made again, due at once, when the task has run (it taught the
    // schedule nothing).
    const auto noTaskWaits = [this] { return m_tasks.Count() == 0; };
    const bool complete = lighting.ReadLiveColors(lightMode, lightFunc, noTaskWaits);
    if (!complete && !noTaskWaits()) return 0;
    m_liveColors.Read(now, complete, complete && lighting.LiveColorsChanged());
    // The same step waits for the next read: no step in between wakes to find it not due.
    return untilDue();
}

bool DeviceWorker::LiveColorsWanted() const {
    HWND window = m_host->WorkerWindow();
    HWND foreground = m_host->ForegroundWindow();
    if (foreground != window) {
        // Another window in front: skip the reading while it covers much of the window.
        RECT front{}, own{}, overlap{};
        if (foreground && ::GetWindowRect(foreground, &front) && ::GetWindowRect(window, &own) &&
            IntersectRect(&overlap, &front, &own)) {
            if (overlap.right - overlap.left > kCoveredWidth || overlap.bottom - overlap.top > kCoveredHeight) return false;
        }
    }
    return !::IsIconic(window);
}

void DeviceWorker::ScanCh375() {
    HWND window = m_host->WorkerWindow();
    if (Ch375Flasher::GetInstance().Scan() && window) {
        ::PostMessageW(window, kUpdateNoticeMessage, kBootLoaderWaitingNotice, 0);
    }
}

// --- window changes ---

void DeviceWorker::RequestUi(std::unique_ptr<WorkerUiRequest> request) {
    // Posted: nothing the worker does next reads what a window change makes. The requests
    // go through the window's one queue with the host calls the worker waits for, so each
    // has been made before any such call the worker makes after it. The end of a wait
    // dialog is no exception: the dialog's owner returns from its modal loop once the
    // request has run, and everything the task changed was asked of the window before the
    // end; the worker itself never looks at the dialog again (a dialog of a later task is
    // another one, and its end names it).
    HWND window = m_host->WorkerWindow();
    if (IsOnWindowThread(window)) {
        m_host->ApplyUiRequest(*request);
        return;
    }
    PostWorkerUiRequest(window, std::move(request));
}

void DeviceWorker::RequestControl(WorkerUiRequest::Kind kind, UiControl control, int value, const CString& text) {
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = kind;
    request->control = control;
    request->value = value;
    request->text = text;
    RequestUi(std::move(request));
}

void DeviceWorker::RequestSimple(WorkerUiRequest::Kind kind, int value, int value2) {
    auto request = std::make_unique<WorkerUiRequest>();
    request->kind = kind;
    request->value = value;
    request->value2 = value2;
    RequestUi(std::move(request));
}
