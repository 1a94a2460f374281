// How often the idle worker does something: the live colours read as fast as they change
// and rarely when they stand still, and idle steps with nothing to do waiting for a task
// instead of waking every period.
#include "WorkerFixture.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "LiveColorSchedule.h"
#include "SimLiveColorAnimation.h"

using worker_test::WorkerTest;

namespace {
constexpr uint64_t kChanging = LiveColorSchedule::kChangingIntervalMs;
constexpr uint64_t kFrame = LiveColorSchedule::kFrameIntervalMs;
constexpr uint64_t kSteady = LiveColorSchedule::kSteadyIntervalMs;

// The number of complete live colour reads the keyboard answered (seven pieces each).
size_t LiveColorReads(simkbd::SimKeyboard& keyboard) { return keyboard.ReceivedCommands(0xDE).size() / 7; }

// Idle waits far longer than any case runs: a report or a task that was taken only once
// a wait ended by itself shows as one not taken within kTakenAtOnceMs.
DeviceWorker::IdleTiming LongIdleWaits() {
    DeviceWorker::IdleTiming timing;
    timing.hiddenWaitMs = 120000;
    timing.inputWaitMs = 120000;
    return timing;
}
constexpr DWORD kTakenAtOnceMs = 20000;
}  // namespace

TEST(LiveColorScheduleTest, StillAnswersLengthenTheWaitAndAChangeOrANewModeEndsIt) {
    LiveColorSchedule schedule;
    schedule.FollowLightMode(1, 0x3);
    EXPECT_TRUE(schedule.Due(0)) << "the first read comes at once";
    struct Step {
        const char* name;
        bool complete, changed;
        uint64_t wait;   // until the next read is due
    };
    const Step steps[] = {
        {"first answer", true, true, kFrame},
        {"unchanged: tried again soon", true, false, kChanging},
        {"unchanged again", true, false, 2 * kChanging},
        {"unchanged", true, false, 4 * kChanging},
        {"unchanged", true, false, 8 * kChanging},
        {"unchanged", true, false, 16 * kChanging},
        {"unchanged, at the longest", true, false, kSteady},
        {"unchanged, stays there", true, false, kSteady},
        {"unanswered piece", false, false, kChanging},
        {"unchanged after it: still at the longest", true, false, kSteady},
        {"changed, long after the last change", true, true, kFrame},
    };
    uint64_t now = 1000;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(schedule.Due(now));
        schedule.Read(now, step.complete, step.changed);
        EXPECT_FALSE(schedule.Due(now + step.wait - 1));
        EXPECT_EQ(schedule.MsUntilDue(now + 1), step.wait - 1);
        EXPECT_TRUE(schedule.Due(now + step.wait));
        now += step.wait;
    }
    // At the longest wait, a new mode (or new bits of the mode) makes a read due at once;
    // the same mode again does not.
    for (int i = 0; i < 6; ++i) schedule.Read(now, true, false);
    schedule.FollowLightMode(1, 0x3);
    EXPECT_FALSE(schedule.Due(now + 1));
    schedule.FollowLightMode(2, 0x3);
    EXPECT_TRUE(schedule.Due(now + 1));
    schedule.Read(now, true, false);
    schedule.FollowLightMode(2, 0x31);
    EXPECT_TRUE(schedule.Due(now + 1));
    schedule.Read(now, true, false);
    schedule.Restart();
    EXPECT_TRUE(schedule.Due(now + 1));
}

// A keyboard whose effect moves on every `periodMs` (its first change at `phaseMs`), read
// whenever the schedule says from 1 s of the worker's clock on, which steps 1 ms. Each read
// answers with the frame of its own moment moved by up to `jitterMs` (the timer's and the
// answer's); every `unansweredEvery`-th read (0: none) is left incomplete. What the reads
// did is counted from `fromMs` to `toMs`.
struct FollowedEffect {
    size_t reads = 0;
    size_t changes = 0;          // the keyboard's changes
    size_t shortIntervals = 0;   // reads less than half a period after the one before
    uint64_t slowestShowMs = 0;  // from a change to the read that showed it, at the longest
    size_t skippedChanges = 0;   // changes no read showed before the next one came
};

