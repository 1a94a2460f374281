// Timers of a real window: the multimedia timer ticking fast-timer controls on its own
// thread, controls deleted while it ticks, repaint requests from a tick, per-control
// window timers with their ids, and the multimedia timer records.
#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>

#include "PaintTestSupport.h"

namespace {

const COLORREF kGreen = RGB(0, 200, 0);
const COLORREF kBlue = RGB(0, 0, 200);
const COLORREF kYellow = RGB(220, 220, 0);

// Controls whose destruction has begun, by id; a tick that reaches one is a fault.
std::atomic<bool> g_dead[128];
std::atomic<int> g_lateTicks{0};

class MortalControl : public SolidControl {
public:
    MortalControl(MObject* parent, UINT id) : SolidControl(parent, id, CRect(0, 0, 4, 4), kGreen) {
        g_dead[id] = false;
        SetRunTimer(TRUE);
        tickResult = 0;
        onTick = [this] {
            if (g_dead[m_nID]) ++g_lateTicks;
            // Stay a while inside the tick so that deletions meet it there.
            LARGE_INTEGER start, now, frequency;
            ::QueryPerformanceFrequency(&frequency);
            ::QueryPerformanceCounter(&start);
            do {
                ::QueryPerformanceCounter(&now);
            } while ((now.QuadPart - start.QuadPart) * 10000 < frequency.QuadPart);
            if (g_dead[m_nID]) ++g_lateTicks;
        };
    }
    ~MortalControl() override {
        // Tearing down takes a while; a tick must not run meanwhile.
        g_dead[m_nID] = true;
        ::Sleep(3);
    }
};

// Counts its ticks per timer id, and the ticks of application timers by name.
class CountingTimer : public MTimer {
public:
    ~CountingTimer() override { KillTimer(); }
    void OnMTimer(UINT id) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++ticks[id];
        thread = ::GetCurrentThreadId();
    }
    void OnMTimer(UINT id, CString name) override {
        std::lock_guard<std::mutex> lock(mutex);
        named[id] = name.str();
    }
    int Ticks(UINT id) {
        std::lock_guard<std::mutex> lock(mutex);
        return ticks[id];
    }

    std::mutex mutex;
    std::map<UINT, int> ticks;
    std::map<UINT, std::wstring> named;
    DWORD thread = 0;
};

}  // namespace

TEST_F(PaintTest, FastTimerTicksVisibleRunningControlsAboutSixtyTimesASecond) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* animated = new SolidControl(&host, 1, CRect(10, 10, 30, 30), kGreen);
    auto* resting = new SolidControl(&host, 2, CRect(40, 10, 60, 30), kGreen);
    auto* hiddenPanel = new SolidControl(&host, 3, CRect(70, 10, 130, 30), kGreen, FALSE);
    auto* inHiddenPanel = new SolidControl(hiddenPanel, 4, CRect(80, 10, 90, 20), kGreen);
    for (SolidControl* control : {animated, resting, hiddenPanel}) host.manager.AddControl(control);
    hiddenPanel->AddChild(inHiddenPanel);
    animated->SetRunTimer(TRUE);
    inHiddenPanel->SetRunTimer(TRUE);  // visible itself, but its parent is hidden
    for (SolidControl* control : {animated, resting, inHiddenPanel}) control->AddMTimer();
    Pump(&host.manager, 50);

    const size_t paints = Captured().updates.size();
    host.manager.SetMTimer(16);
    ASSERT_NE(0u, host.manager.MTimerId());
    const DWORD start = ::GetTickCount();
    Pump(&host.manager, 1000);
    const int ticks = animated->ticks;
    const DWORD elapsed = ::GetTickCount() - start;
    const int perSecond = static_cast<int>(ticks * 1000 / elapsed);
    // Tolerant of a loaded machine; a wrong period (1 ms, 100 ms) lands far outside.
    EXPECT_GE(perSecond, 20);
    EXPECT_LE(perSecond, 120);
    EXPECT_EQ(0, resting->ticks);
    EXPECT_EQ(0, inHiddenPanel->ticks);
    // Every tick asked for a repaint of the control alone; the paints ran on this thread.
    // (A window of another program that uncovers this one adds a paint of its own.)
    const std::vector<CRect>& updates = Captured().updates;
    const auto controlPaints = std::count(updates.begin() + static_cast<std::ptrdiff_t>(paints), updates.end(), CRect(10, 10, 30, 30));
    EXPECT_GT(controlPaints, 10);

    host.manager.KillMTimer();
    const int afterKill = animated->ticks;
    Pump(&host.manager, 100);
    EXPECT_EQ(afterKill, animated->ticks);
}

