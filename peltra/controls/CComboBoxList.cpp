/*
 * Shows a scrollable list of text rows, follows the hovered and pressed row, and reports a choice
 * with BMC_CLICK. ComputeRows turns the scroll bar's position into the range of visible rows, and
 * DrawControl paints these and stores in each item the rectangle it occupies. Mouse moves are
 * tested against those stored rectangles, so a row can be hit only after it has been drawn. A
 * press copies the hovered row to m_nPressed and the release reports that row. The list owns its
 * items, and m_itemsLock guards them.
 */
#include "CComboBoxList.h"

#include <algorithm>
#include <memory>

#include "ControlFactory.h"
#include "MRender.h"
#include "MScroll.h"

namespace {

MControl* CreateList(const ControlCreateArgs& a) {
    return new CComboBoxList(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowList(ControlFactory::Window(), L"CComboBoxList", &CreateList);

const Gdiplus::ARGB kRowText = 0xFF3F4440;
const Gdiplus::ARGB kRowHighlight = 0xFFCDCDCD;

}  // namespace

CComboBoxList::CComboBoxList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL)
    : MPanel(parent, id, rect, visible) {
    m_pFormat = new Gdiplus::StringFormat();
    m_pFormat->SetAlignment(Gdiplus::StringAlignmentNear);
    m_pFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // NoWrap keeps each text on a single line, whatever the width of its row.
    m_pFormat->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    const Gdiplus::ARGB colours[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFC95100, 0xFFC95100};
    for (int i = 0; i < 4; ++i) {
        m_colours[i] = Gdiplus::Color(colours[i]);
        m_brushes[i] = new Gdiplus::SolidBrush(m_colours[i]);
    }
}

// The items go without the repaint that DelAllItems asks for: the window may be going too.
CComboBoxList::~CComboBoxList() {
    for (Gdiplus::SolidBrush*& brush : m_brushes) {
        delete brush;
        brush = nullptr;
    }
    {
        ScopedLock lock(m_itemsLock);
        for (ComboItem* item : m_items) delete item;
        m_items.clear();
    }
    delete m_pFormat;
    m_pFormat = nullptr;
}

// ---- Items ----

int CComboBoxList::AddItem(const wchar_t* text, LONG data, const wchar_t* text2, Gdiplus::Color colour) {
    int count = 0;
    {
        ScopedLock lock(m_itemsLock);
        auto* item = new ComboItem;
        item->text = text;
        item->text2 = text2;
        item->colour = colour.GetValue();
        item->data = data;
        m_items.push_back(item);
        count = static_cast<int>(m_items.size());
    }
    // Called after the lock is released, because FitScrollBar takes it again through GetItemCount.
    // Shorter lists skip the fitting here and rely on SetControlRect for it.
    if (count >= 6) FitScrollBar();
    return count - 1;
}

int CComboBoxList::GetItemCount() {
    ScopedLock lock(m_itemsLock);
    return static_cast<int>(m_items.size());
}

int CComboBoxList::GetListHeight() { return GetItemCount() * m_nRowHeight; }

BOOL CComboBoxList::DelAllItems() {
    {
        ScopedLock lock(m_itemsLock);
        if (m_items.empty()) return 0;
        m_nPressed = -1;
        m_strTitle.Empty();
        for (ComboItem* item : m_items) delete item;
        m_items.clear();
        // Both marks are row indexes and would point past the end of the emptied list.
        m_nHover = -1;
        m_nPressed = -1;
    }
    RequestRepaint();
    return 0;
}

int CComboBoxList::GetScrollMaxRange() const { return m_pScrollV->GetScrollMaxRange(); }
int CComboBoxList::GetScrollCurrentPos() const { return m_pScrollV->GetScrollCurrentPos(); }

// ---- Layout ----

int CComboBoxList::ScrollBarWidth() const { return m_nScrollSize; }

void CComboBoxList::FitScrollBar() {
    const int rows = GetListHeight();
    // The bar shows only when the rows are taller than the view: 10 rows of 30 make 300, so a view
    // of 200 needs it and one of 300 does not.
    const BOOL show = m_rect.Height() < rows ? 1 : 0;
    if (!show != !m_pScrollV->IsVisible()) {
        m_pScrollV->SetControlVisible(show);
        m_pScrollV->UpdateControl(TRUE, TRUE);
    }
    // The range is the height of all rows, not just of the hidden part; ComputeRows and MarkRow
    // scale the position to match.
    m_pScrollV->SetScrollMaxRange(rows);
}

void CComboBoxList::SetControlRect(CRect rc) {
    if (rc == m_rect) return;
    m_rect = rc;
    PlaceScrollBars(rc);
    FitScrollBar();
}

// ---- Drawing ----

void CComboBoxList::ComputeRows(int viewHeight) {
    const int rows = static_cast<int>(m_items.size());
    const int maximum = m_pScrollV->GetScrollMaxRange();
    // Scales the bar's position to the hidden height. With 10 rows of 30, a view of 200, a range
    // of 300 and position 150, the offset is (300 - 200) * 150 / 300 = 50. The first row is then
    // 1, the last 250 / 30 = 8, and the band offset 50 - 30 = 20. The 64-bit product keeps a long
    // list from overflowing, and a range of 0 means no offset.
    const long long offset = maximum > 0 ? static_cast<long long>(rows * m_nRowHeight - viewHeight) *
                                               m_pScrollV->GetScrollCurrentPos() / maximum
                                         : 0;
    m_nScrollOffset = offset;
    m_nFirstRow = std::max(0, static_cast<int>(offset / m_nRowHeight));
    // An empty list gives 0 here, not -1, so loops over the range must also check the item count.
    m_nLastRow = std::max(0, std::min(rows - 1, static_cast<int>((offset + viewHeight) / m_nRowHeight)));
    m_nBandOffset = std::max(0, static_cast<int>(offset) - m_nFirstRow * m_nRowHeight);
}

void CComboBoxList::DrawControl(HDC& dc, CRect) {
    const CRect rect = m_rect;
    const int viewHeight = rect.Height();
    const int width = rect.Width() - (m_pScrollV->IsVisible() ? m_nScrollSize : 0);
    if (width <= 0 || viewHeight <= 0) return;
    ScopedLock lock(m_itemsLock);
    ComputeRows(viewHeight);
    // The surface holds whole rows, even those partly out of view: rows 1 to 8 at 30 each need 240
    // for a view of 200.
    const int surfaceHeight = std::max(viewHeight, (m_nLastRow - m_nFirstRow + 1) * m_nRowHeight);
    // When GetUpdate() is nonzero the surface is not redrawn. The earlier picture is copied out
    // again and the row rectangles stay as they were.
    if (!GetUpdate()) {
        UpdateMemDC(dc, width, surfaceHeight);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        ::PatBlt(memory, 0, 0, width, surfaceHeight, WHITENESS);
        MRender::DrawVerticalTransition(memory, dc, CRect(0, m_nBandOffset, width, m_nBandOffset + viewHeight),
                                        CRect(rect.left, rect.top, rect.left + width, rect.bottom), 0, 0);
        Gdiplus::Graphics graphics(memory);
        Gdiplus::FontFamily* family = m_items.empty() ? nullptr : GetFontFamily(m_strFontName);
        std::unique_ptr<Gdiplus::Font> font;
        // Without a font family no font is made; rows still get their highlight but no text.
        if (family)
            font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle,
                                                   Gdiplus::UnitPixel);
        if (!m_items.empty()) {
            graphics.SetTextRenderingHint(m_textHint);
            // StringAlignment has the values 0 to 2, so a larger m_uAlignment leaves the format as
            // it was.
            if (m_uAlignment <= 2) m_pFormat->SetAlignment(static_cast<Gdiplus::StringAlignment>(m_uAlignment));
        }
        Gdiplus::SolidBrush text{Gdiplus::Color(kRowText)};
        for (int i = m_nFirstRow; i <= m_nLastRow && i < static_cast<int>(m_items.size()); ++i) {
            ComboItem* item = m_items[i];
            const int y = (i - m_nFirstRow) * m_nRowHeight;
            // The surface starts at the top of the first visible row, so the band offset is taken
            // off to get the place on screen. With an offset of 20, the first row runs from
            // rect.top - 20 to rect.top + 10.
            item->rect = CRect(rect.left, rect.top + y - m_nBandOffset, rect.right - m_nScrollSize,
                               rect.top + y + m_nRowHeight - m_nBandOffset);
            if (i == m_nPressed || i == m_nHover) {
                MRender::DrawRectange(graphics, 1.0f, static_cast<float>(y + 2), static_cast<float>(width - 2), 29.0f,
                                      Gdiplus::Color(kRowText), Gdiplus::Color(kRowHighlight));
            }
            if (item->text.IsEmpty() || !font) continue;
            // Right-aligned text ends 18 pixels short of the edge: a width of 200 gives a layout
            // of 182.
            const int textWidth = m_uAlignment == 2 ? width - 18 : width;
            const Gdiplus::RectF layout(0.0f, static_cast<Gdiplus::REAL>(y), static_cast<Gdiplus::REAL>(textWidth),
                                        static_cast<Gdiplus::REAL>(m_nRowHeight));
            graphics.DrawString(item->text, item->text.GetLength(), font.get(), layout, m_pFormat, &text);
        }
    }
    // Copies just the view's band out of the taller surface; starting at m_nBandOffset is what
    // scrolls by less than a row.
    if (HDC memory = m_memSurface.Dc())
        ::BitBlt(dc, rect.left, rect.top, width, viewHeight, memory, 0, m_nBandOffset, SRCCOPY);
}