FollowedEffect FollowEffect(uint64_t periodMs, uint64_t phaseMs, int jitterMs, uint64_t fromMs, uint64_t toMs,
                            int unansweredEvery = 0) {
    LiveColorSchedule schedule;
    schedule.FollowLightMode(1, 0x3);
    FollowedEffect seen;
    uint32_t noise = 0x2545F491u;
    const auto frameAt = [&](uint64_t at) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        const int64_t moved = static_cast<int64_t>(at) + (jitterMs ? static_cast<int64_t>(noise % (2 * jitterMs + 1)) - jitterMs : 0);
        return moved < static_cast<int64_t>(phaseMs) ? int64_t{-1} : (moved - static_cast<int64_t>(phaseMs)) / static_cast<int64_t>(periodMs);
    };
    int64_t shown = -2;
    uint64_t lastRead = 0;
    int readCount = 0;
    for (uint64_t now = 1000; now < toMs; ++now) {
        if (!schedule.Due(now)) continue;
        const bool counted = now >= fromMs;
        if (counted) {
            ++seen.reads;
            if (lastRead >= fromMs && now - lastRead < periodMs / 2) ++seen.shortIntervals;
        }
        lastRead = now;
        if (unansweredEvery && ++readCount % unansweredEvery == 0) {
            schedule.Read(now, false, false);
            continue;
        }
        const int64_t frame = frameAt(now);
        schedule.Read(now, true, frame != shown);
        if (counted && frame != shown && shown >= 0) {
            const uint64_t changeMs = phaseMs + static_cast<uint64_t>(frame) * periodMs;
            seen.slowestShowMs = std::max(seen.slowestShowMs, now > changeMs ? now - changeMs : 0);
            seen.skippedChanges += static_cast<size_t>(frame - shown - 1);
        }
        shown = frame;
    }
    seen.changes = static_cast<size_t>((toMs - phaseMs) / periodMs - (fromMs - phaseMs) / periodMs);
    return seen;
}

// An effect slower than the frame pace is followed at its own pace once two of its
// changes are placed: one read a change, hardly ever two right after each other (a read
// that finds the pace ahead of the keyboard), each within half a period of its change and
// none skipped, whatever the period, the phase and the jitter of the answers. Counted
// over 25 s after the first 5 s (the pace learned).
TEST(LiveColorScheduleTest, AnEffectIsReadOnceAChangeAtItsOwnPace) {
    struct Case {
        uint64_t periodMs, phaseMs;
        int jitterMs;
    };
    const Case cases[] = {{150, 1010, 0}, {250, 1137, 0}, {333, 1100, 5}, {500, 1020, 0}, {500, 1333, 5},
                          {500, 1499, 5}, {700, 1003, 20}, {800, 1200, 5}, {1500, 1700, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.periodMs << " ms, first change at " << c.phaseMs << ", jitter " << c.jitterMs);
        const FollowedEffect seen = FollowEffect(c.periodMs, c.phaseMs, c.jitterMs, 5000, 30000);
        EXPECT_LE(seen.reads, seen.changes + seen.changes / 10 + 2) << "reads beyond one a change";
        EXPECT_LE(seen.shortIntervals, 3u) << "reads right after another";
        EXPECT_EQ(seen.skippedChanges, 0u) << "changes no read showed";
        EXPECT_LT(seen.slowestShowMs, c.periodMs / 2 + 10) << "a change shown late";
    }
    // Faster than the frame pace: ten reads a second, each with a frame the one before
    // did not have.
    const FollowedEffect fast = FollowEffect(60, 1003, 5, 5000, 30000);
    EXPECT_GE(fast.reads, 240u);
    EXPECT_LE(fast.reads, 251u);
}

