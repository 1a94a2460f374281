// The window's balloon message window as the paint manager drives it: created on first
// use with the manager's window as parent, given its message, shown, hidden, destroyed.
// The bodies live beside the balloon among the controls: the core names no control class.
#pragma once

#include <windows.h>

class MAirBladder;

// A new balloon with its window and images, or NULL when none can be made.
MAirBladder* CreateBalloon(HWND parent);
// The balloon's own answer to a new message.
int SetBalloonMessage(MAirBladder* balloon, const wchar_t* text, POINT pt, int type, int mode);
// ShowWindow of the balloon's window.
int ShowBalloon(MAirBladder* balloon, BOOL show);
// Destroys the balloon's window when it still exists and deletes the balloon.
void DestroyBalloon(MAirBladder* balloon);
