// Paint manager: the fast-timer controls ticked by the window's multimedia timer, and
// the per-control window timers.
#include <algorithm>

#include "MControl.h"
#include "PaintManager.h"

void PaintManager::SetMTimer(UINT period) { m_uMTimerId = MTimer::SetTimer(period, L"", 0); }

int PaintManager::KillMTimer(UINT id) { return MTimer::KillTimer(id); }

void PaintManager::KillMTimer() { MTimer::KillTimer(); }

void PaintManager::OnMTimer(UINT id) {
    if (id == 0 || id != m_uMTimerId) return;
    ScopedLock lock(m_fastTimerLock);
    for (MControl* control : m_fastTimers) {
        if (!control->IsRunTimer() || !control->IsVisible() || !control->IsParentVisible()) continue;
        if (control->OnTimer()) control->InvalidateRect(nullptr, FALSE);
    }
}

BOOL PaintManager::AddMTimer(MControl* control) {
    ScopedLock lock(m_fastTimerLock);
    m_fastTimers.push_back(control);
    return 1;
}

BOOL PaintManager::DeleteFSTimer(MControl* control) {
    ScopedLock lock(m_fastTimerLock);
    auto it = std::find(m_fastTimers.begin(), m_fastTimers.end(), control);
    if (it == m_fastTimers.end()) return 0;
    m_fastTimers.erase(it);
    return 1;
}

BOOL PaintManager::SetTimer(MControl*, UINT, UINT) { return 0; }

BOOL PaintManager::KillTimer(MControl*, UINT) { return 0; }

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

void PaintManager::OnTimer(UINT) {}
