// What the main window registers with the system for the device link, each owned by an
// object that undoes it: the tray icon, the window property of the single-instance
// lookup, the HID device notifications, the CH375 chip notifications and a raised timer
// resolution.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <dbt.h>

#include "CString.h"

class TrayIcon {
public:
    TrayIcon() = default;
    ~TrayIcon() { Remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon (message, icon and tip); the icon handle becomes the object's. False
    // when the shell refused it.
    bool Add(HWND window, UINT id, UINT callbackMessage, HICON icon, const CString& tip);
    void Remove();
    bool IsShown() const { return m_shown; }
    const NOTIFYICONDATAW& Data() const { return m_data; }

private:
    NOTIFYICONDATAW m_data{};
    bool m_shown = false;
};

class WindowProperty {
public:
    WindowProperty() = default;
    ~WindowProperty() { Remove(); }
    WindowProperty(const WindowProperty&) = delete;
    WindowProperty& operator=(const WindowProperty&) = delete;

    bool Set(HWND window, const CString& name, HANDLE value);
    void Remove();

private:
    HWND m_window = nullptr;
    CString m_name;
};

// HID interface arrivals and removals as WM_DEVICECHANGE to a window.
class DeviceNotification {
public:
    DeviceNotification() = default;
    ~DeviceNotification() { Unregister(); }
    DeviceNotification(const DeviceNotification&) = delete;
    DeviceNotification& operator=(const DeviceNotification&) = delete;

    bool Register(HWND window);
    void Unregister();

private:
    HDEVNOTIFY m_handle = nullptr;
};

// The CH375 library's device notifications, posted to one window (kCh375EventMessage).
class Ch375Notification {
public:
    Ch375Notification() = default;
    ~Ch375Notification() { Unregister(); }
    Ch375Notification(const Ch375Notification&) = delete;
    Ch375Notification& operator=(const Ch375Notification&) = delete;

    bool Register(HWND window);
    void Unregister();
    // The window the notification routine posts to; none while nothing is registered.
    static HWND Window();

private:
    bool m_registered = false;
};
