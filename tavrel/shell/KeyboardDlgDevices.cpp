// The window's side of the device table and the connect: the tray and window icons at
// start, the device notifications and the hot plug messages, and what the device session's
// connect tells the window.
#include <windows.h>
#include <dbt.h>
#include <imm.h>

#include <cstddef>
#include <cwchar>

#include "Ch375Library.h"
#include "KeyboardDlg.h"
#include "MRender.h"
#include "Manager.h"
#include "ShellServices.h"

namespace {
constexpr UINT kTrayIconId = 109;
// WM_USER is 1024, so the sum is 1690.
constexpr UINT kTrayCallbackMessage = WM_USER + 666;   // 1690
constexpr WORD kWindowIconResource = 107;
}  // namespace

// --- start-up ---

void KeyboardDlg::InitTrayAndDevices() {
    // Without a main window the icons and the input method steps are skipped, but the device table
    // further down is still set up.
    if (HWND window = m_mainWindow) {
        CString deviceName = Manager::GetDeviceName();
        // The property is named after the device, and its value 1 is just a non-null marker, not a
        // real handle to close.
        m_instanceProperty.Set(window, deviceName, reinterpret_cast<HANDLE>(1));
        HICON trayIcon = MRender::LoadIconFromFile(GetSkinFolder() + L"DeviceDriver.ico");
        m_trayIcon.Add(window, kTrayIconId, kTrayCallbackMessage, trayIcon, deviceName);
        // LoadIconW returns a shared icon, so nothing here destroys it; one handle serves both the
        // big and the small icon.
        if (HICON icon = LoadIconW(Manager::GetInstance(), MAKEINTRESOURCEW(kWindowIconResource))) {
            ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
        // The input method is closed while the window still has its context; once the association
        // is removed below, ImmGetContext would have none to return. Each context obtained must
        // also be released.
        if (HIMC context = ImmGetContext(window)) {
            ImmSetOpenStatus(context, FALSE);
            ImmReleaseContext(window, context);
        }
        ImmAssociateContext(window, nullptr);
    }
    InitDeviceTable();
}

void KeyboardDlg::InitDeviceTable() {
    // The table is set up before the notifications are registered, so no hot plug message from
    // these registrations can come ahead of it.
    m_session.InitDeviceTable(GetAppFolder() + L"config.xml");
    RegisterDeviceNotifications();
}

void KeyboardDlg::RegisterDeviceNotifications() {
    if (!m_mainWindow) return;
    m_deviceNotification.Register(m_mainWindow);
    m_ch375Notification.Register(m_mainWindow);
}

// --- what the connect tells the window ---

void KeyboardDlg::DeviceListSelectionChanged(int entryId) { RequestSimple(WorkerUiRequest::kSelectDevice, entryId); }

void KeyboardDlg::KeyboardModelFound(const CString& productName) {
    RequestControl(WorkerUiRequest::kSetTitle, UiControl::kModelCaption, 0, productName);
}

void KeyboardDlg::ConnectFinished() { RequestSimple(WorkerUiRequest::kCloseAllPopups); }

// Sets the loading picture and its text first, then leaves showing the pages to a queued task.
void KeyboardDlg::KeyboardConnected() {
    RequestControl(WorkerUiRequest::kSetImage, UiControl::kStatusPicture, 1, kLoadingPicture);
    RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0, shell_services::GetLanguageText(L"KB.DIALOG", 821));
    QueueTask(kTaskShowPages);
}

// Undoes the connected view: the tab control is hidden and put back to index 0, the home panel
// returns, and an open advanced key editor is asked to close because its keyboard is gone.
void KeyboardDlg::KeyboardDisconnected() {
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kMainTab, 0);
    RequestControl(WorkerUiRequest::kSelectTab, UiControl::kMainTab, 0);
    RequestControl(WorkerUiRequest::kSetImage, UiControl::kMainPanel, 1, L"home_bkg.png");
    RequestControl(WorkerUiRequest::kSetVisible, UiControl::kHomePanel, 1);
    RequestSimple(WorkerUiRequest::kCloseAdvancedKeyEditor);
    RequestControl(WorkerUiRequest::kSetImage, UiControl::kStatusPicture, 1, kNoKeyboardPicture);
    RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0, shell_services::GetLanguageText(L"KB.DIALOG", 820));
}

// --- hot plug (UI thread) ---

void KeyboardDlg::OnDeviceChange(WPARAM event, LPARAM header) {
    // Other device events may carry no header, so the event is checked before the LPARAM is read
    // as a pointer.
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_HDR*>(header);
    if (!broadcast || broadcast->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return;
    // The name fills the rest of the broadcast; never read past its stated size.
    const auto* deviceInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(broadcast);
    constexpr size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // At or below the offset there is no name, and a smaller size would wrap the unsigned
    // subtraction below. With the name at offset 28, a size of 228 leaves room for 100 characters.
    if (broadcast->dbch_size <= kNameOffset) return;
    size_t room = (broadcast->dbch_size - kNameOffset) / sizeof(wchar_t);
    CString path(deviceInterface->dbcc_name, static_cast<int>(wcsnlen(deviceInterface->dbcc_name, room)));
    m_session.Connection().InterfaceChanged(event == DBT_DEVICEARRIVAL, path);
}

// Arrival and removal queue the same scan, so the task isn't told which one happened. Returns 1
// for a handled event, 0 for any other.
LRESULT KeyboardDlg::OnCh375Event(WPARAM event) {
    if (event != kCh375DeviceArrived && event != kCh375DeviceRemoved) return 0;
    QueueTask(kTaskScanCh375);
    return 1;
}
