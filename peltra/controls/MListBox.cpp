/*
 * Keeps a list of owned rows and draws the visible ones into a memory picture, with an icon, a
 * hover or selection band and an optional rename editor on top. DrawControl turns the scroll
 * position into a first row, a last row and a pixel offset, and DrawRow records where each row
 * landed. The mouse handlers test against those recorded places, so they depend on a drawing pass
 * having run. Selection, hover and the edited row are plain indexes, with -1 for none. Clicks
 * select through the hover index and report to the parent by message.
 */
#include "MListBox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "CEditWindow.h"
#include "ControlFactory.h"
#include "InPlaceEdit.h"
#include "MImageList.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"
#include "PaintManager.h"
#include "TextLines.h"

namespace {

MControl* CreateListBox(const ControlCreateArgs& a) { return new MListBox(a.parent, a.id, a.rect, a.visible); }

const ControlRegistration kWindowListBox(ControlFactory::Window(), L"MListBox", &CreateListBox);
const ControlRegistration kPanelListBox(MPanel::Factory(), L"MListBox", &CreateListBox);

// The editor starts this far right of the row's left edge.
constexpr int kEditRightMargin = 10;
// Widest drag image of a row.
constexpr int kMaxDragWidth = 300;

COLORREF ToColorRef(const Gdiplus::Color& color) { return RGB(color.GetR(), color.GetG(), color.GetB()); }

// Loads a skin image into the owned pointer; false (and no image) when it does not load.
bool LoadOwnedImage(Gdiplus::Image*& image, const wchar_t* file) {
    delete image;
    image = file ? MRender::LoadImageFromFile(GetSkinFolder() + file) : nullptr;
    // GDI+ can return an object for a file it failed to read, so the status is checked as well as
    // the pointer.
    if (image && image->GetLastStatus() == Gdiplus::Ok && image->GetWidth() > 0) return true;
    delete image;
    image = nullptr;
    return false;
}

}  // namespace

MListBox::MListBox(MObject* parent, UINT id, CRect rect, BOOL visible) : MPanel(parent, id, rect, visible) {
    m_pFormat = new Gdiplus::StringFormat();
    m_pFormat->SetAlignment(Gdiplus::StringAlignmentNear);
    m_pFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // The same format serves for drawing the text and for measuring it in GetControlDropBitmap, so
    // both treat wrapping and trailing spaces alike.
    m_pFormat->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    // Stays hidden until UpdateScrollBar finds more rows than fit.
    if (m_pScrollV) m_pScrollV->SetControlVisible(FALSE);
}

MListBox::~MListBox() {
    // The editor deletes itself with its window and clears m_pEdit.
    if (m_pEdit) {
        // An editor without a window gets no destroy message to delete itself on, so it is deleted
        // directly.
        if (HWND edit = m_pEdit->GetSafeHwnd())
            ::DestroyWindow(edit);
        else
            delete m_pEdit;
        m_pEdit = nullptr;
    }
    delete m_pEditImage;
    m_pEditImage = nullptr;
    // m_pImage can point to the same image as m_pIconImage. It is cleared first so that it does
    // not outlive the image deleted below.
    if (m_pImage == m_pIconImage) m_pImage = nullptr;
    delete m_pIconImage;
    m_pIconImage = nullptr;
    {
        ScopedLock lock(m_rowsLock);
        for (Row* row : m_rows) delete row;
        m_rows.clear();
    }
    delete m_pFormat;
    m_pFormat = nullptr;
}

// ---- Rows ----

int MListBox::AddString(const wchar_t* text, int tag) { return InsertString(-1, text, tag, 0); }

int MListBox::AddString(const wchar_t* text, LONG data, int tag) { return InsertString(-1, text, tag, data); }

