#include "LiveColorSchedule.h"

#include <algorithm>

bool LiveColorSchedule::Due(uint64_t nowMs) const { return !m_started || nowMs >= m_nextMs; }

uint64_t LiveColorSchedule::MsUntilDue(uint64_t nowMs) const { return Due(nowMs) ? 0 : m_nextMs - nowMs; }

void LiveColorSchedule::Read(uint64_t nowMs, bool complete, bool changed) {
    m_started = true;
    // An incomplete read says nothing about the colours: it is tried again at the
    // changing pace.
    if (!complete || changed) {
        m_intervalMs = kChangingIntervalMs;
    } else {
        m_intervalMs = std::min(m_intervalMs * 2, kSteadyIntervalMs);
    }
    m_nextMs = nowMs + m_intervalMs;
}

void LiveColorSchedule::FollowLightMode(int mode, int func) {
    if (mode == m_mode && func == m_func) return;
    m_mode = mode;
    m_func = func;
    Restart();
}

void LiveColorSchedule::Restart() {
    m_started = false;
    m_intervalMs = kChangingIntervalMs;
}
