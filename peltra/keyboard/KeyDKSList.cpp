/*
 * Shows a scrolling list of key rows, each with one to four key caps plus an edit and a delete
 * mark, and sends a message when a row or mark is clicked. Drawing drives the rest: DrawControl
 * works out from the scroll bar which rows are in view, paints them into a memory surface and
 * stores their rectangles. The pointer handlers test against those rectangles, so they do nothing
 * until a drawing has followed the last removal. Hover, selection and drawn range are indices into
 * m_items, and m_itemsLock guards them together with the rows. Repaint requests and messages go
 * out after the lock is released.
 */
#include "KeyDKSList.h"

#include <algorithm>
#include <memory>

#include "AdvKeyListDrawing.h"
#include "ControlFactory.h"
#include "MScroll.h"
#include "PaintManager.h"

using namespace adv_key_list;

namespace {

MControl* CreateEntryList(const ControlCreateArgs& a) { return new KeyDKSList(a.parent, a.id, a.rect, a.visible, a.enabled); }

// The same name is registered with both factories, so the list can be created inside a panel or
// directly in a window.
const ControlRegistration kPanelEntryList(MPanel::Factory(), L"KeyDKSList", &CreateEntryList);
const ControlRegistration kWindowEntryList(ControlFactory::Window(), L"KeyDKSList", &CreateEntryList);

constexpr Gdiplus::ARGB kLine = 0xFF1F2C37;
constexpr Gdiplus::ARGB kRowLit = 0xFF19F0EA;
constexpr Gdiplus::ARGB kKeyFill = 0xFF0F171C;

// A row owns its image, so both go together; erasing the pointer from m_items alone would leak
// them.
void DeleteRow(DKSRowInfo* row) {
    delete row->image;
    delete row;
}

}  // namespace

KeyDKSList::KeyDKSList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MPanel(parent, id, rect, visible) {
    m_bEnabled = enabled;
}

KeyDKSList::~KeyDKSList() {
    delete m_pIconImage;
    delete m_pEditDelImage;
    ScopedLock lock(m_itemsLock);
    for (DKSRowInfo* row : m_items) DeleteRow(row);
    m_items.clear();
}

BOOL KeyDKSList::IsDragDrop() { return m_bDragDrop; }

void KeyDKSList::SetIconFile(CString file) {
    LoadStrip(file, 1, m_pIconImage, m_nIconWidth, m_nIconHeight);
}

void KeyDKSList::SetEditDelIconFile(CString file) {
    // The strip holds two cells side by side: DrawControl takes cell 0 for the edit mark and cell
    // 1 for the delete mark.
    LoadStrip(file, 2, m_pEditDelImage, m_nEditDelWidth, m_nEditDelHeight);
}

void KeyDKSList::AddItem(CString key1, CString key2, CString key3, CString key4, int id) {
    auto* row = new DKSRowInfo;
    row->keyNames[0] = key1;
    row->keyNames[1] = key2;
    row->keyNames[2] = key3;
    row->keyNames[3] = key4;
    row->id = id;
    {
        ScopedLock lock(m_itemsLock);
        m_items.push_back(row);
        UpdateScrollBar();
    }
    RequestRepaint();
}

// Returns the selected row's id, or 0 when nothing valid is selected, which a caller cannot tell
// from a row whose id is 0.
int KeyDKSList::GetMacroValue() {
    ScopedLock lock(m_itemsLock);
    if (m_nSelect < 0 || m_nSelect >= static_cast<int>(m_items.size())) return 0;
    return m_items[m_nSelect]->id;
}

// Without a valid selection both outputs keep the values they came in with, so the caller must
// initialise them.
void KeyDKSList::GetMacroValue(int& id, CString& text) {
    ScopedLock lock(m_itemsLock);
    if (m_nSelect < 0 || m_nSelect >= static_cast<int>(m_items.size())) return;
    id = m_items[m_nSelect]->id;
    JoinKeyNames(m_nCtrlType, m_items[m_nSelect]->keyNames, text);
}

