// The main window's side of the advanced-key page: the page's steps the frame, the worker
// and the tests call on the window, handed to AdvancedKeyPage.
#include <windows.h>

#include "AdvancedKeyPage.h"
#include "KeyboardDlg.h"
#include "MPanel.h"

void KeyboardDlg::BuildAdvancedKeyPage() { m_advancedPage->Build(dynamic_cast<MPanel*>(m_pAdvancedKeyPage)); }

void KeyboardDlg::LayoutAdvancedKeyPage(CRect client) {
    if (m_pAdvancedKeyPage) m_advancedPage->Layout(client);
}

void KeyboardDlg::CloseAdvancedKeyEditor() { m_advancedPage->CloseAdvancedKeyEditor(); }

LRESULT KeyboardDlg::OpenAdvancedKeyEditor(WPARAM type) { return m_advancedPage->OpenAdvancedKeyEditor(static_cast<int>(type)); }

LRESULT KeyboardDlg::OnAdvancedKeyEditorSaved(LPARAM id) { return m_advancedPage->OnAdvancedKeyEditorSaved(id); }
