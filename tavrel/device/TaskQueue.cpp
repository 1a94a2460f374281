#include "TaskQueue.h"

void TaskQueue::Queue(int code) {
    {
        ScopedLock lock(m_lock);
        m_tasks.push_back(code);
    }
    Wake();
}

bool TaskQueue::QueueUnlessWaiting(int code, const std::function<int(int waiting)>& merge) {
    {
        ScopedLock lock(m_lock);
        // The waiting task keeps its place: the tasks queued around it keep their order,
        // and so does the wait dialog's count of the tasks before its own.
        for (int& waiting : m_tasks) {
            if (const int merged = merge(waiting); merged != 0) {
                waiting = merged;
                return false;
            }
        }
        m_tasks.push_back(code);
    }
    Wake();
    return true;
}

void TaskQueue::QueueWithWaitDialog(int code, WaitDlg* dialog) {
    {
        ScopedLock lock(m_lock);
        m_waitDialog = dialog;
        // The tasks still queued, and the one running now, come before this one.
        m_waitDialogTask = m_tasksTaken + m_tasks.size();
        m_tasks.push_back(code);
    }
    Wake();
}

bool TaskQueue::WaitForTask(DWORD milliseconds) {
    if (!m_queued) {
        Sleep(milliseconds);
        return false;
    }
    return WaitForSingleObject(m_queued.Get(), milliseconds) == WAIT_OBJECT_0;
}

void TaskQueue::Wake() {
    if (m_queued) SetEvent(m_queued.Get());
}

void TaskQueue::RegisterUpdateDialog(UpdateTipDlg* dialog) {
    ScopedLock lock(m_lock);
    m_updateDialog = dialog;
}

size_t TaskQueue::Count() {
    ScopedLock lock(m_lock);
    return m_tasks.size();
}

bool TaskQueue::Take(int& code) {
    ScopedLock lock(m_lock);
    if (m_tasks.empty()) return false;
    code = m_tasks.front();
    m_tasks.pop_front();
    m_runningTask = m_tasksTaken++;
    return true;
}

WaitDlg* TaskQueue::TakeWaitDialogOfRunningTask() {
    ScopedLock lock(m_lock);
    // A dialog shown for a task queued after this one waits for that task.
    if (m_runningTask < m_waitDialogTask) return nullptr;
    WaitDlg* dialog = m_waitDialog;
    m_waitDialog = nullptr;
    return dialog;
}

UpdateTipDlg* TaskQueue::TakeUpdateDialog() {
    ScopedLock lock(m_lock);
    UpdateTipDlg* dialog = m_updateDialog;
    m_updateDialog = nullptr;
    return dialog;
}

WaitDlg* TaskQueue::RegisteredWaitDialog() {
    ScopedLock lock(m_lock);
    return m_waitDialog;
}

UpdateTipDlg* TaskQueue::RegisteredUpdateDialog() {
    ScopedLock lock(m_lock);
    return m_updateDialog;
}

void TaskQueue::WithdrawWaitDialog(WaitDlg* dialog) {
    ScopedLock lock(m_lock);
    if (m_waitDialog == dialog) m_waitDialog = nullptr;
}

void TaskQueue::WithdrawUpdateDialog(UpdateTipDlg* dialog) {
    ScopedLock lock(m_lock);
    if (m_updateDialog == dialog) m_updateDialog = nullptr;
}
