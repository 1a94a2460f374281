// What the keyboard's device session asks of the program around it. The session runs on
// the worker thread and knows no window; the main window implements this and brings each
// call to the UI thread where it touches a window.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "CString.h"

struct KeyboardLayout;

class DeviceSessionHost {
public:
    // A notice for the user with an OK button only. It must not hold up the caller: on
    // the worker it is shown on the UI thread while the keyboard traffic goes on.
    virtual void ShowDeviceNotice(const CString& message, const CString& title) = 0;
    // The fixed pauses of the command sequences.
    virtual void DevicePause(DWORD milliseconds) = 0;

    // --- the layout load (worker thread) ---
    // The layout load switched to the device entry of this display name.
    virtual void DeviceEntryChosen(const CString& name) = 0;
    // The loaded layout's keys, size and colour, for the keyboard pictures (filled from
    // the calling thread).
    virtual void LayoutKeysLoaded(const KeyboardLayout& layout) = 0;
    // The loaded layout's lighting limits: the highest brightness and the speed range.
    virtual void LightLimitsLoaded(int brightnessMaximum, int speedMinimum, int speedMaximum) = 0;
    // The switch types (text, value) the loaded keyboard has; the first is the current.
    virtual void SwitchTypesLoaded(const std::vector<std::pair<CString, int>>& items) = 0;

protected:
    ~DeviceSessionHost() = default;
};
