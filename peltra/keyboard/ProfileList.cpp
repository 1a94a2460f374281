/*
 * Shows a scrolling list of rows with an icon and a name, and lets a name be edited in place.
 * Mouse movement sets the hovered row, and the button handlers work from it: they select the row,
 * close or keep the editor and tell the receiver whether the row or the press area at its right
 * was clicked. Changes to rows first settle an open edit, then alter the list under m_itemsLock,
 * and then refit the bar and request a repaint. Drawing remakes a cached picture when it is stale
 * and otherwise copies it to the window.
 */
#include "ProfileList.h"

#include <algorithm>
#include <memory>

#include "ControlFactory.h"
#include "InPlaceEdit.h"
#include "MRender.h"
#include "MScroll.h"
#include "Manager.h"
#include "RowEditor.h"

namespace {

MControl* CreateProfileList(const ControlCreateArgs& a) {
    return new ProfileList(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowProfileList(ControlFactory::Window(), L"ProfileList", &CreateProfileList);
const ControlRegistration kPanelProfileList(MPanel::Factory(), L"ProfileList", &CreateProfileList);

// Boxes are rounded by a sixth of their size.
constexpr float kCornerDivisor = 6.0f;
// Icons are scaled to this square whatever their own size.
constexpr int kIconSize = 20;
constexpr int kIconLeft = 5;
constexpr int kTextLeft = 30;
// The text ends this far before the drawing width: the press area lies there.
constexpr int kTextRightMargin = 65;
// The editor leaves the icon and the press area uncovered.
constexpr int kEditLeft = 32;
constexpr int kEditRightMargin = 30;

// A row owns its icon, so both are freed together wherever a row leaves the list.
void DeleteRow(ProfileItemInfo* row) {
    delete row->icon;
    delete row;
}

void DrawBox(Gdiplus::Graphics& graphics, float x, float y, float w, float h, Gdiplus::Color outline,
             Gdiplus::Color fill) {
    MRender::DrawRoundRectange(graphics, x, y, w, h, kCornerDivisor, outline, 1.0f, true, fill);
}

}  // namespace

ProfileList::ProfileList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL)
    : MPanel(parent, id, rect, visible), m_pEdit(std::make_unique<RowEditSession>()) {}

ProfileList::~ProfileList() {
    // The editor's window asks for a repaint of a visible owner as it ends.
    m_bVisible = 0;
    m_pEdit->End();
    ScopedLock lock(m_itemsLock);
    for (ProfileItemInfo* row : m_items) DeleteRow(row);
    m_items.clear();
}

// ---- Rows ----

int ProfileList::AddItem(CString text, int data, CString iconName) {
    // The view moves to the end, away from an open edit.
    CloseEditForRowChange(-1);
    auto* row = new ProfileItemInfo;
    row->text = text;
    row->data = data;
    const CString path = GetSkinFolder() + iconName;
    const DWORD attributes = ::GetFileAttributesW(path);
    // An empty name would give the path of the folder itself, and a missing file gives
    // INVALID_FILE_ATTRIBUTES; in these cases the row is added without an icon.
    if (!iconName.IsEmpty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        row->icon = MRender::LoadImageFromFile(path);
        if (row->icon) {
            row->iconWidth = static_cast<int>(row->icon->GetWidth());
            row->iconHeight = static_cast<int>(row->icon->GetHeight());
        }
    }
    int index = 0;
    {
        // The lock ends with this block, before UpdateScrollBar, which takes it again through
        // GetItemCount.
        ScopedLock lock(m_itemsLock);
        m_items.push_back(row);
        index = static_cast<int>(m_items.size()) - 1;
    }
    // The range must include the new row before the view moves to the end, or the end would be
    // that of the old range.
    UpdateScrollBar();
    m_pScrollV->SetScrollFinalPos();
    // The thumb follows the position to the end.
    m_pScrollV->SetRange();
    RequestRepaint();
    return index;
}

void ProfileList::ClearList() {
    // The edit is settled while its row still exists.
    CloseEditForRowChange(RowEditSession::kAllRows);
    {
        ScopedLock lock(m_itemsLock);
        for (ProfileItemInfo* row : m_items) DeleteRow(row);
        m_items.clear();
        // The old indexes would point at deleted rows; -1 stands for no row.
        m_nHover = m_nSelected = m_nPressHover = -1;
        m_nFirstVisible = m_nLastVisible = -1;
    }
    UpdateScrollBar();
    m_pScrollV->SetScrollBeginPos();
    RequestRepaint();
}

void ProfileList::DeleteItem(int row) {
    // Tested before the edit is touched, so a bad index leaves an open editor alone. It is tested
    // again under the lock below, because the list may have changed in between.
    if (row < 0 || row >= GetItemCount()) return;
    // An edit on another row is stored before the indexes shift: with row 4 open, deleting row 2
    // writes the typed name to row 4 before it becomes row 3.
    CloseEditForRowChange(row);
    {
        ScopedLock lock(m_itemsLock);
        if (!IsRow(row)) return;
        DeleteRow(m_items[row]);
        m_items.erase(m_items.begin() + row);
        // The selection is cleared even when another row was deleted, so a caller that wants to
        // keep it has to select again.
        m_nHover = m_nSelected = m_nPressHover = -1;
        m_nFirstVisible = m_nLastVisible = -1;
    }
    UpdateScrollBar();
    RequestRepaint();
}

// Decides what happens to typed text before rows change. If the edited row is going, the text is
// dropped with it; otherwise an open editor is closed and its text stored. AddItem passes -1, as
// it removes no row.
void ProfileList::CloseEditForRowChange(int deletedRow) {
    if (m_pEdit->IsLostWith(deletedRow)) {
        m_pEdit->Drop();
        m_bFocused = 0;
        RequestRepaint();
    } else if (m_pEdit->IsOpen()) {
        HideEdit(1);
    }
}

// The index is not checked here. Methods that read the selected row test it with IsRow, so -1
// clears the selection.
void ProfileList::SetSelectItem(int row) {
    if (row == m_nSelected) return;
    m_nSelected = row;
    RequestRepaint();
}

int ProfileList::GetSelectItem() { return m_nSelected; }

// Selects the first row with this data; if there is none, the selection stays as it was. The view
// is not scrolled to the row.
void ProfileList::SetCurData(int data) {
    {
        ScopedLock lock(m_itemsLock);
        const auto found = std::find_if(m_items.begin(), m_items.end(),
                                        [data](const ProfileItemInfo* row) { return row->data == data; });
        if (found != m_items.end()) m_nSelected = static_cast<int>(found - m_items.begin());
    }
    RequestRepaint();
}

int ProfileList::GetCurData() {
    ScopedLock lock(m_itemsLock);
    return IsRow(m_nSelected) ? m_items[m_nSelected]->data : 0;
}

// Without a valid selection both arguments keep the caller's values, so they should be set
// beforehand.
void ProfileList::GetCurValue(int& data, CString& text) {
    ScopedLock lock(m_itemsLock);
    if (!IsRow(m_nSelected)) return;
    data = m_items[m_nSelected]->data;
    text = m_items[m_nSelected]->text;
}

// Returns 0 for an index outside the list, the same as for a row whose data is 0.
int ProfileList::GetItemData(int row) {
    ScopedLock lock(m_itemsLock);
    return IsRow(row) ? m_items[row]->data : 0;
}

// The cached picture is not renewed here; the new name shows once a repaint is requested
// elsewhere.
BOOL ProfileList::SetItemText(int row, CString text) {
    ScopedLock lock(m_itemsLock);
    if (!IsRow(row)) return FALSE;
    m_items[row]->text = text;
    return TRUE;
}

CString ProfileList::GetItemText(int row) {
    ScopedLock lock(m_itemsLock);
    return IsRow(row) ? m_items[row]->text : CString();
}

int ProfileList::GetItemCount() {
    ScopedLock lock(m_itemsLock);
    return static_cast<int>(m_items.size());
}

// The view returns to the beginning whatever argument is given.
void ProfileList::SetScrollPos(int) {
    m_pScrollV->SetScrollBeginPos();
    RequestRepaint();
}

// ---- Layout ----

void ProfileList::UpdateScrollBar() { FitBar(m_pScrollV, GetItemCount() * m_nRowHeight, m_rect.Height()); }

void ProfileList::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
    // Follows the base call because the new height decides whether the rows still fit.
    UpdateScrollBar();
}