// The fast timer's system timer sleeps after a tick in which no running, visible control
// had work, and a control's work that begins, a control shown or registered, wakes it.
TEST_F(PaintTest, FastTimerSleepsWhileNoControlHasWorkAndWakesWhenWorkBegins) {
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* fading = new SolidControl(&host, 1, CRect(10, 10, 30, 30), kGreen);
    auto* battery = new SolidControl(&host, 2, CRect(40, 10, 60, 30), kGreen);
    for (SolidControl* control : {fading, battery}) {
        host.manager.AddControl(control);
        control->SetRunTimer(TRUE);
        control->AddMTimer();
    }
    battery->SetFastTimerWork(FALSE);
    // The fading control works for ten ticks, then says it is done.
    std::atomic<int> workLeft{10};
    fading->onTick = [&] {
        if (--workLeft <= 0) fading->SetFastTimerWork(FALSE);
    };
    const auto ticksOver = [&](DWORD ms) {
        const UINT before = host.manager.GetFastTimerTicks();
        Pump(&host.manager, ms);
        return host.manager.GetFastTimerTicks() - before;
    };
    host.manager.SetMTimer(16);
    EXPECT_GE(ticksOver(500), 10u);
    EXPECT_GE(fading->ticks.load(), 10);
    EXPECT_EQ(0u, ticksOver(1000)) << "the timer ticks with no work";
    EXPECT_FALSE(host.manager.IsFastTimerAwake());

    // Each wake from a sleeping timer: what is set up first (work the timer must not
    // wake for), then what wakes it; the control works ten ticks and the timer sleeps again.
    struct Wake {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> wake;
    };
    const Wake wakes[] = {
        {"work begins", [] {}, [&] { fading->SetFastTimerWork(TRUE); }},
        {"the control shown",
         [&] {
             fading->SetVisible(FALSE);
             fading->SetFastTimerWork(TRUE);
         },
         [&] { fading->SetVisible(TRUE); }},
        {"the control's timer run",
         [&] {
             fading->SetRunTimer(FALSE);
             fading->SetFastTimerWork(TRUE);
         },
         [&] { fading->SetRunTimer(TRUE); }},
    };
    for (const Wake& wake : wakes) {
        workLeft = 0;
        wake.prepare();
        EXPECT_LE(ticksOver(500), 2u) << wake.what << ": woken for work not shown or not run";
        ASSERT_FALSE(host.manager.IsFastTimerAwake()) << wake.what;
        workLeft = 10;
        const int before = fading->ticks;
        wake.wake();
        EXPECT_GE(ticksOver(500), 10u) << wake.what;
        EXPECT_GE(fading->ticks - before, 10) << wake.what;
        EXPECT_LE(ticksOver(500), 2u) << wake.what << ": still awake once the work is done";
    }
    // A control shown while every running control is idle leaves the timer asleep (each
    // wake starts the system's timer thread).
    ASSERT_FALSE(host.manager.IsFastTimerAwake());
    fading->SetVisible(FALSE);
    EXPECT_EQ(0u, ticksOver(200));
    fading->SetVisible(TRUE);
    EXPECT_EQ(0u, ticksOver(300)) << "woken by a control shown with no work";
    host.manager.KillMTimer();
}

