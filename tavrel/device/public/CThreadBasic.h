// A periodic thread: the thread procedure calls Run every period milliseconds (or once)
// until the run flag is cleared. The owner sets the fields and starts the thread; the
// main window uses it as its worker, whose step is the main window's Run.
#pragma once

#include <windows.h>

#include <atomic>

#include "UniqueHandle.h"

class CThreadBasic {
public:
    // One step of work.
    virtual void Run() = 0;

    // The thread procedure; `object` is the CThreadBasic. Returns the exit code.
    static unsigned __stdcall ThreadProc(void* object);

    // Starts the thread when it is not running: period, loop flag 1, exit code = the
    // start's tick count, a new manual-reset end event, run flag 1. False when it was
    // running already or could not be started.
    bool StartThread(int periodMs);
    // Clears the run flag and waits until the thread has ended (a step that runs for
    // seconds is waited for: the owner's state must outlive every step).
    void StopThread();
    bool IsThreadRunning() const { return m_runFlag.load() == 1; }

    KernelHandle m_endEvent;          // signalled by the thread procedure when it ends
    std::atomic<int> m_runFlag{0};    // the thread loops while it is 1
    int m_loopFlag = 0;               // 1: call Run repeatedly; 0: once
    int m_period = 1;                 // milliseconds between the starts of two steps
    int m_exitCode = 0;               // returned by the thread procedure

protected:
    CThreadBasic() = default;
    ~CThreadBasic() { StopThread(); }
    CThreadBasic(const CThreadBasic&) = delete;
    CThreadBasic& operator=(const CThreadBasic&) = delete;

private:
    KernelHandle m_thread;
};
