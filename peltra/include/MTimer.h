// Owner of periodic multimedia timers; a base of every paint manager, which ticks its
// fast-timer controls from one of them.
#pragma once

#include <windows.h>

#include <vector>

#include "CString.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class PELTRA_API MTimer {
public:
    MTimer();
    // A derived class whose OnMTimer uses its own members must kill its timers in its
    // own destructor: a tick that arrives after that part is gone cannot be answered.
    virtual ~MTimer();
    MTimer(const MTimer&) = delete;
    MTimer& operator=(const MTimer&) = delete;

    // Called on the multimedia timer thread for an application timer, after OnMTimer(id).
    virtual void OnMTimer(UINT, CString) {}
    virtual void OnMTimer(UINT id) = 0;

    // Starts a periodic timer; its id, 0 when the system refused.
    UINT SetTimer(UINT period, CString name, BOOL appFlag);
    // Stop and forget one timer; the number of timers left. A tick of that timer that is
    // running on the timer thread has ended when they return.
    int KillTimer(UINT id);
    int KillTimer(CString name);
    void KillTimer();
    BOOL GetTimerIsRun(UINT id);
    BOOL GetTimerIsRun(CString name);
    CString GetTimerName(UINT id);
    BOOL IsAppTimer(UINT id);

    // The live object that owns a timer with that id, or NULL.
    static MTimer* GetMTimer(UINT id);
    // The callback given to timeSetEvent; user is the owning object.
    static void CALLBACK TimerCallProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

    // Resolution in ms passed to every timeSetEvent, and whether it has been requested
    // with timeBeginPeriod. The request is released when the last MTimer object goes.
    static UINT m_uAccuracy;
    static BOOL m_bIsTmierOK;

protected:
    struct TimerRecord {
        UINT id;
        CString name;
        int appFlag;
    };
    std::vector<TimerRecord> m_timers;

private:
    // Stops the system timer and waits until a tick of it in progress has returned.
    void StopSystemTimer(UINT id);
    const TimerRecord* FindRecord(UINT id) const;

    // Guards m_timers: the timer thread reads the records while the UI thread changes them.
    mutable CriticalSection m_recordsLock;
    // Held by the timer thread for the whole of one tick of this object.
    CriticalSection m_tickLock;
};
