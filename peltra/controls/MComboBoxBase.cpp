/*
 * Keeps what the drop-down boxes share: the items, the selection, the shown title, the four-state
 * face and the popup list. The pointer handlers change m_nState, and a release inside passes
 * kOpenRequest to OnMessage, where the derived box decides whether to call OpenDropDown. The popup
 * is filled from the items and reports back through OnDropDownReport, which turns a chosen row
 * into SetCurSel followed by a BMC_CLICK. m_itemsLock guards the items, m_nCurSel and m_strTitle,
 * which have to change together.
 */
#include "MComboBoxBase.h"

#include <algorithm>

#include "ButtonStrip.h"
#include "CComboBoxWnd.h"
#include "MRender.h"
#include "PaintManager.h"
#include "WindowScale.h"

MComboBoxBase::MComboBoxBase(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, int textRightInset)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1), m_nTextRightInset(textRightInset) {
    // An empty rectangle would give a negative right edge, so the text rectangle then waits for
    // SetControlRect.
    if (!rect.IsRectEmpty()) m_rcText = DefaultTextRect();
}

// A drop-down that still exists is told nothing more of this box: its parent is cleared
// before its window goes. Nothing here asks the (perhaps dying) parent for a repaint.
MComboBoxBase::~MComboBoxBase() {
    if (m_pDropDown) m_pDropDown->SetParent(nullptr);
    ReleaseDropDown();
    ScopedLock lock(m_itemsLock);
    FreeItems();
}

// Call with m_itemsLock held. The list owns the ComboItem objects that InsertItem creates, and
// they are deleted before the pointers are dropped.
void MComboBoxBase::FreeItems() {
    for (ComboItem* item : m_items) delete item;
    m_items.clear();
}

CRect MComboBoxBase::DefaultTextRect() const {
    // Relative to the box's own corner: a box of 120 by 26 with an inset of 26 gives left 3, top
    // 3, right 94, bottom 23.
    return CRect(3, 3, m_rect.Width() - m_nTextRightInset, m_rect.Height() - 3);
}

void MComboBoxBase::ResetTextRect() { m_rcText = DefaultTextRect(); }

// Null while there is no drop-down. The box keeps the ownership, and the pointer ends with the
// next ReleaseDropDown or OpenDropDown.
MPopupWnd* MComboBoxBase::GetDropDown() const { return m_pDropDown; }

// The methods here pass TRUE when the text or the frame settings change and FALSE when only the
// state does.
void MComboBoxBase::Repaint(BOOL rebuild) { UpdateControl(rebuild, FALSE); }

// ---- Overridden handlers ----

void MComboBoxBase::SetControlRect(CRect rect) {
    m_rect = rect;
    // A new rectangle brings back the default text area, so one set before is lost.
    if (!rect.IsRectEmpty()) m_rcText = DefaultTextRect();
}

// The box's face enables and hovers as a push button does.
void MComboBoxBase::SetControlEnabled(BOOL enabled) { button_strip::PushSetEnabled(*this, m_nState, enabled); }

void MComboBoxBase::SetStateAndRepaint(int state) {
    m_nState = state;
    Repaint(FALSE);
}

BOOL MComboBoxBase::OnControlMouseMove(UINT, CPoint pt) {
    return button_strip::PushMouseMove(*this, m_nState, pt, false);
}

BOOL MComboBoxBase::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt) || m_nState == 2) return 0;
    // Cleared at the press, so that a flag left from an earlier opening does not make MComboBox
    // take the coming release for a closing click.
    m_bOpen = false;
    SetStateAndRepaint(2);
    return 1;
}

BOOL MComboBoxBase::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int previous = m_nState;
    if (m_rect.PtInRect(pt)) {
        // Set before the request goes out, because OnMessage can repaint by itself and would
        // otherwise still draw the pressed cell.
        m_nState = 1;
        OnMessage(kOpenRequest, BMC_CLICK, 0, 0);
    } else {
        m_nState = 0;
    }
    // The result tells whether the state changed, not whether the drop-down opened.
    if (previous == m_nState) return 0;
    Repaint(FALSE);
    return 1;
}

// Changes the shown text alone: the selection stays, and no repaint is asked for.
void MComboBoxBase::SetControlTitle(const wchar_t* title) {
    ScopedLock lock(m_itemsLock);
    m_strTitle = title;
}

CString MComboBoxBase::GetControlTitle() { return ShownText(); }

// Returns a copy taken under the lock, so callers can draw or call windows with it after the lock
// is gone.
CString MComboBoxBase::ShownText() {
    ScopedLock lock(m_itemsLock);
    return m_strTitle;
}

// ---- Items ----

int MComboBoxBase::AddItem(const wchar_t* text, LONG data, const wchar_t* text2, Gdiplus::Color colour) {
    return InsertItem(-1, text, data, text2, colour);
}