// On an effect's pace no read comes right after another (less than half a period after
// it), however the changes lie against the reads and however the answers jitter: a read
// that finds the pace ahead of the keyboard is not followed by one at once, and the pace
// is set right by it, so that such reads stay rare. Counted over a minute after the first
// 5 s (the pace learned).
TEST(LiveColorScheduleTest, NoReadComesRightAfterAnotherOnAnEffectsPace) {
    struct Case {
        uint64_t periodMs, phaseMs;
        int jitterMs;
    };
    const Case cases[] = {{500, 1020, 0}, {500, 1333, 5}, {500, 1499, 12}, {500, 1101, 12},
                          {400, 1250, 12}, {1000, 1640, 12}, {250, 1137, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.periodMs << " ms, first change at " << c.phaseMs << ", jitter " << c.jitterMs);
        const FollowedEffect seen = FollowEffect(c.periodMs, c.phaseMs, c.jitterMs, 5000, 65000);
        EXPECT_EQ(seen.shortIntervals, 0u) << "reads right after another";
        EXPECT_LE(seen.reads, seen.changes + seen.changes / 20 + 1) << "reads beyond one a change";
        EXPECT_EQ(seen.skippedChanges, 0u) << "changes no read showed";
        EXPECT_LE(seen.slowestShowMs, c.periodMs / 2 + 10) << "a change shown late";
    }
}

// A keyboard that leaves reads unanswered (its answers come too late, or not at all) is
// tried again soon after each, the wait doubling while the reads stay incomplete; what
// the complete answers taught stays: a still keyboard keeps its long wait, an effect its
// pace.
TEST(LiveColorScheduleTest, IncompleteReadsBackOffAndKeepWhatTheAnswersTaught) {
    LiveColorSchedule schedule;
    schedule.FollowLightMode(1, 0x3);
    struct Step {
        const char* name;
        uint64_t at;     // the read's time
        bool complete, changed;
        uint64_t wait;   // until the next read is due
    };
    const Step steps[] = {
        {"nothing answered at the start", 1000, false, false, kChanging},
        {"nothing again", 1033, false, false, 2 * kChanging},
        {"and again", 1099, false, false, 4 * kChanging},
        {"and again", 1231, false, false, 8 * kChanging},
        {"and again", 1495, false, false, 16 * kChanging},
        {"and again, at the longest", 2023, false, false, kSteady},
        {"and again, stays there", 3023, false, false, kSteady},
        {"a first answer", 4023, true, true, kFrame},
        {"still colours from here", 4123, true, false, kChanging},
        {"still", 4156, true, false, 2 * kChanging},
        {"unanswered among still answers", 4222, false, false, kChanging},
        {"still: the wait goes on doubling", 4255, true, false, 4 * kChanging},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(schedule.Due(step.at));
        schedule.Read(step.at, step.complete, step.changed);
        EXPECT_FALSE(schedule.Due(step.at + step.wait - 1));
        EXPECT_TRUE(schedule.Due(step.at + step.wait));
    }
    // An effect whose reads go unanswered now and then is still followed at its pace:
    // each unanswered read is tried again once, and no change is skipped.
    for (const int every : {5, 11}) {
        SCOPED_TRACE(testing::Message() << "every " << every << "th read unanswered");
        const FollowedEffect seen = FollowEffect(500, 1333, 5, 5000, 30000, every);
        EXPECT_LE(seen.reads, seen.changes + seen.changes / every + seen.changes / 10 + 2);
        EXPECT_EQ(seen.skippedChanges, 0u);
    }
}

