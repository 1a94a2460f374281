// Tab strip drawing: one picture with three copies of the strip (0 and 2 normal, 1
// highlighted), rebuilt only when the strip is marked stale; every paint copies the
// normal copy and then the hovered and the selected tab from the highlighted one.
#include "MTabCtrl.h"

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
        m_stripSurface.KeepCompatible(dc, horizontal ? copyWidth : copyWidth * 3,
                                      horizontal ? copyHeight * 3 : copyHeight);
        HDC memory = m_stripSurface.Dc();
        if (!memory) return;
        for (int copy = 0; copy < 3; ++copy) {
            ::BitBlt(memory, horizontal ? 0 : copy * copyWidth, horizontal ? copy * copyHeight : 0, copyWidth,
                     copyHeight, dc, m_rect.left, m_rect.top, SRCCOPY);
            DrawTabs(memory, copy, copy == 1);
        }
    }
    HDC memory = m_stripSurface.Dc();
    if (!memory) return;
    ::BitBlt(dc, m_rect.left, m_rect.top, copyWidth, copyHeight, memory, 0, 0, SRCCOPY);
    for (int index : {m_nHover, m_nSelect}) {
        if (!ValidIndex(index) || !m_items[index].bVisible) continue;
        const CRect tab = m_items[index].rcItem;
        if (tab.IsRectEmpty()) continue;
        const int x = tab.left - m_rect.left + (horizontal ? 0 : copyWidth);
        const int y = tab.top - m_rect.top + (horizontal ? copyHeight : 0);
        ::BitBlt(dc, tab.left, tab.top, tab.Width(), tab.Height(), memory, x, y, SRCCOPY);
    }
}

void MTabCtrl::DrawTabs(HDC dc, int copy, bool highlighted) {
    const bool horizontal = m_nTabType == TAB_HORIZONTAL;
    const float originX = horizontal ? 0.0f : static_cast<float>(copy * m_nStripWidth);
    const float originY = horizontal ? static_cast<float>(copy * m_nStripHeight) : 0.0f;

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
