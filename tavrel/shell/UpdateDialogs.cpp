// The main window's wait and update dialogs: showing them for the worker's tasks, ending
// them when the worker says so, the update notice, and the update dialog's progress
// display (UI thread).
#include "UpdateDialogs.h"

#include <windows.h>

#include <utility>

#include "MDialog.h"
#include "SharedDeviceState.h"
#include "TaskQueue.h"
#include "WindowThread.h"
#include "WorkerTask.h"
#include "LanguageText.h"
#include "OnlineUpdate.h"
#include "ShellServices.h"
#include "BoxOrder.h"
#include "UpdateDownload.h"
#include "UpdateTipDlg.h"
#include "WaitDlg.h"
#include "WorkerTask.h"

namespace {

// Texts of "KB.DIALOG".
constexpr int kSoftwareUpdateTitleText = 1650;
constexpr int kFirmwareUpdateTitleText = 1651;
constexpr int kLatestVersionNoticeText = 1652;
constexpr int kNewerVersionNoticeText = 1653;
constexpr int kUpdateQuestionText = 1654;
constexpr int kBootLoaderNoticeText = 1655;
// The update dialog's stage texts: this id plus the flasher's state (0 to 10).
constexpr int kFlashStageText = 1700;
constexpr int kLastFlashState = 10;

// Button styles of the message box.
constexpr int kOkOnly = 0;
constexpr int kOkCancel = 4;

CString DialogText(int id) { return shell_services::GetLanguageText(L"KB.DIALOG", id); }

CString UpdateQuestion(const CString& version) {
    CString text;
    text.Format(L"%s, %s", NewerVersionText(kNewerVersionNoticeText, version).GetString(),
                DialogText(kUpdateQuestionText).GetString());
    return text;
}

}  // namespace

UpdateDialogs::UpdateDialogs(const Parts& parts) : m_parts(parts) {}

UpdateDialogs::~UpdateDialogs() = default;

// --- the wait dialog ---

void UpdateDialogs::QueueTaskWithWaitDialogShown(int code) {
    // The new dialog is made before the old one goes, so a stale end request for the old
    // one can never name the new one.
    // A change's task carries the end of its mark (StoreChangeAndQueue) besides its code.
    auto dialog = std::make_unique<WaitDlg>(WaitDlg::CaptionOfTask(code & ~kTaskEndsUnsentMark));
    WaitDlg* shown = dialog.get();
    m_shownWaitDlg = std::move(dialog);
    // Registered before the worker can see the task: it ends this dialog when the task
    // has run or was dropped, even before the dialog's window is up.
    m_parts.tasks.QueueWithWaitDialog(code, shown);
    shown->ShowDialog(m_parts.window.GetSafeHwnd());
    // A dialog closed some other way (the popups closed on a connection change) is
    // withdrawn, so that the worker never ends a dialog that is gone.
    m_parts.tasks.WithdrawWaitDialog(shown);
}

void UpdateDialogs::EndWaitDialog(WaitDlg* dialog) {
    if (dialog && dialog == m_shownWaitDlg.get()) dialog->End();
}

// --- a write that takes long ---

void UpdateDialogs::KeyboardWriteStarted(int task) {
    m_writing = true;
    m_writeTask = task;
    // Without the window (a test that runs the worker alone) nothing is shown.
    if (m_closing || !m_parts.window.GetSafeHwnd()) return;
    ::SetTimer(m_parts.window.GetSafeHwnd(), kWriteProgressTimerId, kWriteShownAfterMs, nullptr);
}

void UpdateDialogs::KeyboardWriteEnded() {
    m_writing = false;
    if (m_closing) return;
    if (m_parts.window.GetSafeHwnd()) ::KillTimer(m_parts.window.GetSafeHwnd(), kWriteProgressTimerId);
    m_writeDlg.reset();
}

void UpdateDialogs::OnWriteProgressTimer() {
    ::KillTimer(m_parts.window.GetSafeHwnd(), kWriteProgressTimerId);
    const bool waitDialogShown = m_shownWaitDlg && ::IsWindow(m_shownWaitDlg->GetSafeHwnd());
    if (!m_writing || m_closing || waitDialogShown || m_writeDlg) return;
    m_writeDlg = std::make_unique<WaitDlg>(WaitDlg::CaptionOfTask(m_writeTask));
    m_writeDlg->ShowWithoutWaiting(m_parts.window.GetSafeHwnd());
}

