// The worker's task queue: task codes in their order, with the wait dialog registered for
// one of them and the update dialog of the firmware tasks. Any thread queues; the worker
// takes. One lock guards it all; it is never held while another lock is taken or a task
// runs (a hot plug queues while it holds the interface table's lock, so that lock comes
// first).
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <functional>

#include "ScopedLock.h"
#include "UniqueHandle.h"

class WaitDlg;
class UpdateTipDlg;

class TaskQueue {
public:
    // Appends a task code.
    void Queue(int code);
    // Appends a task code unless a task that sends the same table still waits to be taken
    // (a task that sends a whole table as stored when it runs carries every change stored
    // before then): `merge` gives, for a waiting code, the code that stands in its place
    // with this one folded in, or 0 when the two send different tables. False when the
    // code was folded into a waiting task instead of appended.
    bool QueueUnlessWaiting(int code, const std::function<int(int waiting)>& merge);
    // Registers the wait dialog shown for the task and queues the task in one step: the
    // dialog goes when this task has run or was dropped, never with a task queued before.
    void QueueWithWaitDialog(int code, WaitDlg* dialog);
    // Registers the update dialog that the firmware tasks close when they end.
    void RegisterUpdateDialog(UpdateTipDlg* dialog);
    size_t Count();
    // Waits up to `milliseconds` for a task to be queued (or for Wake); true when one was
    // queued or a wake asked for since the last wait. The worker's idle steps wait here
    // when they have nothing to do, instead of waking every period.
    bool WaitForTask(DWORD milliseconds);
    // Ends a wait under way at once (the worker is being stopped).
    void Wake();
    // The auto-reset event Queue and Wake signal: a wait on it among other handles takes
    // a task's or a wake's signal as WaitForTask does.
    HANDLE WakeEvent() const { return m_queued.Get(); }
    // The next task, which becomes the running one; false when the queue is empty.
    bool Take(int& code);
    // The registered wait dialog, withdrawn, when the running task is its own task or
    // one queued after it; none otherwise.
    WaitDlg* TakeWaitDialogOfRunningTask();
    // The registered update dialog, withdrawn; none when there is none.
    UpdateTipDlg* TakeUpdateDialog();
    // The registered dialogs as they stand.
    WaitDlg* RegisteredWaitDialog();
    UpdateTipDlg* RegisteredUpdateDialog();
    // Withdraws the dialog when it is still the registered one (the UI thread, once the
    // dialog ended some other way).
    void WithdrawWaitDialog(WaitDlg* dialog);
    void WithdrawUpdateDialog(UpdateTipDlg* dialog);

private:
    CriticalSection m_lock;
    std::deque<int> m_tasks;
    WaitDlg* m_waitDialog = nullptr;
    // How many tasks have been taken, the running task's place in that count, and the
    // place of the wait dialog's own task; a task before it never ends the dialog.
    size_t m_tasksTaken = 0;
    size_t m_runningTask = 0;
    size_t m_waitDialogTask = 0;
    UpdateTipDlg* m_updateDialog = nullptr;
    KernelHandle m_queued{CreateEventW(nullptr, FALSE, FALSE, nullptr)};   // auto-reset
};
