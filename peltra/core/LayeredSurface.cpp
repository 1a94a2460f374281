/*
 * Gives a layered window its picture through UpdateLayeredWindow, adding the layered style first,
 * as that call fails without it, and leaving the window's position alone.
 */
#include "LayeredSurface.h"

BOOL PushLayeredSurface(HWND window, HDC screen, HDC surface, int cx, int cy) {
    if (!window || !::IsWindow(window)) return 0;
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SIZE size = {cx, cy};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return ::UpdateLayeredWindow(window, screen, nullptr, &size, surface, &source, 0, &blend, ULW_ALPHA);
}
