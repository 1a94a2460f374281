// What the keyboard's device session asks of the program around it. The session runs on
// the worker thread and knows no window; the main window implements this and brings each
// call to the UI thread where it touches a window.
#pragma once

#include <windows.h>

#include "CString.h"

class DeviceSessionHost {
public:
    // A notice for the user with an OK button only. It must not hold up the caller: on
    // the worker it is shown on the UI thread while the keyboard traffic goes on.
    virtual void ShowDeviceNotice(const CString& message, const CString& title) = 0;
    // The fixed pauses of the command sequences.
    virtual void DevicePause(DWORD milliseconds) = 0;

protected:
    ~DeviceSessionHost() = default;
};
