// Boxes and dialogs kept over the window they belong to. Windows keeps an owned window
// above its owner and gives the activation of an owner that a box disabled to that box;
// without a window manager the owner comes over its boxes and takes the keys itself, so
// the program does both. UI thread.
#pragma once

#include <windows.h>

// Places a shown box over every other window of its band (a box kept on top of all
// windows over all of them, the others over every window that is not), on the screen as
// in the system's order, without activating it: the owner came to the front over it.
// Nothing for no window.
void RaiseOverOwner(HWND box);

// The box or dialog that holds `window` disabled (the shown window it owns that comes
// first in the system's order, leaving out `besides`), followed down to the box that
// holds that one in turn, each raised over its owner; answers the last, the one the
// user answers. None while `window` is enabled or nothing of it shows.
HWND RaiseBoxesHolding(HWND window, HWND besides);