int MComboBoxBase::InsertItem(int index, const wchar_t* text, LONG data, const wchar_t* text2,
                              Gdiplus::Color colour) {
    ScopedLock lock(m_itemsLock);
    const int count = static_cast<int>(m_items.size());
    // -1 appends, and any other index must name an existing item: with three items, 0 to 2 are
    // accepted and 3 is refused.
    if (index < -1 || index > count - 1) return -1;
    auto* item = new ComboItem;
    item->text = text;
    item->text2 = text2;
    item->colour = colour.GetValue();
    item->data = data;
    if (index == -1 || count == 0) {
        m_items.push_back(item);
    } else {
        // With selection 2, an insertion at 1 moves the selected item to 3 and m_nCurSel with it.
        // A selection of -1 stays, as index is at least 0 here.
        m_items.insert(m_items.begin() + index, item);
        // The selection keeps naming its item.
        if (m_nCurSel >= index) ++m_nCurSel;
    }
    return static_cast<int>(m_items.size()) - 1;
}

BOOL MComboBoxBase::SetItemData(int index, LONG data) {
    ScopedLock lock(m_itemsLock);
    if (!ValidIndex(index)) return 0;
    m_items[index]->data = data;
    return 1;
}

// 0 is the answer for an invalid index as well as for an item whose data is 0.
LONG MComboBoxBase::GetItemData(int index) {
    ScopedLock lock(m_itemsLock);
    return ValidIndex(index) ? m_items[index]->data : 0;
}

BOOL MComboBoxBase::SetItemText(int index, CString text) {
    {
        ScopedLock lock(m_itemsLock);
        if (!ValidIndex(index)) return 0;
        // Equal text counts as success but skips the repaint.
        if (m_items[index]->text == text) return 1;
        m_items[index]->text = text;
        // The title is a copy of the selected item's text, so it has to follow the change.
        if (index == m_nCurSel) m_strTitle = text;
    }
    Repaint(TRUE);
    return 1;
}

CString MComboBoxBase::GetItemText(int index) {
    ScopedLock lock(m_itemsLock);
    return ValidIndex(index) ? m_items[index]->text : CString();
}

// -1 deselects and empties the title. No message is sent from here; OnRowChosen adds the BMC_CLICK
// when the user picks a row.
BOOL MComboBoxBase::SetCurSel(int index) {
    {
        ScopedLock lock(m_itemsLock);
        if (index < -1 || (index != -1 && !ValidIndex(index))) return 0;
        m_nCurSel = index;
        if (index == -1)
            m_strTitle.Empty();
        else
            m_strTitle = m_items[index]->text;
    }
    Repaint(TRUE);
    return 1;
}

int MComboBoxBase::GetCurSel() {
    ScopedLock lock(m_itemsLock);
    return m_nCurSel;
}

LONG MComboBoxBase::GetCurData() {
    ScopedLock lock(m_itemsLock);
    return ValidIndex(m_nCurSel) ? m_items[m_nCurSel]->data : 0;
}

BOOL MComboBoxBase::DeleteItem(int index) {
    bool clearSelection = false;
    {
        ScopedLock lock(m_itemsLock);
        if (index < -1 || index > static_cast<int>(m_items.size()) - 1) return 0;
        // -1 is accepted as a request to delete nothing.
        if (index == -1) return 1;
        delete m_items[index];
        m_items.erase(m_items.begin() + index);
        // The selection keeps naming its item; the deleted one is deselected as
        // SetCurSel(-1) does.
        if (index == m_nCurSel) {
            clearSelection = true;
            m_nCurSel = -1;
            m_strTitle.Empty();
        } else if (index < m_nCurSel) {
            --m_nCurSel;
        }
    }
    // Deleting another item leaves the shown text alone, so only a lost selection needs the
    // repaint. A drop-down that is already open is not updated.
    if (clearSelection) Repaint(TRUE);
    return 1;
}

BOOL MComboBoxBase::DelAllItems() {
    {
        ScopedLock lock(m_itemsLock);
        m_nCurSel = -1;
        m_strTitle.Empty();
        FreeItems();
    }
    Repaint(TRUE);
    return 1;
}

// With duplicate data the first item wins; -1 means that none matches.
int MComboBoxBase::FindData(LONG data) {
    ScopedLock lock(m_itemsLock);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->data == data) return static_cast<int>(i);
    }
    return -1;
}

BOOL MComboBoxBase::SelectData(LONG data) {
    // Held over both calls, so that the index found still names the same item when it is selected.
    // FindData and SetCurSel take the lock again, so it must be one that its own thread can enter
    // twice.
    ScopedLock lock(m_itemsLock);
    const int index = FindData(data);
    if (index < 0) return 0;
    SetCurSel(index);
    return 1;
}

int MComboBoxBase::GetItemCount() {
    ScopedLock lock(m_itemsLock);
    return static_cast<int>(m_items.size());
}

// ---- Drop-down settings ----

BOOL MComboBoxBase::SetBackImage(const wchar_t* file) {
    // Only stored here; OpenDropDown loads the picture into the next drop-down.
    m_strBkFile = file;
    return 1;
}

BOOL MComboBoxBase::SetBackImage(UINT resId, CString resType) {
    m_nBkResID = resId;
    m_strBkResType = resType;
    return 1;
}

void MComboBoxBase::SetScrollResID(UINT vertical, UINT horizontal) {
    m_nScrollVID = vertical;
    m_nScrollHID = horizontal;
}

