/*
 * Shows one menu row from a strip of pictures that holds a cell for each basic look. Mouse calls
 * and setters choose m_nLook, and DrawControl builds the strip while m_bUpdate is unset, then
 * copies the cell that CellOfLook names. A plain row reports its click on release; a checkable row
 * reports on press and changes its check on release. Between the two m_bItemPressed keeps mouse
 * moves from changing the look.
 */
#include "MenuItem.h"

#include "ControlFactory.h"
#include "LiveMenus.h"
#include "MPanel.h"
#include "MenuWnd.h"

namespace {

MControl* CreateMenuItem(const ControlCreateArgs& a) {
    return new MenuItem(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowMenuItem(ControlFactory::Window(), L"MenuItem", &CreateMenuItem);
const ControlRegistration kPanelMenuItem(MPanel::Factory(), L"MenuItem", &CreateMenuItem);

constexpr Gdiplus::ARGB kRowTextColour = 0xFF808788;
constexpr Gdiplus::ARGB kRowFrameColour = 0xFF808788;
constexpr int kCellCount = 4;

// The cell of the row picture that shows a look: the checked looks under the pointer and
// disabled have no cells of their own and borrow the hover and disabled cells.
int CellOfLook(int look) {
    switch (look) {
    case MenuItem::LOOK_CHECKED_HOVER:
        return MenuItem::LOOK_HOVER;
    case MenuItem::LOOK_CHECKED_DISABLED:
        return MenuItem::LOOK_DISABLED;
    default:
        // A look with no cell falls back to the normal one, since its offset would lie outside the
        // strip.
        return look >= 0 && look < kCellCount ? look : MenuItem::LOOK_NORMAL;
    }
}

Gdiplus::StringAlignment LineAlignment(UINT vertical) {
    if (vertical == 4) return Gdiplus::StringAlignmentCenter;
    if (vertical == 8) return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentNear;
}

}  // namespace

MenuItem::MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    SetFont(L"AlibabaPuHuiTi-Regular", 9, Gdiplus::FontStyleRegular);
    SetTextColor(Gdiplus::Color(kRowTextColour));
    // LineAlignment reads 4 as the vertical centre.
    m_uVAlignment = 4;
}

MenuItem::~MenuItem() {
    // The popup may have ended and deleted itself already, so its address is looked up among the
    // live menus before it is used. It is closed, not deleted, because the end of its window
    // deletes it.
    if (m_pPopupMenu && IsLiveMenu(m_pPopupMenu)) m_pPopupMenu->CloseWindow();
}

// ---- Looks ----

bool MenuItem::ChangeLook(int look) {
    if (look == m_nLook) return false;
    m_nLook = look;
    return true;
}

int MenuItem::RestingLook() const { return m_bCheckable && m_nCheck ? LOOK_PRESSED : LOOK_NORMAL; }

void MenuItem::RepaintRow(BOOL rebuild) {
    if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(m_rect, rebuild, this);
}

// A row that is not checkable answers 0, and a disabled one keeps and answers its present check.
// SetControlCheck has neither condition and repaints each time.
int MenuItem::SetCheck(int check) {
    if (!m_bCheckable) return 0;
    if (!m_bEnabled) return m_nCheck;
    const bool changed = check != m_nCheck;
    m_nCheck = check;
    m_nLook = check ? LOOK_PRESSED : LOOK_NORMAL;
    if (changed) RepaintRow(FALSE);
    return check;
}

void MenuItem::SetControlCheck(int check) {
    m_nCheck = check;
    m_nLook = check ? LOOK_PRESSED : LOOK_NORMAL;
    RepaintRow(FALSE);
}

void MenuItem::SetControlEnabled(BOOL enabled) {
    if (!enabled == !m_bEnabled) return;
    m_bEnabled = enabled;
    if (enabled)
        m_nLook = m_nCheck ? LOOK_PRESSED : LOOK_NORMAL;
    else
        m_nLook = m_nCheck && m_bCheckable ? LOOK_CHECKED_DISABLED : LOOK_DISABLED;
    RepaintRow(TRUE);
}

// ---- Input ----

BOOL MenuItem::OnControlMouseMove(UINT, CPoint pt) {
    // While the button is down the look chosen by the press stays until the release.
    if (!m_bEnabled || m_bItemPressed) return 0;
    const bool checked = m_bCheckable && m_nCheck;
    const int look = m_rect.PtInRect(pt) ? (checked ? LOOK_CHECKED_HOVER : LOOK_HOVER) : RestingLook();
    if (!ChangeLook(look)) return 0;
    RepaintRow(FALSE);
    return 1;
}

BOOL MenuItem::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    m_bItemPressed = 1;
    if (!m_bCheckable) return ChangeLook(LOOK_PRESSED) ? 1 : 0;
    const bool changed = ChangeLook(m_nCheck ? LOOK_CHECKED_HOVER : LOOK_HOVER);
    // The report carries the check as it was before this click, because m_nCheck changes in
    // OnControlLButtonUp.
    SendMessageW(BMC_KEY_CHANGE, static_cast<WPARAM>(m_nCheck), 1);
    return changed ? 1 : 0;
}

