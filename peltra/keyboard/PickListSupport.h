// Pieces the scrolling key-function lists, the key picker and the tile list share inside
// the library: icons read straight from the skin folder, the vertical bar's layout and
// the wheel.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include "CString.h"
#include "MPanel.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"
#include "ScopedLock.h"

// An icon of the skin folder, loaded when a file of that name exists there; null and a
// size of 0 x 0 for an empty name or a missing or unreadable file.
inline Gdiplus::Image* LoadPickIcon(const CString& name, int& width, int& height) {
    width = height = 0;
    if (name.IsEmpty()) return nullptr;
    const CString path = GetSkinFolder() + name;
    if (!::PathFileExistsW(path.GetString())) return nullptr;
    Gdiplus::Image* image = MRender::LoadImageFromFile(path);
    if (image && image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        image = nullptr;
    }
    if (image) {
        width = static_cast<int>(image->GetWidth());
        height = static_cast<int>(image->GetHeight());
    }
    return image;
}

// A new item record with its label, data and icon (see LoadPickIcon).
template <class Item>
Item* NewPickItem(const CString& label, int data, const CString& icon) {
    auto* item = new Item;
    item->Label() = label;
    item->data = data;
    item->icon = LoadPickIcon(icon, item->iconWidth, item->iconHeight);
    return item;
}

// A scrolling list shows its vertical bar only once a layout finds the content taller
// than the view; the horizontal bar never shows.
inline void HideBarsUntilLaidOut(MScroll& vertical, MScroll& horizontal) {
    vertical.SetControlVisible(0);
    horizontal.SetControlVisible(0);
}

// Moves a panel's vertical bar to the panel's right edge, `thickness` wide, asking the
// panel to repaint the bar's old and new place while the bar shows.
inline void PlaceVerticalBar(MPanel& panel, MScroll& bar, int thickness, CriticalSection& childLock) {
    const CRect r = panel.GetRect();
    ScopedLock held(childLock);
    const CRect place(r.right - thickness, r.top, r.right, r.bottom);
    const CRect old = bar.GetRect();
    CRect both;
    both.UnionRect(&old, &place);
    bar.SetControlRect(place);
    if (bar.IsVisible()) panel.OnControlUpdate(both, TRUE, &bar);
}

// Shows the bar exactly when the content is taller than the view (repainting it when
// that changes) and makes the content height its range; the position stays.
inline void FitVerticalBar(MScroll& bar, int content, int view) {
    const BOOL show = content > view ? 1 : 0;
    if (!show != !bar.IsVisible()) {
        bar.SetControlVisible(show);
        bar.UpdateControl(TRUE, TRUE);
    }
    bar.SetScrollMaxRange(content);
}

// One wheel notch: ten row steps down (toward the user) or up, clamped to the range;
// true when the position changed (the bar is then redrawn).
inline bool WheelNotch(MScroll& bar, UINT toward) {
    if (!bar.ScrollRow(toward == 1 ? 10 : -10)) return false;
    if (bar.IsVisible()) bar.UpdateControl(TRUE, FALSE);
    return true;
}

// The content offset a vertical bar stands for: position x (content - view) / range,
// never above the content's top.
inline int ContentOffset(const MScroll& bar, int content, int view) {
    const int range = bar.GetScrollMaxRange();
    if (range <= 0 || content <= view) return 0;
    return static_cast<int>(static_cast<long long>(bar.GetScrollCurrentPos()) * (content - view) / range);
}

// Fills a memory picture white, then copies the target's pixels under the control into
// it row by row, opaquely, cx wide and cy rows from the control's top-left corner.
inline void CopyBackgroundRows(HDC& target, HDC memory, const CRect& control, int cx, int cy) {
    ::PatBlt(memory, 0, 0, cx, cy, WHITENESS);
    HDC picture = memory;
    MRender::DrawVerticalTransition(picture, target, CRect(0, 0, cx, cy),
                                    CRect(control.left, control.top, control.left + cx, control.top + cy), 0, 0);
}

