// Tab strip drawing: one picture with the normal strip and, below it, the rows of the
// highlighted strip that hold tabs (a vertical strip's tabs fill only its top part),
// rebuilt only when the strip is marked stale; every paint copies the normal strip and
// then the hovered and the selected tab from the highlighted rows.
#include "MTabCtrl.h"

#include <algorithm>

#include "GdiScope.h"
#include "MRender.h"
#include "Manager.h"

namespace {

constexpr Gdiplus::ARGB kHighlightFrame = 0xFF575757;
constexpr Gdiplus::ARGB kVerticalSeparator = 0xFF3F4440;
constexpr int kIconLeft = 10;
constexpr int kTextLeft = 40;
constexpr float kCornerRadius = 15.0f;

}  // namespace

void MTabCtrl::DrawControl(HDC& dc, CRect) {
    const bool horizontal = m_nTabType == TAB_HORIZONTAL;
    const int copyWidth = horizontal ? m_rect.Width() : m_nStripWidth;
    const int copyHeight = horizontal ? m_nStripHeight : m_rect.Height();
    if (copyWidth <= 0 || copyHeight <= 0) return;
    if (!m_bUpdate) {
        m_bUpdate = 1;
        const auto [top, bottom] = HighlightRows(copyHeight);
        m_highlightTop = top;
        m_stripSurface.KeepCompatible(dc, copyWidth, copyHeight + (bottom - top));
        HDC memory = m_stripSurface.Dc();
        if (!memory) return;
        ::BitBlt(memory, 0, 0, copyWidth, copyHeight, dc, m_rect.left, m_rect.top, SRCCOPY);
        DrawTabs(memory, 0.0f, 0.0f, false);
        if (bottom > top) {
            ::BitBlt(memory, 0, copyHeight, copyWidth, bottom - top, dc, m_rect.left, m_rect.top + top, SRCCOPY);
            SavedDcState state(memory);
            ::IntersectClipRect(memory, 0, copyHeight, copyWidth, copyHeight + (bottom - top));
            DrawTabs(memory, 0.0f, static_cast<float>(copyHeight - top), true);
        }
    }
    HDC memory = m_stripSurface.Dc();
    if (!memory) return;
    ::BitBlt(dc, m_rect.left, m_rect.top, copyWidth, copyHeight, memory, 0, 0, SRCCOPY);
    const int highlightRows = m_stripSurface.Height() - copyHeight;
    for (int index : {m_nHover, m_nSelect}) {
        if (!ValidIndex(index) || !m_items[index].bVisible) continue;
        // The part of the tab within the highlighted rows (all of it, as they were laid
        // out for the visible tabs).
        CRect tab = m_items[index].rcItem;
        tab.top = std::max<LONG>(tab.top, m_rect.top + m_highlightTop);
        tab.bottom = std::min<LONG>(tab.bottom, m_rect.top + m_highlightTop + highlightRows);
        if (tab.IsRectEmpty()) continue;
        const int x = tab.left - m_rect.left;
        const int y = tab.top - m_rect.top - m_highlightTop + copyHeight;
        ::BitBlt(dc, tab.left, tab.top, tab.Width(), tab.Height(), memory, x, y, SRCCOPY);
    }
}

std::pair<int, int> MTabCtrl::HighlightRows(int stripHeight) const {
    if (m_nTabType == TAB_HORIZONTAL) return {0, stripHeight};
    int top = stripHeight, bottom = 0;
    for (const TabItemInfo& item : m_items) {
        if (!item.bVisible || item.rcItem.IsRectEmpty()) continue;
        top = std::min(top, static_cast<int>(item.rcItem.top - m_rect.top));
        bottom = std::max(bottom, static_cast<int>(item.rcItem.bottom - m_rect.top));
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, stripHeight);
    if (bottom <= top) return {0, 0};
    return {top, bottom};
}

void MTabCtrl::DrawTabs(HDC dc, float originX, float originY, bool highlighted) {
    const bool horizontal = m_nTabType == TAB_HORIZONTAL;

    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);

    // Icon and text of a tab whose top-left corner is (x, y) within the copy.
    auto drawContent = [&](const TabItemInfo& item, int x, int y, int w, int h) {
        const float left = originX + static_cast<float>(x);
        const float top = originY + static_cast<float>(y);
        if (item.pIcon && item.nIconWidth > 0 && item.nIconHeight > 0) {
            const Gdiplus::RectF place(left + kIconLeft, top + static_cast<float>(h - item.nIconHeight) / 2.0f,
                                       static_cast<float>(item.nIconWidth), static_cast<float>(item.nIconHeight));
            graphics.DrawImage(item.pIcon, place, 0.0f, 0.0f, static_cast<float>(item.nIconWidth),
                               static_cast<float>(item.nIconHeight), Gdiplus::UnitPixel);
        }
        if (item.strText.IsEmpty() || !family || !m_pTextBrush) return;
        Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
        const Gdiplus::RectF layout(left + kTextLeft, top, static_cast<float>(w - kTextLeft), static_cast<float>(h));
        graphics.DrawString(item.strText, item.strText.GetLength(), &font, layout, &format, m_pTextBrush);
    };

    int x = m_nPadLeft;
    int y = m_nPadTop;
    for (const TabItemInfo& item : m_items) {
        if (!item.bVisible) continue;
        const int w = item.rcItem.Width();
        const int h = item.rcItem.Height();
        if (horizontal) {
            if (highlighted) {
                MRender::DrawRoundRectange(graphics, originX + x + 1, originY + y + 1, static_cast<float>(w - 2),
                                           static_cast<float>(h - 2), kCornerRadius, Gdiplus::Color(kHighlightFrame),
                                           1.0f, Manager::m_right_bkcolor);
            }
            drawContent(item, x, y, w, h);
            x += w;
            continue;
        }
        // Vertical tabs are laid out one pixel more than their height apart: each is drawn
        // at its own rectangle, where it is hit and copied from.
        y = item.rcItem.top - m_rect.top;
        if (highlighted) {
            Gdiplus::SolidBrush fill(Manager::m_right_bkcolor);
            graphics.FillRectangle(&fill, originX + x, originY + y, static_cast<float>(w), static_cast<float>(h));
        } else {
            Gdiplus::Pen line(Gdiplus::Color(kVerticalSeparator), 1.0f);
            graphics.DrawLine(&line, originX + x, originY + y + 5, originX + x, originY + y + h - 10);
        }
        drawContent(item, x, y, w, h);
    }
}