void KeyDKSList::DeleteItem(int index) {
    {
        ScopedLock lock(m_itemsLock);
        if (index < 0 || index >= static_cast<int>(m_items.size())) return;
        // Erasing shifts the later rows down by one, so a kept hover or selection index could name
        // a different row.
        m_nHover = m_nSelect = -1;
        DeleteRow(m_items[index]);
        m_items.erase(m_items.begin() + index);
        // A drawn range of -1 makes PointerReady false until DrawControl has placed the remaining
        // rows again.
        m_nFirstDrawn = m_nLastDrawn = -1;
        UpdateScrollBar();
    }
    RequestRepaint();
}

void KeyDKSList::DeleteAllItems() {
    {
        ScopedLock lock(m_itemsLock);
        for (DKSRowInfo* row : m_items) DeleteRow(row);
        m_items.clear();
        m_nHover = -1;
        // The selection becomes -2 here and -1 in DeleteItem; the checks in this class treat both
        // as no selection.
        m_nSelect = -2;
        m_nFirstDrawn = m_nLastDrawn = -1;
        UpdateScrollBar();
    }
    RequestRepaint();
}

void KeyDKSList::FitListBar(int contentHeight) {
    const BOOL wasShown = m_pScrollV->IsVisible();
    FitBar(m_pScrollV, contentHeight, m_rect.Height());
    // A bar that has just appeared starts at the top instead of at a position left from its
    // earlier use.
    if (!wasShown && m_pScrollV->IsVisible()) m_pScrollV->SetScrollCurrentPos(0);
}

// Callers hold m_itemsLock, since the content height depends on the rows.
void KeyDKSList::UpdateScrollBar() { FitListBar(ContentHeight()); }

void KeyDKSList::SetControlRect(CRect rect) {
    m_rect = rect;
    PlaceScrollBars(rect);
    ScopedLock lock(m_itemsLock);
    UpdateScrollBar();
}

// Turns the bar position into the first and last row to draw and the pixels of the first row
// hidden above the view. With 10 rows at a pitch of 60, a view of 200, range 100 and position 50,
// the offset is 50 * 400 / 100 = 200, giving first row 3, last row 400 / 60 = 6 and a row offset
// of 20. The product is taken in 64 bits so that it cannot overflow. The caller holds m_itemsLock,
// and the pitch must not be 0.
void KeyDKSList::ComputeVisibleRows(int viewHeight) {
    const int rows = static_cast<int>(m_items.size());
    const int pitch = RowPitch();
    const int content = rows * pitch;
    const int range = m_pScrollV->GetScrollMaxRange();
    const long long offset =
        range >= 1 ? static_cast<long long>(m_pScrollV->GetScrollCurrentPos()) * (content - viewHeight) / range : 0;
    m_nFirstDrawn = std::max(0, static_cast<int>(offset / pitch));
    m_nLastDrawn = std::clamp(static_cast<int>((viewHeight + offset) / pitch), 0, std::max(0, rows - 1));
    m_nRowOffset = std::max(0, static_cast<int>(offset) - pitch * m_nFirstDrawn);
}

