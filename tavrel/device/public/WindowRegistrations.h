// What the main window registers with the system for the device link, each owned by an
// object that undoes it: the HID device notifications and the CH375 chip notifications.
#pragma once

#include <windows.h>
#include <dbt.h>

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
