// The rich edit's input: window messages routed to the services, the context menu,
// focus taken by a press, the mouse looks and notifications, the scroll-bar children.
#include <windows.h>
#include <windowsx.h>
#include <imm.h>

#include "CTxtWinHost.h"
#include "MRichEdit.h"
#include "MScroll.h"
#include "PaintManager.h"
#include "WindowScale.h"

namespace {

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSEHWHEEL; }
// Takes in left press, release and double-click and right press; a right release lies outside the
// range.
bool IsButtonMessage(UINT msg) { return msg >= WM_LBUTTONDOWN && msg <= WM_RBUTTONDOWN; }

}  // namespace

// The tests run from general to special: a hidden or disabled control answers 0 to everything,
// then each kind of input has its own branch. A message not named here ends in 0 without reaching
// the services.
LRESULT MRichEdit::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_bVisible || !m_bEnabled) return 0;
    if (IsMouseMessage(msg) && !m_bResponse) return 0;
    // Only a wheel turn with Ctrl held goes on to the services; a plain turn is answered 0 here.
    if (msg == WM_MOUSEWHEEL && !(GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)) return 0;
    // The composition window is moved to the caret's point, and the message stops here. The input
    // context must be released after use, so it is fetched only when there is a window to release
    // it to.
    if (msg == WM_IME_COMPOSITION) {
        HWND window = m_pManager ? m_pManager->GetPaintWnd() : nullptr;
        if (HIMC context = window ? ::ImmGetContext(window) : nullptr) {
            POINT caret{};
            ::GetCaretPos(&caret);
            COMPOSITIONFORM form{};
            form.dwStyle = CFS_POINT;
            form.ptCurrentPos = caret;
            ::ImmSetCompositionWindow(context, &form);
            ::ImmReleaseContext(window, context);
        }
        return 0;
    }
    if (IsMouseMessage(msg) || msg == WM_SETCURSOR) return OnMouseWindowMessage(msg, wParam, lParam);
    LRESULT result = 0;
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
        if (!m_bFocused) return 0;
        TxSendMessage(msg, wParam, lParam, &result);
        return result;
    }
    if (msg == WM_CONTEXTMENU) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_pManager) WindowScale::ScreenToComposed(m_pManager->GetPaintWnd(), &pt);
        if (!m_rect.PtInRect(pt)) return 0;
        // The unconverted lParam is passed because the menu is placed in screen coordinates; pt
        // was converted only for the hit test.
        ShowContextMenu(lParam);
        TxSendMessage(msg, wParam, lParam, &result);
        return result;
    }
    if (msg == WM_COMMAND) {
        // Menu choices arrive at the manager's window, so focus decides whether this control
        // carries them out.
        if (!m_bFocused) return 0;
        switch (LOWORD(wParam)) {
        case ID_RICH_UNDO: Undo(); break;
        case ID_RICH_CUT: Cut(); break;
        case ID_RICH_COPY: Copy(); break;
        case ID_RICH_PASTE: Paste(); break;
        case ID_RICH_CLEAR: Clear(); break;
        case ID_RICH_SELECTALL: SetSelAll(); break;
        case ID_RICH_REDO: Redo(); break;
        default: break;
        }
        TxSendMessage(msg, wParam, lParam, &result);
        return result;
    }
    if (msg == WM_HELP) {
        TxSendMessage(msg, wParam, lParam, &result);
        return result;
    }
    return 0;
}

