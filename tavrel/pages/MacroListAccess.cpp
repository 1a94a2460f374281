// The macro list over the library's list control. Until the library offers that class,
// the rows are kept by the window itself, so that the page works without a picture of
// them.
#include "MacroListAccess.h"

#include "KeyboardDlg.h"

namespace macro_list {
namespace {
bool IsRow(KeyboardDlg& window, int row) { return row >= 0 && row < Count(window); }
}  // namespace

int Count(KeyboardDlg& window) { return static_cast<int>(window.m_macroRows.size()); }

CString Text(KeyboardDlg& window, int row) { return IsRow(window, row) ? window.m_macroRows[row].first : CString(); }

int MacroId(KeyboardDlg& window, int row) { return IsRow(window, row) ? window.m_macroRows[row].second : 0; }

int Selected(KeyboardDlg& window) { return IsRow(window, window.m_macroRowSelected) ? window.m_macroRowSelected : -1; }

void Select(KeyboardDlg& window, int row) { window.m_macroRowSelected = IsRow(window, row) ? row : -1; }

int Add(KeyboardDlg& window, const CString& name, int macroId) {
    window.m_macroRows.emplace_back(name, macroId);
    return Count(window) - 1;
}

void Remove(KeyboardDlg& window, int row) {
    if (!IsRow(window, row)) return;
    window.m_macroRows.erase(window.m_macroRows.begin() + row);
    if (window.m_macroRowSelected == row) window.m_macroRowSelected = -1;
    else if (window.m_macroRowSelected > row) --window.m_macroRowSelected;
}

void Clear(KeyboardDlg& window) {
    window.m_macroRows.clear();
    window.m_macroRowSelected = -1;
}

void OpenRename(KeyboardDlg&) {}
}  // namespace macro_list
