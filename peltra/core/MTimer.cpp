// Multimedia timer owner: periodic timers on the system's multimedia timer thread, the
// records of each object, the process-wide registry of live objects and the timer
// resolution request.
#include "MTimer.h"

#include <mmsystem.h>

#include <algorithm>
#include <optional>

UINT MTimer::m_uAccuracy = 1;
BOOL MTimer::m_bIsTmierOK = 0;

namespace {

// Every live MTimer. The lock also guards the resolution request. Both are created on
// first use and never destroyed, so a timer object that dies late at exit still finds them.
CriticalSection& RegistryLock() {
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}

std::vector<MTimer*>& Registry() {
    static std::vector<MTimer*>* registry = new std::vector<MTimer*>;
    return *registry;
}

bool IsRegistered(MTimer* timer) {
    const std::vector<MTimer*>& registry = Registry();
    return std::find(registry.begin(), registry.end(), timer) != registry.end();
}

}  // namespace

MTimer::MTimer() {
    ScopedLock lock(RegistryLock());
    Registry().push_back(this);
}

MTimer::~MTimer() {
    bool last = false;
    {
        // From here on no new tick reaches this object.
        ScopedLock lock(RegistryLock());
        std::vector<MTimer*>& registry = Registry();
        auto it = std::find(registry.begin(), registry.end(), this);
        if (it != registry.end()) registry.erase(it);
        last = registry.empty();
    }
    KillTimer();
    {
        // A tick that found the object before it left the registry ends first.
        ScopedLock wait(m_tickLock);
    }
    if (last) {
        ScopedLock lock(RegistryLock());
        if (m_bIsTmierOK && Registry().empty()) {
            timeEndPeriod(m_uAccuracy);
            m_bIsTmierOK = 0;
        }
    }
}

UINT MTimer::SetTimer(UINT period, CString name, BOOL appFlag) {
    UINT accuracy;
    {
        ScopedLock lock(RegistryLock());
        if (!m_bIsTmierOK) {
            TIMECAPS caps = {};
            if (timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR) {
                UINT resolution = std::max<UINT>(caps.wPeriodMin, 1);
                resolution = std::min<UINT>(resolution, caps.wPeriodMax);
                m_uAccuracy = resolution;
                timeBeginPeriod(resolution);
                m_bIsTmierOK = 1;
            }
        }
        accuracy = m_uAccuracy;
    }
    // A synchronous kill lets KillTimer return only after a tick in progress has ended.
    const UINT id = timeSetEvent(period, accuracy, &MTimer::TimerCallProc, reinterpret_cast<DWORD_PTR>(this),
                                 TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    ScopedLock lock(m_recordsLock);
    m_timers.push_back({id, name, appFlag});
    return id;
}

void MTimer::StopSystemTimer(UINT id) {
    if (id != 0) timeKillEvent(id);
    // Reentrant: a timer killed from inside its own tick does not wait for itself.
    ScopedLock wait(m_tickLock);
}

int MTimer::KillTimer(UINT id) {
    bool found = false;
    int left;
    {
        ScopedLock lock(m_recordsLock);
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->id == id) {
                m_timers.erase(it);
                found = true;
                break;
            }
        }
        left = static_cast<int>(m_timers.size());
    }
    if (found) StopSystemTimer(id);
    return left;
}

int MTimer::KillTimer(CString name) {
    std::optional<UINT> id;
    int left;
    {
        ScopedLock lock(m_recordsLock);
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->name == name) {
                id = it->id;
                m_timers.erase(it);
                break;
            }
        }
        left = static_cast<int>(m_timers.size());
    }
    if (id) StopSystemTimer(*id);
    return left;
}

void MTimer::KillTimer() {
    std::vector<TimerRecord> doomed;
    {
        ScopedLock lock(m_recordsLock);
        doomed.swap(m_timers);
    }
    for (const TimerRecord& timer : doomed) StopSystemTimer(timer.id);
}

const MTimer::TimerRecord* MTimer::FindRecord(UINT id) const {
    for (const TimerRecord& timer : m_timers) {
        if (timer.id == id) return &timer;
    }
    return nullptr;
}

BOOL MTimer::GetTimerIsRun(UINT id) {
    ScopedLock lock(m_recordsLock);
    return FindRecord(id) ? 1 : 0;
}

BOOL MTimer::GetTimerIsRun(CString name) {
    ScopedLock lock(m_recordsLock);
    for (const TimerRecord& timer : m_timers) {
        if (timer.name == name) return 1;
    }
    return 0;
}

CString MTimer::GetTimerName(UINT id) {
    ScopedLock lock(m_recordsLock);
    const TimerRecord* timer = FindRecord(id);
    return timer ? timer->name : CString();
}

BOOL MTimer::IsAppTimer(UINT id) {
    ScopedLock lock(m_recordsLock);
    const TimerRecord* timer = FindRecord(id);
    return timer ? timer->appFlag : 0;
}

MTimer* MTimer::GetMTimer(UINT id) {
    ScopedLock lock(RegistryLock());
    for (MTimer* timer : Registry()) {
        ScopedLock records(timer->m_recordsLock);
        if (timer->FindRecord(id)) return timer;
    }
    return nullptr;
}

void CALLBACK MTimer::TimerCallProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    MTimer* timer = reinterpret_cast<MTimer*>(user);
    if (!timer) return;
    std::optional<ScopedLock> tick;
    {
        // An object that is being destroyed has left the registry: its late ticks do nothing.
        ScopedLock lock(RegistryLock());
        if (!IsRegistered(timer)) return;
        tick.emplace(timer->m_tickLock);
    }
    timer->OnMTimer(id);
    if (timer->IsAppTimer(id)) timer->OnMTimer(id, timer->GetTimerName(id));
}
