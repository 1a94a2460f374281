// The pace of the lighting effect the keyboard runs, as its live colour reads find it.
// A change is placed when the read that saw it came soon after one that did not: it
// happened between the two. A placed change is an anchor; every change seen after it is
// counted, and each later placed change gives the period: the time from the anchor over
// the changes counted. The longer the count, the finer the period, whatever the width of
// the two places. Two anchors are kept, the first and the most narrowly placed, and the
// period is taken from whichever gives it more finely. The period is known to within an error (the widths and
// the reads' own jitter over the count); reads that follow the effect come one period
// less that error after the other, never later than the changes, so that a read that
// finds nothing new (and the next placed change) shows where the changes are instead of
// one that has silently skipped a frame.
//
// Threads: the worker's alone (through LiveColorSchedule).
#pragma once

class EffectPace {
public:
    // How far apart the reads' own moments may lie from the frames they answer with: the
    // timer's and the answer's jitter.
    static constexpr double kJitterMs = 5;

    // A change seen by a read `widthMs` after a read that did not see it, at `atMs` (the
    // middle of the two), `frames` changes after the last one counted (1 at the anchor).
    void Placed(double atMs, double widthMs, int frames);
    // A change seen by a read that came long after the one before: `frames` more since
    // the last one counted.
    void Counted(int frames);
    // Whether the period is known (two placed changes with the changes between counted).
    bool Known() const { return m_periodMs > 0; }
    double PeriodMs() const { return m_periodMs; }
    // How far the period may be off.
    double ErrorMs() const { return m_errorMs; }
    // The time between two reads that follow the effect: the period less its error.
    double StepMs() const { return m_periodMs - m_errorMs; }
    // Another effect, or one that stopped: timed anew from its next placed change.
    void Forget();

private:
    struct Anchor {
        bool placed = false;
        double atMs = 0;
        double widthMs = 0;
        int frames = 0;   // the changes counted since
    };
    // The period from `anchor` to a change placed now, and how far it may be off (false
    // when no change was counted since).
    static bool PeriodSince(const Anchor& anchor, double atMs, double widthMs, double& period, double& error);

    Anchor m_first;
    Anchor m_narrowest;
    double m_periodMs = 0;
    double m_errorMs = 0;
};
