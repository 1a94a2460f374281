// The main window's key test: the key test dialog run over the main window.
#include "KeyTestDlg.h"
#include "KeyboardDlg.h"

LRESULT KeyboardDlg::OpenKeyTestDialog() {
    KeyTestDlg dialog;
    dialog.Show(GetSafeHwnd());
    return 1;
}