// Index -1 appends; any other index must name an existing row, and the new row goes before it.
// With 3 rows, 0 to 2 are accepted and 3 is refused with -1. On an empty list only -1 works. A
// null text is stored as an empty one.
int MListBox::InsertString(int index, const wchar_t* text, int tag, LONG data) {
    const int count = static_cast<int>(m_rows.size());
    if (index < -1 || index > count - 1) return -1;
    auto* row = new Row;
    row->text = text ? text : L"";
    row->tag = tag;
    row->data = data;
    if (index == -1 || count == 0)
        m_rows.push_back(row);
    else
        m_rows.insert(m_rows.begin() + index, row);
    // One more row can push the content past the view, so the bar is updated before the repaint.
    UpdateScrollBar();
    RequestRepaint();
    return static_cast<int>(m_rows.size()) - 1;
}

int MListBox::GetItemCount() {
    ScopedLock lock(m_rowsLock);
    return static_cast<int>(m_rows.size());
}

int MListBox::SetItemData(int row, LONG data) {
    ScopedLock lock(m_rowsLock);
    if (!IsRow(row)) return 0;
    m_rows[row]->data = data;
    return 1;
}

// Returns 0 for a row that does not exist, which cannot be told apart from a stored 0.
LONG MListBox::GetItemData(int row) {
    ScopedLock lock(m_rowsLock);
    return IsRow(row) ? m_rows[row]->data : 0;
}

// Changes the stored text without asking for a repaint.
int MListBox::ModifyItemString(int row, const wchar_t* text) {
    ScopedLock lock(m_rowsLock);
    if (!IsRow(row)) return 0;
    m_rows[row]->text = text ? text : L"";
    return 1;
}

CString MListBox::GetItemText(int row) {
    ScopedLock lock(m_rowsLock);
    return IsRow(row) ? m_rows[row]->text : CString();
}

// Compares whole texts and returns the first match, so later duplicates are not reached. A null
// text finds nothing.
int MListBox::FindString(const wchar_t* text) {
    if (!text) return -1;
    ScopedLock lock(m_rowsLock);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->text == text) return static_cast<int>(i);
    }
    return -1;
}

int MListBox::FindItemData(LONG data) {
    ScopedLock lock(m_rowsLock);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->data == data) return static_cast<int>(i);
    }
    return -1;
}

// When no row holds the data, the selection stays as it was and -1 is returned.
int MListBox::SetCurData(LONG data) {
    const int row = FindItemData(data);
    if (row >= 0) SetCurSel(row);
    return row;
}

int MListBox::GetCurData() {
    ScopedLock lock(m_rowsLock);
    return IsRow(m_nSelect) ? static_cast<int>(m_rows[m_nSelect]->data) : 0;
}

// -1 clears the selection. Choosing the row already selected counts as success but repaints
// nothing, and no message goes to the parent, unlike a click.
int MListBox::SetCurSel(int row) {
    if (row < -1 || row > GetItemCount() - 1) return 0;
    if (row == m_nSelect) return 1;
    m_nSelect = row;
    RequestRepaint();
    return 1;
}

int MListBox::DeleteItem(int row) {
    {
        ScopedLock lock(m_rowsLock);
        if (!IsRow(row)) return 0;
        // Rows after the deleted one move up by one, so the old indexes could name the wrong row;
        // both are dropped instead of adjusted.
        m_nHover = m_nSelect = -1;
        delete m_rows[row];
        m_rows.erase(m_rows.begin() + row);
    }
    UpdateScrollBar();
    // The recorded row places are out of date now. Negative bounds make OnControlMouseMove skip
    // hit testing until DrawControl has set them again.
    m_nFirstVisible = m_nLastVisible = -1;
    RequestRepaint();
    return 1;
}

int MListBox::DeleteAllItems() {
    {
        ScopedLock lock(m_rowsLock);
        for (Row* row : m_rows) delete row;
        m_rows.clear();
        m_nHover = m_nSelect = m_nFirstVisible = m_nLastVisible = -1;
    }
    if (m_pScrollV->IsVisible()) {
        m_pScrollV->SetControlVisible(FALSE);
        m_pScrollV->UpdateControl(TRUE, TRUE);
    }
    // A range of 0 makes DrawControl use a scroll offset of 0.
    m_pScrollV->SetScrollMaxRange(0);
    RequestRepaint();
    return 1;
}

