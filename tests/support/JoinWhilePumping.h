// Joining a thread that may be waiting for the test's own thread: a call it runs on a
// window of this thread (the main window's RunOnUiThread) needs this thread's messages
// dispatched while the join waits.
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>

#include "Pump.h"

// Dispatches this thread's messages until the thread has ended, then joins it. False when
// that took longer than the timeout (the thread is joined all the same).
inline bool JoinWhilePumping(std::thread& thread, DWORD timeoutMs = 30000) {
    std::atomic<bool> ended{false};
    std::thread joiner([&] {
        thread.join();
        ended = true;
    });
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    bool inTime = true;
    while (!ended) {
        PumpPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        if (GetTickCount64() > deadline) inTime = false;
    }
    joiner.join();
    // What the thread posted to this thread's windows and did not wait for.
    PumpPending();
    return inTime;
}
