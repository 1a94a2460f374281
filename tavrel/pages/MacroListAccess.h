// The macro page's list of macros (control 233) as the page uses it: one row per macro,
// its text the name and its data the macro id, at most one row selected.
#pragma once

#include "CString.h"

struct MacroPageDef;

namespace macro_list {
int Count(const MacroPageDef& page);
CString Text(const MacroPageDef& page, int row);
int MacroId(const MacroPageDef& page, int row);
// The selected row; -1 when none.
int Selected(const MacroPageDef& page);
// Selects a row (-1: none) without a notification.
void Select(const MacroPageDef& page, int row);
// Gives a row another text and repaints the list.
void SetText(const MacroPageDef& page, int row, const CString& name);
// Appends a row; its index.
int Add(const MacroPageDef& page, const CString& name, int macroId);
// Removing rows first ends a rename in progress, as the editor closing does.
void Remove(const MacroPageDef& page, int row);
void Clear(const MacroPageDef& page);
// Asks the list for its in-place rename of the selected row.
void OpenRename(const MacroPageDef& page);
}  // namespace macro_list
