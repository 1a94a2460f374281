// Input as the mouse and the keyboard give it (SendInput): the system routes it to the
// window under the pointer or with the focus and activates windows as for a user. Other
// test programs share the screen: a case that uses it checks where the input went.
#pragma once

#include <windows.h>

// A press and release of the left button at a point of the screen, the pointer moved
// there first.
void ClickScreenAt(POINT point);
// The pointer moved to a point of the screen, and there the left button pressed,
// released, or left as it is (a drag's move).
enum class LeftButton { kPress, kRelease, kHeldAsIs };
void MoveLeftButtonAt(POINT point, LeftButton button);
// A press and release of a key (its virtual key and set-1 scan code).
void PressKeyForReal(WORD virtualKey, WORD scanCode);
