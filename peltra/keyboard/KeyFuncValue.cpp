/*
 * Shows a grid of function values that can be dragged out, without scrolling. DrawControl lays the
 * items out from the start of the grid and stores each cell under the list lock. Starting a drag
 * through GetControlDropBitmap reads the hovered item's stored cell and also selects that item, so
 * GetCurValue then returns the dragged value.
 */
#include <memory>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "KeyFuncLists.h"
#include "PaintManager.h"
#include "PickListSupport.h"

namespace {

MControl* CreateKeyFuncValue(const ControlCreateArgs& a) {
    return new KeyFuncValue(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowKeyFuncValue(ControlFactory::Window(), L"KeyFuncValue", &CreateKeyFuncValue);
const ControlRegistration kPanelKeyFuncValue(MPanel::Factory(), L"KeyFuncValue", &CreateKeyFuncValue);

constexpr float kTextSize = 12.0f;
constexpr int kGap = 10;

}  // namespace

// The enabled argument is accepted to suit the factory call but not used.
KeyFuncValue::KeyFuncValue(MObject* parent, unsigned int id, CRect rect, int visible, int)
    : PickListControl(parent, id, rect, L"", visible, 1, 1) {
    m_bDragDrop = 1;
}

// The items go with the list, without asking the parent for a repaint.
KeyFuncValue::~KeyFuncValue() = default;

void KeyFuncValue::AddItem(CString text, int data, CString icon) {
    m_list.items.push_back(NewPickItem<FuncListItem>(text, data, icon));
}

void KeyFuncValue::GetCurValue(int& data, CString& text) {
    ScopedLock held(m_list.lock);
    // With no valid selection both outputs keep the caller's values, so set them to a known value
    // before the call.
    if (!m_list.Names(m_list.selected)) return;
    data = m_list.items[m_list.selected]->data;
    text = m_list.items[m_list.selected]->text;
}

void KeyFuncValue::SetControlRect(CRect rect) {
    m_rect = rect;
    RequestRepaint();
}

void KeyFuncValue::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [&](HDC memory, int w, int) {
        Gdiplus::Graphics g(memory);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        std::unique_ptr<Gdiplus::Font> font;
        if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName))
            font = std::make_unique<Gdiplus::Font>(family, kTextSize, m_fontStyle, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format;
        CentreNoWrap(format);
        const Gdiplus::SolidBrush ink(m_textColor);
        ScopedLock held(m_list.lock);
        GridWalk walk;
        for (int i = 0; i < m_list.Count(); ++i) {
            FuncListItem& item = *m_list.items[i];
            item.cell = RECT{walk.x, walk.y, walk.x + m_nCellWidth, walk.y + m_nCellHeight};
            // The caption box is the whole cell, which centres the text in it.
            const Gdiplus::RectF textBox(static_cast<float>(walk.x), static_cast<float>(walk.y),
                                         static_cast<float>(m_nCellWidth), static_cast<float>(m_nCellHeight));
            DrawFuncCell(g, item, LookOf(i, m_list.selected, m_list.hover), font.get(), format, ink, textBox);
            walk.Next(m_nCellWidth, m_nCellHeight, kGap, kGap, w);
        }
    });
}

// Returns null when the control is disabled, has no manager or has no hovered item; in those cases
// the selection is left alone.
HBITMAP KeyFuncValue::GetControlDropBitmap() {
    if (!m_bEnabled || !m_pManager) return nullptr;
    CRect part;
    {
        ScopedLock held(m_list.lock);
        if (!m_list.Names(m_list.hover)) return nullptr;
        // Selecting here ties the picture being dragged to the value that GetCurValue reports.
        m_list.selected = m_list.hover;
        // Copied so that the lock can be released before the manager is called.
        part = CRect(m_list.items[m_list.hover]->cell);
    }
    // Adds 2 pixels on every side for the outline: a cell 50 wide gives a picture 54 wide.
    part.InflateRect(2, 2);
    return m_pManager->GetDropBitmap(this, part, 0);
}
