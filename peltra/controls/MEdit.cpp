/*
 * Draws a text field as four state cells and, during editing, lays a real edit window over its
 * text area. ShowEdit creates or moves that window and fills it from m_strTitle; HideEdit stores
 * the typed text, repaints and hides it again. The focus and mouse handlers drive these two, so
 * m_strTitle can lag behind the window while it is shown. An optional icon at the right end has
 * its own state, m_nIconState, and its presses close the edit instead of opening it.
 */
#include "MEdit.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "GdiScope.h"
#include "InPlaceEdit.h"
#include "LibraryFailure.h"
#include "MPanel.h"
#include "PaintManager.h"
#include "StateCells.h"

namespace {

MControl* CreateEdit(const ControlCreateArgs& a) {
    return new MEdit(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowEdit(ControlFactory::Window(), L"MEdit", &CreateEdit);
const ControlRegistration kPanelEdit(MPanel::Factory(), L"MEdit", &CreateEdit);

constexpr COLORREF kGreyText = 0x808080;
// DrawTextW formats: centred; multi-line; single line.
constexpr UINT kCentredFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
// DT_VCENTER works only together with DT_SINGLELINE, so multi-line text starts at the top of its
// area.
constexpr UINT kMultiLineFormat = DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL;
constexpr UINT kSingleLineFormat = DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;


}  // namespace

MEdit::MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* hint, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1), m_strTipInfo(hint ? hint : L"") {
    SetTabStop(1);
    MControlFont::SetTextColor(Gdiplus::Color(0xFE050505));
    // Set here because SetControlEnabled returns early when the flag does not change, and would
    // never bring a field created disabled to state 3.
    if (!enabled) m_nState = 3;
}

// The edit font goes after the window that uses it.
MEdit::~MEdit() {
    in_place_edit::EndEditWindow(m_pEdit);
}

// ---- Drawing ----

void MEdit::DrawControl(HDC& dc, CRect) {
    DrawStateCells(*this, m_memSurface, dc, m_nState, [this](HDC memory, int w, int h) {
        {
            // The Graphics object ends with this block, so that GDI+ has finished with the DC
            // before the GDI text calls use it.
            Gdiplus::Graphics graphics(memory);
            for (int i = 0; i < 4; ++i)
                button_strip::DrawSkinCell(graphics, m_pImage, m_nImageWidth, m_nImageHeight, i,
                                           CRect(i * w, 0, (i + 1) * w, h), m_nFrameCorner);
        }
        if (m_strTitle.IsEmpty() && m_strTipInfo.IsEmpty()) return;
        // The hint stands in, in grey, as long as the title is empty.
        CString text = m_strTipInfo;
        COLORREF colour = kGreyText;
        if (!m_strTitle.IsEmpty()) {
            // One mask character is drawn for each character of the title; the hint is never
            // masked.
            text = m_bPassWord ? CString(m_chPassWord, m_strTitle.GetLength()) : m_strTitle;
            colour = GetEditTextColor();
        }
        // Centring wins over multi-line: a centred field is drawn as a single line.
        const UINT format = m_uAlignment == 1 ? kCentredFormat : m_bMultLine ? kMultiLineFormat : kSingleLineFormat;
        CRect area = CalcTextRect(0);
        // From window coordinates to those of a cell: with the field at 50, a text left of 56
        // becomes 6, and in cell 2 of width 200 it becomes 406.
        area.OffsetRect(-m_rect.left, -m_rect.top);
        SelectedObject font(memory, GetDefaultFont());
        ::SetBkMode(memory, TRANSPARENT);
        for (int i = 0; i < 4; ++i) {
            ::SetTextColor(memory, i == 3 ? kGreyText : colour);
            CRect cell = area;
            cell.OffsetRect(i * w, 0);
            ::DrawTextW(memory, text.GetString(), text.GetLength(), &cell, format);
        }
    });
    // The icon is drawn over the copied cell on every paint.
    if (m_pIconImage) {
        Gdiplus::Graphics graphics(dc);
        button_strip::DrawImageCell(graphics, m_pIconImage.get(), m_nIconWidth, m_nIconHeight, m_nIconState,
                                    m_rcIcon.left, m_rcIcon.top);
    }
}

CRect MEdit::CalcTextRect(BOOL force) {
    // A nonzero force also overwrites a rectangle set by SetTextRect, which is why GetTextRect
    // checks m_bOwnTextRect first.
    if (m_rcText.IsRectEmpty() || force) {
        CRect area;
        if (m_bMultLine) {
            area = CRect(m_rect.left + 6, m_rect.top + 5, m_rect.right - 6, m_rect.bottom - 5);
        } else {
            const int size = m_nFontWidth;
            const int height = size == 10 ? 14 : size == 12 ? 18 : size;
            // With font size 10 the line is 14 high, so a field with top 10 and height 30 gets its
            // text from 18 to 32.
            const int top = m_rect.top + (m_rect.Height() - height) / 2;
            area = CRect(m_rect.left + 6, top, m_rect.right - 6, top + height);
        }
        // For a right edge of 200 and an icon 16 wide the text ends at 172, three pixels before
        // the icon that PlaceIcon puts at 175.
        if (m_pIconImage) area.right = m_rect.right - 6 - m_nIconWidth - 6;
        m_rcText = area;
    }
    return m_rcText;
}

void MEdit::SetTextRect(CRect rect) {
    // In window coordinates. From now on neither a move of the field nor a new icon resets the
    // rectangle.
    m_rcText = rect;
    m_bOwnTextRect = 1;
}

CRect MEdit::GetTextRect() { return m_bOwnTextRect ? m_rcText : CalcTextRect(1); }

COLORREF MEdit::GetEditTextColor() const {
    return RGB(m_textColor.GetR(), m_textColor.GetG(), m_textColor.GetB());
}

// ---- Fonts and icon ----

void MEdit::SetEditFont(const wchar_t* face, int size, BOOL bold, BOOL underline, BOOL italic) {
    // The old font is taken out first, so that Reset does not delete it while the edit window may
    // still draw with it.
    GdiObject<HFONT> old(m_hEditFont.Release());
    m_hEditFont.Reset(in_place_edit::MakeEditFont(face, -size, bold, underline, italic));
    if (!old) return;
    // A live edit window keeps drawing with the font it was made with.
    HWND window = m_pEdit ? m_pEdit->GetSafeHwnd() : nullptr;
    // The window is asked for its font because it may have been made with an earlier one. If it
    // uses this one, it takes over the ownership; otherwise the font goes when this method
    // returns.
    if (window && ::IsWindow(window) && reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)) == old.Get())
        m_pEdit->KeepRetiredFont(old.Release());
}

