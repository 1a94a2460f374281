#include "LiveColorSchedule.h"

#include <algorithm>
#include <cmath>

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
    // An incomplete read says nothing about the colours: what the answers taught (the
    // effect's pace, the wait of still colours) stays, and it is tried again soon, the
    // wait doubling while the reads stay incomplete. A keyboard that leaves reads
    // unanswered is then read a few times a second at most, not at the changing pace.
    if (!complete) {
        m_failedIntervalMs = m_failedIntervalMs == 0 ? kChangingIntervalMs : std::min(m_failedIntervalMs * 2, kSteadyIntervalMs);
        m_nextMs = nowMs + m_failedIntervalMs;
        return;
    }
    m_failedIntervalMs = 0;
    // The first answer after a restart differs from colours of another time: no change
    // is timed by it.
    const bool timed = m_answered;
    const uint64_t sinceAnswerMs = nowMs - m_answerMs;
    m_answered = true;
    m_answerMs = nowMs;
    if (!changed) {
        Unchanged(nowMs);
    } else if (timed) {
        Changed(nowMs, sinceAnswerMs);
    } else {
        m_intervalMs = 0;
        m_nextMs = nowMs + kFrameIntervalMs;
    }
}

void LiveColorSchedule::Changed(uint64_t nowMs, uint64_t sinceAnswerMs) {
    m_intervalMs = 0;   // the next unchanged answer is tried again soon
    const bool recent = ChangeIsRecent(nowMs);
    // The change lies between this read and the one before: its time from the last one's
    // is known within half of both widths.
    const double sinceMs = static_cast<double>(sinceAnswerMs);
    const double roughPeriodMs = recent ? sinceMs / -2 + static_cast<double>(nowMs - m_changeMs) + m_changeWidthMs / 2 : 0;
    const double roughErrorMs = (sinceMs + m_changeWidthMs) / 2;
    m_changeWidthMs = sinceMs;
    if (!recent) {
        m_pace.Forget();
        m_paceDueMs = 0;
    }
    // The changes this read found: one, unless it came a period or more after the read
    // due on the pace (the lateness taken a little generously: the read due would have
    // come some time after its change).
    int frames = 1;
    if (m_pace.Known() && m_paceDueMs > 0 && static_cast<double>(nowMs) > m_paceDueMs)
        frames += static_cast<int>(std::floor((static_cast<double>(nowMs) - m_paceDueMs) / m_pace.PeriodMs() + 0.25));
    const bool afterMiss = FollowsAMiss(nowMs, sinceAnswerMs, frames);
    const double widthMs = afterMiss ? MissPlaceWidth(nowMs, sinceAnswerMs) : sinceMs;
    m_changeSeen = true;
    m_changeMs = nowMs;
    const bool placed = widthMs <= kPlacedWithinMs;
    const double atMs = static_cast<double>(nowMs - sinceAnswerMs) + widthMs / 2;
    // A change after a read that found nothing new is placed however widely: over the
    // changes counted since the first place its width shrinks in the period's error.
    if (placed || afterMiss) {
        m_pace.Placed(atMs, widthMs, frames);
    } else {
        m_pace.Counted(frames);
    }
    if (!m_pace.Known()) {
        // Not timed yet: the next read comes when the next change may come at the
        // earliest by the time between the last two, and reads at the frame pace from
        // there until it may come at the latest place it.
        m_paceDueMs = 0;
        m_learnUntilMs = 0;
        uint64_t wait = kFrameIntervalMs;
        if (roughPeriodMs > 0) {
            const double earliest = roughPeriodMs - roughErrorMs - sinceMs;
            wait = std::max(wait, static_cast<uint64_t>(std::max(0.0, earliest)));
            m_learnUntilMs = nowMs + static_cast<uint64_t>(roughPeriodMs + roughErrorMs) + kFrameIntervalMs;
        }
        m_nextMs = nowMs + wait;
        return;
    }
    if (placed) {
        m_paceDueMs = AfterPlacedChange(atMs, widthMs);
    } else if (afterMiss) {
        // Placed widely (half a period): the pace starts anew from the place, and the read
        // comes half a period after the next change may come at the earliest, to be
        // placed closely by a read that finds the pace ahead again.
        const double earliestMs = static_cast<double>(nowMs - sinceAnswerMs);
        m_paceDueMs = std::min(AfterPlacedChange(atMs, widthMs), earliestMs + 1.5 * m_pace.PeriodMs() - m_pace.ErrorMs());
    } else if (m_paceDueMs <= 0) {
        m_paceDueMs = static_cast<double>(nowMs) + std::max(m_pace.StepMs(), static_cast<double>(kFrameIntervalMs));
    } else {
        // The pace goes on from the read due on it, however late this one came.
        m_paceDueMs += frames * std::max(m_pace.StepMs(), static_cast<double>(kFrameIntervalMs));
    }
    m_paceDueMs = std::max(m_paceDueMs, static_cast<double>(nowMs + kFrameIntervalMs));
    m_nextMs = static_cast<uint64_t>(std::ceil(m_paceDueMs));
}

