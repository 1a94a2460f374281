// The test thread's message pump: what a test waits with while the windows of its own
// thread, the worker's calls onto this thread and timers do their work.
#pragma once

#include <windows.h>

#include <functional>

// Dispatches the messages queued for this thread (translated as the program's own loop
// does), without waiting for more.
void PumpPending();
// Dispatches this thread's messages until done() holds, asked after every round; false
// when it still does not hold after the timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);
// Dispatches this thread's messages for a while.
void PumpFor(DWORD milliseconds);