// ---- Mouse ----

BOOL CComboBoxList::OnControlMouseMove(UINT, CPoint pt) {
    if (GetItemCount() == 0) return 0;
    const int previous = m_nHover;
    if (!m_rect.PtInRect(pt)) {
        m_nHover = -1;
    } else {
        ScopedLock lock(m_itemsLock);
        const int rows = static_cast<int>(m_items.size());
        // Still over the same row, so neither a search nor a repaint is needed.
        if (m_nHover >= 0 && m_nHover < rows && ::PtInRect(&m_items[m_nHover]->rect, pt)) return 1;
        m_nHover = -1;
        // Only the visible rows are searched, since the others hold rectangles from an earlier
        // draw or none at all.
        for (int i = std::max(0, m_nFirstRow); i <= m_nLastRow && i < rows; ++i) {
            if (::PtInRect(&m_items[i]->rect, pt)) {
                m_nHover = i;
                break;
            }
        }
    }
    if (m_nHover != previous) RequestRepaint();
    return 1;
}

BOOL CComboBoxList::OnControlLButtonDown(UINT, CPoint) {
    if (GetItemCount() == 0) return 0;
    const int previous = m_nPressed;
    // The row comes from the last hover and not from the point passed in, so a press off the rows
    // stores -1.
    m_nPressed = m_nHover;
    if (m_nPressed != previous) RequestRepaint();
    return 0;
}

