// Input as the mouse and the keyboard give it (SendInput): the system routes it to the
// window under the pointer or with the focus and activates windows as for a user. Other
// test programs share the screen, so a case that sends real input, or moves the screen's
// pointer, runs with no other case (tests/support/RunsAlone.h). Every real input of a
// test goes through here.
#pragma once

#include <windows.h>

// SendInput, for a case that runs alone.
UINT SendRealInput(UINT count, INPUT* inputs);
// SetCursorPos (the pointer every program on the screen sees), for a case that runs alone.
void MoveRealPointer(int x, int y);

// A press and release of the left button at a point of the screen, the pointer moved
// there first.
void ClickScreenAt(POINT point);
// The pointer moved to a point of the screen, nothing pressed (a control inside a page
// takes a click once the pointer has come over it).
void MovePointerTo(POINT point);
// The pointer moved to a point of the screen, and there the left button pressed,
// released, or left as it is (a drag's move).
enum class LeftButton { kPress, kRelease, kHeldAsIs };
void MoveLeftButtonAt(POINT point, LeftButton button);
// A press and release of a key (its virtual key and set-1 scan code).
void PressKeyForReal(WORD virtualKey, WORD scanCode);
