// When the worker reads the keyboard's live key colours for the lighting page. The
// keyboard's answers decide: a read that finds new colours hands the picture a frame, and
// the next read waits kFrameIntervalMs at least, so the picture shows ten frames a second
// at most however fast the effect runs. An effect slower than that is read just before
// its next change is due: the time between the last two answers that changed is the
// effect's own period, and the next read comes kChangingIntervalMs before that period is
// up. A read that finds nothing new after a change is tried again kChangingIntervalMs
// later; while the answers stay the same (a static effect, or one paused) the wait
// doubles after each up to kSteadyIntervalMs, so a still keyboard costs a read a second.
// An incomplete read (a piece unanswered) keeps what the answers taught and is tried
// again kChangingIntervalMs later, that wait doubling while the reads stay incomplete.
// A new light mode, or the page coming back into view, make the next read due at once.
// A read never runs faster than the picture can show: after a changed answer the next
// read also waits until the picture has drawn it (looked at every kPictureCheckMs), or
// for kSteadyIntervalMs at most.
//
// Threads: the worker's alone.
#pragma once

#include <cstdint>

class LiveColorSchedule {
public:
    static constexpr uint64_t kChangingIntervalMs = 33;
    static constexpr uint64_t kFrameIntervalMs = 100;
    static constexpr uint64_t kSteadyIntervalMs = 1000;
    static constexpr uint64_t kPictureCheckMs = 5;

    // True when a read is due at `nowMs` (a monotonic millisecond clock); `shown` tells
    // whether the picture has drawn the colours of the last read.
    bool Due(uint64_t nowMs, bool shown = true) const;
    // Milliseconds from `nowMs` until a read is due (0 when it is), or until the picture
    // is looked at again.
    uint64_t MsUntilDue(uint64_t nowMs, bool shown = true) const;
    // A read was made at `nowMs`: `complete` when every piece was answered, `changed`
    // when its colours differ from the read before.
    void Read(uint64_t nowMs, bool complete, bool changed);
    // The picture was not in view, or the light mode (`mode`, `func`) may have changed:
    // a new mode makes the next read due at once.
    void FollowLightMode(int mode, int func);
    // The page left view: the next read when it is back comes at once, and the effect's
    // period is learned anew.
    void Restart();

private:
    bool m_started = false;
    uint64_t m_nextMs = 0;
    uint64_t m_intervalMs = kChangingIntervalMs;
    // The wait after an incomplete read (0 after a complete one).
    uint64_t m_failedIntervalMs = 0;
    // The last read's time, and whether it handed the picture new colours.
    uint64_t m_readMs = 0;
    bool m_awaitingPicture = false;
    // The last read that found new colours (when there was one since the start).
    bool m_changeSeen = false;
    uint64_t m_changeMs = 0;
    int m_mode = -1;
    int m_func = -1;
};
