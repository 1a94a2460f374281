// The macro page's list of macros (control 233) as the page uses it: one row per macro,
// its text the name and its data the macro id, at most one row selected.
#pragma once

#include "CString.h"

struct MacroPageControls;

namespace macro_list {
int Count(const MacroPageControls& page);
CString Text(const MacroPageControls& page, int row);
int MacroId(const MacroPageControls& page, int row);
// The selected row; -1 when none.
int Selected(const MacroPageControls& page);
// Selects a row (-1: none) without a notification.
void Select(const MacroPageControls& page, int row);
// Gives a row another text and repaints the list.
void SetText(const MacroPageControls& page, int row, const CString& name);
// Appends a row; its index.
int Add(const MacroPageControls& page, const CString& name, int macroId);
// Removing rows first ends a rename in progress, as the editor closing does.
void Remove(const MacroPageControls& page, int row);
void Clear(const MacroPageControls& page);
// Asks the list for its in-place rename of the selected row.
void OpenRename(const MacroPageControls& page);
}  // namespace macro_list
