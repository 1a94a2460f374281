// The window handling the library's popup menus share (the row menu and the key-function
// menu): the borderless tool-window style set at creation, the frame refresh after a
// move or resize, and the rounded region.
#pragma once

#include <windows.h>

constexpr DWORD kMenuWindowStyle = 0x80B;
// A choice that closes the menu after it is reported.
constexpr UINT kMenuPickCode = 2;

// Posts a notification to the owner, when there is one; true when it is a pick, after
// which the menu closes. The post comes before the menu's own close request, so that the
// owner hears of the choice while the menu window still exists.
inline bool PostMenuChoice(HWND owner, UINT message, UINT code, WPARAM wParam, LPARAM lParam) {
    if (owner) ::PostMessageW(owner, message, wParam, lParam);
    return code == kMenuPickCode;
}

// Posts WM_CLOSE with the values given to a menu window that exists.
inline void PostMenuClose(HWND window, WPARAM wParam, LPARAM lParam) {
    if (window && window != reinterpret_cast<HWND>(-1)) ::PostMessageW(window, WM_CLOSE, wParam, lParam);
}

// Clears the caption and the sizing frame, adds WS_CLIPSIBLINGS, WS_CLIPCHILDREN and 0x8,
// and leaves WS_EX_TOOLWINDOW as the only extended style.
inline void ApplyMenuWindowStyle(HWND window) {
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::SetWindowLongPtrW(window, GWL_STYLE, (style & 0xFF3BFFFF) | 0x06000008);
    ::SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

// Refreshes the frame and tells the window its new place and size. The refresh raises
// WM_WINDOWPOSCHANGED again inside the caller's handler: `busy` makes that nested call
// return at once instead of recursing until the stack is gone. True when this call did
// the work (the caller then lays itself out for the new size).
inline bool RefreshMenuFrame(HWND window, const WINDOWPOS* pos, BOOL& busy) {
    if (busy || !pos) return false;
    busy = 1;
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
    if (window && window != reinterpret_cast<HWND>(-1)) {
        ::SendMessageW(window, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
        ::SendMessageW(window, WM_SIZE, 0, MAKELPARAM(pos->cx, pos->cy));
    }
    busy = 0;
    return true;
}

// A rounded-rectangle region of the window's current size, corner ellipses corner x corner.
inline void SetRoundMenuRegion(HWND window, int corner) {
    RECT rect{};
    const bool alive = window && ::IsWindow(window);
    if (alive) ::GetWindowRect(window, &rect);
    HRGN region = ::CreateRoundRectRgn(0, 0, rect.right - rect.left, rect.bottom - rect.top, corner, corner);
    if (!region) return;
    // On success the window owns the region.
    if (!alive || !::SetWindowRgn(window, region, TRUE)) ::DeleteObject(region);
}
