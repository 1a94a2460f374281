/*
 * Draws a drop-down box whose text can also be edited in place, on top of the items, selection and
 * popup handling of MComboBoxBase. A release inside the box comes back to OnMessage as BMC_CLICK
 * with kOpenRequest, which either opens the drop-down or counts as the click that closed it.
 * ShowEdit lays an edit window over the text, and HideEdit copies what was typed into m_strTitle,
 * the string the base draws and replaces on a selection. That string is shared, so it is read and
 * written under m_itemsLock.
 */
#include "MComboBox.h"

#include "ControlFactory.h"
#include "InPlaceEdit.h"
#include "LibraryFailure.h"
#include "MPanel.h"
#include "PaintManager.h"
#include "StateCells.h"

namespace {

MControl* CreateComboBox(const ControlCreateArgs& a) {
    return new MComboBox(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowComboBox(ControlFactory::Window(), L"MComboBox", &CreateComboBox);
const ControlRegistration kPanelComboBox(MPanel::Factory(), L"MComboBox", &CreateComboBox);

}  // namespace

MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MComboBoxBase(parent, id, rect, visible, enabled, 26) {
    // The double click opens the in-place edit; without the flag it would arrive as a press.
    m_bDblClk = 1;
}

MComboBox::~MComboBox() {
    in_place_edit::EndEditWindow(m_pEdit);
}

// ---- Drawing ----

void MComboBox::DrawControl(HDC& dc, CRect) {
    DrawStateCells(*this, m_memSurface, dc, m_nState, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        DrawFrameCells(graphics, w, h);
        DrawShownText(graphics, w, 0, w, h, Gdiplus::StringAlignmentNear);
    });
}

// ---- Mouse and focus ----

BOOL MComboBox::SetControlFocus(BOOL focus) {
    if (!m_bEnabled) return 0;
    if (!focus) HideEdit();
    return 1;
}

// A press inside also ends the in-place edit.
BOOL MComboBox::OnControlLButtonDown(UINT flags, CPoint pt) {
    if (m_bEnabled && m_rect.PtInRect(pt)) HideEdit();
    return MComboBoxBase::OnControlLButtonDown(flags, pt);
}

BOOL MComboBox::OnControlLButtonDblClk(UINT, CPoint pt) {
    // A double click outside the text rectangle, such as in the 36 pixels at the right end, opens
    // nothing.
    if (m_bEnabled && m_rect.PtInRect(pt) && CalcTextRect(1).PtInRect(pt)) ShowEdit();
    return 0;
}

// ---- Drop-down protocol ----

LRESULT MComboBox::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == BMC_CLICK && ctrlId == kOpenRequest) {
        // A click while the drop-down is open arrives just after the press closed it
        // (the press activated the main window): it only closes.
        if (m_bOpen || ::GetTickCount() - m_dwCloseTime < kReopenDelay) {
            ReleaseDropDown();
            m_bOpen = false;
            return 0;
        }
        OpenDropDown(kExtraHeight);
        Repaint(FALSE);
        return 0;
    }
    // The close time is noted here so that the next open request can be measured against
    // kReopenDelay.
    if (code == BMC_DROPDOWN_CLOSED) m_dwCloseTime = ::GetTickCount();
    OnDropDownReport(code, wParam, lParam);
    return 0;
}

// ---- In-place edit ----

CRect MComboBox::CalcTextRect(BOOL force) {
    // The base fills m_rcText with a rectangle relative to the box, which is not empty and would
    // be returned as it is; pass a nonzero force to get window coordinates.
    if (m_rcText.IsRectEmpty() || force) {
        const int size = GetFontWidth();
        // With font size 12 the line is 18 high, so a box with top 100 and height 30 gets its text
        // from 106 to 124.
        const int height = size == 10 ? 14 : size == 12 ? 18 : size;
        const int top = m_rect.top + (m_rect.Height() - height) / 2;
        m_rcText = CRect(m_rect.left + 1, top, m_rect.right - 36, top + height);
    }
    return m_rcText;
}

CRect MComboBox::GetTextRect() { return CalcTextRect(1); }

HFONT MComboBox::GetDefaultFont() {
    if (!m_hEditFont) m_hEditFont.Reset(CreateGDIFont());
    return m_hEditFont.Get();
}

COLORREF MComboBox::GetEditTextColor() const {
    return RGB(m_textColor.GetR(), m_textColor.GetG(), m_textColor.GetB());
}

void MComboBox::ShowEdit() {
    if (!m_bShowEdit || !m_bEnabled) return;
    if (!m_pEdit) {
        // Made at the first use and then kept: HideEdit only hides the window, and the destructor
        // ends it.
        m_pEdit = new CEditWnd2(this);
        m_pEdit->Setup();
    }
    CRect place = CalcTextRect(1);
    in_place_edit::PlaceOverLayered(m_pManager, place);
    m_pEdit->MoveWindow(&place, TRUE);
    // ShownText returns a copy, so the lock is not held during the window calls that follow.
    const CString text = ShownText();
    m_pEdit->SetWindowTextW(text);
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->SendMessageW(EM_SETSEL, 0, -1);
    m_pEdit->SetFocus();
    // The box becomes the window's focus control, so that the next press elsewhere takes
    // the focus from it and hides the edit, also when the program opened the edit.
    if (m_pManager) m_pManager->SetFocusControl(this);
    m_bFocused = 1;
    SendMessageW(BMC_EDIT_SHOWN, 0, 0);
}

// Typed text replaces the title alone; the items and m_nCurSel stay as they were.
void MComboBox::HideEdit() {
    if (!m_bShowEdit || !m_bEnabled) return;
    m_bFocused = 0;
    if (!m_pEdit || !m_pEdit->IsWindowVisible()) return;
    CString text;
    m_pEdit->GetWindowTextW(text);
    bool changed = false;
    {
        // The lock covers just the comparison and the store, and is released before the repaint
        // and the message.
        ScopedLock lock(m_itemsLock);
        if (text != m_strTitle) {
            m_strTitle = text;
            changed = true;
        }
    }
    if (changed) Repaint(TRUE);
    m_pEdit->ShowWindow(SW_HIDE);
    SendMessageW(BMC_EDIT_HIDDEN, 0, 0);
}

CString MComboBox::GetEditText() {
    if (m_pEdit && m_pEdit->IsWindowVisible()) {
        CString text;
        m_pEdit->GetWindowTextW(text);
        return text;
    }
    return ShownText();
}

// Neither repaints nor changes an open edit window, whose own text HideEdit will store later.
void MComboBox::SetEditText(const wchar_t* text) {
    if (!text) throw LibraryFailure{E_FAIL};
    ScopedLock lock(m_itemsLock);
    if (m_strTitle != text) m_strTitle = text;
}

CString MComboBox::GetTitleEx() { return ShownText(); }
