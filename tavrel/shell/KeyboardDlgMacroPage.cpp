// The main window's side of the macro page: the list's reload the worker and the profile
// commands ask for. What the page asks of the window is WindowPageHost's.
#include "KeyboardDlg.h"

void KeyboardDlg::LoadMacroList() { m_pages->LoadMacroList(); }
