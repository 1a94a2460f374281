// The window's side of the device table and the connect: the tray and window icons at
// start, the device notifications and the hot plug messages, and what the device session
// tells the window.
#include "WindowDeviceLink.h"

#include <windows.h>
#include <dbt.h>
#include <imm.h>

#include <cstddef>
#include <cwchar>

#include "Ch375Library.h"
#include "FrameControls.h"
#include "FrameRequests.h"
#include "KeyboardSettings.h"
#include "DeviceCalls.h"
#include "TrayIcon.h"
#include "WindowFrame.h"
#include "WindowPages.h"
#include "WindowThread.h"
#include "MControlFont.h"
#include "MRender.h"
#include "Manager.h"
#include "AppMessage.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "UpdateDownload.h"

namespace {
// Texts of "KB.DIALOG".
constexpr int kUnsavedTitleText = 1774;
constexpr int kUnsavedText = 1775;
constexpr int kNotSavedMarkText = 1776;
constexpr Gdiplus::ARGB kNotSavedColor = 0xFFF0B040;   // amber on the dark title band
constexpr UINT kTrayIconId = 109;
constexpr UINT kTrayCallbackMessage = WM_USER + 666;   // 1690
constexpr WORD kWindowIconResource = 107;
constexpr int kNoUpdateServerText = 1793;
constexpr int kConnectKeyboardText = 820;
}  // namespace

// --- start-up ---

WindowDeviceLink::~WindowDeviceLink() { SettingsDatabase::GetInstance().SetUnsavedChangeHandler(nullptr); }

