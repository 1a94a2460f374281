/*
 * Runs an object's Run on a thread of its own, once or repeatedly at a period. StartThread sets up
 * the fields and creates the thread, ThreadProc keeps calling Run while m_runFlag is 1, and
 * StopThread clears the flag and waits for the pass in progress to finish.
 */
#include "CThreadBasic.h"

#include <process.h>

namespace {
// Milliseconds of a monotonic clock counted in 100-nanosecond units.
ULONGLONG NowMs() {
    ULONGLONG ticks = 0;
    QueryUnbiasedInterruptTime(&ticks);
    return ticks * 100 / 1000000;
}
}  // namespace

unsigned __stdcall CThreadBasic::ThreadProc(void* object) {
    auto* thread = static_cast<CThreadBasic*>(object);
    if (thread->m_loopFlag == 0) {
        thread->Run();
    } else {
        while (thread->m_runFlag.load() == 1) {
            ULONGLONG start = NowMs();
            thread->Run();
            ULONGLONG took = NowMs() - start;
            // The period counts from the start of a pass: at 100 ms, a pass of 30 ms sleeps 70,
            // and one of 100 ms or more is followed by the next at once.
            if (took < static_cast<ULONGLONG>(thread->m_period)) Sleep(static_cast<DWORD>(thread->m_period - took));
        }
    }
    if (thread->m_endEvent) SetEvent(thread->m_endEvent.Get());
    return static_cast<unsigned>(thread->m_exitCode);
}

bool CThreadBasic::StartThread(int periodMs) {
    // m_thread stays set after a thread has ended by itself, so another start needs StopThread
    // first.
    if (m_runFlag.load() != 0 || m_thread) return false;
    m_period = periodMs;
    m_loopFlag = 1;
    m_exitCode = static_cast<int>(GetTickCount());
    m_endEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Set before the thread exists: a loop that found 0 here would end without a single pass.
    m_runFlag = 1;
    auto handle = _beginthreadex(nullptr, 0, &CThreadBasic::ThreadProc, this, 0, nullptr);
    if (handle == 0) {
        m_runFlag = 0;
        return false;
    }
    m_thread.Reset(reinterpret_cast<HANDLE>(handle));
    return true;
}

void CThreadBasic::StopThread() {
    m_runFlag = 0;
    if (m_thread) {
        // Never from the thread itself: it would wait for its own end.
        if (GetThreadId(m_thread.Get()) != GetCurrentThreadId()) WaitForSingleObject(m_thread.Get(), INFINITE);
        m_thread.Reset();
    }
}
