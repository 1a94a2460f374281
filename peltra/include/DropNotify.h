// The window messages the library's drop target posts to its window: one while an OLE
// drag moves over it and one after a drop. Programs answer them by name from here.
#pragma once

#include <windows.h>

// Posted at every move of a drag over the window; wParam 0, lParam = the drag point in
// screen coordinates, x in the low 16 bits and y in the high 16 bits.
constexpr UINT WM_DRAGOVER_NOTIFY = WM_USER + 1001;  // 2025
// Posted after a drop, right after a WM_LBUTTONUP at the client point was sent; wParam 0,
// lParam 0.
constexpr UINT WM_DROP_NOTIFY = WM_USER + 1002;  // 2026