// Gives the row's box in the coordinates of mouse points, scrolling included. Example: with the
// list's top at 100, rows 40 high and an offset of 50, row 3 starts at 100 + 120 - 50 = 170. It
// reads m_items without locking, so callers hold m_itemsLock.
CRect ProfileList::RowBox(int row) const {
    const int offset = row_list::ViewOffset(*m_pScrollV, static_cast<int>(m_items.size()), m_nRowHeight,
                                              m_rect.Height());
    const int top = m_rect.top + row * m_nRowHeight - offset;
    return CRect(m_rect.left, top, m_rect.left + BoxWidth(), top + BoxHeight());
}

// Spans 25 to 5 pixels left of the box's right edge, centred on its height. DrawControl computes
// m_rcPress with the same numbers for the image; the two must change together, or clicks would
// miss what is drawn.
CRect ProfileList::PressArea(int row) const {
    const CRect box = RowBox(row);
    const int middle = box.top + BoxHeight() / 2;
    return CRect(box.right - 25, middle - kPressSize / 2, box.right - 5, middle + kPressSize / 2);
}

// ---- Drawing ----

void ProfileList::DrawControl(HDC& dc, CRect) {
    // The bar's width is left out even while no bar shows, so the rows keep their width when it
    // appears.
    const int width = m_rect.Width() - kBarWidth;
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0) return;
    if (!GetUpdate()) {
        UpdateMemDC(dc, width, height);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        // No background of its own: the window's pixels under the list.
        ::PatBlt(memory, 0, 0, width, height, WHITENESS);
        MRender::DrawVerticalTransition(memory, dc, CRect(0, 0, width, height),
                                        CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom), 0, 0);
        Gdiplus::Graphics graphics(memory);
        ScopedLock lock(m_itemsLock);
        const int rows = static_cast<int>(m_items.size());
        const int offset = row_list::ViewOffset(*m_pScrollV, rows, m_nRowHeight, height);
        m_nFirstVisible = std::max(0, offset / m_nRowHeight);
        // Example: ten rows 40 high, a view of 200 and an offset of 50 give rows 1 to 6, the first
        // and last partly visible. An empty list gives 0 for both, which is no row, hence the test
        // that follows.
        m_nLastVisible = std::max(0, std::min(rows - 1, (height + offset) / m_nRowHeight));
        if (rows > 0) {
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
            std::unique_ptr<Gdiplus::Font> font;
            if (family)
                font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle,
                                                       Gdiplus::UnitPixel);
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
            const int middle = BoxHeight() / 2;
            // Relative to a row's top, so one rectangle serves all rows; DrawPressImage adds the
            // row's y.
            m_rcPress = RECT{BoxWidth() - 25, middle - kPressSize / 2, BoxWidth() - 5, middle + kPressSize / 2};
            for (int i = m_nFirstVisible; i <= m_nLastVisible; ++i)
                DrawRow(graphics, i, i * m_nRowHeight - offset, font.get(), format);
        }
    }
    ShowCache(dc, m_rect.left, m_rect.top, width, height, m_memSurface, 0, 0);
}