// Exchanges the row pointers, so text, tag and data travel together. The selection and hover
// indexes keep their positions and therefore refer to the other row afterwards.
void MListBox::SwapItem(int a, int b) {
    if (a == b || !IsRow(a) || !IsRow(b)) return;
    std::swap(m_rows[a], m_rows[b]);
}

CRect MListBox::GetItemRect(int) { return CRect(); }

int MListBox::SetImageList(MImageList* images) {
    m_pImageList = images;
    return 1;
}

// The file holds the cells side by side: an image 32 wide with 2 cells gives icons 16 wide. A
// count below 1 is raised to 1, which also keeps the division valid. If loading fails the sizes
// become 0 and no icon is drawn.
BOOL MListBox::SetImage(const wchar_t* file, int cells) {
    cells = std::max(cells, 1);
    // LoadOwnedImage deletes the old image, so the second pointer to it has to go first.
    if (m_pImage == m_pIconImage) m_pImage = nullptr;
    const bool loaded = LoadOwnedImage(m_pIconImage, file);
    m_pImage = m_pIconImage;
    m_nImageWidth = loaded ? static_cast<int>(m_pIconImage->GetWidth()) / cells : 0;
    m_nImageHeight = loaded ? static_cast<int>(m_pIconImage->GetHeight()) : 0;
    m_nImageCount = cells;
    if (!loaded) return FALSE;
    RequestRepaint();
    return TRUE;
}

// The second argument is ignored: the image is taken as four cells side by side, and DrawRow uses
// the one at index 1.
BOOL MListBox::SetEditImage(const wchar_t* file, int) {
    const bool loaded = LoadOwnedImage(m_pEditImage, file);
    m_nEditImageWidth = loaded ? static_cast<int>(m_pEditImage->GetWidth()) / 4 : 0;
    m_nEditImageHeight = loaded ? static_cast<int>(m_pEditImage->GetHeight()) : 0;
    if (!loaded) return FALSE;
    RequestRepaint();
    return TRUE;
}

// ---- Layout ----

void MListBox::UpdateScrollBar() {
    // For example, 12 rows of 30 make 360 pixels, which need the bar in a view 300 high but not in
    // one 360 high.
    const int content = static_cast<int>(m_rows.size()) * m_nItemHeight;
    const BOOL show = content > m_rect.Height() ? 1 : 0;
    // Has to be read before the visibility changes below, or the moment the bar appears would be
    // missed.
    const bool appears = show && !m_pScrollV->IsVisible();
    // The negations reduce both values to true or false, so two different nonzero BOOLs count as
    // equal.
    if (!show != !m_pScrollV->IsVisible()) {
        m_pScrollV->SetControlVisible(show);
        m_pScrollV->UpdateControl(TRUE, TRUE);
    }
    m_pScrollV->SetScrollMaxRange(content);
    // While the rows fit, the bar pulls its position to the end of a range shorter than
    // its page; rows that start to overflow are shown from the top.
    if (appears) m_pScrollV->SetScrollBeginPos();
}

void MListBox::SetControlRect(CRect rc) {
    m_rect = rc;
    PlaceScrollBars(rc);
    // A new height can change whether the rows fit.
    UpdateScrollBar();
}

BOOL MListBox::PtInRect(CPoint pt) {
    CRect inner = m_rect;
    // The scroll bar's strip is left out even while the bar is hidden, so the pointer there never
    // counts as being on a row.
    inner.right -= m_nScrollSize;
    return m_bVisible && inner.PtInRect(pt);
}

BOOL MListBox::IsDragDrop() { return m_bDragDrop; }