// Capture decides how strict the position test is: while the host holds it, a drag goes on to the
// services even outside the control; without it the point must lie inside the host's client
// rectangle.
LRESULT MRichEdit::OnMouseWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pHost) return 0;
    const bool hostCaptured = m_pHost->IsCaptured();
    HWND window = m_pManager ? m_pManager->GetPaintWnd() : nullptr;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The wheel carries screen coordinates and WM_SETCURSOR carries no point, so both need a
    // conversion; the point of the other messages is used as it comes.
    if (msg == WM_MOUSEWHEEL) {
        WindowScale::ScreenToComposed(window, &pt);
    } else if (msg == WM_SETCURSOR) {
        ::GetCursorPos(&pt);
        WindowScale::ScreenToComposed(window, &pt);
    }
    if (!hostCaptured) {
        if (IsButtonMessage(msg) && !m_rect.PtInRect(pt)) return 0;
        // A right release inside opens the context menu through the default handling.
        if (msg == WM_RBUTTONUP && m_rect.PtInRect(pt)) return 1;
    }
    const bool inside = m_pHost->GetClientRect().PtInRect(pt) && !(m_pManager && m_pManager->IsCaptured());
    if (!hostCaptured && !inside) return 0;
    // Focus is taken before the press is sent on, so the services see the press after the focus
    // change.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN) SetControlFocus(1);
    LRESULT result = 0;
    TxSendMessage(msg, wParam, lParam, &result);
    return result;
}

// The choice is not read here: TrackPopupMenu sends it to the manager's window as WM_COMMAND, and
// OnWindowMessage runs it.
void MRichEdit::ShowContextMenu(LPARAM lParam) {
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    const bool empty = GetSelectionType() == 0;
    auto add = [&](UINT id, const wchar_t* text, bool grey) {
        ::AppendMenuW(menu, MF_STRING | (grey ? MF_GRAYED : 0), id, text);
    };
    add(ID_RICH_UNDO, L"Undo(&U)", !CanUndo());
    add(ID_RICH_REDO, L"Redo(&R)", !CanRedo());
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(ID_RICH_CUT, L"Cut(&X)", m_bReadOnly || empty);
    add(ID_RICH_COPY, L"Copy(&C)", empty);
    add(ID_RICH_PASTE, L"Paste(&V)", m_bReadOnly);
    add(ID_RICH_CLEAR, L"Clear(&L)", m_bReadOnly || empty);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(ID_RICH_SELECTALL, L"SelectAll(&A)", false);
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0,
                     m_pManager ? m_pManager->GetPaintWnd() : nullptr, nullptr);
    ::DestroyMenu(menu);
}

// ---- Mouse looks and notifications (a read-only control keeps its look) ----

BOOL MRichEdit::OnControlMouseMove(UINT, CPoint pt) {
    // A pressed look (2) stays until the release, whatever the pointer does.
    if (m_bReadOnly || !m_bEnabled || m_nLookState == 2) return 0;
    const int old = m_nLookState;
    SetLookState(m_rect.PtInRect(pt) ? 1 : 0);
    return old != m_nLookState;
}

BOOL MRichEdit::OnControlLButtonDown(UINT, CPoint pt) {
    if (m_bReadOnly || !m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    const int old = m_nLookState;
    SetLookState(2);
    // Code 1 tells of the press; code 2 follows only when the button is released inside.
    SendMessageW(1, 0, 0);
    ActivateServices(1);
    return old != m_nLookState;
}

BOOL MRichEdit::OnControlLButtonUp(UINT, CPoint pt) {
    if (m_bReadOnly) return 0;
    const int old = m_nLookState;
    if (m_rect.PtInRect(pt)) {
        SetLookState(1);
        // A release inside without an earlier press here, as when the button went down elsewhere,
        // changes the look but sends nothing.
        if (old == 2) SendMessageW(2, 0, 0);
    } else {
        SetLookState(0);
    }
    return old != m_nLookState;
}

// ---- Children and the wheel ----

LRESULT MRichEdit::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // A drag of the vertical bar becomes a thumb scroll in the services; the message still goes on
    // to the base class.
    if (ctrlId == 1 && code == BMC_POSITION_DRAG) {
        Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_pScrollV->GetScrollCurrentPos()), 0);
    }
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}

BOOL MRichEdit::OnControlScroll(int, UINT direction, CPoint) {
    if (!m_pScrollV->IsVisible()) return m_pScrollH->IsVisible();
    if (direction != 0 && direction != 1) return 0;
    // Each call moves one line: direction 0 goes up and 1 goes down.
    Send(WM_VSCROLL, direction == 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return 1;
}