// Runs with m_itemsLock held by DrawControl. y is the row's place in the picture, already
// scrolled, while item.rect is stored as a place in the whole list, without the offset.
void ProfileList::DrawRow(Gdiplus::Graphics& graphics, int row, int y, const Gdiplus::Font* font,
                          const Gdiplus::StringFormat& format) {
    ProfileItemInfo& item = *m_items[row];
    item.rect = RECT{0, row * m_nRowHeight, BoxWidth(), row * m_nRowHeight + BoxHeight()};
    const float fy = static_cast<float>(y);
    const float boxW = static_cast<float>(BoxWidth());
    const float boxH = static_cast<float>(BoxHeight());
    const bool edited = row == m_pEdit->Row();
    const bool onPress = row == m_nHover && m_nPressHover == 0;
    // The selected look comes before the hovered one, so a row that is both is drawn as selected.
    // An edited row gets no press image.
    if (edited || row == m_nSelected) {
        DrawBox(graphics, 0.0f, fy, boxW, boxH, Manager::m_down_color, Manager::m_normal_color);
        if (!edited && m_pImage) {
            if (onPress) DrawPressHighlight(graphics, y);
            DrawPressImage(graphics, y, onPress);
        }
    } else if (row == m_nHover) {
        DrawBox(graphics, 0.0f, fy, boxW, boxH, Manager::m_hover_color, Manager::m_hover_color);
        if (onPress) DrawPressHighlight(graphics, y);
        DrawPressImage(graphics, y, onPress);
    } else {
        DrawBox(graphics, 0.0f, fy, boxW, boxH, Manager::m_normal_color, Manager::m_normal_color);
    }
    if (item.icon) {
        graphics.DrawImage(item.icon, Gdiplus::Rect(kIconLeft, y + (BoxHeight() - kIconSize) / 2, kIconSize, kIconSize),
                           0, 0, item.iconWidth, item.iconHeight, Gdiplus::UnitPixel);
    }
    // The editor covers the edited row's name.
    if (edited || !font || item.text.IsEmpty()) return;
    // Example: with a drawing width of 300 the layout starts at 30 and is 235 wide, so it ends at
    // 265.
    const int textWidth = m_rect.Width() - kBarWidth - kTextRightMargin;
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(kTextLeft), fy, static_cast<Gdiplus::REAL>(textWidth),
                                boxH);
    graphics.DrawString(item.text, item.text.GetLength(), font, layout, &format, m_pTextBrush);
}

