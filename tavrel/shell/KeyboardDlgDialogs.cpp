// The main window's timer: the update timer's tick goes to the update dialogs' progress
// display, every other timer to the library dialog.
#include "KeyboardDlg.h"

void KeyboardDlg::OnTimer(UINT id) {
    if (id == kUpdateTimerId) {
        m_dialogs->OnUpdateTimer();
        return;
    }
    MDialog::OnTimer(id);
}
