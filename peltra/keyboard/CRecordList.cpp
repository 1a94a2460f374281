/*
 * A scrolling list of recorded rows with three equal columns: a text, a label for the row's kind
 * and a delay that can be edited in place. Changing the rows first closes an open edit, then
 * alters m_items under m_itemsLock, then refits the scroll bar. Drawing derives the first and last
 * visible row and the pixel offset from the bar, and hit testing and the editor's place rely on
 * those same numbers. Clicks and Tab move the selection and open the editor, whose text is stored
 * into its row on closing.
 */
#include "CRecordList.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "ControlFactory.h"
#include "InPlaceEdit.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"
#include "RowEditor.h"

namespace {

MControl* CreateRecordList(const ControlCreateArgs& a) { return new CRecordList(a.parent, a.id, a.rect, a.visible); }

const ControlRegistration kPanelRecordList(MPanel::Factory(), L"CRecordList", &CreateRecordList);

constexpr Gdiplus::ARGB kLitBorder = 0xFFA0A0A0;
// The lit row's frame is drawn 2 px inside the row; the delay editor keeps within it.
constexpr int kEditInset = 3;

// Kinds 2 to 5 can carry a label, kept in slots 0 to 3.
constexpr int kFirstLabelledKind = 2;
constexpr int kLabelledKinds = 4;

// The string alignment of a horizontal (0 left, 1 centre, 2 right) or vertical (0 top,
// 4 centre, 8 bottom) alignment value; any other value centres.
Gdiplus::StringAlignment AlignmentOf(UINT value, UINT nearValue, UINT farValue) {
    if (value == nearValue) return Gdiplus::StringAlignmentNear;
    if (value == farValue) return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentCenter;
}

CString DelayText(int delay) {
    CString text;
    text.Format(L"%d", delay);
    return text;
}

}  // namespace

CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MPanel(parent, id, rect, visible), m_pEdit(std::make_unique<RowEditSession>()) {
    // Lit rows have a brush of their own, which SetTextColor replaces when the colour changes.
    m_pSelectedBrush = new Gdiplus::SolidBrush(m_textColor);
    m_pFormat = new Gdiplus::StringFormat();
    m_pFormat->SetAlignment(Gdiplus::StringAlignmentCenter);
    m_pFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    m_pFormat->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    m_uAlignment = 1;
    m_pScrollV->SetControlVisible(FALSE);
}

CRecordList::~CRecordList() {
    // The editor's window asks for a repaint of a visible owner as it ends.
    m_bVisible = 0;
    m_pEdit->End();
    {
        ScopedLock lock(m_itemsLock);
        for (RecordItem* row : m_items) delete row;
        m_items.clear();
    }
    delete m_pSelectedBrush;
    delete m_pFormat;
}

// ---- Rows ----

int CRecordList::AddString(CString text, int kind, int value, int delay) {
    // The view moves to the end, away from an open edit.
    CloseEditForRowChange(-1);
    // The lock covers just the insertion; ScrollToEnd asks for the item count, which takes the
    // lock itself.
    int index = 0;
    {
        ScopedLock lock(m_itemsLock);
        m_items.push_back(new RecordItem{text, kind, value, delay, RECT{0, 0, 0, 0}});
        index = static_cast<int>(m_items.size()) - 1;
    }
    ScrollToEnd();
    return index;
}

// Adds many rows with one scroll and one repaint instead of one for each. Returns the index of the
// last row, or -1 for an empty batch, which changes nothing.
int CRecordList::AddStrings(const std::vector<RecordItem>& rows) {
    if (rows.empty()) return -1;
    CloseEditForRowChange(-1);
    int last = 0;
    {
        ScopedLock lock(m_itemsLock);
        m_items.reserve(m_items.size() + rows.size());
        for (const RecordItem& row : rows)
            m_items.push_back(new RecordItem{row.text, row.kind, row.value, row.delay, RECT{0, 0, 0, 0}});
        last = static_cast<int>(m_items.size()) - 1;
    }
    ScrollToEnd();
    return last;
}

