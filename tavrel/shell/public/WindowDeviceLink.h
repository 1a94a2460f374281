// The main window's answers to its device session (DeviceSessionHost): what the session
// tells about the device table, the connect, the keyboard's reports, a reload and the
// update checks, brought onto the window's controls and pages, and the window's side of
// the device table (start-up, device notifications, hot plug).
//
// The window owns it and hands it to the session as its host. It runs on whichever
// thread the session calls it from; every change of a control goes to the UI thread
// through the worker's requests (RequestControl, RequestSimple) or RunOnUiThread, as the
// window's own calls do. It names no page: the pages are reached through WindowPages.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "CString.h"
#include "DeviceSessionHost.h"
#include "WorkerUi.h"
#include "WindowRegistrations.h"
#include "WindowProperty.h"

class DeviceSettingsNews;
class DeviceTable;
class FrameRequests;
class TrayIcon;
class WindowPages;
class WindowThread;
class WorkerRequests;
class WorkerTasks;
struct FrameControls;

class WindowDeviceLink : public DeviceSessionHost {
public:
    // What the link tells and asks: the window's thread, the worker's window changes and
    // tasks, the session's device table, the pages (a reload, a layout load and the live
    // values reach each of them), the frame's device box, controls (the caption) and tray
    // icon, and the keyboard settings' news. The window is reached once it is made.
    struct Parts {
        WindowThread& thread;
        WorkerRequests& requests;
        WorkerTasks& tasks;
        DeviceTable& devices;
        WindowPages& pages;
        FrameRequests& frame;
        const FrameControls& frameControls;
        TrayIcon& tray;
        DeviceSettingsNews& settings;
    };
    explicit WindowDeviceLink(const Parts& parts) : m_parts(parts) {}
    virtual ~WindowDeviceLink();
    WindowDeviceLink(const WindowDeviceLink&) = delete;
    WindowDeviceLink& operator=(const WindowDeviceLink&) = delete;

    // --- start-up (UI thread, the main window set) ---
    // Window property, tray icon, window icon, input method off, device table.
    void InitTrayAndDevices();
    // The window property a second start finds the window by (FindInstanceWindow).
    void MarkInstanceWindow();
    // The device session's device table and the program configuration, then the
    // window's device notifications.
    void InitDeviceTable();

    // WM_SETTINGS_UNSAVED (UI thread): the settings file did not keep a change. The user
    // is told once which file and why, and the window's device caption says "not saved"
    // from then on.
    void OnSettingsUnsaved();

    // --- hot plug (UI thread) ---
    // WM_DEVICECHANGE (event, broadcast header).
    void OnDeviceChange(WPARAM event, LPARAM header);
    // kCh375EventMessage: a boot-loader arrival or removal queues the CH375 scan (1);
    // another event is ignored (0).
    LRESULT OnCh375Event(WPARAM event);

    // --- DeviceSessionHost ---
    void ShowDeviceNotice(const CString& message, const CString& title) override;
    // The fixed pauses of the command sequences and the keep-alive clock.
    void DevicePause(DWORD milliseconds) override { Sleep(milliseconds); }
    ULONGLONG DeviceTickCount() const override { return GetTickCount64(); }
    // The input reports' news, onto the pages.
    void KeyTravelReported(int keyCode, int travel) override;
    void KeyCalibrationReported(int keyCode, int travel, int calibration, int combined, int difference) override;
    void KeyboardLayerChanged(int layer) override;
    void KeyPerformanceReloaded() override;
    // A full reload, page by page.
    void ReloadProfiles() override;
    void KeyMapsReloaded() override;
    void LightingReloaded() override;
    void ReloadDeviceSettings() override;
    void ReloadMacros() override;
    void KeyColorsChanged(const std::vector<std::pair<int, int>>& colors) override;
    void LiveKeyColorsRead(const std::vector<std::pair<int, int>>& colors, int lightMode, int lightFunc) override;
    // The device table and the connect's news, onto the window.
    void DeviceListCleared() override;
    void DeviceListEntryAdded(const CString& name, int entryId) override;
    void DeviceListSelectionChanged(int entryId) override;
    void KeyboardModelFound(const CString& productName) override;
    void ConnectFinished() override;
    void ConnectedLayoutLoaded() override;
    void SettingsDatabaseSwitched() override;
    void KeyboardConnected() override;
    void KeyboardDisconnected() override;
    void KeyboardInterfaceArrived() override;
    void KeyboardInterfaceRemoved() override;
    // The update checks' answers onto the settings page, and the notice posted.
    void SoftwareVersionChecked(const CString& pageText, bool newer) override;
    void FirmwareVersionChecked(const CString& pageText, bool newer) override;
    void VersionCheckUnanswered(bool software) override;
    void FirmwareCheckWithoutKeyboard() override;
    HWND UpdateProgressWindow() const override;
    // The loaded layout onto the window.
    // The name of the device entry whose layout is loaded (UI thread; the settings
    // dialog shows it).
    const CString& EntryName() const { return m_entryName; }
    void DeviceEntryChosen(const CString& name) override;
    void LayoutKeysLoaded(const KeyboardLayout& layout) override;
    void LightLimitsLoaded(int brightnessMaximum, int speedMinimum, int speedMaximum) override;
    void SwitchTypesLoaded(const std::vector<std::pair<CString, int>>& items) override;

private:
    void RegisterDeviceNotifications();
    // The check's text onto the settings page's version line, and the notice (kind,
    // whether the servers offer a newer version) posted to the window.
    void ShowVersionCheck(UiControl control, WPARAM kind, const CString& pageText, bool newer);
    // A check's outcome that offers nothing: its text on the settings page's line and on
    // the open settings dialog's (the software's when `software`, else the firmware's).
    void ShowCheckOutcome(bool software, const CString& text);

    // The device caption: the entry's name, marked while the settings are not saved.
    void ShowDeviceCaption();

    const Parts m_parts;
    CString m_entryName;             // the device entry's name (UI thread)
    bool m_settingsUnsaved = false;  // UI thread
    WindowProperty m_instanceProperty;
    DeviceNotification m_deviceNotification;
    Ch375Notification m_ch375Notification;
};
