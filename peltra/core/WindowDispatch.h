// What the library's control-carrying windows (dialogs and popups) share: the routing of
// a window message to the window's own handler of the same name, and the colour-key or
// alpha translucency of the whole window.
#pragma once

#include <windows.h>

#include "CRect.h"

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
