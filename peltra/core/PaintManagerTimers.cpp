// Paint manager: the fast-timer controls ticked by the window's multimedia timer, the
// per-control window timers, and the WM_TIMER dispatch.
#include <algorithm>

#include "MControl.h"
#include "PaintManager.h"

// The fast timer's system timer is started and stopped under m_fastTimerRunLock, but
// never killed while that lock is held on the UI thread: a kill waits for a tick in
// progress, and a tick may be waiting for the lock to put the timer to sleep.
// A second SetMTimer starts a further timer; the manager follows the newest only.
void PaintManager::SetMTimer(UINT period) {
    ScopedLock lock(m_fastTimerRunLock);
    m_uFastTimerPeriod = period;
    m_uMTimerId = MTimer::SetTimer(period, L"", 0);
}

UINT PaintManager::ForgetFastTimer() {
    ScopedLock lock(m_fastTimerRunLock);
    m_uFastTimerPeriod = 0;
    return m_uMTimerId.exchange(0);
}

int PaintManager::KillMTimer(UINT id) {
    {
        ScopedLock lock(m_fastTimerRunLock);
        if (id != 0 && id == m_uMTimerId.load()) {
            m_uFastTimerPeriod = 0;
            m_uMTimerId = 0;
        }
    }
    return MTimer::KillTimer(id);
}

void PaintManager::KillMTimer() {
    ForgetFastTimer();
    MTimer::KillTimer();
}

void PaintManager::WakeFastTimer() {
    m_bFastTimerWoken = true;
    ScopedLock lock(m_fastTimerRunLock);
    if (m_uFastTimerPeriod == 0 || m_uMTimerId.load() != 0) return;
    m_uMTimerId = MTimer::SetTimer(m_uFastTimerPeriod, L"", 0);
}

void PaintManager::SetFastTimerWork(MControl* control, BOOL work) {
    bool began = false;
    {
        ScopedLock lock(m_idleFastTimersLock);
        auto it = std::find(m_idleFastTimers.begin(), m_idleFastTimers.end(), control);
        if (!work && it == m_idleFastTimers.end()) m_idleFastTimers.push_back(control);
        if (work && it != m_idleFastTimers.end()) {
            m_idleFastTimers.erase(it);
            began = true;
        }
    }
    // A control never said idle already kept the timer awake.
    if (began) WakeFastTimer();
}

bool PaintManager::HasFastTimerWork(const MControl* control) {
    ScopedLock lock(m_idleFastTimersLock);
    return std::find(m_idleFastTimers.begin(), m_idleFastTimers.end(), control) == m_idleFastTimers.end();
}

void PaintManager::SleepFastTimer(UINT id) {
    ScopedLock lock(m_fastTimerRunLock);
    // A wake after this tick began, or a timer replaced meanwhile, keeps it running.
    if (m_bFastTimerWoken.load() || m_uMTimerId.load() != id) return;
    m_uMTimerId = 0;
    // From the timer's own tick: the kill does not wait for the tick to end.
    MTimer::KillTimer(id);
}

// Runs on the multimedia timer thread. A control's tick only changes its state and
// asks for a repaint; the paint itself happens on the UI thread. A change of the list
// waiting for the lock goes first: the tick is skipped or cut short, and the timer stays
// awake for the next one.
void PaintManager::OnMTimer(UINT id) {
    if (id == 0 || id != m_uMTimerId) return;
    ++m_uFastTimerTicks;
    const bool woken = m_bFastTimerWoken.exchange(false);
    if (m_fastTimerEditors.load() > 0) return;
    bool work = false;
    {
        ScopedLock lock(m_fastTimerLock);
        for (MControl* control : m_fastTimers) {
            if (m_fastTimerEditors.load() > 0) return;
            if (!control->IsRunTimer() || !control->IsVisible() || !control->IsParentVisible()) continue;
            if (control->OnTimer()) control->InvalidateRect(nullptr, FALSE);
            if (HasFastTimerWork(control)) work = true;
        }
    }
    if (!work && !woken) SleepFastTimer(id);
}

namespace {

// Holds the fast-timer list for a change: announced first, so that ticks step aside,
// then locked (which waits for a tick in progress).
class FastTimerListEdit {
public:
    FastTimerListEdit(std::atomic<int>& editors, CriticalSection& lock) : m_announced(editors), m_lock(lock) {}

private:
    // Members end in reverse order: the lock is released before the announcement ends.
    struct Announcement {
        explicit Announcement(std::atomic<int>& editors) : editors(editors) { ++editors; }
        ~Announcement() { --editors; }
        std::atomic<int>& editors;
    };
    Announcement m_announced;
    ScopedLock m_lock;
};

}  // namespace

BOOL PaintManager::AddMTimer(MControl* control) {
    {
        FastTimerListEdit edit(m_fastTimerEditors, m_fastTimerLock);
        m_fastTimers.push_back(control);
    }
    WakeFastTimer();
    return 1;
}

void PaintManager::WakeFastTimerForShownWork() {
    // A control that said it is idle wakes the timer itself when its work begins: only a
    // running control with work left wants the ticks. (Waking the timer for none starts
    // the system's timer thread for a single tick, on every page shown.)
    bool work = false;
    {
        FastTimerListEdit edit(m_fastTimerEditors, m_fastTimerLock);
        for (MControl* control : m_fastTimers) {
            if (control->IsRunTimer() && HasFastTimerWork(control)) {
                work = true;
                break;
            }
        }
    }
    if (work) WakeFastTimer();
}

