// Drawing a control's four looks (normal, hover, pressed, disabled) once, side by side
// in its picture, and copying the look of its state to the window on every paint.
#pragma once

#include <windows.h>

#include "MControl.h"

// paint(memoryDc, cellWidth, height) draws all four cells; each cell starts as a copy of
// the window's pixels under the control.
template <typename Paint>
void DrawStateCells(MControl& control, const ControlSurface& surface, HDC& target, int state, Paint paint) {
    const CRect rect = control.GetRect();
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 0 || h <= 0) return;
    if (!control.GetUpdate()) {
        control.UpdateMemDC(target, 4 * w, h);
        if (!surface.Dc()) return;
        for (int i = 0; i < 4; ++i) ::BitBlt(surface.Dc(), i * w, 0, w, h, target, rect.left, rect.top, SRCCOPY);
        paint(surface.Dc(), w, h);
    }
    const int cell = state < 0 || state > 3 ? 0 : state;
    if (surface.Dc()) ::BitBlt(target, rect.left, rect.top, w, h, surface.Dc(), cell * w, 0, SRCCOPY);
}