// The rounded box behind the press area of the row at y.
void ProfileList::DrawPressHighlight(Gdiplus::Graphics& graphics, int y) {
    // The box is square and leaves 3 pixels above and below it within the row's box.
    const float side = static_cast<float>(BoxHeight() - 6);
    DrawBox(graphics, static_cast<float>(BoxWidth() - 30), static_cast<float>(y + 3), side, side,
            Manager::m_down_color, Manager::m_normal_color);
}

// The control's image over the press area of the row at y: cell 1, or cell 2 while the
// pointer is on it.
void ProfileList::DrawPressImage(Gdiplus::Graphics& graphics, int y, bool pressed) {
    if (!m_pImage) return;
    // An image with a single cell shows that cell in both states, so the source never lies beyond
    // the image.
    const int cell = pressed && m_nImageCount > 1 ? 1 : 0;
    graphics.DrawImage(m_pImage, Gdiplus::Rect(m_rcPress.left, y + m_rcPress.top, kPressSize, kPressSize),
                       cell * m_nImageWidth, 0, m_nImageWidth, m_nImageHeight, Gdiplus::UnitPixel);
}

// ---- Rename editor ----

void ProfileList::GetTextRect(CRect& rect) {
    // Emptied first, so the caller gets an empty rectangle if the edited row no longer exists.
    rect.SetRectEmpty();
    const int row = m_pEdit->Row();
    ScopedLock lock(m_itemsLock);
    if (!IsRow(row)) return;
    const CRect box = RowBox(row);
    rect = CRect(box.left + kEditLeft, box.top, box.right - kEditRightMargin, box.bottom);
    in_place_edit::PlaceOnRowLine(rect, *this, box.top, BoxHeight());
}

void ProfileList::ShowEdit() {
    if (!m_bEnabled || m_nSelected < 0) return;
    // Moving to another row first stores what was typed on the one open.
    if (m_pEdit->IsOpen() && m_pEdit->Row() != m_nSelected) HideEdit(1);
    CString text;
    {
        // The name is copied under the lock, which is then released: GetTextRect takes it again,
        // and so does the storing of an edit.
        ScopedLock lock(m_itemsLock);
        if (!IsRow(m_nSelected)) return;
        text = m_items[m_nSelected]->text;
    }
    // Must come before GetTextRect, which asks the session for the row being edited.
    m_pEdit->Begin(m_nSelected);
    CRect place;
    GetTextRect(place);
    const COLORREF ink = m_textColor.ToCOLORREF();
    m_pEdit->Show(this, place, text, [ink](CEditWindow& editor) {
        editor.SetTextColor(ink);
        editor.SetBackColor(Manager::m_normal_color.ToCOLORREF());
    });
    m_bFocused = 1;
    RequestRepaint();
}

