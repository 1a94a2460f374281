// What a library window leaves behind when it is hidden, moved or resized.
#pragma once

#include <windows.h>

// The other visible top-level windows of this process repaint the part of them that the
// window covers now, before the change. Without a window manager (Wine on a bare X
// screen) the system does not give that area back to them: the window's last picture
// would stay there until something else repaints it. Called with the change that
// WM_WINDOWPOSCHANGING announces; changes that keep the window where it is do nothing.
void RepaintUncoveredArea(HWND window, const WINDOWPOS& change);

// Marks for repaint the parts of `window` that the process's other visible top-level
// windows cover now; answers whether any of them covers a part of it.
bool RepaintUnderOtherWindows(HWND window);