int CRecordList::InsertString(int index, CString text, int kind, int value, int delay) {
    const int count = GetItemCount();
    // With 3 rows, -1 and 3 append, 0 to 2 insert, and 4 or -2 is refused. An empty list takes
    // whatever index is given and appends. The value returned at the end is the index of the
    // list's last row, not of the new one: inserting at 1 into 3 rows returns 3.
    if (count > 0 && index != -1 && (index < 0 || index > count)) return -1;
    // Stored into the edited row before the rows below it move down.
    CloseEditForRowChange(-1);
    // The offset must be read before the row goes in, because the bar's position means another
    // offset once the range has grown.
    const long long offset = row_list::ViewOffset(*m_pScrollV, count, m_nItemHeight, m_rect.Height());
    int last = 0;
    bool appended = false;
    {
        ScopedLock lock(m_itemsLock);
        auto* row = new RecordItem{text, kind, value, delay, RECT{0, 0, 0, 0}};
        // The size is checked anew under the lock, as it was released since the count was taken.
        appended = m_items.empty() || index == -1 || index >= static_cast<int>(m_items.size());
        if (appended)
            m_items.push_back(row);
        else
            m_items.insert(m_items.begin() + index, row);
        last = static_cast<int>(m_items.size()) - 1;
    }
    if (appended) {
        ScrollToEnd();
    } else {
        // A row put between others leaves the view where it stands: the caller shows the
        // rows it wants to see (ShowRows).
        UpdateScrollBar();
        ScrollToOffset(offset);
        RequestRepaint();
    }
    return last;
}

bool CRecordList::UpdateDelayTime(int delay) {
    {
        ScopedLock lock(m_itemsLock);
        // The delay goes to the newest row; without rows there is nothing to set.
        if (m_items.empty()) return false;
        m_items.back()->delay = delay;
    }
    RequestRepaint();
    return true;
}

int CRecordList::GetItemCount() {
    ScopedLock lock(m_itemsLock);
    return static_cast<int>(m_items.size());
}

int CRecordList::SetCurSel(int row) {
    // -1 is allowed and clears the selection. Selecting the current row again succeeds without a
    // repaint, and no message is sent from here.
    if (row < -1 || row > GetItemCount() - 1) return 0;
    if (row == m_nSelected) return 1;
    m_nSelected = row;
    RequestRepaint();
    return 1;
}

int CRecordList::GetCurSel() { return m_nSelected; }

void CRecordList::SetItemWidth(int width) { m_nItemWidth = width; }
void CRecordList::SetItemHeight(int height) { m_nItemHeight = height; }

int CRecordList::DeleteItem(int row) {
    if (row < 0 || row >= GetItemCount()) return 0;
    // The row number is passed on so that an edit open on this very row is dropped instead of
    // stored.
    CloseEditForRowChange(row);
    {
        ScopedLock lock(m_itemsLock);
        // Closing the edit ran without the lock, so the row is checked once more.
        if (!IsRow(row)) return 0;
        // Rows below move up by one, so the old numbers could name the wrong row.
        m_nHover = m_nSelected = -1;
        delete m_items[row];
        m_items.erase(m_items.begin() + row);
    }
    UpdateScrollBar();
    RequestRepaint();
    return 1;
}

int CRecordList::DeleteAllItems() {
    CloseEditForRowChange(RowEditSession::kAllRows);
    {
        ScopedLock lock(m_itemsLock);
        for (RecordItem* row : m_items) delete row;
        m_items.clear();
        m_nHover = m_nSelected = -1;
        // With -1 here, mouse moves are ignored until the next drawing has laid out the view.
        m_nFirstVisible = m_nLastVisible = -1;
    }
    UpdateScrollBar();
    RequestRepaint();
    return 1;
}

void CRecordList::SwapItem(int first, int second) {
    const int count = GetItemCount();
    if (first == second || first < 0 || second < 0 || first >= count || second >= count) return;
    // Stored into the edited row while its number still names it.
    CloseEditForRowChange(-1);
    ScopedLock lock(m_itemsLock);
    // Just the pointers change places: the selection stays on its row number, and no repaint is
    // requested here.
    if (IsRow(first) && IsRow(second)) std::swap(m_items[first], m_items[second]);
}

int CRecordList::SetImageList(MImageList* images) {
    // The pointer is kept without ownership; the destructor does not delete it.
    m_pImageList = images;
    return 1;
}

void CRecordList::SetKindLabel(int kind, CString label) {
    if (kind < kFirstLabelledKind || kind >= kFirstLabelledKind + kLabelledKinds) return;
    m_kindLabels[kind - kFirstLabelledKind] = label;
    RequestRepaint();
}