bool LiveColorSchedule::FollowsAMiss(uint64_t nowMs, uint64_t sinceAnswerMs, int frames) const {
    // The answer before this one found the colours of the last changed read again.
    return m_pace.Known() && frames == 1 && m_changeSeen && nowMs - sinceAnswerMs > m_changeMs;
}

double LiveColorSchedule::MissPlaceWidth(uint64_t nowMs, uint64_t sinceAnswerMs) const {
    // The read that found nothing new came before the change, which came a period after
    // the one the last changed read saw, at the latest: the change lies between that read
    // and then, however long the wait before this read was.
    const uint64_t missMs = nowMs - sinceAnswerMs;
    const double latestMs = static_cast<double>(m_changeMs) + m_pace.PeriodMs() + m_pace.ErrorMs() + EffectPace::kJitterMs;
    return std::clamp(latestMs - static_cast<double>(missMs), 0.0, static_cast<double>(sinceAnswerMs));
}

double LiveColorSchedule::AfterPlacedChange(double atMs, double widthMs) const {
    // The next change comes a period after this one, within half the width and the
    // period's error: the read comes the margin after the latest, as long as it stays
    // before the change after that one (a wide place lets it come earlier, which may find
    // nothing new and then places the change closely).
    const double period = m_pace.PeriodMs(), error = m_pace.ErrorMs();
    const double latest = widthMs / 2 + error;
    const double beforeTheOneAfter = period - widthMs / 2 - 2 * error - EffectPace::kJitterMs;
    return atMs + period + std::min(latest + Margin(), beforeTheOneAfter);
}

double LiveColorSchedule::Margin() const {
    // A quarter of the period, as the error is less: the first read after a placed change
    // stays less than half a period beyond one period, so its changes are counted right.
    return std::min(static_cast<double>(kFrameMarginMs), m_pace.PeriodMs() / 4);
}

void LiveColorSchedule::Unchanged(uint64_t nowMs) {
    const uint64_t sinceChangeMs = nowMs - m_changeMs;
    if (!m_pace.Known() && nowMs < m_learnUntilMs) {
        // While the effect's pace is learned, the reads near the next change (by the time
        // between the last two) come at the frame pace, which places it.
        m_nextMs = nowMs + kFrameIntervalMs;
        return;
    }
    if (m_changeSeen && m_pace.Known() &&
        static_cast<double>(sinceChangeMs) < 2 * m_pace.PeriodMs() + m_pace.ErrorMs() + Margin()) {
        // Nothing new on the pace: the change is close, and is placed by this read and the
        // changed one before (MissPlaceWidth). It is read half a period later, not at once: no
        // read comes right after another, and the change is shown within half a period.
        m_nextMs = nowMs + std::max(kChangingIntervalMs, static_cast<uint64_t>(std::ceil(m_pace.PeriodMs() / 2)));
        return;
    }
    // Still colours wait longer after each answer.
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
    m_answered = false;
    m_changeSeen = false;
    m_changeWidthMs = 0;
    m_learnUntilMs = 0;
    m_pace.Forget();
    m_paceDueMs = 0;
}
