#include "LiveColorSchedule.h"

#include <algorithm>

bool LiveColorSchedule::Due(uint64_t nowMs, bool shown) const {
    if (!m_started) return true;
    if (nowMs < m_nextMs) return false;
    return shown || !m_awaitingPicture || nowMs >= m_readMs + kSteadyIntervalMs;
}

uint64_t LiveColorSchedule::MsUntilDue(uint64_t nowMs, bool shown) const {
    if (Due(nowMs, shown)) return 0;
    if (nowMs < m_nextMs) return m_nextMs - nowMs;
    return std::min(kPictureCheckMs, m_readMs + kSteadyIntervalMs - nowMs);
}

void LiveColorSchedule::Read(uint64_t nowMs, bool complete, bool changed) {
    m_started = true;
    m_readMs = nowMs;
    m_awaitingPicture = complete && changed;
    if (complete && changed) {
        m_failedIntervalMs = 0;
        // The effect's period, when the change before is recent enough to be one.
        uint64_t wait = kFrameIntervalMs;
        if (m_changeSeen && nowMs - m_changeMs <= 2 * kSteadyIntervalMs) {
            const uint64_t period = nowMs - m_changeMs;
            if (period > kChangingIntervalMs) wait = std::clamp(period - kChangingIntervalMs, kFrameIntervalMs, kSteadyIntervalMs);
        }
        m_changeSeen = true;
        m_changeMs = nowMs;
        m_intervalMs = 0;   // the next unchanged answer is tried again soon
        m_nextMs = nowMs + wait;
        return;
    }
    // An incomplete read says nothing about the colours: what the answers taught (the
    // effect's period, the wait of still colours) stays, and it is tried again soon, the
    // wait doubling while the reads stay incomplete. A keyboard that leaves reads
    // unanswered is then read a few times a second at most, not at the changing pace.
    if (!complete) {
        m_failedIntervalMs = m_failedIntervalMs == 0 ? kChangingIntervalMs : std::min(m_failedIntervalMs * 2, kSteadyIntervalMs);
        m_nextMs = nowMs + m_failedIntervalMs;
        return;
    }
    m_failedIntervalMs = 0;
    m_intervalMs = m_intervalMs == 0 ? kChangingIntervalMs : std::min(m_intervalMs * 2, kSteadyIntervalMs);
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
    m_failedIntervalMs = 0;
    m_awaitingPicture = false;
    m_changeSeen = false;
}
