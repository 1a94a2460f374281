// The window's side of the online update: the answered checks onto the settings page, the
// update notice that asks the user on the UI thread and queues the task agreed to, and the
// update dialog that runs while a firmware task flashes.
#include <windows.h>

#include "KeyboardDlg.h"
#include "OnlineUpdate.h"
#include "ShellServices.h"
#include "UpdateDownload.h"

namespace {

// Texts of "KB.DIALOG".
constexpr int kSoftwareUpdateTitleText = 1650;
constexpr int kFirmwareUpdateTitleText = 1651;
constexpr int kLatestVersionNoticeText = 1652;
constexpr int kNewerVersionNoticeText = 1653;
constexpr int kUpdateQuestionText = 1654;
constexpr int kBootLoaderNoticeText = 1655;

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

// --- the notice (UI thread) ---

int KeyboardDlg::ShowUpdateBox(int titleId, const CString& message, int style) {
    return shell_services::ShowMessageBox(m_mainWindow, message, DialogText(titleId), style);
}

LRESULT KeyboardDlg::OnUpdateNotice(WPARAM kind, LPARAM answer) {
    switch (kind) {
    case kSoftwareUpdateNotice:
        if (!answer) {
            ShowUpdateBox(kSoftwareUpdateTitleText, DialogText(kLatestVersionNoticeText), kOkOnly);
        } else if (ShowUpdateBox(kSoftwareUpdateTitleText, UpdateQuestion(LatestSoftwareVersion()), kOkCancel) == IDOK) {
            QueueTask(kTaskDownloadDriver);
        }
        break;
    case kFirmwareUpdateNotice:
        if (!answer) {
            ShowUpdateBox(kFirmwareUpdateTitleText, DialogText(kLatestVersionNoticeText), kOkOnly);
        } else if (!m_updateDialogShown &&
                   ShowUpdateBox(kFirmwareUpdateTitleText, UpdateQuestion(LatestFirmwareVersion()), kOkCancel) == IDOK) {
            StartFirmwareTask(kTaskUpdateFirmware);
        }
        break;
    case kBootLoaderWaitingNotice:
        if (m_firmwarePending || m_updateDialogShown) break;
        if (ShowUpdateBox(kFirmwareUpdateTitleText, DialogText(kBootLoaderNoticeText), kOkCancel) == IDOK) {
            StartFirmwareTask(kTaskFlashBootLoader);
        }
        break;
    default:
        break;
    }
    return 1;
}

void KeyboardDlg::StartFirmwareTask(int task) {
    m_shownProgress = 0;
    m_updateProgress = 0;
    m_flasherState = 0;
    UpdateTipDlg* dialog = NewUpdateDialog();
    // The dialog is registered before the task is queued, so that the worker ends it
    // even when the task is over before the dialog's window is up.
    RegisterUpdateDialog(dialog);
    QueueTask(task);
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
    m_worker.Tasks().WithdrawUpdateDialog(dialog);
    DeleteUpdateDialog(dialog);
}
