// The macro page's list of macros (control 233) as the page uses it: one row per macro,
// its text the name and its data the macro id, at most one row selected.
#pragma once

#include "CString.h"

class KeyboardDlg;

namespace macro_list {
int Count(KeyboardDlg& window);
CString Text(KeyboardDlg& window, int row);
int MacroId(KeyboardDlg& window, int row);
// The selected row; -1 when none.
int Selected(KeyboardDlg& window);
// Selects a row (-1: none) without a notification.
void Select(KeyboardDlg& window, int row);
// Gives a row another text and repaints the list.
void SetText(KeyboardDlg& window, int row, const CString& name);
// Appends a row; its index.
int Add(KeyboardDlg& window, const CString& name, int macroId);
// Removing rows first ends a rename in progress, as the editor closing does.
void Remove(KeyboardDlg& window, int row);
void Clear(KeyboardDlg& window);
// Asks the list for its in-place rename of the selected row.
void OpenRename(KeyboardDlg& window);
}  // namespace macro_list
