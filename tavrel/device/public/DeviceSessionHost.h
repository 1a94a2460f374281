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
    // The keyboard's live key colours, read while `lightMode` was the light mode and
    // `lightFunc` its function bits: shown only while both still are (a tab or an effect
    // chosen during the read has put its own colours in the picture; a read begun while
    // the page had published a new mode but not yet its bits was made for neither).
    virtual void LiveKeyColorsRead(const std::vector<std::pair<int, int>>& colors, int lightMode, int lightFunc) = 0;

    // --- the device table (UI thread, while it is built) ---
    // The device box was emptied, and offers an entry (display name, entry id).
    virtual void DeviceListCleared() = 0;
    virtual void DeviceListEntryAdded(const CString& name, int entryId) = 0;
    // The entry of this id became the device box's selection (any thread).
    virtual void DeviceListSelectionChanged(int entryId) = 0;

    // --- the connect and what it leads to (worker thread) ---
    // The connect found a keyboard with this product name.
    virtual void KeyboardModelFound(const CString& productName) = 0;
    // A connect ended; KeyboardConnected or KeyboardDisconnected follows.
    virtual void ConnectFinished() = 0;
    // The connected keyboard's layout was loaded (its travel precision applies).
    virtual void ConnectedLayoutLoaded() = 0;
    // The settings database was switched to the connected entry's, or made anew.
    virtual void SettingsDatabaseSwitched() = 0;
    // The keyboard is connected and ready: its pages are to be read.
    virtual void KeyboardConnected() = 0;
    // No keyboard answered the connect.
    virtual void KeyboardDisconnected() = 0;

    // --- hot plug (UI thread, with the interface table's lock held) ---
    // A command interface of a known keyboard arrived; a present one was removed.
    virtual void KeyboardInterfaceArrived() = 0;
    virtual void KeyboardInterfaceRemoved() = 0;

    // --- the online update (worker thread) ---
    // A server answered the software or the firmware version check: the settings page's
    // line for it, and whether the version it named is newer than the one here.
    virtual void SoftwareVersionChecked(const CString& pageText, bool newer) = 0;
    virtual void FirmwareVersionChecked(const CString& pageText, bool newer) = 0;
    // No server named a version (none was reached, or its answer could not be read): the
    // software's check when `software`, else the firmware's.
    virtual void VersionCheckUnanswered(bool /*software*/) {}
    // The firmware check found no keyboard to check: no server was asked.
    virtual void FirmwareCheckWithoutKeyboard() {}
    // The window the downloads and the flashes show their progress and their messages
    // over (none: they show them over no window).
    virtual HWND UpdateProgressWindow() const = 0;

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
