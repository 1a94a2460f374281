// The main window's side of the advanced-key page: the editor's steps the dispatch, the
// worker and the tests call on the window, handed to the page through its
// AdvancedKeyView.
#include <windows.h>

#include "KeyboardDlg.h"

void KeyboardDlg::CloseAdvancedKeyEditor() { m_advancedPage->CloseAdvancedKeyEditor(); }

LRESULT KeyboardDlg::OpenAdvancedKeyEditor(WPARAM type) { return m_advancedPage->OpenAdvancedKeyEditor(static_cast<int>(type)); }

LRESULT KeyboardDlg::OnAdvancedKeyEditorSaved(LPARAM id) { return m_advancedPage->OnAdvancedKeyEditorSaved(id); }
