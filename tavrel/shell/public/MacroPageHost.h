// What the macro page asks of the main window beyond what every page asks: the window's
// keyboard hook for the page's captures, the key page's list after a macro's label changed, the wait dialog and the clock of
// the recorded pauses. The main window implements it.
#pragma once

#include <windows.h>

#include <functional>

#include "PageHost.h"

class MacroPageHost : public virtual PageHost {
public:
    // Capture modes of the window's keyboard hook that the page starts.
    static constexpr int kRecordingCapture = 1;
    static constexpr int kKeyEditCapture = 2;
    // Replaces any hook with the window's capture hook; its key events go to the page
    // by mode (recording: AppendRecordedStep, key edit: OnMacroKeyCaptured).
    virtual void StartKeyCapture(int mode) = 0;
    // The hook goes; the capture mode stays until EndKeyCapture.
    virtual void RemoveKeyCaptureHook() = 0;
    // The hook goes and no capture runs.
    virtual void EndKeyCapture() = 0;
    // Keys held down so far count as not held: their next event is a press.
    virtual void ForgetHeldKeys() = 0;
    // The key assignment page's list again (labels of keys that play a macro).
    virtual void RefreshKeyAssignmentList() = 0;
    // The key assignment page's profile menu (its items go to that page) below that
    // page's profile button; false while that page has no button.
    virtual bool OpenKeyPageProfileMenu() = 0;
    // Queues the task and shows the wait dialog until the worker has run it.
    virtual void QueueTaskWithWaitDialogShown(int code) = 0;
    // Runs `store` (a change of the macros; true when stored); when stored, queues the
    // macros' send (task 8) and, when `keyMapsToo` answers true, the key maps' send
    // (task 7) after it, with the wait dialog shown until the last one has run. From
    // before the store until the tasks have run, a read of the keyboard stores nothing
    // over the tables they send (StoreChangeAndQueue).
    virtual void StoreMacroChangeAndSend(const std::function<bool()>& store, const std::function<bool()>& keyMapsToo) = 0;
    // The clock of the recording's pauses, in milliseconds.
    virtual LONGLONG MacroClockMs() const = 0;

protected:
    ~MacroPageHost() = default;
};