void MEdit::SetEditFont() {
    // The style bits are those of GDI+: 1 bold, 2 italic, 4 underline. A style of 5 therefore asks
    // for bold and underlined.
    SetEditFont(m_strFontName, m_nFontWidth, (m_fontStyle & 1) != 0, (m_fontStyle & 4) != 0, (m_fontStyle & 2) != 0);
}

HFONT MEdit::GetDefaultFont() {
    if (!m_hEditFont)
        m_hEditFont.Reset(in_place_edit::MakeEditFont(m_strFontName, -m_nFontWidth, (m_fontStyle & 1) != 0,
                                                      (m_fontStyle & 4) != 0, (m_fontStyle & 2) != 0));
    return m_hEditFont.Get();
}

BOOL MEdit::SetIconImage(const wchar_t* file, int count) {
    int width = 0, height = 0, cells = 0;
    if (!button_strip::LoadIconStrip(file, count, m_pIconImage, width, height, cells)) {
        // A failed load also removes the icon that was there before.
        m_pIconImage.reset();
        m_nIconWidth = m_nIconHeight = 0;
        m_rcIcon.SetRectEmpty();
        return 0;
    }
    m_nIconWidth = width;
    m_nIconHeight = height;
    m_nIconCount = cells;
    // Without a rectangle there is nothing to align to yet; SetControlRect places the icon later.
    if (!m_rect.IsRectEmpty()) PlaceIcon();
    // The text area gives way to the icon.
    if (!m_bOwnTextRect) m_rcText.SetRectEmpty();
    return 1;
}

