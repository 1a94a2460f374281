// Controls of a page that take turns at one place (the lists of a page's own tabs, the
// settings of one light mode) over the page's unchanging background.
#pragma once

#include "MControl.h"

// Hides or shows the control keeping what it drew: shown again, it shows its kept drawing
// instead of drawing everything anew (SetVisible alone frees it on hiding). A change
// beneath the control while it is hidden still marks its drawing stale: its panel marks
// the controls above a change, hidden ones too.
inline void ShowKeepingDrawing(MControl* control, bool visible) {
    if (!control || !control->IsVisible() == !visible) return;
    control->SetVisible(visible ? TRUE : FALSE, FALSE);
    control->UpdateControl(FALSE, TRUE);
}