// A read never runs faster than the picture can show: after an answer that handed the
// picture new colours the next read waits for the picture to have drawn them (looked at
// every few ms), or for the longest wait; an unchanged or incomplete answer handed it
// nothing to wait for.
TEST(LiveColorScheduleTest, AChangedAnswerWaitsForThePictureToShowIt) {
    LiveColorSchedule schedule;
    schedule.FollowLightMode(1, 0x3);
    uint64_t now = 1000;
    schedule.Read(now, true, true);
    EXPECT_FALSE(schedule.Due(now + kFrame, false)) << "the picture has not drawn the frame";
    EXPECT_EQ(schedule.MsUntilDue(now + kFrame, false), LiveColorSchedule::kPictureCheckMs);
    EXPECT_FALSE(schedule.Due(now + 10 * kChanging, false));
    EXPECT_TRUE(schedule.Due(now + kFrame, true)) << "drawn: due at the frame pace";
    EXPECT_FALSE(schedule.Due(now + kFrame - 1, true));
    EXPECT_TRUE(schedule.Due(now + kSteady, false)) << "a picture that never draws holds a read a second at most";
    EXPECT_EQ(schedule.MsUntilDue(now + kSteady - 2, false), 2u);

    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "unchanged answer" : "incomplete answer");
        now += kSteady;
        schedule.Read(now, true, true);
        schedule.Read(now, complete, false);
        const uint64_t wait = schedule.MsUntilDue(now, true);
        EXPECT_GT(wait, 0u);
        EXPECT_EQ(schedule.MsUntilDue(now, false), wait);
        EXPECT_FALSE(schedule.Due(now + wait - 1, false));
        EXPECT_TRUE(schedule.Due(now + wait, false));
    }
    // Leaving the page forgets the frame: back in view a read comes at once.
    now += kSteady;
    schedule.Read(now, true, true);
    schedule.Restart();
    EXPECT_TRUE(schedule.Due(now + 1, false));
}

// The lighting page in front for 1.5 s of the worker's clock, a step every 10 ms of it:
// a keyboard whose colours stand still is read a few times, one whose colours change at
// every step at the frame pace. The test keeps the clock, so the reads follow the steps'
// times whatever the load of the machine running them.
TEST_F(WorkerTest, TheLiveColoursAreReadRarelyWhileTheyStandStillAndOftenWhileTheyChange) {
    OpenTheKeyboard();
    CreateMainWindow(true);
    seen.foreground = window;
    dlg.Shared().Connected() = 1;
    dlg.Shared().ShownPage() = kLightPage;
    dlg.Shared().LightMode() = 1;
    dlg.Shared().LightFunc() = 0x3;
    ULONGLONG now = 100000;
    DeviceWorker::IdleTiming timing;
    timing.clock = [&now] { return now; };
    dlg.Worker().SetIdleTiming(timing);

    auto runFor = [&](ULONGLONG milliseconds, const std::function<void()>& eachStep) {
        keyboard.ClearReceived();
        for (const ULONGLONG end = now + milliseconds; now < end; now += DeviceWorker::kPeriodMs) {
            eachStep();
            // The step's wait ends at once: its length is the clock's step.
            dlg.Worker().WakeIdleWait();
            Step();
            // A changed answer is read again once the picture has drawn it.
            EXPECT_TRUE(::PumpUntil([&] { return dlg.Pages().LightingPictureShown(); }, 20000));
        }
        Pump();
        return LiveColorReads(keyboard);
    };
    // Still: reads at 0, 100, 133, 199, 331, 595 and 1123 ms, each on the next step.
    const size_t still = runFor(1500, [] {});
    EXPECT_GE(still, 5u);
    EXPECT_LE(still, 8u);
    // Changing at every step, from a read at once (as when the page comes back into view;
    // otherwise the first read would wait for the still colours' next one): a read every
    // 100 ms, 15 in 1.5 s.
    dlg.Worker().LiveColors().Restart();
    auto& live = keyboard.Memory(simkbd::kLiveColorsMemory, 384);
    uint8_t shade = 0;
    const size_t changing = runFor(1500, [&] { live[0] = ++shade; });
    EXPECT_GE(changing, 1500 / kFrame - 1);
    EXPECT_LE(changing, 1500 / kFrame + 1);
}

