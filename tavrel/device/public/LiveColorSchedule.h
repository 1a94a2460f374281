// When the worker reads the keyboard's live key colours for the lighting page. The
// keyboard's answers decide: while they change (an animated effect) a read is due every
// kChangingIntervalMs, about two screen frames; while they stay the same (a static
// effect, or one paused) the interval doubles after each unchanged answer up to
// kSteadyIntervalMs, so a still keyboard costs a read a second. A changed answer, a
// new light mode, or the page coming back into view make the next read due at once.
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
    // The page left view: the next read when it is back comes at once.
    void Restart();

private:
    bool m_started = false;
    uint64_t m_nextMs = 0;
    uint64_t m_intervalMs = kChangingIntervalMs;
    // The last read's time, and whether it handed the picture new colours.
    uint64_t m_readMs = 0;
    bool m_awaitingPicture = false;
    int m_mode = -1;
    int m_func = -1;
};
