// When the worker reads the keyboard's live key colours for the lighting page. The
// keyboard's answers decide: a read that finds new colours hands the picture a frame, and
// the next read waits kFrameIntervalMs at least, so the picture shows ten frames a second
// at most however fast the effect runs.
// An effect slower than that is followed at its own pace, one read a change: once two
// changes have been placed (EffectPace) the reads come a period apart, kFrameMarginMs
// after each change is due, and stay on that pace (a late read counts the changes it
// spans). Until then the reads after a change come at the frame pace, which places the
// next change to within that. A read on the pace that finds nothing new (the pace ran
// ahead of the keyboard) places the change between itself and a period after the last
// changed read; it is tried again half a period later, never right after.
// While the answers stay the same (a static effect, or one paused) the wait doubles after
// each up to kSteadyIntervalMs, so a still keyboard costs a read a second; a change long
// after the last one starts the timing anew.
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

#include "EffectPace.h"

class LiveColorSchedule {
public:
    static constexpr uint64_t kChangingIntervalMs = 33;
    static constexpr uint64_t kFrameIntervalMs = 100;
    static constexpr uint64_t kSteadyIntervalMs = 1000;
    static constexpr uint64_t kPictureCheckMs = 5;
    // A change seen by a read this soon after one that did not see it is placed.
    static constexpr uint64_t kPlacedWithinMs = kFrameIntervalMs + 20;
    // The slowest effect whose pace is followed; a change longer after the last one
    // starts the timing anew.
    static constexpr uint64_t kLongestPeriodMs = 3 * kSteadyIntervalMs;
    // How long after a change is due at the latest the read that follows it comes (a
    // quarter of the period at most): the room the pace has before it runs ahead.
    static constexpr uint64_t kFrameMarginMs = 150;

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
    // pace is learned anew.
    void Restart();

private:
    void Changed(uint64_t nowMs, uint64_t sinceAnswerMs);
    void Unchanged(uint64_t nowMs);
    // How long after a change is due at the latest the read on the pace comes.
    double Margin() const;
    // Whether the change a read at `nowMs` found (`frames` since the last one seen) follows
    // a read on the pace that found nothing new, `sinceAnswerMs` before it.
    bool FollowsAMiss(uint64_t nowMs, uint64_t sinceAnswerMs, int frames) const;
    // The width of that change's place.
    double MissPlaceWidth(uint64_t nowMs, uint64_t sinceAnswerMs) const;
    // When the read after a change placed at `atMs` to within `widthMs` is due.
    double AfterPlacedChange(double atMs, double widthMs) const;
    // Whether a change came recently enough for the effect to be running still.
    bool ChangeIsRecent(uint64_t nowMs) const { return m_changeSeen && nowMs - m_changeMs <= kLongestPeriodMs; }

    bool m_started = false;
    uint64_t m_nextMs = 0;
    uint64_t m_intervalMs = kChangingIntervalMs;
    // The wait after an incomplete read (0 after a complete one).
    uint64_t m_failedIntervalMs = 0;
    // The last read's time, and whether it handed the picture new colours.
    uint64_t m_readMs = 0;
    bool m_awaitingPicture = false;
    // The last complete read since the restart (a change is timed between two).
    bool m_answered = false;
    uint64_t m_answerMs = 0;
    // The last read that found new colours (when there was one since the start), and the
    // time from the answer before it (the change came within that).
    bool m_changeSeen = false;
    uint64_t m_changeMs = 0;
    double m_changeWidthMs = 0;
    // While the pace is learned, the reads come at the frame pace until then.
    uint64_t m_learnUntilMs = 0;
    // The effect's pace, and when the read on it is due (0 while there is none).
    EffectPace m_pace;
    double m_paceDueMs = 0;
    int m_mode = -1;
    int m_func = -1;
};
