// What the window's drawn caret reads of the rich edit control that placed it.
#pragma once

#include <windows.h>

class MControl;
class MRichEdit;

// The owner's focused flag: the caret blinks only while it is set.
BOOL CaretOwnerFocused(MRichEdit* owner);
// The owner's text colour (ARGB); the caret is filled with its red, green and blue.
DWORD CaretOwnerTextColor(MRichEdit* owner);
// The owner as a control (to recognise it when a control is destroyed).
MControl* CaretOwnerControl(MRichEdit* owner);
