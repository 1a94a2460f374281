#include "WindowRegistrations.h"

#include <atomic>

#include "Ch375Library.h"
#include "DeviceEntry.h"
#include "WorkerUi.h"

bool TrayIcon::Add(HWND window, UINT id, UINT callbackMessage, HICON icon, const CString& tip) {
    Remove();
    m_data = NOTIFYICONDATAW{};
    m_data.cbSize = sizeof(m_data);
    m_data.hWnd = window;
    m_data.uID = id;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = callbackMessage;
    m_data.hIcon = icon;
    lstrcpynW(m_data.szTip, tip, 128);
    m_shown = Shell_NotifyIconW(NIM_ADD, &m_data) != FALSE;
    return m_shown;
}

void TrayIcon::Remove() {
    if (m_shown) Shell_NotifyIconW(NIM_DELETE, &m_data);
    m_shown = false;
    if (m_data.hIcon) DestroyIcon(m_data.hIcon);
    m_data.hIcon = nullptr;
}

bool WindowProperty::Set(HWND window, const CString& name, HANDLE value) {
    Remove();
    if (!window || !SetPropW(window, name, value)) return false;
    m_window = window;
    m_name = name;
    return true;
}

void WindowProperty::Remove() {
    if (m_window && IsWindow(m_window)) RemovePropW(m_window, m_name);
    m_window = nullptr;
}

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
