// The main window's thread as the window's parts reach it: the window's handle, and work
// run on its thread (waited for) or posted to it. The window implements it; its parts are
// given it where they change controls or answer from the worker.
#pragma once

#include <windows.h>

#include <functional>

class WindowThread {
public:
    // The main window's handle (null before it exists).
    virtual HWND MainWindow() const = 0;
    // Runs `work` on the window's thread and waits for it; false when it did not run.
    virtual bool RunOnUiThread(const std::function<void()>& work) = 0;
    // Hands `work` to the window's thread and returns at once; false when it cannot run.
    virtual bool PostToUiThread(std::function<void()> work) = 0;
    // The UI side of both: runs a call the window's message carries.
    virtual LRESULT RunPostedUiCall(LPARAM lParam) = 0;

protected:
    ~WindowThread() = default;
};

// Whether a message of the window's worker requests (kWorkerUiMessage) carries a call of
// RunOnUiThread or PostToUiThread (its wParam) rather than a request.
bool IsUiCallMessage(WPARAM wParam);
