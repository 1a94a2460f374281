// Controls of a page that take turns at one place (the lists of a page's own tabs, the
// settings of one light mode) over the page's unchanging background.
#pragma once

#include "MControl.h"
#include "ShowInTurn.h"

// Hides or shows the control keeping what it drew: shown again, it shows its kept
// drawing instead of drawing everything anew (see ShowInTurn).
inline void ShowKeepingDrawing(MControl* control, bool visible) { ShowInTurn(control, visible ? TRUE : FALSE); }
