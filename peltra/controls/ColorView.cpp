/*
 * Shows a grid of preset colour cells, rings the hovered and selected ones and reports a click.
 * InitColorView fills m_items; mouse moves set m_nHover, the button release copies it to m_nSelect
 * and stores the colour, and DrawControl paints from both indices. Item rects are relative to the
 * control, so pointer positions are shifted before the hit test. Drawing, hit testing and clearing
 * take m_lock around the item list.
 */
#include "ColorView.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"

using namespace button_strip;

namespace {

MControl* CreateColorView(const ControlCreateArgs& a) {
    return new ColorView(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kPanelColorView(MPanel::Factory(), L"ColorView", &CreateColorView);

// The preset palette, row by row.
constexpr int kRows = 6;
constexpr int kColumns = 8;
constexpr Gdiplus::ARGB kPalette[kRows][kColumns] = {
    {0xFFB71C1C, 0xFF4A148D, 0xFF1B237E, 0xFF00579B, 0xFF014C40, 0xFF0E5204, 0xFFF67E17, 0xFFE65100},
    {0xFFD43030, 0xFF7B1FA2, 0xFF283492, 0xFF0178BB, 0xFF02685E, 0xFF056F01, 0xFFF9A824, 0xFFF06C00},
    {0xFFE63936, 0xFF8C25A7, 0xFF3949AC, 0xFF049AE6, 0xFF01796C, 0xFF229B25, 0xFFFBC12E, 0xFFF77C01},
    {0xFFEF5351, 0xFF9D27B0, 0xFF3F51B8, 0xFF42A5F5, 0xFF009688, 0xFF29B029, 0xFFFFEC3C, 0xFFFF9800},
    {0xFFE57373, 0xFFBA68C8, 0xFF7A87CB, 0xFF4FC4F7, 0xFF4DB5AB, 0xFF71D56E, 0xFFFFF177, 0xFFFFCC80},
    {0xFFEE9A9B, 0xFFCE92DB, 0xFFA0A8DA, 0xFF82D4FB, 0xFF7FCBC4, 0xFFA5E7A7, 0xFFFFF49D, 0xFFFFF4B2},
};
// Cells of 22 x 22 with 6-pixel gaps, an 11-pixel left and a 10-pixel top margin.
constexpr int kCell = 22;
constexpr int kPitch = 28;
constexpr int kLeft = 11;
constexpr int kTop = 10;

constexpr Gdiplus::ARGB kPanelFill = 0xFF1A1A1A;
constexpr Gdiplus::ARGB kPanelOutline = 0xFF646464;

}  // namespace

ColorView::ColorView(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

ColorView::~ColorView() = default;

void ColorView::InitColorView() {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Row 1, column 2 gives left 11 + 56 = 67 and top 10 + 28 = 38, so the cell is (67,
            // 38, 89, 60).
            const CRect rect(kLeft + kPitch * c, kTop + kPitch * r, kLeft + kCell + kPitch * c, kTop + kCell + kPitch * r);
            m_items.push_back({Gdiplus::Color(kPalette[r][c]), rect});
        }
    }
}

void ColorView::ClearAllItem() {
    {
        // The indices are reset together with the list, since they point into it. The lock ends
        // before Rebuild, because DrawControl takes the same lock.
        ScopedLock lock(m_lock);
        m_items.clear();
        m_nHover = -1;
        m_nSelect = -1;
    }
    Rebuild(*this);
}

void ColorView::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    // A nonzero m_bUpdate means the cached picture is still current and is only copied to dc.
    if (!m_bUpdate) {
        UpdateMemDC(dc, w, h);
        if (!m_memSurface.Dc()) return;
        Gdiplus::Graphics g(m_memSurface.Dc());
        Gdiplus::SolidBrush fill{Gdiplus::Color(kPanelFill)};
        g.FillRectangle(&fill, 0, 0, w, h);
        Gdiplus::Pen outline{Gdiplus::Color(kPanelOutline), 1.0f};
        // With w and h the right and bottom edges would fall outside the surface.
        g.DrawRectangle(&outline, 0, 0, w - 1, h - 1);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        ScopedLock lock(m_lock);
        for (size_t i = 0; i < m_items.size(); ++i) {
            const ColorItem& item = m_items[i];
            const bool ringed = static_cast<int>(i) == m_nHover || static_cast<int>(i) == m_nSelect;
            const Gdiplus::Color pen = ringed ? Gdiplus::Color(kRingColor) : item.color;
            MRender::DrawRoundRectange(g, static_cast<float>(item.rect.left), static_cast<float>(item.rect.top),
                                       static_cast<float>(item.rect.Width()), static_cast<float>(item.rect.Height()),
                                       8.0f, pen, 2.0f, true, item.color);
        }
    }
    ShowCache(dc, m_rect.left, m_rect.top, w, h, m_memSurface, 0, 0);
}

BOOL ColorView::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int old = m_nHover;
    const CPoint local(pt.x - m_rect.left, pt.y - m_rect.top);
    if (!m_rect.PtInRect(pt)) {
        m_nHover = -1;
    } else {
        ScopedLock lock(m_lock);
        // While the pointer stays on the same cell there is nothing to redraw. The index is
        // checked against the size before it is used on the list.
        if (m_nHover >= 0 && m_nHover < static_cast<int>(m_items.size()) && m_items[m_nHover].rect.PtInRect(local))
            return 1;
        // A point in a gap matches no cell, so the hover ends: x 35 lies between the first cell,
        // 11 to 32, and the second, which starts at 39.
        m_nHover = -1;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].rect.PtInRect(local)) {
                m_nHover = static_cast<int>(i);
                break;
            }
        }
    }
    if (m_nHover != old) Rebuild(*this);
    return 1;
}

BOOL ColorView::OnControlLButtonDown(UINT, CPoint) { return m_bEnabled ? 1 : 0; }

BOOL ColorView::OnControlLButtonUp(UINT, CPoint) {
    if (!m_bEnabled) return 0;
    // The release acts on the cell found by the last mouse move, not on its own point.
    if (m_nHover < 0) return 1;
    {
        ScopedLock lock(m_lock);
        if (m_nHover >= static_cast<int>(m_items.size())) return 1;
        m_nSelect = m_nHover;
        const Gdiplus::Color colour = m_items[m_nSelect].color;
        m_selectColor = RGB(colour.GetR(), colour.GetG(), colour.GetB());
    }
    // Sent after the lock is released, so a handler can call back into the control. The message
    // carries no colour; m_selectColor already holds it.
    SendMessageW(BMC_CLICK, 0, 0);
    return 1;
}
