/*
 * Shows a scrolling grid of function items, each with its caption near the bottom of its cell.
 * DrawControl places the cells in list order and stores their rectangles on the items while it
 * paints, under the list lock. The content height comes from outside through SetAllItemHeight;
 * placement, drawing and the wheel all work from that number, so it must be set again when the
 * number of rows changes.
 */
#include <algorithm>
#include <memory>

#include "ControlFactory.h"
#include "KeyFuncLists.h"
#include "PickListSupport.h"

namespace {

MControl* CreateKeyFuncType(const ControlCreateArgs& a) {
    return new KeyFuncType(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowKeyFuncType(ControlFactory::Window(), L"KeyFuncType", &CreateKeyFuncType);
const ControlRegistration kPanelKeyFuncType(MPanel::Factory(), L"KeyFuncType", &CreateKeyFuncType);

constexpr float kTextSize = 12.0f;

}  // namespace

// The enabled argument is accepted to suit the factory call but not used.
KeyFuncType::KeyFuncType(MObject* parent, unsigned int id, CRect rect, int visible, int)
    : ScrollingPickGrid(parent, id, rect, visible, 80, 70, 10, 10) {
    HideBarsUntilLaidOut(*m_pScrollV, *m_pScrollH);
}

// The items go with the list, without asking the parent for a repaint.
KeyFuncType::~KeyFuncType() = default;

void KeyFuncType::AddItem(CString text, int data, CString icon) {
    m_list.items.push_back(NewPickItem<FuncListItem>(text, data, icon));
}

// Takes the height of the whole content, not of one item. OnControlScroll ignores the wheel while
// this is no greater than the view.
void KeyFuncType::SetAllItemHeight(int height) {
    m_nContentHeight = height;
    RequestRepaint();
}

void KeyFuncType::SetControlRect(CRect rect) {
    m_rect = rect;
    PlaceScrollingList(*this, *m_pScrollV, m_nScrollSize, m_controlsLock, m_nContentHeight);
}

void KeyFuncType::DrawControl(HDC& dc, CRect) {
    DrawScrollingList(*this, *m_pScrollV, m_nScrollSize, m_memSurface, dc, m_nContentHeight, m_nScrollOffset,
                      [&](HDC memory, int w) {
        Gdiplus::Graphics g(memory);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        g.SetTextRenderingHint(m_textHint);
        std::unique_ptr<Gdiplus::Font> font;
        if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName))
            font = std::make_unique<Gdiplus::Font>(family, kTextSize, m_fontStyle, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format;
        CentreNoWrap(format);
        const Gdiplus::SolidBrush ink(m_textColor);
        ScopedLock held(m_list.lock);
        GridWalk walk;
        // Cells above the view get negative tops, so the stored rectangles match what is on
        // screen.
        walk.y = -static_cast<int>(m_nScrollOffset);
        for (int i = 0; i < m_list.Count(); ++i) {
            FuncListItem& item = *m_list.items[i];
            item.cell = RECT{walk.x, walk.y, walk.x + m_nCellWidth, walk.y + m_nCellHeight};
            // The caption box is 20 high and ends 5 above the cell's bottom: in a cell 70 high at
            // y = 0 it runs from 45 to 65.
            const Gdiplus::RectF textBox(static_cast<float>(walk.x), static_cast<float>(walk.y + m_nCellHeight - 25),
                                         static_cast<float>(m_nCellWidth), 20.0f);
            DrawFuncCell(g, item, LookOf(i, m_list.selected, m_list.hover), font.get(), format, ink, textBox);
            // Moves on only after the cell has been stored and drawn, as it changes walk.x and
            // walk.y.
            walk.Next(m_nCellWidth, m_nCellHeight, m_nGapX, m_nGapY, w);
        }
    });
}

BOOL KeyFuncType::OnControlScroll(int, UINT toward, CPoint) {
    if (m_nContentHeight <= m_rect.Height()) return 0;
    if (WheelNotch(*m_pScrollV, toward)) RequestRepaint();
    return 1;
}
