// Multimedia timer owner: the timer records of one object.
#include "MTimer.h"

MTimer::MTimer() = default;

MTimer::~MTimer() { KillTimer(); }

UINT MTimer::SetTimer(UINT, CString, BOOL) { return 0; }

int MTimer::KillTimer(UINT id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->id == id) {
            m_timers.erase(it);
            break;
        }
    }
    return static_cast<int>(m_timers.size());
}

int MTimer::KillTimer(CString name) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->name == name) {
            m_timers.erase(it);
            break;
        }
    }
    return static_cast<int>(m_timers.size());
}

void MTimer::KillTimer() { m_timers.clear(); }

BOOL MTimer::GetTimerIsRun(UINT id) {
    for (const TimerRecord& timer : m_timers) {
        if (timer.id == id) return 1;
    }
    return 0;
}

BOOL MTimer::GetTimerIsRun(CString name) {
    for (const TimerRecord& timer : m_timers) {
        if (timer.name == name) return 1;
    }
    return 0;
}

CString MTimer::GetTimerName(UINT id) {
    for (const TimerRecord& timer : m_timers) {
        if (timer.id == id) return timer.name;
    }
    return CString();
}

BOOL MTimer::IsAppTimer(UINT id) {
    for (const TimerRecord& timer : m_timers) {
        if (timer.id == id) return timer.appFlag;
    }
    return 0;
}

MTimer* MTimer::GetMTimer(UINT) { return nullptr; }
