// Drawing through a control's cache: the control redraws its memory picture only while
// its update flag is clear (the picture starts as a copy of the window's pixels under
// the control), and copies the picture to the target on every paint.
#pragma once

#include <windows.h>

#include "MControl.h"

// paint(memoryDc, width, height) draws the control into its picture at (0, 0).
template <typename Paint>
void DrawThroughCache(MControl& control, const ControlSurface& surface, HDC& target, Paint paint) {
    const CRect rect = control.GetRect();
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 0 || h <= 0) return;
    if (!control.GetUpdate()) {
        control.UpdateMemDC(target, w, h);
        if (!surface.Dc()) return;
        ::BitBlt(surface.Dc(), 0, 0, w, h, target, rect.left, rect.top, SRCCOPY);
        paint(surface.Dc(), w, h);
    }
    if (surface.Dc()) ::BitBlt(target, rect.left, rect.top, w, h, surface.Dc(), 0, 0, SRCCOPY);
}
