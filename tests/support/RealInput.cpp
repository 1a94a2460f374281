/*
 * Builds mouse and key events and hands them to SendInput through one function, which first
 * requires that the case runs alone. The pointer move by SetCursorPos makes the same check itself.
 */
#include "RealInput.h"

#include "RunsAlone.h"

namespace {
// A mouse input at a point of the screen: absolute, as relative moves are accelerated.
INPUT MouseInputAt(POINT point, DWORD flags) {
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute coordinates divide the primary screen into 65536 steps; half the width is added so
    // the division rounds. On a 1920 wide screen x = 960 gives 32768. The product is 64-bit, as x
    // = 32768 would already overflow 32 bits.
    input.mi.dx = static_cast<LONG>((point.x * 65536LL + cx / 2) / cx);
    input.mi.dy = static_cast<LONG>((point.y * 65536LL + cy / 2) / cy);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return input;
}
}  // namespace

UINT SendRealInput(UINT count, INPUT* inputs) {
    RequireTheCaseRunsAlone("real input");
    return ::SendInput(count, inputs, sizeof(INPUT));
}

void MoveRealPointer(int x, int y) {
    RequireTheCaseRunsAlone("real input");
    ::SetCursorPos(x, y);
}

void MovePointerTo(POINT point) {
    INPUT move = MouseInputAt(point, MOUSEEVENTF_MOVE);
    SendRealInput(1, &move);
}

void ClickScreenAt(POINT point) {
    INPUT inputs[3] = {MouseInputAt(point, MOUSEEVENTF_MOVE), MouseInputAt(point, MOUSEEVENTF_LEFTDOWN),
                       MouseInputAt(point, MOUSEEVENTF_LEFTUP)};
    // One call for all three, so no other input comes between move, press and release.
    SendRealInput(3, inputs);
}

void MoveLeftButtonAt(POINT point, LeftButton button) {
    INPUT inputs[2] = {MouseInputAt(point, MOUSEEVENTF_MOVE)};
    UINT count = 1;
    // kHeldAsIs leaves count at 1, so only the move is sent.
    if (button != LeftButton::kHeldAsIs)
        inputs[count++] = MouseInputAt(point, button == LeftButton::kPress ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    SendRealInput(count, inputs);
}

void PressKeyForReal(WORD virtualKey, WORD scanCode) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        // Both set: a virtual key alone carries scan code 0, a scan code alone no key.
        input.ki.wVk = virtualKey;
        input.ki.wScan = scanCode;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendRealInput(2, inputs);
}