CRect MListBox::RowOnWindow(const Row& row) const {
    CRect rect(row.rect);
    // Row places are relative to the memory picture, whose top is the first visible row, so only
    // the hidden part of that row is subtracted. A row at 30 in the picture, with 10 pixels
    // scrolled off and the list at 100, is at 120 on the window.
    rect.OffsetRect(m_rect.left, m_rect.top - static_cast<int>(m_nScrollOffset));
    return rect;
}

// ---- Drawing ----

void MListBox::DrawIconCell(Gdiplus::Graphics& graphics, int row, int top) {
    if (!m_pImage || m_nImageWidth <= 0) return;
    // The selected row takes the second cell, the others the first.
    const int cell = row == m_nSelect ? 1 : 0;
    // Centred in the indent left of the text: an indent of 30 and an icon 16 wide give x = 7.
    const int x = (m_nIndent - m_nImageWidth) / 2;
    const int y = top + (m_nItemHeight - m_nImageHeight) / 2;
    graphics.DrawImage(m_pImage, Gdiplus::Rect(x, y, m_nImageWidth, m_nImageHeight), cell * m_nImageWidth, 0,
                       m_nImageWidth, m_nImageHeight, Gdiplus::UnitPixel);
}

// Here i is the index in the whole list and slot the position among the rows in the picture,
// counted from 0.
void MListBox::DrawRow(Gdiplus::Graphics& graphics, Gdiplus::Font* font, int i, int slot, int width) {
    Row& row = *m_rows[i];
    const int h = m_nItemHeight;
    const int top = slot * h;
    // Hit testing reads this place later. Rows outside the visible range keep an old one, so it
    // holds only for rows drawn in the last pass.
    row.rect = RECT{0, top, width, top + h};
    const auto band = [&](Gdiplus::Color fill) {
        MRender::DrawRectange(graphics, 1.0f, static_cast<float>(top + 2), static_cast<float>(width - 3),
                              static_cast<float>(h - 3), Manager::m_left_bkcolor, fill);
    };
    // The row being renamed gets a frame but no text, because the editor window shows the text
    // over it.
    if (m_bShowEdit && i == m_nEditRow) {
        band(Manager::m_left_bkcolor);
        DrawIconCell(graphics, i, top);
        if (m_pEditImage)
            MRender::DrawImageFrame(graphics, m_pEditImage, CRect(m_nIndent - 3, top, width - 6, top + h),
                                    m_nEditImageWidth, 0, m_nEditImageWidth, m_nEditImageHeight, 6);
        return;
    }
    if (i == m_nHover || i == m_nSelect) band(Manager::m_right_bkcolor);
    DrawIconCell(graphics, i, top);
    // The band and icon are already drawn, so a row without text or without a usable font still
    // shows them.
    if (row.text.IsEmpty() || !font) return;
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(m_nIndent), static_cast<Gdiplus::REAL>(top),
                                static_cast<Gdiplus::REAL>(width - m_nIndent), static_cast<Gdiplus::REAL>(h));
    Gdiplus::SolidBrush fallback(m_textColor);
    // A text brush, when set, takes precedence over the plain text colour.
    Gdiplus::Brush* brush = m_pTextBrush ? static_cast<Gdiplus::Brush*>(m_pTextBrush) : &fallback;
    // A text wider than the row ends in an ellipsis (a long macro name), not cut off in
    // the middle of a letter at the row's edge.
    const std::wstring shown = text_lines::FitWithEllipsis(row.text.str(), layout.Width, graphics, *font, *m_pFormat);
    graphics.DrawString(shown.c_str(), static_cast<INT>(shown.size()), font, layout, m_pFormat, brush);
}

