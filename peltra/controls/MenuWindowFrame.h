// What the library's popup menus share beyond the popups' table (the row menu and the
// key-function menu): the window style they are created with and the report of a choice
// to the owner window.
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
