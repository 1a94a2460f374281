// Drawing through a control's cache: the control redraws its memory picture only while
// its update flag is clear (the picture starts as a copy of the window's pixels under
// the control), and copies the picture to the target on every paint.
#pragma once

#include <windows.h>

#include "MControl.h"

// When the control's picture is stale: a strip of `cells` cells of the control's size,
// each starting as a copy of the window's pixels under the control, then
// paint(memoryDc, cellWidth, height) draws into the whole strip. In every case the cell
// `shown` (when it names one) is copied to the control's place in target.
namespace control_cache {
// When the control's picture is stale, makes its strip anew: `cells` cells of the
// control's size (rect), each a copy of the window's pixels under the control. Answers
// whether the strip was made anew.
inline bool RenewStaleStrip(MControl& control, const BitmapDc& surface, HDC& target, int cells, const CRect& rect) {
    if (control.GetUpdate()) return false;
    const int w = rect.Width();
    const int h = rect.Height();
    control.UpdateMemDC(target, cells * w, h);
    if (surface.Dc())
        for (int i = 0; i < cells; ++i) ::BitBlt(surface.Dc(), i * w, 0, w, h, target, rect.left, rect.top, SRCCOPY);
    return true;
}
}  // namespace control_cache

template <typename Paint>
void DrawCellStrip(MControl& control, const BitmapDc& surface, HDC& target, int cells, int shown, Paint paint) {
    const CRect rect = control.GetRect();
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 0 || h <= 0) return;
    if (control_cache::RenewStaleStrip(control, surface, target, cells, rect)) {
        if (!surface.Dc()) return;
        paint(surface.Dc(), w, h);
    }
    if (shown >= 0 && shown < cells) control.ShowCache(target, rect.left, rect.top, w, h, surface, shown * w, 0);
}

// The same strip with each cell drawn only when it is first shown: a button shows one of
// its looks (normal, hover, pressed, disabled), and most are never shown before the
// strip is made again. Every cell still starts as a copy of the pixels under the
// control when the strip is made, so a cell drawn later holds what it would have held
// then. paintCell(memoryDc, cell, cellWidth, height) draws cell `cell`, at
// (cell * cellWidth, 0), and nothing outside it. At most 32 cells.
template <typename PaintCell>
void DrawCellStripOnDemand(MControl& control, const BitmapDc& surface, HDC& target, int cells, int shown,
                           PaintCell paintCell) {
    const CRect rect = control.GetRect();
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 0 || h <= 0) return;
    if (control_cache::RenewStaleStrip(control, surface, target, cells, rect)) control.SetStripCellsDrawn(0);
    if (shown < 0 || shown >= cells || shown >= 32 || !surface.Dc()) return;
    const unsigned bit = 1u << shown;
    if (!(control.GetStripCellsDrawn() & bit)) {
        paintCell(surface.Dc(), shown, w, h);
        control.SetStripCellsDrawn(control.GetStripCellsDrawn() | bit);
    }
    control.ShowCache(target, rect.left, rect.top, w, h, surface, shown * w, 0);
}

// paint(memoryDc, width, height) draws the control into its picture at (0, 0).
template <typename Paint>
void DrawThroughCache(MControl& control, const BitmapDc& surface, HDC& target, Paint paint) {
    DrawCellStrip(control, surface, target, 1, 0, paint);
}
