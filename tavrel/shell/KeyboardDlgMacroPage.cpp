// The main window's side of the macro page: the page's steps the worker, the profile
// commands and the tests call on the window, handed to the page through its MacroView.
// What the page asks of the window is WindowPageHost's.
#include "KeyboardDlg.h"

void KeyboardDlg::LoadMacroList() { m_macroPage->Refresh(); }

int KeyboardDlg::SelectedMacroId() { return m_macroPage->SelectedMacroId(); }

void KeyboardDlg::AddMacroListRow(const CString& name, int macroId) { m_macroPage->AddMacroListRow(name, macroId); }

void KeyboardDlg::AppendRecordedStep(const InputEventInfo& event) { m_macroPage->AppendRecordedStep(event); }

void KeyboardDlg::OnMacroKeyCaptured(const InputEventInfo& event) { m_macroPage->OnMacroKeyCaptured(event); }
