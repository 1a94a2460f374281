// The cell shapes the key palettes and the key value lists draw (a filled path with an
// optional outline, rounded when given a radius, and a filled, framed rectangle with an
// optional corner mark at its top right) and the frame these controls and the tab
// strips paint in.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"

namespace cell_drawing {

// Lines and quarter arcs clockwise from the top edge; filled, and outlined when
// penWidth is not 0. A radius of 0 or less gives a plain rectangle.
inline void RoundCell(Gdiplus::Graphics& g, float x, float y, float w, float h, float r, Gdiplus::Color fill,
                      float penWidth, Gdiplus::Color pen) {
    Gdiplus::GraphicsPath path;
    if (r <= 0.0f) {
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
    } else {
        const float d = 2.0f * r;
        path.AddLine(x + r, y, x + w - r, y);
        path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
        path.AddLine(x + w, y + r, x + w, y + h - r);
        path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
        path.AddLine(x + w - r, y + h, x + r, y + h);
        path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
        path.AddLine(x, y + h - r, x, y + r);
        path.AddArc(x, y, d, d, 180.0f, 90.0f);
        path.CloseFigure();
    }
    Gdiplus::SolidBrush brush(fill);
    g.FillPath(&brush, &path);
    if (penWidth != 0.0f) {
        Gdiplus::Pen outline(pen, penWidth);
        g.DrawPath(&outline, &path);
    }
}

// Fills (x, y, w, h), frames it 1 pixel in `pen` on (x + 1, y + 1, w - shrink, h - shrink)
// and, with a mark size above 0, fills the corner triangle of that size in `pen`.
inline void FramedCell(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color pen,
                       Gdiplus::Color fill, float shrink, float mark) {
    Gdiplus::SolidBrush brush(fill);
    g.FillRectangle(&brush, x, y, w, h);
    Gdiplus::Pen frame(pen, 1.0f);
    g.DrawRectangle(&frame, x + 1.0f, y + 1.0f, w - shrink, h - shrink);
    if (mark <= 0.0f) return;
    const Gdiplus::PointF corner[] = {{x + w - mark, y + 1.0f}, {x + w, y + 1.0f}, {x + w, y + mark}};
    Gdiplus::SolidBrush markBrush(pen);
    g.FillPolygon(&markBrush, corner, 3, Gdiplus::FillModeAlternate);
}

// The frame of a control drawn over what lies beneath it: the target's pixels under the
// control copied into its memory picture, `draw` painting over them, the picture copied
// back. A picture that is still current is only copied.
template <class Draw>
void PaintOver(HDC target, const CRect& rect, HDC memory, bool redraw, Draw draw) {
    if (!memory) return;
    if (redraw) {
        ::BitBlt(memory, 0, 0, rect.Width(), rect.Height(), target, rect.left, rect.top, SRCCOPY);
        ::SetBkMode(memory, TRANSPARENT);
        Gdiplus::Graphics g(memory);
        draw(g);
    }
    ::BitBlt(target, rect.left, rect.top, rect.Width(), rect.Height(), memory, 0, 0, SRCCOPY);
}

}  // namespace cell_drawing