// The vector is a copy, but the pointers in it are the list's own rows. The list keeps ownership,
// and a pointer is good only until its row is deleted.
std::vector<RecordItem*> CRecordList::GetRecordItems() {
    ScopedLock lock(m_itemsLock);
    return m_items;
}

void CRecordList::CloseEditForRowChange(int deletedRow) {
    // An edit whose row is being deleted is thrown away; one on a surviving row is stored. Callers
    // run this before taking m_itemsLock, since storing takes that lock itself, and before row
    // numbers change, since the edit knows its row by number.
    if (m_pEdit->IsLostWith(deletedRow)) {
        m_pEdit->Drop();
        m_bFocused = 0;
    } else if (m_pEdit->IsOpen()) {
        HideEdit(1);
    }
}

// ---- Layout ----

void CRecordList::UpdateScrollBar() { FitBar(m_pScrollV, GetItemCount() * m_nItemHeight, m_rect.Height()); }

void CRecordList::ScrollToEnd() {
    // The bar must know the new total height first, or the end it moves to would be the old one.
    UpdateScrollBar();
    m_pScrollV->SetScrollFinalPos();
    // The thumb follows the position to the end.
    m_pScrollV->SetRange();
    RequestRepaint();
}

void CRecordList::ShowRows(int first, int last) {
    const int rows = GetItemCount();
    if (first < 0 || last < first || last >= rows) return;
    UpdateScrollBar();
    const int pitch = m_nItemHeight;
    const int height = m_rect.Height();
    const long long offset = row_list::ViewOffset(*m_pScrollV, rows, pitch, height);
    long long wanted = offset;
    const long long top = static_cast<long long>(first) * pitch;
    const long long bottom = static_cast<long long>(last + 1) * pitch;
    // Moves the view as little as possible. With 30 px rows, a 100 px view at offset 0 and row 5
    // wanted, the bottom is 180, so the offset becomes 80.
    if (bottom > wanted + height) wanted = bottom - height;
    // Tested second so that the first row wins when the group is taller than the view.
    if (top < wanted) wanted = top;
    if (wanted == offset) return;
    // The view moves away from an open edit, as a move of the bar does.
    if (m_pEdit->IsOpen()) HideEdit(1);
    ScrollToOffset(wanted);
    RequestRepaint();
}

void CRecordList::ScrollToOffset(long long offset) {
    const long long overflow = static_cast<long long>(GetItemCount()) * m_nItemHeight - m_rect.Height();
    const int range = m_pScrollV->GetScrollMaxRange();
    // If all rows fit there is nothing to scroll, and the division below would have no valid
    // divisor.
    if (overflow <= 0 || range <= 0) return;
    offset = std::clamp(offset, 0LL, overflow);
    // The view offset is the position x overflow / range rounded down; the range (all the
    // rows' height) is larger than the overflow, so the position rounded up gives it back.
    m_pScrollV->SetScrollCurrentPos(static_cast<int>((offset * range + overflow - 1) / overflow));
}

CRect CRecordList::GetItemRect(int row) {
    // A row scrolled out of view still gets a rectangle, lying outside the list; an invalid number
    // gets an empty one.
    if (!IsRow(row)) return CRect();
    return RowInWindow(row);
}

void CRecordList::SetTextColor(Gdiplus::Color color) {
    MControlFont::SetTextColor(color);
    delete m_pSelectedBrush;
    m_pSelectedBrush = new Gdiplus::SolidBrush(color);
    RequestRepaint();
}

void CRecordList::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
    // Another height changes how much of the rows overflows, so the bar is fitted again.
    UpdateScrollBar();
}

// The caller must hold m_itemsLock. With 30 px rows, offset 80, a 100 px view and 10 rows, the
// first is 2, the last is 180 / 30 = 6 and the remaining offset is 80 - 60 = 20. An empty list
// gives 0 for both rows, so users of these numbers still have to check that the row exists.
void CRecordList::PlaceViewLocked() {
    const int rows = static_cast<int>(m_items.size());
    const int pitch = m_nItemHeight;
    const int height = m_rect.Height();
    if (pitch <= 0) return;
    const int offset = row_list::ViewOffset(*m_pScrollV, rows, pitch, height);
    m_nFirstVisible = std::max(0, offset / pitch);
    m_nLastVisible = std::max(0, std::min(rows - 1, (height + offset) / pitch));
    m_nScrollOffset = std::max(0, offset - m_nFirstVisible * pitch);
}

