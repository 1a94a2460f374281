// Pieces the two advanced-key lists share: loading their icon strips, rounded outlines,
// the wheel step of their vertical bar and the text format of their key boxes.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"

namespace adv_key_list {

// Row steps of the vertical bar per wheel notch.
constexpr int kWheelSteps = 10;

// Replaces a strip with the skin folder's file cut into `cells` columns. A file that
// cannot be read leaves no strip and the cell size as it was.
inline void LoadStrip(const CString& file, int cells, Gdiplus::Image*& image, int& cellWidth, int& cellHeight) {
    delete image;
    image = nullptr;
    CString path = GetSkinFolder();
    path += file;
    Gdiplus::Image* loaded = MRender::LoadImageFromFile(path);
    if (!loaded) return;
    image = loaded;
    cellWidth = static_cast<int>(loaded->GetWidth()) / cells;
    cellHeight = static_cast<int>(loaded->GetHeight());
}

// A rounded rectangle's outline only.
inline void OutlineRoundRect(Gdiplus::Graphics& graphics, float x, float y, float w, float h, float radius,
                             Gdiplus::Color colour, float width) {
    Gdiplus::GraphicsPath path;
    const float d = 2.0f * radius;
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
    path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
    path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
    path.CloseFigure();
    Gdiplus::Pen pen(colour, width);
    graphics.DrawPath(&pen, &path);
}

// One cell of a strip at its cell size.
inline void DrawCell(Gdiplus::Graphics& graphics, Gdiplus::Image* strip, int cell, int cellWidth, int cellHeight,
                     int x, int y) {
    if (!strip || cellWidth <= 0 || cellHeight <= 0) return;
    graphics.DrawImage(strip, Gdiplus::Rect(x, y, cellWidth, cellHeight), cell * cellWidth, 0, cellWidth, cellHeight,
                       Gdiplus::UnitPixel);
}

// Centred both ways, on one line, trailing spaces measured.
inline void CentreFormat(Gdiplus::StringFormat& format) {
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
}

// Key names joined by kind: 1 all non-empty names after the first joined with "+"
// (the first always), 3 the first two, 5 the first; other kinds leave the text.
inline void JoinKeyNames(int kind, const CString names[4], CString& text) {
    if (kind == 1) {
        text = names[0];
        for (int i = 1; i < 4; ++i) {
            if (names[i].IsEmpty()) continue;
            text += L"+";
            text += names[i];
        }
    } else if (kind == 3) {
        text = names[0];
        text += L"+";
        text += names[1];
    } else if (kind == 5) {
        text = names[0];
    }
}

// Moves the bar by the wheel's row steps; 1 when the position changed.
inline BOOL WheelScroll(MScroll* bar, UINT direction) {
    const BOOL moved = bar->ScrollRow(direction == 1 ? kWheelSteps : -kWheelSteps);
    bar->SetRange();
    return moved;
}

inline void SetPointerCursor(bool hand) { ::SetCursor(::LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW)); }

}  // namespace adv_key_list
