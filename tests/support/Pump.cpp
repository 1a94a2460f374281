/*
 * Drains the calling thread's queue in rounds until a condition holds or time runs out.
 */
#include "Pump.h"

void PumpPending() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        PumpPending();
        if (done()) return true;
        // Checked after done(), so even a timeout of 0 gives one full round.
        if (::GetTickCount64() > deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void PumpFor(DWORD milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    // The extra second lets the condition, not the timeout, end the wait.
    PumpUntil([&] { return ::GetTickCount64() >= end; }, milliseconds + 1000);
}
