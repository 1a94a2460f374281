// The main window's side of the advanced-key page: the editor's close the worker and the
// frame ask for, handed to the page through its AdvancedKeyView.
#include <windows.h>

#include "KeyboardDlg.h"

void KeyboardDlg::CloseAdvancedKeyEditor() { m_advancedPage->CloseAdvancedKeyEditor(); }