CRect CRecordList::RowInWindow(int row) const {
    // Uses the view numbers of the last layout. With the list's top at 50, first row 2 and offset
    // 20, row 3 starts at 50 + 30 - 20 = 60.
    const int top = m_rect.top + (row - m_nFirstVisible) * m_nItemHeight - static_cast<int>(m_nScrollOffset);
    return CRect(m_rect.left, top, m_rect.right - m_nScrollSize, top + m_nItemHeight);
}

// ---- Drawing ----

void CRecordList::DrawControl(HDC& dc, CRect) {
    const int width = m_rect.Width() - m_nScrollSize;
    const int height = m_rect.Height();
    const int pitch = m_nItemHeight;
    if (width <= 0 || height <= 0 || pitch <= 0) return;
    if (!GetUpdate()) {
        // One lock spans layout and drawing, so the rows cannot change between the two.
        ScopedLock lock(m_itemsLock);
        const int rows = static_cast<int>(m_items.size());
        PlaceViewLocked();
        const int band = static_cast<int>(m_nScrollOffset);
        // The picture holds whole rows, also those half visible: rows 2 to 6 at 30 px need 150 px,
        // of which the final copy takes 100 starting at the scroll offset. A short list still
        // fills the view's height.
        const int pictureHeight = std::max(height, (m_nLastVisible - m_nFirstVisible + 1) * pitch);
        UpdateMemDC(dc, width, pictureHeight);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        // No background of its own: the window's pixels under the list, where the
        // picture is copied back from.
        ::PatBlt(memory, 0, 0, width, pictureHeight, WHITENESS);
        MRender::DrawVerticalTransition(memory, dc, CRect(0, band, width, band + height),
                                        CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom), 0, 0);
        Gdiplus::Graphics graphics(memory);
        Gdiplus::FontFamily* family = rows > 0 ? GetFontFamily(m_strFontName) : nullptr;
        if (family) {
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            m_pFormat->SetAlignment(AlignmentOf(m_uAlignment, 0, 2));
            m_pFormat->SetLineAlignment(AlignmentOf(m_uVAlignment, 0, 8));
            const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
            for (int i = m_nFirstVisible; i <= m_nLastVisible && i < rows; ++i) {
                const int y = (i - m_nFirstVisible) * pitch;
                // Relative to the picture, not the window; RowInWindow gives the place in the
                // window.
                m_items[i]->rect = RECT{0, y, width, y + pitch};
                const bool lit = i == m_nSelected || i == m_nHover;
                if (lit) {
                    MRender::DrawRectange(graphics, 2.0f, static_cast<float>(y + 2), static_cast<float>(width - 3),
                                          static_cast<float>(pitch - 3), Gdiplus::Color(kLitBorder),
                                          Manager::m_right_bkcolor);
                }
                DrawRowTexts(graphics, *m_items[i], y, font, lit ? m_pSelectedBrush : m_pTextBrush);
            }
        }
    }
    // Done on every paint, also when the cached picture was kept. The scroll bar's strip on the
    // right is left out of the width.
    if (HDC memory = m_memSurface.Dc())
        ::BitBlt(dc, m_rect.left, m_rect.top, width, height, memory, 0, static_cast<int>(m_nScrollOffset), SRCCOPY);
}

void CRecordList::ReleaseSpareDrawingCaches() {
    m_memSurface.Reset();
    // With the surface gone, the picture must count as outdated, or the next drawing would have
    // nothing to copy.
    m_bUpdate = 0;
}