BOOL CComboBoxList::OnControlLButtonUp(UINT, CPoint) {
    // wParam carries the row that was pressed, even if the pointer has since moved to another.
    if (m_nPressed != -1) SendMessageW(BMC_CLICK, static_cast<WPARAM>(m_nPressed), kRowChoice);
    return 0;
}

// ---- Keys ----

void CComboBoxList::MarkRow(int row) {
    const int rows = GetItemCount();
    // A row out of range becomes -1, which removes the mark and leaves the scroll position alone.
    if (row < -1 || row >= rows) row = -1;
    const int view = m_rect.Height(), content = rows * m_nRowHeight, maximum = m_pScrollV->GetScrollMaxRange();
    if (row >= 0 && content > view && maximum > 0) {
        // The offset the bar's position stands for (as ComputeRows reads it), moved just
        // far enough to show the whole row.
        const long long shown = static_cast<long long>(content - view) * m_pScrollV->GetScrollCurrentPos() / maximum;
        long long wanted = shown;
        if (row * m_nRowHeight < shown) wanted = row * m_nRowHeight;
        if ((row + 1) * m_nRowHeight > shown + view) wanted = (row + 1) * m_nRowHeight - view;
        if (wanted != shown) {
            // The inverse of ComputeRows, rounded up so that its truncating division does not fall
            // short of the wanted offset. With 10 rows of 30, a view of 200, a range of 300 and
            // position 0, marking row 7 needs 240 - 200 = 40; the position is (40 * 300 + 99) /
            // 100 = 120, which reads back as 100 * 120 / 300 = 40.
            const long long position = (wanted * maximum + content - view - 1) / (content - view);
            m_pScrollV->SetScrollCurrentPos(static_cast<int>(std::clamp<long long>(position, 0, maximum)));
        }
    }
    // Keys and mouse share m_nHover, so a key moves on from the hovered row and a press takes the
    // row a key has marked.
    m_nHover = row;
    RequestRepaint();
}

bool CComboBoxList::MoveMark(UINT key) {
    const int rows = GetItemCount();
    // An empty list still claims the four movement keys, though there is nothing to mark.
    if (rows == 0) return key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END;
    const int marked = m_nHover >= 0 && m_nHover < rows ? m_nHover : -1;
    switch (key) {
    // With no mark, Up starts at the last row and Down at the first; at either end the mark stays
    // put and does not wrap.
    case VK_UP: MarkRow(marked < 0 ? rows - 1 : std::max(0, marked - 1)); return true;
    case VK_DOWN: MarkRow(marked < 0 ? 0 : std::min(rows - 1, marked + 1)); return true;
    case VK_HOME: MarkRow(0); return true;
    case VK_END: MarkRow(rows - 1); return true;
    default: return false;
    }
}

BOOL CComboBoxList::OnControlScroll(int, UINT direction, CPoint) {
    // With all rows in view there is nothing to scroll, and 0 is returned.
    if (GetListHeight() <= m_rect.Height()) return 0;
    if (m_pScrollV->ScrollRow(direction == 1 ? 2 : -2)) RequestRepaint();
    return 1;
}

LRESULT CComboBoxList::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    // The scroll position is read while drawing, so a drag only has to ask for a repaint. Messages
    // are not passed on to MPanel.
    if (ctrlId == 1 && code == BMC_POSITION_DRAG) RequestRepaint();
    return 1;
}

void CComboBoxList::SetTextColor(Gdiplus::Color color) {
    m_colours[0] = color;
    // The list owns its brushes, so the old one is deleted before being replaced; the destructor
    // frees the new one.
    delete m_brushes[0];
    m_brushes[0] = new Gdiplus::SolidBrush(color);
}