BOOL MenuItem::OnControlLButtonUp(UINT, CPoint pt) {
    const int pressed = m_bItemPressed;
    // Cleared before any return, also for a row disabled since the press; otherwise later mouse
    // moves would stay blocked.
    m_bItemPressed = 0;
    if (!m_bEnabled) return 0;
    bool changed;
    bool clicked = false;
    if (!m_rect.PtInRect(pt)) {
        changed = ChangeLook(m_nCheck ? LOOK_PRESSED : LOOK_NORMAL);
    } else if (!m_bCheckable) {
        changed = ChangeLook(LOOK_HOVER);
        // The press left the pressed look, so a release on the row changes it and counts as a
        // click. A row already in the hover look, with the button pressed elsewhere, changes
        // nothing and sends none.
        clicked = changed;
    } else {
        changed = ChangeLook(m_nCheck ? LOOK_CHECKED_HOVER : LOOK_HOVER);
        // A row of a group is checked by a click; a row on its own toggles.
        if (pressed) m_nCheck = m_strGroupName.IsEmpty() ? !m_nCheck : 1;
    }
    if (!changed) return 0;
    RepaintRow(FALSE);
    // Sent after state and repaint are settled, since the answer to a click may be to close the
    // menu. No member is used after it.
    if (clicked) SendMessageW(BMC_CLICK, 0, 0);
    return 1;
}

// ---- Drawing ----

void MenuItem::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    if (!m_bUpdate) {
        // A row 190 by 28 gets a surface 760 by 28, with its cells at 0, 190, 380 and 570.
        UpdateMemDC(dc, w * kCellCount, h);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        // Each cell begins as a copy of what already lies under the row, so the parent's
        // background must be painted before the strip is built.
        for (int cell = 0; cell < kCellCount; ++cell)
            ::BitBlt(memory, cell * w, 0, w, h, dc, m_rect.left, m_rect.top, SRCCOPY);
        Gdiplus::Graphics graphics(memory);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        Gdiplus::Pen frame(Gdiplus::Color(kRowFrameColour), 2.0f);
        // The pen is 2 wide and lies half on each side of its line; the inset of 1 keeps the frame
        // from running into the next cell.
        for (int cell : {LOOK_HOVER, LOOK_PRESSED})
            graphics.DrawRectangle(&frame, cell * w + 1, 1, w - 2, h - 2);
        Gdiplus::FontFamily* family = m_strTitle.IsEmpty() ? nullptr : GetFontFamily(m_strFontName);
        if (family && m_pTextBrush) {
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_nFontWidth), m_fontStyle, Gdiplus::UnitPixel);
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            format.SetLineAlignment(LineAlignment(m_uVAlignment));
            format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
            for (int cell = 0; cell < kCellCount; ++cell) {
                const Gdiplus::RectF layout(static_cast<float>(cell * w + m_nTextIndent), 0.0f,
                                            static_cast<float>(w - m_nTextIndent), static_cast<float>(h));
                graphics.DrawString(m_strTitle, m_strTitle.GetLength(), &font, layout, &format, m_pTextBrush);
            }
        }
    }
    if (HDC memory = m_memSurface.Dc())
        ::BitBlt(dc, m_rect.left, m_rect.top, w, h, memory, CellOfLook(m_nLook) * w, 0, SRCCOPY);
}
