// The macro list over the library's list control; without the control there are no rows.
#include "MacroListAccess.h"

#include "KeyboardDlg.h"
#include "MListBox.h"

namespace macro_list {

int Count(KeyboardDlg& window) { return window.m_pMacroList ? window.m_pMacroList->GetItemCount() : 0; }

CString Text(KeyboardDlg& window, int row) {
    return row >= 0 && row < Count(window) ? window.m_pMacroList->GetItemText(row) : CString();
}

int MacroId(KeyboardDlg& window, int row) {
    return row >= 0 && row < Count(window) ? static_cast<int>(window.m_pMacroList->GetItemData(row)) : 0;
}

int Selected(KeyboardDlg& window) {
    const int row = window.m_pMacroList ? window.m_pMacroList->GetCurSel() : -1;
    return row >= 0 && row < Count(window) ? row : -1;
}

void Select(KeyboardDlg& window, int row) {
    if (window.m_pMacroList) window.m_pMacroList->SetCurSel(row);
}

void SetText(KeyboardDlg& window, int row, const CString& name) {
    if (!window.m_pMacroList || !window.m_pMacroList->ModifyItemString(row, name)) return;
    window.m_pMacroList->UpdateControl(TRUE, FALSE);
}

int Add(KeyboardDlg& window, const CString& name, int macroId) {
    return window.m_pMacroList ? window.m_pMacroList->AddString(name, static_cast<LONG>(macroId), 0) : -1;
}

namespace {
// A rename in progress is stored (or given back) while its row still names its macro:
// the list keeps the edited row's number whatever happens to the rows.
void EndRename(KeyboardDlg& window) { window.m_pMacroList->HideEdit(1); }
}  // namespace

void Remove(KeyboardDlg& window, int row) {
    if (!window.m_pMacroList) return;
    EndRename(window);
    window.m_pMacroList->DeleteItem(row);
}

void Clear(KeyboardDlg& window) {
    if (!window.m_pMacroList) return;
    EndRename(window);
    window.m_pMacroList->DeleteAllItems();
}

void OpenRename(KeyboardDlg& window) {
    if (window.m_pMacroList) window.m_pMacroList->ShowEdit();
}

}  // namespace macro_list