BOOL MComboBoxBase::SetShowModeMID(int left, int top, int right, int bottom) {
    m_nMID[0] = left;
    m_nMID[1] = top;
    m_nMID[2] = right;
    m_nMID[3] = bottom;
    Repaint(TRUE);
    return 1;
}

// ---- Drop-down ----

void MComboBoxBase::ReleaseDropDown() {
    // The member is cleared before the window goes, because the destruction calls back into this
    // box and must not find a drop-down that is half gone.
    CComboBoxWnd* dropDown = m_pDropDown;
    if (!dropDown) return;
    m_pDropDown = nullptr;
    // Its destruction reports code 22 to this box (unless its parent was cleared).
    if (HWND window = dropDown->GetSafeHwnd(); window && ::IsWindow(window)) ::DestroyWindow(window);
    // A drop-down whose window has already closed still has its object deleted here.
    delete dropDown;
}

void MComboBoxBase::OpenDropDown(int extraHeight) {
    HWND owner = m_pManager ? m_pManager->GetPaintWnd() : nullptr;
    // The list starts two pixels below the box. The point is in window coordinates until
    // ComposedToScreen converts it.
    POINT corner{m_rect.left, m_rect.bottom + 2};
    if (owner) WindowScale::ComposedToScreen(owner, &corner);
    // Longer lists keep the height of kMaxShownRows rows, and an empty list gets extraHeight
    // alone.
    const int rows = std::min(GetItemCount(), kMaxShownRows);
    const CRect place(corner.x, corner.y, corner.x + m_rect.Width(), corner.y + rows * kRowHeight + extraHeight);
    // The old drop-down goes first, so its closing report clears m_bOpen before the new one
    // exists.
    ReleaseDropDown();

    auto* dropDown = new CComboBoxWnd;
    m_pDropDown = dropDown;
    dropDown->SetScrollResID(m_nScrollVID, m_nScrollHID);
    dropDown->SetParent(this);
    dropDown->Create(owner, L"ComboWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                     place);
    // A file takes precedence over a resource when both are set.
    if (!m_strBkFile.IsEmpty())
        dropDown->LoadBKImage(m_strBkFile);
    else if (m_nBkResID != 0)
        dropDown->LoadBKImage(m_nBkResID, m_strBkResType);

    // Held to the end of the method, so that the row marked below belongs to the same list that
    // was just added.
    ScopedLock lock(m_itemsLock);
    for (const ComboItem* item : m_items)
        dropDown->AddItem(item->text, item->data, item->text2, Gdiplus::Color(item->colour));
    dropDown->UpdateList();
    dropDown->SetListTextColor(m_textColor);
    dropDown->SetListFont(m_strFontName, m_nFontWidth, m_fontStyle);
    dropDown->SetListAlignment(static_cast<int>(m_uAlignment));
    // The box's current entry is marked and shown as the list opens.
    dropDown->MarkRow(m_nCurSel);
    dropDown->ShowWindow(SW_SHOW);
}

void MComboBoxBase::OnRowChosen(WPARAM row) {
    // The selection is set before the message, so a receiver that asks for GetCurSel or GetCurData
    // gets the new row.
    SetCurSel(static_cast<int>(row));
    SendMessageW(BMC_CLICK, row, 0);
    m_bOpen = false;
    Repaint(FALSE);
}

void MComboBoxBase::OnDropDownReport(UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == BMC_CLICK) {
        // wParam is read as a row only when lParam is 19; other clicks are ignored.
        if (lParam == 19) OnRowChosen(wParam);
    } else if (code == BMC_DROPDOWN_CLOSED) {
        m_bOpen = false;
        Repaint(FALSE);
    }
}

// ---- Drawing ----

void MComboBoxBase::DrawFrameCells(Gdiplus::Graphics& graphics, int cellWidth, int height) {
    if (!m_pImage) return;
    for (int i = 0; i < 4; ++i) {
        // With cells 100 wide and skin pictures 40 wide, cell 2 fills 200 to 300 from the picture
        // that starts at 80.
        MRender::DrawImageFrameMID(graphics, m_pImage, CRect(i * cellWidth, 0, (i + 1) * cellWidth, height),
                                   i * m_nImageWidth, 0, m_nImageWidth, m_nImageHeight, 6, 6, 32, 6);
    }
}

void MComboBoxBase::DrawShownText(Gdiplus::Graphics& graphics, int cellWidth, int left, int width, int height,
                                  Gdiplus::StringAlignment alignment) {
    const CString text = ShownText();
    if (text.IsEmpty()) return;
    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
    // A face that gives no family leaves the box without text.
    if (!family) return;
    Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
    graphics.SetTextRenderingHint(m_textHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(alignment);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    Gdiplus::SolidBrush grey{Gdiplus::Color(0xFF808080)};
    for (int i = 0; i < 4; ++i) {
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(i * cellWidth + left), 0.0f,
                                    static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height));
        // Cell 3 is the disabled look, so its text is grey whatever the text colour is.
        graphics.DrawString(text, text.GetLength(), &font, layout, &format, i == 3 ? &grey : m_pTextBrush);
    }
}
