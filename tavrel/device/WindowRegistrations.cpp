#include "WindowRegistrations.h"

#include <atomic>

#include "Ch375Library.h"
#include "DeviceEntry.h"
#include "WorkerUi.h"

namespace {
// The device interface class of HID interfaces.
constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
}  // namespace

bool DeviceNotification::Register(HWND window) {
    Unregister();
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    m_handle = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return m_handle != nullptr;
}

void DeviceNotification::Unregister() {
    if (m_handle) UnregisterDeviceNotification(m_handle);
    m_handle = nullptr;
}

namespace {
std::atomic<HWND> g_ch375Window{nullptr};
}  // namespace

bool Ch375Notification::Register(HWND window) {
    Unregister();
    g_ch375Window = window;
    m_registered = true;
    return CH375SetDeviceNotify(0, nullptr, &OnCh375DeviceEvent) != FALSE;
}

void Ch375Notification::Unregister() {
    if (!m_registered) return;
    CH375SetDeviceNotify(0, nullptr, nullptr);
    g_ch375Window = nullptr;
    m_registered = false;
}

HWND Ch375Notification::Window() { return g_ch375Window; }

void OnCh375DeviceEvent(ULONG eventStatus) {
    // Runs on the chip library's thread: only hand the event to the main window, which
    // lets the worker look for the boot loader.
    if (eventStatus != kCh375DeviceArrived && eventStatus != kCh375DeviceRemoved) return;
    HWND window = Ch375Notification::Window();
    if (window) PostMessageW(window, kCh375EventMessage, eventStatus, 0);
}