// A keyboard running an effect that moves on every 500 ms, read by the running worker
// on the lighting page in front: however long each answer takes (at once, or each its
// own time up to 40 or 100 ms), the colours are read about as often as with answers at
// once: two reads a period or fewer on average, counted over the keyboard's own periods.
TEST_F(WorkerTest, TheLiveColoursAreReadAtTheKeyboardsPeriodWhateverTheTimingOfItsAnswers) {
    OpenTheKeyboard();
    CreateMainWindow(true);
    seen.foreground = window;
    dlg.Shared().Connected() = 1;
    dlg.Shared().Ready() = 1;
    dlg.Shared().ShownPage() = kLightPage;
    dlg.Shared().LightMode() = 1;
    dlg.Shared().LightFunc() = 0x3;
    constexpr int kPeriodMs = 500, kPeriods = 12;
    // The reads begun (their first piece) since the keyboard's list was cleared.
    const auto readsBegun = [&] {
        size_t begun = 0;
        for (const auto& report : keyboard.ReceivedCommands(0xDE)) begun += report.bytes[6] == 0 && report.bytes[7] == 0;
        return begun;
    };
    struct Case {
        const char* name;
        int fromMs, toMs;
    };
    const Case cases[] = {{"answers at once", 0, 0}, {"answers within 40 ms", 0, 40}, {"answers within 100 ms", 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.SetAnswerLatency(c.fromMs, c.toMs);
        simkbd::AnimateLiveColors(keyboard, kPeriodMs);
        dlg.Worker().Start();
        // Two periods to learn the effect's pace, then kPeriods counted.
        ASSERT_TRUE(::PumpUntil([] { return simkbd::AnimatedLiveColorFrame() >= 2; }, 60000));
        keyboard.ClearReceived();
        const int first = simkbd::AnimatedLiveColorFrame();
        ASSERT_TRUE(::PumpUntil([&] { return simkbd::AnimatedLiveColorFrame() >= first + kPeriods; }, 120000));
        const size_t reads = readsBegun();
        dlg.Worker().Stop();
        simkbd::AnimateLiveColors(keyboard, 0);
        EXPECT_GE(reads, static_cast<size_t>(kPeriods) / 3) << "the effect was not followed";
        EXPECT_LE(reads, static_cast<size_t>(2 * kPeriods)) << "reads in " << kPeriods << " periods of the keyboard";
    }
}

// With nothing to do the running worker waits for tasks: hidden to the tray, or on a
// page whose input polls find no report, it takes no step until something happens
// instead of one every 10 ms; a queued task still runs at once, long before the worker's
// waits (two minutes here) would have ended by themselves.
TEST_F(WorkerTest, AQuietWorkerWaitsForTasksInsteadOfWakingEveryPeriod) {
    OpenTheKeyboard();
    CreateMainWindow(false);
    seen.foreground = window;
    dlg.Shared().Connected() = 1;
    dlg.Shared().LightFunc() = 0x3;
    dlg.Shared().ShownPage() = kKeyPage;
    HANDLE ran = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    seen.onUpdateTask = [&](int) { SetEvent(ran); };
    dlg.Worker().SetIdleTiming(LongIdleWaits());
    dlg.Worker().Start();
    struct Case {
        const char* name;
        bool visible;
        int lightFunc;
    };
    const Case cases[] = {{"hidden to the tray", false, 0x3},
                          {"a page without reports", true, 0x3},
                          {"music lighting with nothing to capture", true, 0x200}};
    seen.musicCapturing = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWindow(window, c.visible ? SW_SHOWNA : SW_HIDE);
        dlg.Shared().LightFunc() = c.lightFunc;
        // The window shown or hidden ends the worker's wait, as the main window does: the
        // step begun after that is the one that finds nothing to do and waits.
        const int woken = seen.steps;
        dlg.Worker().WakeIdleWait();
        ASSERT_TRUE(PumpUntil([&] { return seen.steps > woken; }));
        // However long nothing happens (here a second, far short of the waits), no step
        // but the one that may still have been taking the wake.
        const int before = seen.steps;
        Sleep(1000);
        EXPECT_LE(seen.steps - before, 1) << "steps while nothing happened";
        dlg.QueueTask(kTaskCheckSoftware);
        EXPECT_EQ(WaitForSingleObject(ran, kTakenAtOnceMs), WAIT_OBJECT_0);
    }
    dlg.Worker().Stop();
    CloseHandle(ran);
}