void MEdit::PlaceIcon() {
    const int top = m_rect.top + (m_rect.Height() - m_nIconHeight) / 2;
    m_rcIcon = CRect(m_rect.right - m_nIconWidth - 9, top, m_rect.right - 9, top + m_nIconHeight);
}

// ---- Text ----

void MEdit::SetEditText(const wchar_t* text) {
    if (!text) throw LibraryFailure{E_FAIL};
    // Unlike SetControlTitle, this neither repaints nor passes the text to the edit window.
    if (m_strTitle != text) m_strTitle = text;
}

// Reads the text being typed without ending the edit.
CString MEdit::GetEditText() {
    if (GetEditHwnd()) {
        CString text;
        m_pEdit->GetWindowTextW(text);
        return text;
    }
    return m_strTitle;
}

void MEdit::SetControlTitle(const wchar_t* text) {
    if (!text) throw LibraryFailure{E_FAIL};
    if (m_strTitle == text) return;
    m_strTitle = text;
    // A hidden edit window is updated as well.
    if (m_pEdit && m_pEdit->GetSafeHwnd()) m_pEdit->SetWindowTextW(text);
    UpdateControl(TRUE, FALSE);
}

CString MEdit::GetControlTitle() {
    // Ends the edit so that the title includes what was typed. This can send BMC_EDIT_HIDDEN;
    // GetEditText reads without that effect.
    HideEdit();
    return m_strTitle;
}

// ---- Edit window ----

void MEdit::ShowEdit() {
    if (m_bReadOnly || !m_bEnabled) return;
    // Asked before the window is shown, since afterwards the answer would always be yes.
    const bool wasShown = GetEditHwnd() != nullptr;
    if (m_pEdit) {
        CRect place = GetTextRect();
        in_place_edit::PlaceOverLayered(m_pManager, place);
        m_pEdit->MoveWindow(&place, TRUE);
    } else {
        m_pEdit = new CEditWnd(this);
        if (!m_pEdit->Setup()) {
            CEditWnd* failed = m_pEdit;
            // Cleared at once, so that the other methods see no edit and the next ShowEdit tries
            // again.
            m_pEdit = nullptr;
            if (!failed->GetSafeHwnd()) delete failed;
            return;
        }
    }
    m_pEdit->SetWindowTextW(m_strTitle);
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->SendMessageW(EM_SETSEL, 0, -1);
    m_pEdit->SetFocus();
    m_bFocused = 1;
    // Reported when the edit comes up, not again for an edit already up.
    if (!wasShown) SendMessageW(BMC_EDIT_SHOWN, 0, 0);
}

void MEdit::HideEdit() {
    m_bFocused = 0;
    // With no visible edit there is nothing to store, so a repeated call sends no second message.
    if (!GetEditHwnd()) return;
    CString text;
    m_pEdit->GetWindowTextW(text);
    if (text != m_strTitle) {
        // Stored before the window is hidden and the message sent, so that a receiver already
        // reads the new title.
        m_strTitle = text;
        UpdateControl(TRUE, FALSE);
    }
    m_pEdit->ShowWindow(SW_HIDE);
    SendMessageW(BMC_EDIT_HIDDEN, 0, 0);
}

void MEdit::OnEditFocusLost() {
    HideEdit();
    if (m_nState != 2) return;
    // Left at 2, the state would keep OnControlMouseMove from showing the hover look.
    m_nState = 0;
    UpdateControl(FALSE, FALSE);
}

BOOL MEdit::IsEditFocused() {
    HWND window = GetEditHwnd();
    return window && ::GetFocus() == window;
}