TEST_F(PaintTest, ControlDeletedWhileTheTimerTicksIsNeverTickedAgain) {
    g_lateTicks = 0;
    auto host = std::make_unique<PaintHost>();
    ASSERT_NE(nullptr, host->Open());
    std::vector<MortalControl*> top;
    for (UINT id = 1; id <= 30; ++id) {
        auto* control = new MortalControl(host.get(), id);
        host->manager.AddControl(control);
        control->AddMTimer();
        top.push_back(control);
    }
    // Children ticked through their parent, and one registered on its own as well.
    auto* parent = new MortalControl(host.get(), 40);
    host->manager.AddControl(parent);
    parent->AddMTimer();
    std::vector<MortalControl*> children;
    for (UINT id = 41; id <= 50; ++id) {
        auto* child = new MortalControl(parent, id);
        parent->AddChild(child);
        children.push_back(child);
    }
    children.back()->AddMTimer();
    auto* lastChild = new MortalControl(parent, 51);
    parent->AddChild(lastChild);

    host->manager.SetMTimer(1);
    ASSERT_TRUE(PumpUntil(&host->manager, 2000, [&] { return top.front()->ticks > 5 && children.back()->ticks > 5; }));
    for (size_t i = 0; i < top.size(); i += 2) {
        host->manager.RemoveControl(top[i]);
        Pump(&host->manager, 2);
    }
    for (MortalControl* child : children) {
        parent->RemoveControl(child);
        Pump(&host->manager, 2);
    }
    EXPECT_GT(lastChild->ticks, 0);
    // The window goes while its timer runs: the timer ends before the controls.
    ::DestroyWindow(host->Hwnd());
    Pump(nullptr, 50);
    EXPECT_TRUE(g_dead[51]);
    host.reset();
    EXPECT_EQ(0, g_lateTicks.load());
}

TEST_F(PaintTest, RepaintRequestFromATickReachesTheControlsAboveOnTheNextPaint) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* target = new SolidControl(&host, 1, CRect(50, 50, 150, 150), kGreen);
    auto* above = new SolidControl(&host, 2, CRect(100, 100, 200, 200), kBlue);
    above->frameOnly = true;
    host.manager.AddControl(target);
    host.manager.AddControl(above);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    ASSERT_EQ(PixelOf(kGreen), Captured().Rgb(120, 120));

    // The new colour shows only once the control rebuilds, which the tick asks for.
    target->SetColour(kYellow);
    std::atomic<bool> asked{false};
    std::atomic<DWORD> tickThread{0};
    target->tickResult = 0;
    target->onTick = [&] {
        if (asked.exchange(true)) return;
        tickThread = ::GetCurrentThreadId();
        target->UpdateControl(TRUE, FALSE);
    };
    target->SetRunTimer(TRUE);
    target->AddMTimer();
    host.manager.SetMTimer(10);
    ASSERT_TRUE(PumpUntil(&host.manager, 3000, [&] { return asked && Captured().Rgb(75, 75) == PixelOf(kYellow); }));
    EXPECT_NE(::GetCurrentThreadId(), tickThread.load());
    EXPECT_EQ(PixelOf(kYellow), Captured().Rgb(120, 120));  // the control above was rebuilt over it
    EXPECT_GE(above->staleMarks, 1);
    host.manager.KillMTimer();
}