void WindowDeviceLink::InitTrayAndDevices() {
    // The handler below captures the window handle by value and not this object, since it runs on
    // whichever thread wrote to the database; it only posts, so that thread does not wait for the
    // window while holding the lock.
    if (HWND window = m_parts.thread.MainWindow()) {
        // The database tells of a change its file did not keep from whichever thread
        // wrote it, holding its lock: the window hears of it afterwards.
        SettingsDatabase::GetInstance().SetUnsavedChangeHandler([window] { ::PostMessageW(window, WM_SETTINGS_UNSAVED, 0, 0); });
        MarkInstanceWindow();
        CString deviceName = Manager::GetDeviceName();
        HICON trayIcon = MRender::LoadIconFromFile(GetSkinFolder() + L"DeviceDriver.ico");
        m_parts.tray.Add(window, kTrayIconId, kTrayCallbackMessage, trayIcon, deviceName);
        // LoadIconW returns a shared icon, which must not be destroyed, so one handle can serve as
        // both the big and the small icon.
        if (HICON icon = LoadIconW(Manager::GetInstance(), MAKEINTRESOURCEW(kWindowIconResource))) {
            ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
        // The input method is closed first and its context then taken off the window, so keys
        // reach the window without being composed into text. Each context obtained from
        // ImmGetContext has to be released again.
        if (HIMC context = ImmGetContext(window)) {
            ImmSetOpenStatus(context, FALSE);
            ImmReleaseContext(window, context);
        }
        ImmAssociateContext(window, nullptr);
    }
    // Stands outside the window check: the device table is set up even when there is no window,
    // and RegisterDeviceNotifications makes its own check.
    InitDeviceTable();
}

// Sets a property on the window under the device name, the same name wWinMain gives to
// SingleInstance::Acquire. The value 1 is only a mark: it must not be null, because reading a
// property that is not set also gives null.
void WindowDeviceLink::MarkInstanceWindow() {
    if (HWND window = m_parts.thread.MainWindow()) m_instanceProperty.Set(window, Manager::GetDeviceName(), reinterpret_cast<HANDLE>(1));
}

void WindowDeviceLink::InitDeviceTable() {
    // The table comes before the registration, so that a notification asked for here cannot reach
    // InterfaceChanged ahead of the table.
    m_parts.devices.InitDeviceTable(GetAppFolder() + L"config.xml");
    RegisterDeviceNotifications();
}

void WindowDeviceLink::RegisterDeviceNotifications() {
    HWND window = m_parts.thread.MainWindow();
    if (!window) return;
    m_deviceNotification.Register(window);
    m_ch375Notification.Register(window);
}

// --- hot plug (UI thread) ---

void WindowDeviceLink::OnDeviceChange(WPARAM event, LPARAM header) {
    // The event is tested before the header is touched, because other device change events, such
    // as DBT_DEVNODES_CHANGED, come without one.
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_HDR*>(header);
    // The common header tells which structure really follows. Only the device interface kind may
    // be read as the type used below, with a path at its end.
    if (!broadcast || broadcast->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return;
    // The name fills the rest of the broadcast; never read past its stated size.
    const auto* deviceInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(broadcast);
    constexpr size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // With no bytes beyond the name's offset there is no path to read. The test also protects the
    // unsigned subtraction below, which would wrap to a huge size for a shorter broadcast.
    if (broadcast->dbch_size <= kNameOffset) return;
    // The room is counted in characters, not bytes: the name starts at offset 28, so a broadcast
    // of 128 bytes has room for (128 - 28) / 2 = 50. The length then ends at the terminator or at
    // 50, whichever comes first, so a name without a terminator is still bounded.
    size_t room = (broadcast->dbch_size - kNameOffset) / sizeof(wchar_t);
    CString path(deviceInterface->dbcc_name, static_cast<int>(wcsnlen(deviceInterface->dbcc_name, room)));
    m_parts.devices.InterfaceChanged(event == DBT_DEVICEARRIVAL, path);
}

// Arrival and removal queue the same scan, without saying which of them happened, so the scan has
// to find out for itself what is there. The UI thread only queues it; other events return 0.
LRESULT WindowDeviceLink::OnCh375Event(WPARAM event) {
    if (event != kCh375DeviceArrived && event != kCh375DeviceRemoved) return 0;
    m_parts.tasks.QueueTask(kTaskScanCh375);
    return 1;
}

// --- notices ---

void WindowDeviceLink::ShowDeviceNotice(const CString& message, const CString& title) {
    // From the worker the notice is posted to the UI thread and the worker goes on. One
    // notice shows at a time, without a modal loop: a table that keeps failing updates
    // the notice, and the window stays usable and closable under it.
    shell_services::ShowMessageBox(m_parts.thread.MainWindow(), message, title, shell_services::kNoticeStyle);
}

// --- the keyboard's reports and a reload, onto the pages ---

void WindowDeviceLink::KeyTravelReported(int keyCode, int travel) { m_parts.pages.ShowKeyTravel(keyCode, travel); }

void WindowDeviceLink::KeyCalibrationReported(int keyCode, int travel, int calibration, int combined, int difference) {
    m_parts.pages.ShowKeyCalibration(keyCode, travel, calibration, combined, difference);
}

void WindowDeviceLink::KeyboardLayerChanged(int layer) { m_parts.pages.MakeLayerCurrent(layer); }

void WindowDeviceLink::KeyPerformanceReloaded() { m_parts.pages.RefreshPerformancePage(); }

void WindowDeviceLink::ReloadProfiles() { m_parts.pages.LoadProfiles(); }

void WindowDeviceLink::KeyMapsReloaded() { m_parts.pages.RefreshKeyAssignmentList(); }

void WindowDeviceLink::LightingReloaded() {
    m_parts.pages.RefreshLightingPage();
    m_parts.pages.ComputeMusicSamplePoints();
}

void WindowDeviceLink::ReloadDeviceSettings() { m_parts.settings.LoadDeviceSettings(); }

void WindowDeviceLink::ReloadMacros() { m_parts.pages.LoadMacroList(); }

void WindowDeviceLink::KeyColorsChanged(const std::vector<std::pair<int, int>>& colors) { m_parts.pages.PaintLightingKeys(colors); }

void WindowDeviceLink::LiveKeyColorsRead(const std::vector<std::pair<int, int>>& colors, int lightMode, int lightFunc) {
    m_parts.pages.PaintLiveLightingKeys(colors, lightMode, lightFunc);
}

// --- the device table and the connect ---

void WindowDeviceLink::DeviceListCleared() { m_parts.frame.ClearDeviceBox(); }

void WindowDeviceLink::DeviceListEntryAdded(const CString& name, int entryId) { m_parts.frame.AddDeviceBoxItem(name, entryId); }

// Passes on the entry's id, as DeviceListEntryAdded gives it to the box, and not a position in the
// list.
void WindowDeviceLink::DeviceListSelectionChanged(int entryId) {
    m_parts.requests.RequestSimple(WorkerUiRequest::kSelectDevice, entryId);
}

void WindowDeviceLink::KeyboardModelFound(const CString& productName) {
    m_parts.requests.RequestControl(WorkerUiRequest::kSetTitle, UiControl::kModelCaption, 0, productName);
}

// This can close a wait dialog that the worker has not ended yet, which is why
// QueueTaskWithWaitDialogShown withdraws its dialog after the modal loop.
void WindowDeviceLink::ConnectFinished() { m_parts.requests.RequestSimple(WorkerUiRequest::kCloseAllPopups); }

void WindowDeviceLink::ConnectedLayoutLoaded() { m_parts.pages.ApplyPrecision(); }

void WindowDeviceLink::SettingsDatabaseSwitched() { m_parts.pages.FillMusicEffectList(); }

// The loading picture and text are requested before the task is queued, so they go ahead of
// anything that kTaskShowPages asks the window to show.
void WindowDeviceLink::KeyboardConnected() {
    m_parts.requests.RequestControl(WorkerUiRequest::kSetImage, UiControl::kStatusPicture, 1, WindowFrame::kLoadingPicture);
    m_parts.requests.RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0,
                                    shell_services::GetLanguageText(L"KB.DIALOG", 821));
    m_parts.tasks.QueueTask(kTaskShowPages);
}

// Takes the window back to its home view. The main tab is hidden and also set back to its first
// page, so a later connect does not begin on the page last used. The status picture and text
// replace those set by KeyboardConnected.
void WindowDeviceLink::KeyboardDisconnected() {
    m_parts.requests.RequestControl(WorkerUiRequest::kSetVisible, UiControl::kMainTab, 0);
    m_parts.requests.RequestControl(WorkerUiRequest::kSelectTab, UiControl::kMainTab, 0);
    m_parts.requests.RequestControl(WorkerUiRequest::kSetImage, UiControl::kMainPanel, 1, L"home_bkg.png");
    m_parts.requests.RequestControl(WorkerUiRequest::kSetVisible, UiControl::kHomePanel, 1);
    m_parts.requests.RequestSimple(WorkerUiRequest::kCloseAdvancedKeyEditor);
    m_parts.requests.RequestControl(WorkerUiRequest::kSetImage, UiControl::kStatusPicture, 1, WindowFrame::kNoKeyboardPicture);
    m_parts.requests.RequestControl(WorkerUiRequest::kSetTitle, UiControl::kStatusText, 0,
                                    shell_services::GetLanguageText(L"KB.DIALOG", kConnectKeyboardText));
}

void WindowDeviceLink::KeyboardInterfaceArrived() { m_parts.tasks.QueueTask(kTaskDeviceArrived); }

void WindowDeviceLink::KeyboardInterfaceRemoved() { m_parts.tasks.QueueTask(kTaskDeviceRemoved); }

// --- the update checks' answers (worker) ---

void WindowDeviceLink::SoftwareVersionChecked(const CString& pageText, bool newer) {
    ShowVersionCheck(UiControl::kSoftwareVersionText, kSoftwareUpdateNotice, pageText, newer);
}

void WindowDeviceLink::FirmwareVersionChecked(const CString& pageText, bool newer) {
    ShowVersionCheck(UiControl::kFirmwareVersionText, kFirmwareUpdateNotice, pageText, newer);
}

// Only the version text and the settings page hear of this: unlike ShowVersionCheck, this path
// posts no update notice, so no box interrupts the user.
void WindowDeviceLink::VersionCheckUnanswered(bool software) {
    ShowCheckOutcome(software, shell_services::GetLanguageText(L"KB.DIALOG", kNoUpdateServerText));
}

// Passes false for software, so the answer lands in the firmware text. It is the same request to
// connect a keyboard that KeyboardDisconnected puts in the status line.
void WindowDeviceLink::FirmwareCheckWithoutKeyboard() {
    ShowCheckOutcome(false, shell_services::GetLanguageText(L"KB.DIALOG", kConnectKeyboardText));
}

void WindowDeviceLink::ShowCheckOutcome(bool software, const CString& text) {
    m_parts.requests.RequestControl(WorkerUiRequest::kSetTitle,
                                    software ? UiControl::kSoftwareVersionText : UiControl::kFirmwareVersionText, 0, text);
    // The lambda runs later on the UI thread, when this function may have returned, so the text is
    // copied into it. It also holds this object's pointer, so the object has to live until the
    // posted call has run.
    m_parts.thread.PostToUiThread([this, software, text] { m_parts.settings.ShowUpdateCheck(software, text); });
}

// The kind decides both the page's entry and the notice. It must match the control passed with it,
// as the two are not checked against each other.
void WindowDeviceLink::ShowVersionCheck(UiControl control, WPARAM kind, const CString& pageText, bool newer) {
    m_parts.requests.RequestControl(WorkerUiRequest::kSetTitle, control, 0, pageText);
    m_parts.thread.PostToUiThread([this, software = kind == kSoftwareUpdateNotice, pageText] { m_parts.settings.ShowUpdateCheck(software, pageText); });
    // The last argument is the answer OnUpdateNotice receives: 0 brings the box saying that the
    // latest version is in use, 1 the question whether to update. Posting lets the worker go on
    // while that box is open.
    if (HWND window = m_parts.thread.MainWindow()) ::PostMessageW(window, kUpdateNoticeMessage, kind, newer ? 1 : 0);
}

HWND WindowDeviceLink::UpdateProgressWindow() const { return m_parts.thread.MainWindow(); }

// --- the loaded layout (worker) ---

void WindowDeviceLink::DeviceEntryChosen(const CString& name) {
    // The name the settings dialog shows is the UI thread's. Waited for: part of the layout
    // load, which goes at the UI thread's pace.
    m_parts.thread.RunOnUiThread([&] {
        // The name is captured by reference, which is valid only because RunOnUiThread waits for
        // the lambda to finish; a posted call would need a copy.
        m_entryName = name;
        ShowDeviceCaption();
    });
}

// Called both when an entry is chosen and when the settings turn out unsaved, and built anew from
// the two fields each time, so the order of the two events does not matter. An entry "Board" with
// the mark "not saved" gives "Board  (not saved)". It touches the caption control directly, so it
// belongs on the UI thread.
void WindowDeviceLink::ShowDeviceCaption() {
    CString caption = m_entryName;
    if (m_settingsUnsaved) {
        caption += L"  (" + shell_services::GetLanguageText(L"KB.DIALOG", kNotSavedMarkText) + L")";
        if (auto* text = dynamic_cast<MControlFont*>(m_parts.frameControls.caption)) text->SetTextColor(Gdiplus::Color(kNotSavedColor));
    }
    m_parts.requests.RequestControl(WorkerUiRequest::kSetTitle, UiControl::kDeviceCaption, 0, caption);
    // The caption has news only while the settings are not saved.
    m_parts.requests.RequestControl(WorkerUiRequest::kSetVisible, UiControl::kDeviceCaption, m_settingsUnsaved ? 1 : 0);
}

void WindowDeviceLink::OnSettingsUnsaved() {
    // Each change that could not be kept may post its own message, but the user is told once:
    // later ones stop here.
    if (m_settingsUnsaved) return;
    // Set before the box is shown, because a message box dispatches messages while it is open and
    // another unsaved notice would otherwise open a second box on top.
    m_settingsUnsaved = true;
    ShowDeviceCaption();
    // The text names the file where it says %s (replaced, not formatted: a language
    // file's text is no format string).
    CString message = shell_services::GetLanguageText(L"KB.DIALOG", kUnsavedText);
    message.Replace(L"%s", SettingsDatabase::GetInstance().UnwritableFile());
    shell_services::ShowMessageBox(m_parts.thread.MainWindow(), message, shell_services::GetLanguageText(L"KB.DIALOG", kUnsavedTitleText), 0);
}

void WindowDeviceLink::LayoutKeysLoaded(const KeyboardLayout& layout) { m_parts.pages.FillKeyboardPictures(layout); }

void WindowDeviceLink::LightLimitsLoaded(int brightnessMaximum, int speedMinimum, int speedMaximum) {
    m_parts.pages.SetBrightnessMaximum(brightnessMaximum);
    m_parts.pages.SetSpeedRange(speedMinimum, speedMaximum);
}

void WindowDeviceLink::SwitchTypesLoaded(const std::vector<std::pair<CString, int>>& items) {
    m_parts.pages.SetSwitchTypeItems(items);
}
