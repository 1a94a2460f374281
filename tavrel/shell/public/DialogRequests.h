// What the window's parts and the worker's host ask of the wait and update dialogs (UpdateDialogs implements
// both; UI thread).
#pragma once

class UpdateTipDlg;
class WaitDlg;

class WaitDialogTasks {
public:
    // Queues the task and runs its wait dialog over the main window until the worker ends it.
    virtual void QueueTaskWithWaitDialogShown(int code) = 0;

protected:
    ~WaitDialogTasks() = default;
};

class WorkerDialogs {
public:
    // The ends the worker asks for; a dialog that is not the one shown is ignored.
    virtual void EndWaitDialog(WaitDlg* dialog) = 0;
    virtual void EndUpdateDialog(UpdateTipDlg* dialog) = 0;
    // The worker began / ended a task that writes to the keyboard.
    virtual void KeyboardWriteStarted(int task) = 0;
    virtual void KeyboardWriteEnded() = 0;

protected:
    ~WorkerDialogs() = default;
};