void CRecordList::DrawRowTexts(Gdiplus::Graphics& graphics, const RecordItem& row, int y, const Gdiplus::Font& font,
                               const Gdiplus::Brush* brush) {
    // At a column width of 100, column 2 covers 200 to 300. GetTextRect and the click test place
    // the delay column by the same rule, so the three have to change together.
    const auto column = [&](int index) {
        return Gdiplus::RectF(static_cast<Gdiplus::REAL>(index * m_nItemWidth), static_cast<Gdiplus::REAL>(y),
                              static_cast<Gdiplus::REAL>(m_nItemWidth), static_cast<Gdiplus::REAL>(m_nItemHeight));
    };
    if (!row.text.IsEmpty()) graphics.DrawString(row.text, row.text.GetLength(), &font, column(0), m_pFormat, brush);
    // A kind outside the labelled range leaves its column empty; the check also keeps the index
    // within m_kindLabels.
    const CString kind = row.kind >= kFirstLabelledKind && row.kind < kFirstLabelledKind + kLabelledKinds
                             ? m_kindLabels[row.kind - kFirstLabelledKind]
                             : CString();
    if (!kind.IsEmpty()) graphics.DrawString(kind, kind.GetLength(), &font, column(1), m_pFormat, brush);
    const CString delay = DelayText(row.delay);
    graphics.DrawString(delay, delay.GetLength(), &font, column(2), m_pFormat, brush);
}

// ---- Delay editor ----

void CRecordList::GetTextRect(CRect& rect) {
    rect.SetRectEmpty();
    // Without an open edit, or before the first layout, the rectangle stays empty.
    if (!m_pEdit->IsOpen() || m_nFirstVisible < 0) return;
    const CRect row = RowInWindow(m_pEdit->Row());
    const int left = m_rect.left + 2 * m_nItemWidth;
    // On the line the row draws its delay on, at its size.
    rect = CRect(left, row.top, left + m_nItemWidth, row.bottom);
    in_place_edit::PlaceOnRowLine(rect, *this, row.top, m_nItemHeight);
    // Inside the row's lit frame and inside the list: a delay column wider than what is
    // left of the row, or a row half scrolled out, does not carry the editor over the
    // scroll bar or past the list's edge.
    CRect inside = row;
    inside.DeflateRect(kEditInset, kEditInset);
    CRect shown = m_rect;
    shown.right -= m_nScrollSize;
    // A row scrolled out of the list altogether leaves an empty rectangle.
    rect &= inside;
    rect &= shown;
}

void CRecordList::ShowEdit() {
    // A click needs the pointer on a row. Tab goes to OpenSelectedDelay directly, since the
    // pointer may then be elsewhere.
    if (!m_bEnabled || m_nSelected < 0 || m_nHover < 0) return;
    OpenSelectedDelay();
}

void CRecordList::OpenSelectedDelay() {
    // Moving to another row first stores what was typed on the one open.
    if (m_pEdit->IsOpen() && m_pEdit->Row() != m_nSelected) HideEdit(1);
    CString text;
    {
        ScopedLock lock(m_itemsLock);
        if (!IsRow(m_nSelected)) return;
        text = DelayText(m_items[m_nSelected]->delay);
    }
    // The session has to know its row before GetTextRect is asked, which takes the row from it.
    m_pEdit->Begin(m_nSelected);
    CRect place;
    GetTextRect(place);
    // The digits in the colours of the lit row they replace.
    const COLORREF ink = m_textColor.ToCOLORREF(), fill = Manager::m_right_bkcolor.ToCOLORREF();
    m_pEdit->Show(this, place, text, [this, ink, fill](CEditWindow& editor) {
        editor.SetTextColor(ink);
        editor.SetBackColor(fill);
        editor.SetNumberOnly(TRUE);
        editor.SetLimitText(kDelayDigits);
        editor.SetTabHandler([this](bool backward) { EditNextDelay(backward); });
    });
    m_bFocused = 1;
}

void CRecordList::EditNextDelay(bool backward) {
    // Read before HideEdit, because closing ends the session that holds the number.
    const int row = m_pEdit->Row();
    // What was typed is kept (and reported) as a click elsewhere keeps it.
    HideEdit(1);
    const int rows = GetItemCount();
    if (!m_bEnabled || row < 0 || rows < 2) return;
    // Wraps round at both ends: of 5 rows, Tab on row 4 gives 5 % 5 = 0, and going backward from
    // row 0 gives (0 + 4) % 5 = 4.
    const int next = (row + (backward ? rows - 1 : 1)) % rows;
    m_nSelected = next;
    ShowRows(next, next);
    {
        // The editor goes over the row where the view now shows it.
        ScopedLock lock(m_itemsLock);
        // The visible rows are otherwise worked out while drawing, which has not happened yet
        // after the scroll.
        PlaceViewLocked();
    }
    OpenSelectedDelay();
    // The same message as a mouse press, so the receiver learns of the new selection in the same
    // way.
    SendMessageW(BMC_LBUTTON_DOWN, static_cast<WPARAM>(next), 0);
    RequestRepaint();
}

