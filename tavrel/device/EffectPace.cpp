#include "EffectPace.h"

#include <algorithm>
#include <cmath>

namespace {
// A period that differs from the known one by more than this share of it belongs to
// another effect (a new speed), or the changes were miscounted: timed anew.
constexpr double kOtherPeriodShare = 0.25;
constexpr double kFinestShare = 0.25;
}  // namespace

bool EffectPace::PeriodSince(const Anchor& anchor, double atMs, double widthMs, double& period, double& error) {
    if (!anchor.placed || anchor.frames < 1) return false;
    period = (atMs - anchor.atMs) / anchor.frames;
    // Each place lies within half its width of the change, and each read's moment within
    // the jitter of the frame it answers with.
    error = ((widthMs + anchor.widthMs) / 2 + 2 * kJitterMs) / anchor.frames;
    return period > 0;
}

void EffectPace::Placed(double atMs, double widthMs, int frames) {
    Counted(frames);
    double period = 0, error = 0, narrowPeriod = 0, narrowError = 0;
    const bool fromFirst = PeriodSince(m_first, atMs, widthMs, period, error);
    if (PeriodSince(m_narrowest, atMs, widthMs, narrowPeriod, narrowError) && (!fromFirst || narrowError < error)) {
        period = narrowPeriod;
        error = narrowError;
    }
    const Anchor here{true, atMs, widthMs, 0};
    if (period > 0 && Known() && std::fabs(period - m_periodMs) > kOtherPeriodShare * m_periodMs) {
        // Another effect: timed anew from here.
        Forget();
        period = 0;
    }
    if (!m_first.placed) m_first = here;
    if (!m_narrowest.placed || widthMs < m_narrowest.widthMs) m_narrowest = here;
    // A period known no finer than a quarter of itself stays unknown: reads a period less
    // that error apart could see two changes as one.
    if (period <= 0 || error >= period * kFinestShare) return;
    m_periodMs = period;
    m_errorMs = error;
}

void EffectPace::Counted(int frames) {
    if (frames < 1) return;
    if (m_first.placed) m_first.frames += frames;
    if (m_narrowest.placed) m_narrowest.frames += frames;
}

void EffectPace::Forget() { *this = EffectPace(); }