TEST_F(PaintTest, PerControlTimerIdsFollowTheSequenceAndNeverCollide) {
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* a = new SolidControl(&host, 1, CRect(0, 0, 10, 10), kGreen);
    auto* b = new SolidControl(&host, 2, CRect(20, 0, 30, 10), kGreen);
    host.manager.AddControl(a);
    host.manager.AddControl(b);
    TestPaintManager& pm = host.manager;

    EXPECT_TRUE(pm.SetTimer(a, 1, 20));
    EXPECT_TRUE(pm.SetTimer(a, 2, 1000));
    EXPECT_EQ(17u, pm.ControlTimerId(a, 1));
    EXPECT_EQ(18u, pm.ControlTimerId(a, 2));
    EXPECT_FALSE(pm.SetTimer(a, 1, 500));  // already running: keeps its period
    EXPECT_TRUE(pm.KillTimer(a, 1));
    EXPECT_FALSE(pm.KillTimer(a, 1));
    EXPECT_TRUE(pm.SetTimer(a, 1, 20));  // the stopped record is reused
    EXPECT_EQ(17u, pm.ControlTimerId(a, 1));

    // Ticks arrive as WM_TIMER on this thread and reach only the owning control.
    ASSERT_TRUE(PumpUntil(&pm, 2000, [&] { return a->ticks >= 2; }));
    EXPECT_EQ(0, b->ticks);
    ::SendMessageW(host.Hwnd(), WM_TIMER, 18, 0);
    EXPECT_EQ(0, b->ticks);

    // The sequence skips the window's own timer ids, 0 and the ids of live timers.
    const struct {
        UINT last, key, expected;
    } cases[] = {
        {64, 1, 65}, {64, 2, 67}, {86, 3, 87}, {86, 4, 89}, {98, 5, 100}, {238, 6, 239}, {238, 7, 1}, {16, 8, 19},
    };
    for (const auto& c : cases) {
        pm.SetLastControlTimerId(c.last);
        EXPECT_TRUE(pm.SetTimer(b, c.key, 5000)) << c.key;
        EXPECT_EQ(c.expected, pm.ControlTimerId(b, c.key)) << c.key;
    }
    std::vector<UINT> ids = pm.ControlTimerIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.end(), std::adjacent_find(ids.begin(), ids.end()));

    // A control's timers go with it.
    pm.KillTimer(a);
    const int ticks = a->ticks;
    ::SendMessageW(host.Hwnd(), WM_TIMER, 17, 0);
    EXPECT_EQ(ticks, a->ticks);
    EXPECT_EQ(0u, pm.ControlTimerId(a, 1));
}

TEST(MTimerTest, RecordsNamesAndApplicationTicks) {
    {
        CountingTimer timer;
        const UINT plain = timer.SetTimer(10, L"a", 0);
        const UINT app = timer.SetTimer(10, L"b", 1);
        const UINT second = timer.SetTimer(10, L"b", 0);
        ASSERT_NE(0u, plain);
        ASSERT_NE(0u, app);
        ASSERT_NE(0u, second);
        EXPECT_TRUE(MTimer::m_bIsTmierOK);
        EXPECT_GE(MTimer::m_uAccuracy, 1u);
        EXPECT_EQ(&timer, MTimer::GetMTimer(app));
        EXPECT_EQ(nullptr, MTimer::GetMTimer(0xFFFF0));
        EXPECT_EQ(CString(L"b"), timer.GetTimerName(app));
        EXPECT_EQ(CString(L""), timer.GetTimerName(0xFFFF0));
        EXPECT_TRUE(timer.IsAppTimer(app));
        EXPECT_FALSE(timer.IsAppTimer(plain));

        ASSERT_TRUE(PumpUntil(nullptr, 2000, [&] { return timer.Ticks(plain) > 3 && timer.Ticks(app) > 3; }));
        {
            std::lock_guard<std::mutex> lock(timer.mutex);
            EXPECT_NE(::GetCurrentThreadId(), timer.thread);
            ASSERT_EQ(1u, timer.named.size());
            EXPECT_EQ(L"b", timer.named[app]);
        }

        EXPECT_EQ(3, timer.KillTimer(CString(L"B")));  // names are case-sensitive
        EXPECT_EQ(2, timer.KillTimer(CString(L"b")));  // the first of that name only
        EXPECT_FALSE(timer.GetTimerIsRun(app));
        EXPECT_TRUE(timer.GetTimerIsRun(second));
        EXPECT_TRUE(timer.GetTimerIsRun(CString(L"b")));
        const int stopped = timer.Ticks(app);
        Pump(nullptr, 100);
        EXPECT_EQ(stopped, timer.Ticks(app));
        EXPECT_EQ(1, timer.KillTimer(plain));
        timer.KillTimer();
        EXPECT_FALSE(timer.GetTimerIsRun(second));
        EXPECT_EQ(nullptr, MTimer::GetMTimer(second));
    }
    // The resolution request ends with the last timer object.
    EXPECT_FALSE(MTimer::m_bIsTmierOK);
}
