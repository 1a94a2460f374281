// A test thread that does the worker's work while the window's own worker is stopped
// (a layout load, a table write run against the UI thread) takes the worker's place for
// the values the worker owns, as the worker does when it starts, and gives it back at
// its end: until then the UI thread writing one of them is a fault, as in the program.
#pragma once

#include <windows.h>

#include "SharedDeviceState.h"

class ActsAsWorker {
public:
    explicit ActsAsWorker(SharedDeviceState& shared) : m_threads(shared.Threads()) {
        m_threads.WorkerStarted(::GetCurrentThreadId());
    }
    ~ActsAsWorker() { m_threads.WorkerStopped(); }
    ActsAsWorker(const ActsAsWorker&) = delete;
    ActsAsWorker& operator=(const ActsAsWorker&) = delete;

private:
    thread_rule::Threads& m_threads;
};
