// The popup menus the pages and the frame open below one of their buttons, and the
// profile menu they all offer. The menu posts its message to the window with the chosen
// item as lParam.
#pragma once

#include <windows.h>

#include "CRect.h"

class MDialog;
class MenuWnd;

// The items of the profile menu.
enum ProfileMenuItem : UINT {
    kProfileMenuNew = 101,
    kProfileMenuDelete = 102,
    kProfileMenuRename = 103,
};

// A new, empty popup menu of the window, `width` pixels wide, at the left edge of the
// button's rectangle (window client pixels) 30 pixels below its top; null when its
// window cannot be made. The caller adds the rows and runs it; the menu deletes itself
// when its window goes.
MenuWnd* OpenMenuBelow(MDialog& window, const CRect& button, UINT message, int width);

// The profile menu (new, delete, rename) below the button, run until it closes.
void ShowProfileMenu(MDialog& window, const CRect& button, UINT message, int width);