void MListBox::DrawControl(HDC& dc, CRect) {
    const CRect rect = m_rect;
    const int viewHeight = rect.Height();
    const int width = rect.Width() - (m_pScrollV->IsVisible() ? m_nScrollSize : 0);
    if (width <= 0 || viewHeight <= 0 || m_nItemHeight <= 0) return;
    // The picture is rebuilt only when GetUpdate() returns zero; otherwise the copy at the end
    // reuses the stored one.
    if (!GetUpdate()) {
        ScopedLock lock(m_rowsLock);
        const int rows = static_cast<int>(m_rows.size());
        const int h = m_nItemHeight;
        const int range = m_pScrollV->GetScrollMaxRange();
        // Maps the scroll position to pixels, with the product in 64 bits so that long lists do
        // not overflow it. Take 20 rows of 30, a view of 300, a range of 600 and position 320: the
        // offset is 320 * 300 / 600 = 160. The first row is then 5, the last 15, and 10 pixels of
        // row 5 are scrolled off. When the rows are shorter than the view the offset can be
        // negative, which the limits below turn into 0.
        const long long offset =
            range <= 0 ? 0 : static_cast<long long>(m_pScrollV->GetScrollCurrentPos()) * (rows * h - viewHeight) / range;
        m_nFirstVisible = std::max(0, static_cast<int>(offset / h));
        m_nLastVisible = std::max(0, std::min(rows - 1, static_cast<int>((viewHeight + offset) / h)));
        m_nScrollOffset = std::max(0LL, offset - static_cast<long long>(m_nFirstVisible) * h);
        // Rows cut at the top or bottom are drawn whole, so the picture can be taller than the
        // view: rows 5 to 15 need 330 pixels for a view of 300.
        const int pictureHeight = std::max(viewHeight, (m_nLastVisible - m_nFirstVisible + 1) * h);
        UpdateMemDC(dc, width, pictureHeight);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        ::PatBlt(memory, 0, 0, width, pictureHeight, WHITENESS);
        // The list has no background of its own: what lies under it shows through.
        const int band = static_cast<int>(m_nScrollOffset);
        // The background goes in at the scrolled offset, because the final copy starts there; at 0
        // it would appear shifted against what lies around the list.
        MRender::DrawVerticalTransition(memory, dc, CRect(0, band, width, band + viewHeight),
                                        CRect(rect.left, rect.top, rect.left + width, rect.bottom), 0, 0);
        if (rows > 0) {
            Gdiplus::Graphics graphics(memory);
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
            std::unique_ptr<Gdiplus::Font> font;
            if (family)
                font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle,
                                                       Gdiplus::UnitPixel);
            for (int i = m_nFirstVisible; i <= m_nLastVisible && i < rows; ++i)
                DrawRow(graphics, font.get(), i, i - m_nFirstVisible, width);
        }
    }
    if (HDC memory = m_memSurface.Dc())
        ::BitBlt(dc, rect.left, rect.top, width, viewHeight, memory, 0, static_cast<int>(m_nScrollOffset), SRCCOPY);
}

// ---- Rename editor ----

void MListBox::GetTextRect(CRect& rect) {
    rect.SetRectEmpty();
    ScopedLock lock(m_rowsLock);
    // Leaves the rectangle empty when no row is being edited.
    if (!IsRow(m_nEditRow)) return;
    const CRect row = RowOnWindow(*m_rows[m_nEditRow]);
    // Over the row's name at its size: from where the row draws it (after GDI+'s leading
    // padding of a sixth of the size) on the line it stands on, so the name stays put
    // when the editor opens.
    const int left = row.left + m_nIndent + static_cast<int>(std::lround(m_nFontWidth / 6.0));
    rect = CRect(left, row.top, row.right - kEditRightMargin, row.bottom);
    in_place_edit::PlaceOnRowLine(rect, *this, row.top, m_nItemHeight);
}

