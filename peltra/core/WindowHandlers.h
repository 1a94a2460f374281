// The message dispatch that the library's windows with handler tables share (dialogs,
// popup windows, menus): each message of the table goes to its handler, whose result is
// ignored; the background erase and the close request are answered at once.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "MDialog.h"  // WM_USERCLOSEWINDOW

// True when the message is answered here (result set); otherwise the caller passes the
// message on to its paint manager and the previous window procedure.
template <class Window>
bool CallWindowHandler(Window& window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    const UINT flags = static_cast<UINT>(wParam);
    switch (msg) {
    case WM_CREATE:
        window.OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        window.OnDestroy();
        break;
    case WM_SIZE:
        window.OnSize(flags, pt.x, pt.y);
        break;
    case WM_PAINT:
        window.OnPaint();
        break;
    case WM_CLOSE:
        window.OnClose();
        break;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_WINDOWPOSCHANGING:
        window.OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        window.OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_NCACTIVATE:
        window.OnNcActivate(static_cast<BOOL>(wParam));
        break;
    case WM_TIMER:
        window.OnTimer(flags);
        break;
    case WM_MOUSEMOVE:
        window.OnMouseMove(flags, pt);
        break;
    case WM_LBUTTONDOWN:
        window.OnLButtonDown(flags, pt);
        break;
    case WM_LBUTTONUP:
        window.OnLButtonUp(flags, pt);
        break;
    case WM_LBUTTONDBLCLK:
        window.OnLButtonDblClk(flags, pt);
        break;
    case WM_RBUTTONDOWN:
        window.OnRButtonDown(flags, pt);
        break;
    case WM_RBUTTONUP:
        window.OnRButtonUp(flags, pt);
        break;
    case WM_RBUTTONDBLCLK:
        window.OnRButtonDblClk(flags, pt);
        break;
    case WM_MOUSEHOVER:
        window.OnMouseHover(flags, lParam);
        break;
    case WM_MOUSELEAVE:
        window.OnMouseLeave(flags, lParam);
        break;
    case WM_USERCLOSEWINDOW:
        result = window.OnUserCloseWindow(wParam, lParam);
        return true;
    default:
        break;
    }
    return false;
}
