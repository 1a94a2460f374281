// The main window's wait and update dialogs, and the online update's window side: the
// wait dialog shown while a task runs, the update notice that asks the user and queues
// the task agreed to, the update dialog that runs while a firmware task flashes with its
// progress display, and the ends the worker asks for.
//
// The window owns it; everything here runs on the UI thread (the worker's requests to
// end a dialog come through the window's posted requests).
#pragma once

#include <windows.h>

#include <memory>

#include "CString.h"
#include "DialogRequests.h"

class MDialog;
class OnlineUpdate;
class SharedDeviceState;
class TaskQueue;
class UpdateTipDlg;
class WaitDlg;
class WindowThread;

class UpdateDialogs : public WaitDialogTasks, public WorkerDialogs {
public:
    // The window the dialogs show over, its thread (the notices' owner), the worker's
    // task queue (the dialogs registered with their tasks), the shared state (a pending
    // firmware) and the session's online update. The window is reached once it is made.
    struct Parts {
        MDialog& window;
        WindowThread& thread;
        TaskQueue& tasks;
        const SharedDeviceState& shared;
        OnlineUpdate& updates;
    };
    explicit UpdateDialogs(const Parts& parts);
    virtual ~UpdateDialogs();
    UpdateDialogs(const UpdateDialogs&) = delete;
    UpdateDialogs& operator=(const UpdateDialogs&) = delete;

    // --- the wait dialog ---
    // Queues the task with a new wait dialog registered for it and runs the dialog over
    // the main window until the worker ends it. The dialog left from the task before is
    // deleted first; this one stays until the next replaces it.
    void QueueTaskWithWaitDialogShown(int code) override;
    // The wait dialog of the last such task.
    WaitDlg* ShownWaitDialog() const { return m_shownWaitDlg.get(); }
    // Ends the dialog (DoOK); a dialog whose window is not up yet ends as soon as it is.
    // A dialog that is not the one shown is stale and ignored.
    void EndWaitDialog(WaitDlg* dialog) override;
    void EndUpdateDialog(UpdateTipDlg* dialog) override;

    // --- a write that takes long ---
    // The worker began / ended a task that writes to the keyboard. A write still under
    // way after kWriteShownAfterMs shows the wait dialog with the task's caption, without
    // a modal loop (the window stays usable), until the write ends; while a task's own
    // wait dialog shows, no second one comes.
    static constexpr UINT kWriteProgressTimerId = 301;
    static constexpr UINT kWriteShownAfterMs = 1000;
    void KeyboardWriteStarted(int task) override;
    void KeyboardWriteEnded() override;
    // A task writing stored changes to the keyboard runs (as last told by the worker).
    bool KeyboardWriting() const { return m_writing; }
    // The tick of kWriteProgressTimerId.
    void OnWriteProgressTimer();
    // The program's end waits for the worker's step under way: the dialog says so (shown
    // at once) until the program ends.
    void ShowClosingAfterWrite();
    // The dialog of a slow write or of the waiting end while it shows, else null.
    WaitDlg* WriteDialog() const { return m_writeDlg.get(); }

    // --- the online update ---
    // The handler of kUpdateNoticeMessage (kind, answer): asks or tells the user and
    // queues the update task the user agrees to. Always 1.
    LRESULT OnUpdateNotice(WPARAM kind, LPARAM answer);
    // The flasher's progress message: the progress received and the flasher's state.
    void FlashProgressReceived(int progress, int state);
    // A tick of the update timer: the shown progress one step nearer the received one,
    // onto the update dialog the worker has registered.
    void OnUpdateTimer();
    int ReceivedProgress() const { return m_updateProgress; }
    int ShownProgress() const { return m_shownProgress; }

    // The update dialog of the firmware tasks: a new dialog (none: the task runs without
    // one), its modal run over the main window until the worker ends it, and its
    // deletion. The dialog a new one answers is this object's until it is deleted (or
    // the object goes); deleting any other dialog does nothing.
    virtual UpdateTipDlg* NewUpdateDialog();
    virtual void ShowUpdateDialog(UpdateTipDlg* dialog);
    virtual void DeleteUpdateDialog(UpdateTipDlg* dialog);

private:
    int ShowUpdateBox(int titleId, const CString& message, int style);
    void StartFirmwareTask(int task);

    const Parts m_parts;
    // The wait dialog of the last waited task, and the update dialog while it exists; a
    // request to end a dialog that is neither is stale and ignored.
    std::unique_ptr<WaitDlg> m_shownWaitDlg;
    // A slow write's dialog (UI thread): shown by the timer, gone when the write ends.
    std::unique_ptr<WaitDlg> m_writeDlg;
    int m_writeTask = 0;
    bool m_writing = false;
    bool m_closing = false;   // the program's end waits: the dialog stays
    std::unique_ptr<UpdateTipDlg> m_liveUpdateDlg;
    bool m_updateDialogShown = false;   // a firmware task's dialog runs
    // The flashing progress received, the progress shown and the flasher's state.
    int m_updateProgress = 0;
    int m_shownProgress = 0;
    int m_flasherState = 0;
};