// Null covers an edit that was never made, has been destroyed or is hidden. A handle therefore
// also proves that m_pEdit is set, which GetEditText and HideEdit rely on.
HWND MEdit::GetEditHwnd() {
    HWND window = m_pEdit ? m_pEdit->GetSafeHwnd() : nullptr;
    return window && ::IsWindowVisible(window) ? window : nullptr;
}

// ---- State ----

void MEdit::SetControlRect(CRect rect) {
    if (rect == m_rect) return;
    m_rect = rect;
    if (m_pIconImage) PlaceIcon();
    // An empty rectangle makes the next CalcTextRect compute the area for the new place.
    if (!m_bOwnTextRect) m_rcText.SetRectEmpty();
}

void MEdit::SetControlEnabled(BOOL enabled) {
    if (enabled == m_bEnabled) return;
    m_bEnabled = enabled;
    m_nState = enabled ? 0 : 3;
    UpdateControl(FALSE, FALSE);
}

BOOL MEdit::SetControlFocus(BOOL focus) {
    if (!m_bEnabled) return 0;
    const int before = m_nState;
    if (!focus) {
        // Set before HideEdit, whose repaint then already shows the field without focus.
        m_nState = 0;
        HideEdit();
    } else if (m_nIconState == 0) {
        // A press on the icon takes the focus without opening the edit: the icon's own
        // press decides.
        m_nState = 2;
        ShowEdit();
    }
    if (m_nState == before) return 0;
    UpdateControl(TRUE, FALSE);
    return 1;
}

BOOL MEdit::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled || m_nState == 2) return 0;
    const bool inside = m_rect.PtInRect(pt) != 0;
    const int state = inside ? 1 : 0;
    const int iconState = inside && IsOnIcon(pt) ? 1 : 0;
    // Moves that change neither state end here, without a repaint.
    if (state == m_nState && iconState == m_nIconState) return 0;
    m_nState = state;
    m_nIconState = iconState;
    UpdateControl(FALSE, FALSE);
    return 1;
}

BOOL MEdit::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    const int state = m_nState, iconState = m_nIconState;
    if (IsOnIcon(pt)) {
        m_nIconState = 2;
        // The edit is closed before the message, so the receiver finds the typed text in the
        // title.
        HideEdit();
        SendMessageW(BMC_ITEM_PRESS, 0, 0);
    } else {
        m_nState = 2;
        ShowEdit();
        SendMessageW(BMC_LBUTTON_DOWN, 0, 0);
    }
    // The messages above are sent even when no state changes; only the repaint and the result
    // depend on it.
    if (state == m_nState && iconState == m_nIconState) return 0;
    UpdateControl(FALSE, FALSE);
    return 1;
}

BOOL MEdit::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int state = m_nState, iconState = m_nIconState;
    const bool inside = m_rect.PtInRect(pt) != 0;
    if (inside) {
        if (IsOnIcon(pt)) {
            m_nIconState = 1;
            HideEdit();
            SendMessageW(BMC_EDIT_CLICKED, 0, 0);
        } else {
            m_nIconState = 0;
        }
        // The edit stays open after a release in the text; leaving state 2 lets the hover look
        // follow the pointer again.
        m_nState = 1;
    } else {
        m_nState = 0;
        m_nIconState = 0;
    }
    if (state == m_nState && iconState == m_nIconState) return 0;
    UpdateControl(FALSE, FALSE);
    // A release counts as a click only if the field was in state 2 before it. A pointer that was
    // pressed elsewhere and released here merely changes the look.
    if (inside && state == 2) SendMessageW(BMC_CLICK, 0, 0);
    return 1;
}

BOOL MEdit::OnControlKeyDown(UINT vk, UINT repeat, UINT flags) {
    // The space key sends the messages of a press and a click without changing the state; other
    // keys go to the base.
    if (m_bFocused && vk == VK_SPACE && flags == 0) {
        SendMessageW(BMC_LBUTTON_DOWN, 0, 0);
        SendMessageW(BMC_CLICK, 0, 0);
        return 1;
    }
    return MControlFont::OnControlKeyDown(vk, repeat, flags);
}