void KeyDKSList::DrawControl(HDC& dc, CRect) {
    const int width = m_rect.Width() - (m_pScrollV->IsVisible() ? m_nScrollSize : 0);
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0) return;
    // The rows are painted again only while GetUpdate() is false; otherwise the surface from an
    // earlier drawing is copied out as it is.
    if (!GetUpdate()) {
        ScopedLock lock(m_itemsLock);
        ComputeVisibleRows(height);
        const int pitch = RowPitch();
        // Whole rows are painted, so the surface can be taller than the view; the copy at the end
        // picks out the visible part.
        const int surfaceHeight = std::max(height, (m_nLastDrawn - m_nFirstDrawn + 1) * pitch);
        UpdateMemDC(dc, width, surfaceHeight);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        ::PatBlt(memory, 0, 0, width, surfaceHeight, WHITENESS);
        // The first rectangle starts at m_nRowOffset because the final copy reads from that
        // height, which keeps the backdrop fixed while the rows scroll.
        MRender::DrawVerticalTransition(memory, dc, CRect(0, m_nRowOffset, width, m_nRowOffset + height),
                                        CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom), 0, 0);
        if (m_items.empty()) {
            m_nFirstDrawn = m_nLastDrawn = -1;
        } else {
            Gdiplus::Graphics graphics(memory);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            std::unique_ptr<Gdiplus::Font> font;
            if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName))
                font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth),
                                                       Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
            Gdiplus::StringFormat format;
            CentreFormat(format);
            Gdiplus::SolidBrush ink(m_textColor);
            Gdiplus::Pen line(Gdiplus::Color(kLine), 1.0f);

            // Both marks are kept relative to a row's top and centred in 50-pixel slots. With a
            // width of 400 and marks 20 wide, delete spans 360 to 380 and edit, 55 pixels to the
            // left, 305 to 325.
            m_rcDelete = RECT{(50 - m_nEditDelWidth) / 2 + width - 55, (m_nRowHeight - m_nEditDelHeight) / 2, 0, 0};
            m_rcDelete.right = m_rcDelete.left + m_nEditDelWidth;
            m_rcDelete.bottom = m_rcDelete.top + m_nEditDelHeight;
            m_rcEdit = m_rcDelete;
            OffsetRect(&m_rcEdit, -55, 0);

            const int keys = m_nCtrlType == 1 ? 4 : m_nCtrlType == 3 ? 2 : 1;
            const float right = static_cast<float>(width);
            int y = 0;
            for (int i = m_nFirstDrawn; i <= m_nLastDrawn; ++i) {
                DKSRowInfo& row = *m_items[i];
                const float fy = static_cast<float>(y);
                const bool lit = i == m_nSelect || i == m_nHover;
                OutlineRoundRect(graphics, 10.0f, fy, right - 12.0f, 50.0f, 6.0f, Gdiplus::Color(lit ? kRowLit : kLine), 2.0f);
                graphics.DrawLine(&line, right - 110.0f, fy + 5.0f, right - 110.0f, fy + 45.0f);
                graphics.DrawLine(&line, right - 60.0f, fy + 5.0f, right - 60.0f, fy + 45.0f);
                DrawCell(graphics, m_pEditDelImage, 0, m_nEditDelWidth, m_nEditDelHeight, m_rcEdit.left, m_rcEdit.top + y);
                DrawCell(graphics, m_pEditDelImage, 1, m_nEditDelWidth, m_nEditDelHeight, m_rcDelete.left,
                         m_rcDelete.top + y);
                // The rectangle is in surface coordinates, with the first drawn row at 0. Rows
                // outside the drawn range keep old rectangles, so hit tests must stay within that
                // range.
                row.rect = RECT{10, y, width + 10, y + m_nRowHeight};
                if (m_pIconImage)
                    DrawCell(graphics, m_pIconImage, 0, m_nIconWidth, m_nIconHeight, 10 + (50 - m_nIconWidth) / 2,
                             y + (50 - m_nIconHeight) / 2);
                for (int k = 0; k < keys; ++k) {
                    const float x = 60.0f + 50.0f * k;
                    MRender::DrawRoundRectange(graphics, x, fy + 5.0f, 40.0f, 40.0f, 6.0f, Gdiplus::Color(kLine), 1.0f,
                                               Gdiplus::Color(kKeyFill));
                    if (font && !row.keyNames[k].IsEmpty())
                        graphics.DrawString(row.keyNames[k], row.keyNames[k].GetLength(), font.get(),
                                            Gdiplus::RectF(x, fy + 5.0f, 40.0f, 40.0f), &format, &ink);
                }
                y += pitch;
            }
        }
    }
    if (HDC memory = m_memSurface.Dc())
        ::BitBlt(dc, m_rect.left, m_rect.top, width, height, memory, 0, m_nRowOffset, SRCCOPY);
}

LRESULT KeyDKSList::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}

// The caller holds m_itemsLock. An empty list or a negative drawn range means there are no usable
// row rectangles.
bool KeyDKSList::PointerReady() const {
    return m_bEnabled && !m_items.empty() && m_nFirstDrawn >= 0 && m_nLastDrawn >= 0;
}