void MListBox::ShowEdit() {
    if (!m_bShowEdit || !m_bEnabled || m_nSelect < 0) return;
    // Set before GetTextRect, which works out the place from this index.
    m_nEditRow = m_nSelect;
    CRect rect;
    GetTextRect(rect);
    if (!m_pEdit) {
        m_pEdit = new CEditWindow;
        m_pEdit->SetTextColor(ToColorRef(m_textColor));
        m_pEdit->SetBackColor(m_clrEditBk);
        // Lets the editor clear m_pEdit when it deletes itself, which is why the pointer is tested
        // again after a failed creation.
        m_pEdit->SetOwnerReference(&m_pEdit);
        if (!m_pEdit->CreateEdit(this, rect)) {
            // A window that was never made never deletes its object.
            if (m_pEdit && !m_pEdit->GetSafeHwnd()) delete m_pEdit;
            m_pEdit = nullptr;
            // Without this DrawRow would go on leaving out the row's text although no editor
            // covers it.
            m_nEditRow = -1;
            return;
        }
    } else {
        // The editor from an earlier rename is kept hidden and reused, so it only has to be moved.
        CRect place = rect;
        in_place_edit::PlaceOverLayered(m_pManager, place);
        m_pEdit->MoveWindow(&place, TRUE);
    }
    const CString text = GetItemText(m_nEditRow);
    m_pEdit->SetWindowTextW(text);
    m_pEdit->ShowWindow(SW_SHOW);
    // The whole name is selected, so typing replaces it at once.
    if (HWND edit = m_pEdit->GetSafeHwnd()) {
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::SetFocus(edit);
    }
    m_bFocused = 1;
}

// Ends a rename and stores its text. Without force, the editor stays open while the selection is
// still on the edited row, so a click on that row does not close it.
void MListBox::HideEdit(int force) {
    if (!m_bShowEdit) return;
    if (m_nEditRow == m_nSelect && !force) return;
    m_bFocused = 0;
    const int row = m_nEditRow;
    // Cleared before the message and before the window is hidden: if either leads back here, the
    // nested call finds -1 and does not store the text again.
    m_nEditRow = -1;
    if (!m_pEdit || !m_pEdit->GetSafeHwnd()) return;
    if (row >= 0) {
        CString text;
        m_pEdit->GetWindowTextW(text);
        bool changed = false;
        {
            ScopedLock lock(m_rowsLock);
            if (IsRow(row) && m_rows[row]->text != text) {
                m_rows[row]->text = text;
                changed = true;
            }
        }
        // Sent after the lock is released, and only for a text that really differs. The row index
        // travels in the last argument.
        if (changed) {
            SendMessageW(BMC_EDIT_HIDDEN, 0, row);
            RequestRepaint();
        }
    }
    m_pEdit->ShowWindow(SW_HIDE);
}

BOOL MListBox::SetControlFocus(BOOL focus) {
    if (!m_bEnabled) return 0;
    if (focus) return 1;
    // Losing the focus stores the rename whichever row is selected.
    HideEdit(1);
    RequestRepaint();
    return 1;
}

// ---- Mouse ----

BOOL MListBox::OnControlMouseMove(UINT, CPoint pt) {
    // Negative bounds mean that no drawing pass has placed the rows yet, so there is nothing to
    // test against.
    if (GetItemCount() == 0 || !m_bEnabled || m_nFirstVisible < 0 || m_nLastVisible < 0) return 0;
    const int previous = m_nHover;
    if (!PtInRect(pt)) {
        m_nHover = -1;
    } else {
        ScopedLock lock(m_rowsLock);
        // While the pointer stays on the same row, neither a search nor a repaint is needed.
        if (IsRow(m_nHover) && RowOnWindow(*m_rows[m_nHover]).PtInRect(pt)) return 1;
        m_nHover = -1;
        // Only visible rows are searched, since only they have a current place.
        for (int i = m_nFirstVisible; i <= m_nLastVisible && IsRow(i); ++i) {
            if (RowOnWindow(*m_rows[i]).PtInRect(pt)) {
                m_nHover = i;
                break;
            }
        }
    }
    if (m_nHover != previous) RequestRepaint();
    return 0;
}

