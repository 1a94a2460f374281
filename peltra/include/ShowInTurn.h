// Controls that take turns at one place over an unchanging background (the lists of a
// page's own tabs, the settings of one light mode): shown one at a time, none of them
// ever drew over another.
#pragma once

#include <windows.h>

#include "MControl.h"
#include "PeltraExport.h"

// Hides or shows the control as one of those taking turns. It keeps its drawing while
// hidden (SetVisible alone frees it on hiding) and shows it again instead of drawing
// anew. Showing or hiding it leaves valid what the hidden others taking turns kept of
// the pixels beneath them; a control shown with it over the place, and any other change
// beneath a hidden control, still has that control drawn anew.
PELTRA_API void ShowInTurn(MControl* control, BOOL visible);
// Whether the control was ever shown or hidden by ShowInTurn.
PELTRA_API bool IsShownInTurn(const MControl* control);
