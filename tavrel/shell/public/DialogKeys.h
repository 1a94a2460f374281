// Esc, Enter and Alt+F4 of the program's dialogs, as in any Windows dialog: Esc cancels,
// Enter takes the default button, and Alt+F4 closes the dialog as Esc does (the library's
// windows take every key for their controls, so the system would never close them). Only
// a fresh press for the dialog window itself counts: an edit open in the dialog has the
// focus and takes its own keys first, and a key held down from the window before does not
// close the next dialog by repeating.
#pragma once

#include <windows.h>

enum class DialogKey { kNone, kEscape, kEnter };

DialogKey DialogKeyOf(const MSG& msg, HWND dialog);
