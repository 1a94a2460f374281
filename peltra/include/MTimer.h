// Owner of periodic multimedia timers; a base of every paint manager, which ticks its
// fast-timer controls from one of them.
#pragma once

#include <windows.h>

#include <vector>

#include "CString.h"
#include "PeltraExport.h"

class PELTRA_API MTimer {
public:
    MTimer();
    virtual ~MTimer();
    MTimer(const MTimer&) = delete;
    MTimer& operator=(const MTimer&) = delete;

    // Called on the multimedia timer thread for an application timer, after OnMTimer(id).
    virtual void OnMTimer(UINT, CString) {}
    virtual void OnMTimer(UINT id) = 0;

    // Starts a periodic timer; its id, 0 when the system refused.
    UINT SetTimer(UINT period, CString name, BOOL appFlag);
    // Stop and forget one timer; the number of timers left.
    int KillTimer(UINT id);
    int KillTimer(CString name);
    void KillTimer();
    BOOL GetTimerIsRun(UINT id);
    BOOL GetTimerIsRun(CString name);
    CString GetTimerName(UINT id);
    BOOL IsAppTimer(UINT id);

    static MTimer* GetMTimer(UINT id);

protected:
    struct TimerRecord {
        UINT id;
        CString name;
        int appFlag;
    };
    std::vector<TimerRecord> m_timers;
};
