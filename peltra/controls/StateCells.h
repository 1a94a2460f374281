// Drawing a control's four looks (normal, hover, pressed, disabled) once, side by side
// in its picture, and copying the look of its state to the window on every paint.
#pragma once

#include <windows.h>

#include "ControlCache.h"
#include "MControl.h"

// paint(memoryDc, cellWidth, height) draws all four cells; each cell starts as a copy of
// the window's pixels under the control. A state outside the four shows the normal look.
template <typename Paint>
void DrawStateCells(MControl& control, const BitmapDc& surface, HDC& target, int state, Paint paint) {
    DrawCellStrip(control, surface, target, 4, state < 0 || state > 3 ? 0 : state, paint);
}