// A scrolling list's new place: its vertical bar moves to its right edge and fits the
// content height.
inline void PlaceScrollingList(MPanel& list, MScroll& bar, int thickness, CriticalSection& childLock, int content) {
    PlaceVerticalBar(list, bar, thickness, childLock);
    FitVerticalBar(bar, content, list.GetRect().Height());
}

// Draws a scrolling list through its cache. The view is the control less the shown bar;
// `offset` becomes the content offset the bar stands for. When the picture is stale it
// is made as wide as the view and as tall as the content (never shorter than the view:
// the view is copied out of its top), starts as the window's pixels under the control,
// and paint(memory, viewWidth) draws the items moved up by the offset.
template <class Offset, class Paint>
void DrawScrollingList(MControl& list, MScroll& bar, int thickness, const BitmapDc& surface, HDC& dc,
                       int content, Offset& offset, Paint paint) {
    const CRect rect = list.GetRect();
    const int h = rect.Height();
    const int w = rect.Width() - (bar.IsVisible() ? thickness : 0);
    if (w <= 0 || h <= 0) return;
    offset = ContentOffset(bar, content, h);
    const int pictureHeight = content > h ? content : h;
    if (!list.GetUpdate()) {
        list.UpdateMemDC(dc, w, pictureHeight);
        if (!surface.Dc()) return;
        CopyBackgroundRows(dc, surface.Dc(), rect, w, pictureHeight);
        paint(surface.Dc(), w);
    }
    if (surface.Dc()) ::BitBlt(dc, rect.left, rect.top, w, h, surface.Dc(), 0, 0, SRCCOPY);
}

// Walks a grid of equal cells left to right: the next cell starts a gap further on, and a
// new row begins once a cell could no longer start before `width` - cell width.
struct GridWalk {
    int x = 0;
    int y = 0;
    void Next(int cellWidth, int cellHeight, int gapX, int gapY, int width) {
        x += cellWidth + gapX;
        if (x >= width - cellWidth) {
            x = 0;
            y += cellHeight + gapY;
        }
    }
};

// Look of an item cell of the key-function lists.
enum class CellLook { Normal, Hovered, Selected };

inline CellLook LookOf(int index, int selected, int hovered) {
    if (index == selected) return CellLook::Selected;
    return index == hovered ? CellLook::Hovered : CellLook::Normal;
}

// A key-function cell: a rounded cell in the theme colours, the icon at its own size
// centred 5 pixels below the top, the text in textBox.
template <class Item>
void DrawFuncCell(Gdiplus::Graphics& g, const Item& item, CellLook look, const Gdiplus::Font* font,
                  const Gdiplus::StringFormat& format, const Gdiplus::Brush& ink, const Gdiplus::RectF& textBox) {
    const CRect cell(item.cell);
    Gdiplus::Color border = Manager::m_normal_color;
    Gdiplus::Color fill = Manager::m_normal_color;
    if (look == CellLook::Selected)
        border = Manager::m_down_color;
    else if (look == CellLook::Hovered)
        border = fill = Manager::m_hover_color;
    MRender::DrawRoundRectange(g, static_cast<float>(cell.left), static_cast<float>(cell.top),
                               static_cast<float>(cell.Width()), static_cast<float>(cell.Height()), 6.0f, border,
                               1.0f, true, fill);
    if (item.icon)
        g.DrawImage(item.icon, cell.left + (cell.Width() - item.iconWidth) / 2, cell.top + 5, item.iconWidth,
                    item.iconHeight);
    if (font) g.DrawString(item.text.GetString(), -1, font, textBox, &format, &ink);
}

// A string format centred both ways that neither wraps nor drops trailing spaces.
inline void CentreNoWrap(Gdiplus::StringFormat& format) {
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
}
