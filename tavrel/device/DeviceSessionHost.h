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
    // The clock of the calibration keep-alive, in milliseconds.
    virtual ULONGLONG DeviceTickCount() const = 0;

    // --- what the keyboard's own reports told (on the worker) ---
    // A key's live travel, 0 to 40, while the travel is shown.
    virtual void KeyTravelReported(int keyCode, int travel) = 0;
    // A key's travel and calibration values while key calibration runs.
    virtual void KeyCalibrationReported(int keyCode, int travel, int calibration, int combined, int difference) = 0;
    // The keyboard switched its function layer: it becomes the current one.
    virtual void KeyboardLayerChanged(int layer) = 0;
    // The keyboard's performance table was read again into the current profile (after
    // a layer report, and in a full reload).
    virtual void KeyPerformanceReloaded() = 0;

    // --- a full reload, in its order (on the worker; DeviceSession::ReloadAll) ---
    // The stored profiles again, layer 0 current, and the keyboard's key tables read.
    virtual void ReloadProfiles() = 0;
    // The key maps of the current profile were read again.
    virtual void KeyMapsReloaded() = 0;
    // The light mode and key colours of the current profile were read again.
    virtual void LightingReloaded() = 0;
    // The device-wide settings and the firmware version again.
    virtual void ReloadDeviceSettings() = 0;
    // The macro list again.
    virtual void ReloadMacros() = 0;

    // --- lighting (on the worker) ---
    // Key colours (key code, colour word) the keyboard now shows: the stored ones just
    // sent, or its live ones just read.
    virtual void KeyColorsChanged(const std::vector<std::pair<int, int>>& colors) = 0;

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
