#include "WindowBoxes.h"

#include "AppMessage.h"
#include "BoxOrder.h"
#include "KeyCapture.h"
#include "MDialog.h"
#include "UIMessageBox.h"
#include "UpdateDialogs.h"
#include "WaitDlg.h"

HWND WindowBoxes::Window() const { return m_parts.window.GetSafeHwnd(); }

std::optional<LRESULT> WindowBoxes::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) RaiseBoxesLater();
        return std::nullopt;
    case WM_WINDOWPOSCHANGED:
        // Raised over other windows (a click, the tray, a call of the program's): the
        // notice and the wait box come over it again.
        if (lParam && !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER)) RaiseBoxesLater();
        return std::nullopt;
    case WM_RAISE_BOXES:
        m_raisePosted = false;
        RaiseBoxes();
        return 1;
    case WM_USER_TYPING: return UserTypes() ? 1 : 0;
    default: return std::nullopt;
    }
}

bool WindowBoxes::UserTypes() const {
    // A key capture takes the keys wherever the focus is; an edit has the focus for as
    // long as it is open (the window's own, a dialog's).
    if (m_parts.capture.Mode() != KeyCapture::kNoCapture) return true;
    const HWND focus = ::GetFocus();
    return focus && (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0;
}

void WindowBoxes::RaiseBoxesLater() {
    // Posted, not done here: the window's own position change is still under way, and a
    // position change of another window from inside it re-enters under Wine.
    const HWND window = Window();
    if (m_raisePosted || !window) return;
    m_raisePosted = ::PostMessageW(window, WM_RAISE_BOXES, 0, 0) != FALSE;
}

void WindowBoxes::RaiseBoxes() {
    // Windows keeps an owned window above its owner; without a window manager the owner
    // can come over it, so the program does it itself.
    const HWND window = Window();
    const HWND notice = ShownNotice();
    const HWND holding = RaiseBoxesHolding(window, notice);
    const WaitDlg* waits[] = {m_parts.dialogs.WriteDialog(), m_parts.dialogs.ShownWaitDialog()};
    for (const WaitDlg* wait : waits) {
        if (wait) RaiseOverOwner(wait->GetSafeHwnd());
    }
    // Brought forward while a box holds it disabled (the tray, a second start, a restore):
    // the keys go to the box in front, the notice over it or else that box, as Windows
    // activates the popup of a disabled window instead of the window.
    if (holding && ::GetActiveWindow() == window) ::SetActiveWindow(notice ? notice : holding);
    RaiseOverOwner(notice);
}