BOOL MListBox::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 1;
    if (PtInRect(pt) && m_nHover >= 0) {
        // The row comes from the last mouse move, not from pt. It is set before HideEdit, which
        // compares it with the edited row to decide whether to close the editor.
        m_nSelect = m_nHover;
        // A rename in progress is stored before the new row is announced.
        HideEdit(0);
        SendMessageW(BMC_LBUTTON_DOWN, static_cast<WPARAM>(m_nSelect), 0);
    }
    RequestRepaint();
    return 1;
}

BOOL MListBox::OnControlLButtonUp(UINT, CPoint pt) {
    if (!PtInRect(pt)) return 1;
    if (m_nHover >= 0) {
        m_nSelect = m_nHover;
        SendMessageW(BMC_CLICK, static_cast<WPARAM>(m_nSelect), 0);
    }
    return 1;
}

BOOL MListBox::OnControlLButtonDblClk(UINT, CPoint pt) {
    if (!m_bEnabled || !PtInRect(pt)) return 0;
    if (m_nHover < 0) return 1;
    bool onRow = false;
    {
        ScopedLock lock(m_rowsLock);
        // Tested again with pt, because the hover index may be older than a scroll or a redraw.
        onRow = IsRow(m_nHover) && RowOnWindow(*m_rows[m_nHover]).PtInRect(pt);
    }
    if (onRow) {
        m_nSelect = m_nHover;
        SendMessageW(BMC_DBLCLK, static_cast<WPARAM>(m_nSelect), 0);
        // Runs after the handler has returned and edits whatever row is selected by then.
        ShowEdit();
        RequestRepaint();
    }
    return 1;
}

BOOL MListBox::OnControlRButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int previous = m_nSelect;
    // A right click off the rows clears the selection, and the message then carries -1 converted
    // to WPARAM.
    m_nSelect = m_nHover;
    if (PtInRect(pt)) SendMessageW(BMC_RBUTTON_UP, static_cast<WPARAM>(m_nSelect), 0);
    if (m_nSelect != previous) RequestRepaint();
    return 1;
}

BOOL MListBox::OnControlScroll(int, UINT direction, CPoint) {
    // When all rows fit there is nothing to scroll, and the 0 returned differs from the 1 of a
    // handled scroll.
    if (GetItemCount() * m_nItemHeight <= m_rect.Height()) return 0;
    if (m_pScrollV->ScrollRow(direction == 1 ? 10 : -10)) RequestRepaint();
    return 1;
}

LRESULT MListBox::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // A drag reported by child 1 or 2 calls for a new drawing pass, in which the scroll position
    // is read again. The base class still gets the message.
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}

// ---- Drag image ----

HBITMAP MListBox::GetControlDropBitmap() {
    if (!m_bEnabled || m_nHover < 0 || !m_pManager) return nullptr;
    CRect part;
    {
        ScopedLock lock(m_rowsLock);
        if (!IsRow(m_nHover)) return nullptr;
        // The dragged row becomes the selected one.
        m_nSelect = m_nHover;
        const Row& row = *m_rows[m_nHover];
        int textWidth = 0;
        if (Gdiplus::FontFamily* family = GetFontFamily(m_strFontName)) {
            // Measured 2 pixels larger than the row is drawn, which leaves the text some spare
            // width.
            const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth + 2), m_fontStyle,
                                     Gdiplus::UnitPixel);
            textWidth = MRender::GetTextBounds(font, *m_pFormat, row.text).Width;
        }
        // The row as it shows now, relative to the list's top-left corner.
        const int top = row.rect.top - static_cast<int>(m_nScrollOffset);
        // An indent of 30 and a text of 100 give a width of 140; a text of 400 is held at 300.
        // Without a font family the text counts as 0 wide.
        part = CRect(row.rect.left, top,
                     row.rect.left + std::min(m_nIndent + textWidth + 10, kMaxDragWidth), top + m_nItemHeight);
    }
    return m_pManager->GetDropBitmap(this, part, 0);
}
