#include "RealInput.h"

#include "RunsAlone.h"

UINT SendRealInput(UINT count, INPUT* inputs) {
    RequireTheCaseRunsAlone("real input");
    return ::SendInput(count, inputs, sizeof(INPUT));
}

void MoveRealPointer(int x, int y) {
    RequireTheCaseRunsAlone("real input");
    ::SetCursorPos(x, y);
}

void ClickScreenAt(POINT point) {
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute moves: relative ones are accelerated.
        input.mi.dx = static_cast<LONG>((point.x * 65536LL + cx / 2) / cx);
        input.mi.dy = static_cast<LONG>((point.y * 65536LL + cy / 2) / cy);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendRealInput(3, inputs);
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
