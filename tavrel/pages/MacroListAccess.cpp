// The macro list over the library's list control; without the control there are no rows.
#include "MacroListAccess.h"

#include "MacroPageControls.h"
#include "MListBox.h"

namespace macro_list {

int Count(const MacroPageControls& page) { return page.m_pMacroList ? page.m_pMacroList->GetItemCount() : 0; }

CString Text(const MacroPageControls& page, int row) {
    return row >= 0 && row < Count(page) ? page.m_pMacroList->GetItemText(row) : CString();
}

int MacroId(const MacroPageControls& page, int row) {
    return row >= 0 && row < Count(page) ? static_cast<int>(page.m_pMacroList->GetItemData(row)) : 0;
}

int Selected(const MacroPageControls& page) {
    const int row = page.m_pMacroList ? page.m_pMacroList->GetCurSel() : -1;
    return row >= 0 && row < Count(page) ? row : -1;
}

void Select(const MacroPageControls& page, int row) {
    if (page.m_pMacroList) page.m_pMacroList->SetCurSel(row);
}

void SetText(const MacroPageControls& page, int row, const CString& name) {
    if (!page.m_pMacroList || !page.m_pMacroList->ModifyItemString(row, name)) return;
    page.m_pMacroList->UpdateControl(TRUE, FALSE);
}

int Add(const MacroPageControls& page, const CString& name, int macroId) {
    return page.m_pMacroList ? page.m_pMacroList->AddString(name, static_cast<LONG>(macroId), 0) : -1;
}

namespace {
// A rename in progress is stored (or given back) while its row still names its macro:
// the list keeps the edited row's number whatever happens to the rows.
void EndRename(const MacroPageControls& page) { page.m_pMacroList->HideEdit(1); }
}  // namespace

void Remove(const MacroPageControls& page, int row) {
    if (!page.m_pMacroList) return;
    EndRename(page);
    page.m_pMacroList->DeleteItem(row);
}

void Clear(const MacroPageControls& page) {
    if (!page.m_pMacroList) return;
    EndRename(page);
    page.m_pMacroList->DeleteAllItems();
}

void OpenRename(const MacroPageControls& page) {
    if (page.m_pMacroList) page.m_pMacroList->ShowEdit();
}

}  // namespace macro_list