void UpdateDialogs::ShowClosingAfterWrite() {
    m_closing = true;
    ::KillTimer(m_parts.window.GetSafeHwnd(), kWriteProgressTimerId);
    if (!m_writeDlg) {
        m_writeDlg = std::make_unique<WaitDlg>(WaitDlg::ClosingCaption());
        m_writeDlg->ShowWithoutWaiting(m_parts.window.GetSafeHwnd());
    } else {
        // The changed line is for the user to read: the box comes to the front again.
        m_writeDlg->SetCaption(WaitDlg::ClosingCaption());
        RaiseOverOwner(m_writeDlg->GetSafeHwnd());
    }
}

// --- the update dialog ---

void UpdateDialogs::EndUpdateDialog(UpdateTipDlg* dialog) {
    if (dialog && dialog == m_liveUpdateDlg.get()) dialog->End();
}

UpdateTipDlg* UpdateDialogs::NewUpdateDialog() {
    m_liveUpdateDlg = std::make_unique<UpdateTipDlg>();
    return m_liveUpdateDlg.get();
}

void UpdateDialogs::ShowUpdateDialog(UpdateTipDlg* dialog) {
    if (dialog) dialog->ShowDialog(m_parts.window.GetSafeHwnd());
}

void UpdateDialogs::DeleteUpdateDialog(UpdateTipDlg* dialog) {
    if (dialog && dialog == m_liveUpdateDlg.get()) m_liveUpdateDlg.reset();
}

void UpdateDialogs::FlashProgressReceived(int progress, int state) {
    m_updateProgress = progress;
    m_flasherState = state;
}

void UpdateDialogs::OnUpdateTimer() {
    if (m_shownProgress < m_updateProgress) ++m_shownProgress;
    UpdateTipDlg* dialog = m_parts.tasks.RegisteredUpdateDialog();
    // Only the UI thread deletes the dialog, and it withdraws it first.
    if (!dialog) return;
    int state = m_flasherState;
    if (state < 0 || state > kLastFlashState) state = 0;
    dialog->SetProgress(m_shownProgress, GetLanguageText(L"KB.DIALOG", kFlashStageText + state));
}

// --- the update notice ---

int UpdateDialogs::ShowUpdateBox(int titleId, const CString& message, int style) {
    return shell_services::ShowMessageBox(m_parts.thread.MainWindow(), message, DialogText(titleId), style);
}

LRESULT UpdateDialogs::OnUpdateNotice(WPARAM kind, LPARAM answer) {
    OnlineUpdate& updates = m_parts.updates;
    switch (kind) {
    case kSoftwareUpdateNotice:
        if (!answer) {
            ShowUpdateBox(kSoftwareUpdateTitleText, DialogText(kLatestVersionNoticeText), kOkOnly);
        } else if (ShowUpdateBox(kSoftwareUpdateTitleText, UpdateQuestion(updates.LatestSoftwareVersion()), kOkCancel) ==
                   IDOK) {
            m_parts.tasks.Queue(kTaskDownloadDriver);
        }
        break;
    case kFirmwareUpdateNotice:
        if (!answer) {
            ShowUpdateBox(kFirmwareUpdateTitleText, DialogText(kLatestVersionNoticeText), kOkOnly);
        } else if (!m_updateDialogShown &&
                   ShowUpdateBox(kFirmwareUpdateTitleText, UpdateQuestion(updates.LatestFirmwareVersion()), kOkCancel) ==
                       IDOK) {
            StartFirmwareTask(kTaskUpdateFirmware);
        }
        break;
    case kBootLoaderWaitingNotice:
        if (m_parts.shared.FirmwarePending() || m_updateDialogShown) break;
        if (ShowUpdateBox(kFirmwareUpdateTitleText, DialogText(kBootLoaderNoticeText), kOkCancel) == IDOK) {
            StartFirmwareTask(kTaskFlashBootLoader);
        }
        break;
    default:
        break;
    }
    return 1;
}

void UpdateDialogs::StartFirmwareTask(int task) {
    m_shownProgress = 0;
    m_updateProgress = 0;
    m_flasherState = 0;
    UpdateTipDlg* dialog = NewUpdateDialog();
    // The dialog is registered before the task is queued, so that the worker ends it
    // even when the task is over before the dialog's window is up.
    m_parts.tasks.RegisterUpdateDialog(dialog);
    m_parts.tasks.Queue(task);
    if (!dialog) return;
    // Another firmware notice arriving while this dialog runs (its modal loop dispatches
    // it) would register a second dialog in place of this one, which would then never
    // be ended: such notices are not shown meanwhile.
    m_updateDialogShown = true;
    ShowUpdateDialog(dialog);
    m_updateDialogShown = false;
    // The worker ends the dialog through a posted request that the dialog's own modal
    // loop handles, so once that loop is over nothing refers to it any more; a dialog
    // that ended some other way is withdrawn before the worker takes it.
    m_parts.tasks.WithdrawUpdateDialog(dialog);
    DeleteUpdateDialog(dialog);
}