// Converts surface coordinates to those of the pointer; the index must be a row of the last
// drawing.
CRect KeyDKSList::RowOnScreen(int index) const {
    CRect row(m_items[index]->rect);
    row.OffsetRect(m_rect.left, m_rect.top - m_nRowOffset);
    return row;
}

HBITMAP KeyDKSList::GetControlDropBitmap() {
    CRect part;
    {
        ScopedLock lock(m_itemsLock);
        if (!m_bEnabled || m_nHover < 0 || m_nHover >= static_cast<int>(m_items.size()) || !m_pManager) return nullptr;
        part = CRect(m_items[m_nHover]->rect);
        // The part stays relative to the control, so m_rect's origin is not added as it is in
        // RowOnScreen.
        part.OffsetRect(0, -m_nRowOffset);
    }
    part.left -= 1;
    part.top -= 1;
    part.right += 2;
    part.bottom += 2;
    return m_pManager->GetDropBitmap(this, part, 0);
}

BOOL KeyDKSList::OnControlMouseMove(UINT, CPoint pt) {
    bool repaint = false;
    BOOL handled = 0;
    {
        ScopedLock lock(m_itemsLock);
        if (!PointerReady()) return 0;
        const int before = m_nHover;
        const bool inside = m_rect.PtInRect(pt) != 0;
        // Still on the same row, so the search is skipped. Only this path sets the pointer cursor:
        // the move that first finds a row just records it, and the next one over that row changes
        // the cursor.
        if (inside && m_nHover >= m_nFirstDrawn && m_nHover <= m_nLastDrawn && RowOnScreen(m_nHover).PtInRect(pt)) {
            SetPointerCursor(true);
            return 1;
        }
        m_nHover = -1;
        if (before >= 0) SetPointerCursor(false);
        if (inside) {
            for (int i = m_nFirstDrawn; i <= m_nLastDrawn; ++i) {
                if (RowOnScreen(i).PtInRect(pt)) {
                    m_nHover = i;
                    break;
                }
            }
        }
        repaint = m_nHover != before;
    }
    if (repaint) RequestRepaint();
    return handled;
}

BOOL KeyDKSList::OnControlLButtonDown(UINT, CPoint) {
    {
        ScopedLock lock(m_itemsLock);
        if (!PointerReady()) return 0;
        // The row comes from the last mouse move, not from the click point; pressing where no row
        // is hovered clears the selection.
        m_nSelect = m_nHover;
    }
    RequestRepaint();
    return 0;
}

BOOL KeyDKSList::OnControlLButtonUp(UINT, CPoint pt) {
    UINT code = 0;
    {
        ScopedLock lock(m_itemsLock);
        if (!PointerReady() || !m_rect.PtInRect(pt) || m_nHover < 0 || m_nHover >= static_cast<int>(m_items.size()))
            return 0;
        // Selected before the message is sent, so a handler can ask GetMacroValue which row it
        // concerns.
        m_nSelect = m_nHover;
        const CRect row = RowOnScreen(m_nHover);
        CRect remove(m_rcDelete), edit(m_rcEdit);
        // The marks are measured from the control's left edge while the row starts 10 pixels in,
        // so only the top is taken from the row.
        remove.OffsetRect(m_rect.left, row.top);
        edit.OffsetRect(m_rect.left, row.top);
        code = remove.PtInRect(pt) ? BMC_ITEM_DELETE : edit.PtInRect(pt) ? BMC_ITEM_EDIT : BMC_CLICK;
    }
    RequestRepaint();
    SendMessageW(code, 0, 0);
    return 0;
}

BOOL KeyDKSList::OnControlScroll(int, UINT direction, CPoint) {
    int content = 0;
    {
        ScopedLock lock(m_itemsLock);
        content = ContentHeight();
    }
    if (content <= m_rect.Height()) return 0;
    if (WheelScroll(m_pScrollV, direction)) RequestRepaint();
    // Once the rows overflow the view the wheel counts as handled, even if WheelScroll returned
    // false.
    return 1;
}