void CRecordList::HideEdit(int force) {
    // Without force, an edit on the row that is still selected stays open; with force it closes
    // whatever the selection.
    if (m_pEdit->Row() == m_nSelected && !force) return;
    m_bFocused = 0;
    m_pEdit->Close(*this, [this](int row, const CString& typed) {
        // The editor takes digits only; an emptied one stores the default delay.
        const int delay = typed.IsEmpty() ? kEmptyDelay : static_cast<int>(std::wcstol(typed, nullptr, 10));
        ScopedLock lock(m_itemsLock);
        // The result tells whether a delay changed: a row that no longer exists or an equal value
        // gives false.
        if (!IsRow(row) || m_items[row]->delay == delay) return false;
        m_items[row]->delay = delay;
        return true;
    });
}

// ---- Mouse and focus ----

BOOL CRecordList::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled || GetItemCount() == 0 || m_nFirstVisible < 0 || m_nLastVisible < 0) return 0;
    const int previous = m_nHover;
    if (!m_rect.PtInRect(pt)) {
        m_nHover = -1;
    } else {
        ScopedLock lock(m_itemsLock);
        // While the pointer stays on the hovered row, the search through the visible rows is
        // skipped.
        if (IsRow(m_nHover) && RowInWindow(m_nHover).PtInRect(pt)) return 1;
        m_nHover = -1;
        for (int i = m_nFirstVisible; i <= m_nLastVisible && IsRow(i) && m_nHover < 0; ++i) {
            if (RowInWindow(i).PtInRect(pt)) m_nHover = i;
        }
    }
    if (m_nHover != previous) RequestRepaint();
    return 0;
}

BOOL CRecordList::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 1;
    if (!m_rect.PtInRect(pt)) return 1;
    const int previous = m_nSelected;
    // Set before ShowEdit and HideEdit, as both compare with the selection. A press below the last
    // row has hover -1 and so clears it.
    m_nSelected = m_nHover;
    const int delayLeft = m_rect.left + 2 * m_nItemWidth;
    // With the list's left at 10 and columns of 100, the delay column takes x from 210 to 309.
    if (m_nHover >= 0 && pt.x >= delayLeft && pt.x < delayLeft + m_nItemWidth)
        ShowEdit();
    else
        HideEdit(0);
    // Sent for a press on empty space too, then with -1 as the row.
    SendMessageW(BMC_LBUTTON_DOWN, static_cast<WPARAM>(m_nSelected), 0);
    if (m_nSelected != previous) RequestRepaint();
    return 1;
}

BOOL CRecordList::OnControlLButtonUp(UINT, CPoint) { return 0; }
BOOL CRecordList::OnControlLButtonDblClk(UINT, CPoint) { return 0; }

BOOL CRecordList::OnControlRButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int previous = m_nSelected;
    m_nSelected = m_nHover;
    // A right click also selects, but the message goes out only for a row under the pointer.
    if (m_rect.PtInRect(pt) && m_nHover >= 0) SendMessageW(BMC_RBUTTON_UP, static_cast<WPARAM>(m_nHover), 0);
    if (m_nSelected != previous) RequestRepaint();
    return 1;
}

BOOL CRecordList::OnControlScroll(int, UINT direction, CPoint) {
    // When all rows fit, the wheel is reported as not handled.
    if (GetItemCount() * m_nItemHeight <= m_rect.Height()) return 0;
    if (row_list::WheelNotch(*m_pScrollV, direction)) {
        // The rows move away under the editor, so what was typed is stored first.
        HideEdit(1);
        RequestRepaint();
    }
    return 1;
}

BOOL CRecordList::SetControlFocus(BOOL focus) {
    if (!m_bEnabled) return 0;
    if (focus) return 1;
    // Losing the focus stores the edit, just as a click elsewhere does.
    HideEdit(1);
    RequestRepaint();
    return 1;
}

LRESULT CRecordList::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // A dragged bar changes the view without going through this class's scroll methods, so the
    // repaint is requested here.
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}