// Off the lighting page the running worker waits for the keyboard's next report itself
// instead of polling for it: no step while no report comes, and a layer report that
// comes then is taken at once, long before that wait (two minutes here) would have ended
// by itself; so is a task.
TEST_F(WorkerTest, AQuietPageWaitsForTheKeyboardsNextReportInsteadOfPollingForIt) {
    OpenTheKeyboard();
    CreateMainWindow(true);
    seen.foreground = window;
    dlg.Shared().Connected() = 1;
    dlg.Shared().Ready() = 1;
    dlg.Shared().LightFunc() = 0x3;
    dlg.Shared().ShownPage() = kKeyPage;
    dlg.Shared().CurrentLayer() = 0;
    HANDLE ran = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    seen.onUpdateTask = [&](int) { SetEvent(ran); };
    dlg.Worker().SetIdleTiming(LongIdleWaits());
    dlg.Worker().Start();
    ASSERT_TRUE(PumpUntil([&] { return seen.steps >= 1 && dlg.Worker().Tasks().Count() == 0; }));
    // The step begun after a wake is the one that polls, finds no report and waits.
    const int woken = seen.steps;
    dlg.Worker().WakeIdleWait();
    ASSERT_TRUE(PumpUntil([&] { return seen.steps > woken; }));
    const int before = seen.steps;
    Sleep(1000);
    EXPECT_LE(seen.steps - before, 1) << "steps while no report came";

    for (const uint8_t layer : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "layer " << int(layer));
        keyboard.QueueInput(simkbd::LayerChangeInput(layer, 0));
        ASSERT_TRUE(::PumpUntil([&] { return dlg.Shared().CurrentLayer() == layer; }, kTakenAtOnceMs))
            << "the report waited for the idle wait to end by itself";
        // The report's performance table reaches the page; then the worker waits again.
        const ULONGLONG pumped = GetTickCount64() + 300;
        ASSERT_TRUE(PumpUntil([&] { return GetTickCount64() >= pumped; }));
    }
    dlg.QueueTask(kTaskCheckSoftware);
    EXPECT_TRUE(::PumpUntil([&] { return WaitForSingleObject(ran, 0) == WAIT_OBJECT_0; }, kTakenAtOnceMs))
        << "the task waited for the idle wait to end by itself";
    dlg.Worker().Stop();
    CloseHandle(ran);
}

// The queue's wait ends when a task is queued from another thread or a wake is asked for,
// and otherwise after its time.
TEST(TaskQueueWaitTest, AQueuedTaskOrAWakeEndsTheWait) {
    TaskQueue queue;
    EXPECT_FALSE(queue.WaitForTask(20));
    std::thread queuing([&] {
        Sleep(50);
        queue.Queue(16);
    });
    EXPECT_TRUE(queue.WaitForTask(60000));
    queuing.join();
    int code = 0;
    EXPECT_TRUE(queue.Take(code));
    EXPECT_EQ(code, 16);
    std::thread waking([&] {
        Sleep(50);
        queue.Wake();
    });
    EXPECT_TRUE(queue.WaitForTask(60000));
    waking.join();
    EXPECT_FALSE(queue.WaitForTask(0)) << "a wake is taken once";
}