size_t PaintManager::EraseFastTimers(const std::function<bool(MControl*)>& doomed) {
    FastTimerListEdit edit(m_fastTimerEditors, m_fastTimerLock);
    const size_t before = m_fastTimers.size();
    m_fastTimers.erase(std::remove_if(m_fastTimers.begin(), m_fastTimers.end(), doomed), m_fastTimers.end());
    // A control off the list keeps no answer: a later control at its address starts afresh.
    ScopedLock idle(m_idleFastTimersLock);
    std::erase_if(m_idleFastTimers, [this](const MControl* control) {
        return std::find(m_fastTimers.begin(), m_fastTimers.end(), control) == m_fastTimers.end();
    });
    return before - m_fastTimers.size();
}

BOOL PaintManager::DeleteFSTimer(MControl* control) {
    // One entry only, as the control may have been added more than once.
    bool first = true;
    return EraseFastTimers([&](MControl* entry) {
        if (!first || entry != control) return false;
        first = false;
        return true;
    }) ? 1 : 0;
}

void PaintManager::RemoveFastTimerSubtree(MControl* root) {
    EraseFastTimers([root](MControl* entry) {
        for (MControl* walk = entry; walk; walk = dynamic_cast<MControl*>(walk->GetParantObject())) {
            if (walk == root) return true;
        }
        return false;
    });
}

// ---- Per-control window timers ----

// The next id of the sequence (previous + 1) modulo 240 that no per-control timer of
// this window holds and that is none of the window's own timers (and not 0, which
// SetTimer cannot report). 0 when every id is taken.
UINT PaintManager::NextControlTimerId() {
    for (int attempt = 0; attempt < 240; ++attempt) {
        const UINT id = (m_uLastControlTimerId + 1) % 240;
        m_uLastControlTimerId = id;
        if (id == 0 || id == TIMER_MSG_HOLD || id == TIMER_MSG_FADE || id == TIMER_PROGRESS || id == TIMER_CARET)
            continue;
        const bool held = std::any_of(m_controlTimers.begin(), m_controlTimers.end(), [&](const ControlTimer& timer) {
            return timer.window == m_hWnd && timer.id == id;
        });
        if (!held) return id;
    }
    return 0;
}

BOOL PaintManager::SetTimer(MControl* control, UINT key, UINT elapse) {
    if (!control) return 0;
    ScopedLock lock(m_timerLock);
    const bool window = m_hWnd && ::IsWindow(m_hWnd);
    for (ControlTimer& timer : m_controlTimers) {
        if (timer.window != m_hWnd || timer.control != control || timer.key != key) continue;
        if (!timer.stopped) return 0;
        if (!window || !::SetTimer(m_hWnd, timer.id, elapse, nullptr)) return 0;
        timer.stopped = 0;
        return 1;
    }
    const UINT id = NextControlTimerId();
    if (id == 0 || !window || !::SetTimer(m_hWnd, id, elapse, nullptr)) return 0;
    m_controlTimers.push_back({m_hWnd, key, id, 0, control});
    return 1;
}

BOOL PaintManager::KillTimer(MControl* control, UINT key) {
    ScopedLock lock(m_timerLock);
    for (ControlTimer& timer : m_controlTimers) {
        if (timer.window != m_hWnd || timer.control != control || timer.key != key || timer.stopped) continue;
        if (::IsWindow(timer.window)) ::KillTimer(timer.window, timer.id);
        timer.stopped = 1;
        return 1;
    }
    return 0;
}

void PaintManager::KillTimer(MControl* control) {
    ScopedLock lock(m_timerLock);
    for (auto it = m_controlTimers.begin(); it != m_controlTimers.end();) {
        if (it->control == control && it->window == m_hWnd) {
            if (!it->stopped && ::IsWindow(it->window)) ::KillTimer(it->window, it->id);
            it = m_controlTimers.erase(it);
        } else {
            ++it;
        }
    }
}

void PaintManager::ClearTimers() {
    ScopedLock lock(m_timerLock);
    for (const ControlTimer& timer : m_controlTimers) {
        if (timer.window == m_hWnd && !timer.stopped && ::IsWindow(timer.window)) ::KillTimer(timer.window, timer.id);
    }
    m_controlTimers.clear();
}

// ---- WM_TIMER ----

void PaintManager::OnTimer(UINT id) {
    switch (id) {
    case TIMER_CARET:
        InvalidateRect(m_rcCaret, FALSE);
        m_bCaretDrawn = !m_bCaretDrawn;
        return;
    case TIMER_MSG_HOLD:
    case TIMER_MSG_FADE:
    case TIMER_PROGRESS:
        OnMessageTimer(id);
        return;
    case TIMER_SURFACE_IDLE:
        ReleaseIdleSurface();
        return;
    default:
        break;
    }
    ScopedLock lock(m_timerLock);
    std::vector<std::pair<MControl*, UINT>> due;
    for (const ControlTimer& timer : m_controlTimers) {
        if (timer.window == m_hWnd && timer.id == id && !timer.stopped) due.emplace_back(timer.control, timer.key);
    }
    // A tick may start, stop or delete timers (its own control's or, by deleting a
    // control, another's): each control is looked up again before it is ticked.
    for (const auto& [control, key] : due) {
        const bool running = std::any_of(m_controlTimers.begin(), m_controlTimers.end(), [&](const ControlTimer& t) {
            return t.window == m_hWnd && t.id == id && t.control == control && !t.stopped;
        });
        if (!running) continue;
        m_uTickingKey = key;
        control->OnTimer();
        m_uTickingKey = 0;
    }
}
