// The worker thread of the program: every keyboard exchange, connect, flash and update
// runs here, one queued task per 10 ms step; a step that finds the queue empty feeds music
// lighting, mirrors the live key colours on the lighting page (as often as
// LiveColorSchedule says) or reads one input report and waits for the next one.
//
// Threads. The worker alone runs the device session; the UI thread queues tasks
// (TaskQueue, under its lock) and starts and stops the thread. Everything else here is the
// worker's: its window changes are posted to the UI thread (RequestUi) and never waited
// for, so a busy window never holds the keyboard's traffic; the host calls whose answer
// the worker needs wait for the UI thread there (the window's RunOnUiThread), a wait that
// gives up once Stop has begun, so that Stop never waits for a UI thread that waits here.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "CString.h"
#include "CThreadBasic.h"
#include "LiveColorSchedule.h"
#include "TaskQueue.h"
#include "DeviceCalls.h"
#include "WorkerTask.h"
#include "WorkerUi.h"
#include "HostSlot.h"

class DeviceSession;
class WorkerHost;
class SharedDeviceState;

class DeviceWorker final : public CThreadBasic, public WorkerTasks, public WorkerRequests {
public:
    static constexpr int kPeriodMs = 10;
    // The window's timer that animates the update dialog's progress while a flash runs.
    static constexpr UINT kUpdateTimerId = 300;
    static constexpr UINT kUpdateTimerMs = 200;

    // Its host is bound once it exists (BindHost), before the thread starts.
    DeviceWorker(DeviceSession& session, SharedDeviceState& shared);
    void BindHost(WorkerHost& host) { m_host.Bind(host); }
    ~DeviceWorker();

    // Starts the thread (one step after another; an idle step waits for a report of the
    // keyboard or a task, a second at most) unless it runs; stops it and waits for the
    // step under way.
    void Start();
    void Stop();
    // The first half of Stop, without waiting: the worker takes no further step and UI
    // calls that wait give up; the step under way (a write) runs to its end. True when
    // the thread has ended within `milliseconds` (or never ran); Stop then only joins.
    bool RequestStop(DWORD milliseconds);
    // True while Stop runs: UI calls that wait give up.
    bool Stopping() const { return m_stopping.load(); }

    TaskQueue& Tasks() { return m_tasks; }
    void QueueTask(int code) override { m_tasks.Queue(code); }
    bool WorkerRunning() const override { return IsThreadRunning(); }
    // Stores a change of the keyboard's tables and queues the task that writes it (any
    // thread). The tables are marked before `store` runs, so a read of the keyboard under
    // way never stores over the change; the task ends the mark once it has written it.
    // Nothing is queued when `store` fails, and no second key-colour task while one such
    // task still waits (it sends the table as stored when it runs).
    void StoreChangeAndQueue(int code, const std::function<bool()>& store) override;
    // Ends an idle step's wait at once (the window was shown again); any thread.
    void WakeIdleWait();
    // When the idle steps read the live colours (worker; tests make a read due).
    LiveColorSchedule& LiveColors() { return m_liveColors; }
    // The times the idle steps go by. A test sets its own (before Start, or while it runs
    // the steps itself), so that what it checks follows the times it set and not how
    // fast a loaded machine runs it.
    struct IdleTiming {
        // The clock the live colours' reads are timed by, in milliseconds.
        std::function<ULONGLONG()> clock = [] { return ::GetTickCount64(); };
        // The longest a step waits for a task while the window is hidden (in the tray) or
        // no keyboard is connected: nothing is polled then, a task or the window shown
        // again (WakeIdleWait) ends the wait at once.
        DWORD hiddenWaitMs = 1000;
        // The longest an idle step off the lighting page waits for the keyboard's next
        // input report or a task: the report itself, a task, or the page or window
        // changing (WakeIdleWait) ends the wait at once.
        DWORD inputWaitMs = 1000;
    };
    void SetIdleTiming(IdleTiming timing) { m_timing = std::move(timing); }

    // One step: one queued task, or the idle work.
    void Step();
    // Task 1: connects once per process and starts the visualizer.
    void FirstConnect();
    // The next task 1 connects again (a new start of the program, as tests set it up).
    void ForgetFirstConnect() { m_firstConnectDone = false; }
    // Task 6: the pages asked to show the current profile, then all of it sent.
    void ApplyProfileToKeyboard();

    // Window changes, posted to the UI thread (made at once when called there, or when
    // there is no window); the worker does not wait for them. A request the window never
    // ran is freed with the window.
    void RequestUi(std::unique_ptr<WorkerUiRequest> request);
    void RequestControl(WorkerUiRequest::Kind kind, UiControl control, int value = 0, const CString& text = CString()) override;
    void RequestSimple(WorkerUiRequest::Kind kind, int value = 0, int value2 = 0) override;

private:
    // CThreadBasic: the thread's step goes through the host.
    void Run() override;
    // The step's work: one queued task, or the idle work.
    void StepOnce();
    void RunTask(int code);
    bool RunDeviceTask(int code);
    void RunUpdateTask(int code);
    // Tasks 2 and 3, and a connection whose write or read failed (it ends as a removal
    // ends it): a pause, a new connect, the window following the result.
    void ReconnectAfterPause();
    void ShowPages();
    void CloseWaitDialog();
    void CloseUpdateDialog();
    void RunIdleStep();
    // On the lighting page: the live colours read when they are due; returns how long
    // nothing is due from now on (after a read too), 100 ms at most.
    DWORD ReadLiveColorsIfDue();
    // An idle step with nothing to do waits up to this long for a task (not while
    // stopping).
    void WaitForTask(DWORD milliseconds);
    // The idle wait off the lighting page: for the keyboard's next input report or a task
    // (a poll's pace where the report cannot be waited for, or while calibration runs).
    void WaitForTaskOrInput();
    bool LiveColorsWanted() const;
    void ScanCh375();

    DeviceSession& m_session;
    SharedDeviceState& m_shared;
    HostSlot<WorkerHost> m_host;
    TaskQueue m_tasks;
    LiveColorSchedule m_liveColors;   // worker only
    IdleTiming m_timing;              // worker only (set before it runs)
    std::atomic<bool> m_stopping{false};
    bool m_firstConnectDone = false;   // worker only
};
