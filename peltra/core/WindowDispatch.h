// What the library's windows share whatever their table of handlers: the routing of a
// window message to the window's own handler of the same name, the paint manager's turn
// after it, the close request, the borderless styles given at creation, the frame
// refresh after a move, the rounded region and the colour-key or alpha translucency.
// Each window class keeps the handler slots its exported table fixes and forwards their
// bodies here.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "MWindow.h"
#include "PaintManager.h"
#include "ShownPicture.h"

// A handle that names a window: neither NULL nor the -1 some callers store.
inline bool HasLiveHandle(HWND window) { return window != nullptr && window != reinterpret_cast<HWND>(-1); }

// Calls the window's handler for msg; the handlers' results are ignored. True when the
// message is answered here at once (WM_ERASEBKGND with 1, the close request with the
// window's OnUserCloseWindow) and must reach neither the paint manager nor the previous
// window procedure.
template <class Window>
bool DispatchToHandler(Window& window, UINT msg, WPARAM wParam, LPARAM lParam, UINT closeRequest,
                       LRESULT& answer) {
    const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    const UINT flags = static_cast<UINT>(wParam);
    switch (msg) {
    case WM_CREATE: window.OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam)); break;
    case WM_DESTROY: window.OnDestroy(); break;
    case WM_SIZE: window.OnSize(flags, pt.x, pt.y); break;
    case WM_PAINT: window.OnPaint(); break;
    case WM_CLOSE: window.OnClose(); break;
    case WM_ERASEBKGND: answer = 1; return true;
    case WM_WINDOWPOSCHANGING: window.OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_WINDOWPOSCHANGED: window.OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_NCACTIVATE: window.OnNcActivate(static_cast<BOOL>(wParam)); break;
    case WM_TIMER: window.OnTimer(flags); break;
    case WM_MOUSEMOVE: window.OnMouseMove(flags, pt); break;
    case WM_LBUTTONDOWN: window.OnLButtonDown(flags, pt); break;
    case WM_LBUTTONUP: window.OnLButtonUp(flags, pt); break;
    case WM_LBUTTONDBLCLK: window.OnLButtonDblClk(flags, pt); break;
    case WM_RBUTTONDOWN: window.OnRButtonDown(flags, pt); break;
    case WM_RBUTTONUP: window.OnRButtonUp(flags, pt); break;
    case WM_RBUTTONDBLCLK: window.OnRButtonDblClk(flags, pt); break;
    case WM_MOUSEHOVER: window.OnMouseHover(flags, lParam); break;
    case WM_MOUSELEAVE: window.OnMouseLeave(flags, lParam); break;
    default:
        if (msg != closeRequest) break;
        answer = window.OnUserCloseWindow(wParam, lParam);
        return true;
    }
    return false;
}

// Mouse messages whose lParam holds a point of the client area (the wheel's is on the
// screen).
inline bool CarriesClientPoint(UINT msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) || (msg >= WM_XBUTTONDOWN && msg <= WM_XBUTTONDBLCLK) ||
           msg == WM_MOUSEHOVER;
}

// A window shown scaled gets its pointer positions in shown pixels; the window, its
// controls and the paint manager work in composed ones.
inline LPARAM ComposedPointParam(HWND window, UINT msg, LPARAM lParam) {
    if (!CarriesClientPoint(msg)) return lParam;
    const DisplayScale scale = ScaleOf(window);
    if (!scale.Scaled()) return lParam;
    const int x = scale.ToComposed(static_cast<short>(LOWORD(lParam)));
    const int y = scale.ToComposed(static_cast<short>(HIWORD(lParam)));
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

// The whole message path of a window with a paint manager: the window's own handler,
// then the paint manager, and what the paint manager leaves (a 0 answer) goes to the
// previous window procedure.
template <class Window>
LRESULT RouteToPaintManager(Window& window, PaintManager& paint, UINT msg, WPARAM wParam, LPARAM lParam,
                            UINT closeRequest) {
    lParam = ComposedPointParam(paint.GetPaintWnd(), msg, lParam);
    LRESULT answer = 0;
    if (DispatchToHandler(window, msg, wParam, lParam, closeRequest, answer)) return answer;
    if (LRESULT handled = paint.OnWindowMessage(msg, wParam, lParam)) return handled;
    return window.MWindow::OnWindowMessage(msg, wParam, lParam);
}

// Binds the paint manager to the window and hands the client rectangle (all zeros without
// a valid window) to the window's InitUI; a popup also stops the paint manager from
// moving the window when a press lands on no control.
template <class Window>
void InitPaintedWindow(Window& window, HWND handle, PaintManager& paint, bool popup, CRect& client) {
    paint.Init(handle, &window);
    if (popup) paint.EnableWndDrag(FALSE);
    if (handle && ::IsWindow(handle)) paint.GetClientRect(client);
    window.InitUI(client);
}

// Posts WM_CLOSE with the values given to a window that exists. Answers 1, what every
// library window answers to its close request (WM_USERCLOSEWINDOW), which it turns into
// this post with the request's values.
inline LRESULT PostWindowClose(HWND window, WPARAM wParam, LPARAM lParam) {
    if (HasLiveHandle(window)) ::PostMessageW(window, WM_CLOSE, wParam, lParam);
    return 1;
}

// Clears the caption and the sizing frame and adds WS_CLIPSIBLINGS, WS_CLIPCHILDREN and
// the bit 0x8: the style every library window takes at WM_CREATE.
inline void ApplyBorderlessStyle(HWND window) {
    if (!window) return;
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::SetWindowLongPtrW(window, GWL_STYLE, (style & 0xFF3BFFFF) | 0x06000008);
}

// The borderless style, with WS_EX_TOOLWINDOW as the only extended style: the popups'.
inline void ApplyToolWindowStyle(HWND window) {
    if (!window) return;
    ApplyBorderlessStyle(window);
    ::SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

// Recomputes the frame and tells the window its new place and size. The refresh raises
// WM_WINDOWPOSCHANGED again inside the caller's handler (at once under Wine), so the
// caller keeps a guard that makes that nested call do nothing.
inline void RefreshFrameAfterMove(HWND window, const WINDOWPOS& pos) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
    if (!HasLiveHandle(window)) return;
    ::SendMessageW(window, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
    ::SendMessageW(window, WM_SIZE, 0, MAKELPARAM(pos.cx, pos.cy));
}

// A rounded-rectangle region of the window's current size (all zeros without a valid
// window), corner ellipses diameter x diameter. The system owns the region once
// SetWindowRgn has taken it; it is deleted here only when the window refused it.
inline void SetRoundWindowRegion(HWND window, int diameter) {
    RECT rect{};
    const bool alive = window && ::IsWindow(window);
    if (alive) ::GetWindowRect(window, &rect);
    HRGN region = ::CreateRoundRectRgn(0, 0, rect.right - rect.left, rect.bottom - rect.top, diameter, diameter);
    if (!region) return;
    if (!alive || !::SetWindowRgn(window, region, TRUE)) ::DeleteObject(region);
}

// An alpha other than 255 makes the whole window translucent; otherwise a colour key
// other than 0xFFFFFF makes that colour transparent; otherwise nothing changes.
inline void ApplyBackTranslucency(HWND window, COLORREF key, int alpha) {
    if (!window || !::IsWindow(window)) return;
    if (alpha == 255 && key == 0xFFFFFF) return;
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    if (alpha != 255)
        ::SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    else
        ::SetLayeredWindowAttributes(window, key, 255, LWA_COLORKEY);
}