// Without force the editor stays open while its row is still the selected one, so a click on the
// edited row doesn't end the edit.
void ProfileList::HideEdit(int force) {
    if (m_pEdit->Row() == m_nSelected && !force) return;
    m_bFocused = 0;
    m_pEdit->Close(*this, [this](int row, const CString& typed) {
        ScopedLock lock(m_itemsLock);
        // The row may be gone by the time the text arrives, and an unchanged name is not written;
        // both report false.
        if (!IsRow(row) || m_items[row]->text == typed) return false;
        m_items[row]->text = typed;
        return true;
    });
}

// ---- Mouse and focus ----

BOOL ProfileList::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int previousHover = m_nHover;
    const int previousPress = m_nPressHover;
    bool onHoveredRow = false;
    if (m_rect.PtInRect(pt)) {
        ScopedLock lock(m_itemsLock);
        // The row already hovered is tested first. A row is therefore entered in two moves: the
        // first finds it and shows the arrow, the next one on it shows the hand and tests the
        // press area.
        if (IsRow(m_nHover) && RowBox(m_nHover).PtInRect(pt)) {
            onHoveredRow = true;
            m_nPressHover = PressArea(m_nHover).PtInRect(pt) ? 0 : -1;
        } else {
            m_nHover = m_nPressHover = -1;
            const int rows = static_cast<int>(m_items.size());
            for (int i = 0; i < rows && m_nHover < 0; ++i) {
                if (RowBox(i).PtInRect(pt)) m_nHover = i;
            }
        }
    } else {
        m_nHover = m_nPressHover = -1;
    }
    if (onHoveredRow) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        // Within one row the look changes only when the pointer enters or leaves the press area,
        // so other moves cost no repaint.
        if (m_nPressHover != previousPress) RequestRepaint();
        return 0;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    if (m_nHover != previousHover) RequestRepaint();
    return 1;
}

// Uses the row found by the last mouse move rather than testing the point again. A press where no
// row is hovered closes the editor and stores its text.
BOOL ProfileList::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (!m_rect.PtInRect(pt)) return 1;
    if (m_nHover < 0) {
        HideEdit(1);
        return 1;
    }
    m_nSelected = m_nHover;
    RequestRepaint();
    // Comes after the selection is set, because HideEdit(0) compares the edited row with the new
    // selection.
    HideEdit(0);
    return 1;
}

BOOL ProfileList::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int row = m_nHover;
    if (!m_rect.PtInRect(pt) || row < 0) return 1;
    m_nSelected = row;
    UINT code = 0;
    {
        ScopedLock lock(m_itemsLock);
        // The point is tested again, since the rows may have moved since the last mouse move;
        // outside the row's box no message is sent.
        if (IsRow(row) && RowBox(row).PtInRect(pt)) code = PressArea(row).PtInRect(pt) ? BMC_ITEM_PRESS : BMC_CLICK;
    }
    // Sent after the lock is released, so the receiver can call back into the list, even to delete
    // the row. The row index travels in the last argument.
    if (code) SendMessageW(code, 0, row);
    return 1;
}

BOOL ProfileList::OnControlScroll(int, UINT direction, CPoint) {
    // When all rows fit there is nothing to scroll, and 0 is returned instead of the 1 given for a
    // handled wheel.
    if (GetItemCount() * m_nRowHeight <= m_rect.Height()) return 0;
    if (row_list::WheelNotch(*m_pScrollV, direction)) RequestRepaint();
    return 1;
}

// Losing the focus stores the typed name and closes the editor; gaining it changes nothing here.
BOOL ProfileList::SetControlFocus(BOOL focus) {
    if (!m_bEnabled) return 0;
    if (focus) return 1;
    HideEdit(1);
    RequestRepaint();
    return 1;
}

LRESULT ProfileList::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // The rows follow the thumb while it is dragged. The message still goes on to the base class.
    if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) RequestRepaint();
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}
