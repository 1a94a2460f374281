// The main window's wait and update dialogs: showing them for the worker's tasks, ending
// them when the worker says so (UI thread), and the update dialog's progress display.
#include <memory>

#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "UpdateTipDlg.h"
#include "WaitDlg.h"

namespace {
// The update dialog's stage texts: this id plus the flasher's state (0 to 10).
constexpr int kFlashStageText = 1700;
constexpr int kLastFlashState = 10;
}  // namespace

void KeyboardDlg::QueueTaskWithWaitDialogShown(int code) {
    // The new dialog is made before the old one goes, so a stale end request for the old
    // one can never name the new one.
    auto dialog = std::make_unique<WaitDlg>();
    WaitDlg* shown = dialog.get();
    m_shownWaitDlg = std::move(dialog);
    // Registered before the worker can see the task: it ends this dialog when the task
    // has run or was dropped, even before the dialog's window is up.
    QueueTaskWithWaitDialog(code, shown);
    shown->ShowDialog(m_hWnd);
    // A dialog closed some other way (the popups closed on a connection change) is
    // withdrawn, so that the worker never ends a dialog that is gone.
    m_worker.Tasks().WithdrawWaitDialog(shown);
}

void KeyboardDlg::EndWaitDialog(WaitDlg* dialog) {
    if (dialog && dialog == m_shownWaitDlg.get()) dialog->End();
}

void KeyboardDlg::EndUpdateDialog(UpdateTipDlg* dialog) {
    if (dialog && dialog == m_liveUpdateDlg) dialog->End();
}

UpdateTipDlg* KeyboardDlg::NewUpdateDialog() {
    m_liveUpdateDlg = new UpdateTipDlg();
    return m_liveUpdateDlg;
}

void KeyboardDlg::ShowUpdateDialog(UpdateTipDlg* dialog) {
    if (dialog) dialog->ShowDialog(m_hWnd);
}

void KeyboardDlg::DeleteUpdateDialog(UpdateTipDlg* dialog) {
    if (dialog == m_liveUpdateDlg) m_liveUpdateDlg = nullptr;
    delete dialog;
}

void KeyboardDlg::OnTimer(UINT id) {
    if (id != kUpdateTimerId) {
        MDialog::OnTimer(id);
        return;
    }
    if (m_shownProgress < m_updateProgress) ++m_shownProgress;
    UpdateTipDlg* dialog = m_worker.Tasks().RegisteredUpdateDialog();
    // Only the UI thread deletes the dialog, and it withdraws it first.
    if (!dialog) return;
    int state = m_flasherState;
    if (state < 0 || state > kLastFlashState) state = 0;
    dialog->SetProgress(m_shownProgress, GetLanguageText(L"KB.DIALOG", kFlashStageText + state));
}
