// What the library's popup menus share beyond the popups' table (the row menu and the
// key-function menu): the window style they are created with, the report of a choice to
// the owner window, and who deletes the menu object.
#pragma once

#include <windows.h>

#include "MPopupWindowBase.h"

constexpr DWORD kMenuWindowStyle = 0x80B;
// A choice that closes the menu after it is reported.
constexpr UINT kMenuPickCode = 2;

// Posts a notification to the owner, when there is one, and closes the menu when it is a
// pick. The post comes before the menu's own close request, so that the owner hears of
// the choice while the menu window still exists. Answers 1, as both report slots do.
inline LRESULT ReportMenuChoice(MPopupWindowBase& menu, HWND owner, UINT message, UINT code, WPARAM wParam,
                                LPARAM lParam) {
    if (owner) ::PostMessageW(owner, message, wParam, lParam);
    if (code == kMenuPickCode) menu.CloseWindow();
    return 1;
}

// A menu object is deleted either by its owner or by the end of its window. The owner's
// delete destroys the window first and marks the object, so that the window's last
// message does not delete it a second time.
inline void DestroyMenuWindowFirst(MPopupWindowBase& menu, bool& deleting) {
    deleting = true;
    menu.DestroyWindow();
}
inline BOOL DeleteMenuAtWindowEnd(MPopupWindowBase* menu, bool deleting) {
    if (!deleting) delete menu;
    return 1;
}
