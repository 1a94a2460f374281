// The main window's keyboard-wide settings: the settings dialog, the four device settings
// (tick rate, debounce level, report rate, tachyon mode) stored in profile 0 and sent to
// the keyboard, their loading after a connection, the UI language, the settings page's
// web links and restoring the defaults.
#include "KeyboardSettings.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "AppMessage.h"
#include "FlagScope.h"
#include "HidDeviceManager.h"
#include "KeyTestDlg.h"
#include "FrameRequests.h"
#include "PageRefreshes.h"
#include "PageViews.h"
#include "DeviceCalls.h"
#include "ChangeNotStored.h"
#include "MDialog.h"
#include "SharedDeviceState.h"
#include "DialogRequests.h"
#include "WindowTexts.h"
#include "WindowThread.h"
#include "LanguageText.h"
#include "RegistrySettings.h"
#include "SettingDlg.h"
#include "SettingsDatabase.h"

namespace {
// The four settings in KeyboardSettings::DeviceSettings() order: their database key (profile 0) and the
// settings page's list showing them.
// The stored names of the four device settings, in the order they are kept and shown.
constexpr const wchar_t* kDeviceSettingKeys[4] = {L"tick_rate", L"debounce_level", L"reporte_rate", L"perf_tachyon_mode"};
constexpr int kSettingDialogWidth = 800;
constexpr int kSettingDialogHeight = 700;
}  // namespace

KeyboardSettings::KeyboardSettings(const Parts& parts) : m_parts(parts) {}

KeyboardSettings::~KeyboardSettings() = default;

LRESULT KeyboardSettings::OpenSettingDialog() {
    if (m_settingDialog && m_settingDialog->IsOpen()) return 1;
    if (!BuildSettingDialog()) return 1;
    SettingDlg& dialog = *m_settingDialog;
    dialog.SetDeviceInfo(m_parts.entryName(), m_firmwareVersion);
    dialog.SetDeviceSettings(m_deviceSettings[0], m_deviceSettings[1], m_deviceSettings[2], m_deviceSettings[3]);
    dialog.SetSoftwareVersion(L"V" + m_parts.session.Software().version);
    dialog.SetWebsiteUrl(m_parts.session.Software().websiteUrl);
    dialog.CenterWindow();
    dialog.Open();   // the update checks' outcomes reach it while it is open
    return 1;
}

void KeyboardSettings::BuildSettingDialogAhead() {
    if (BuildSettingDialog()) m_settingDialog->DrawAhead();
}

bool KeyboardSettings::BuildSettingDialog() {
    // Built once (ahead of the first open, or on it) and kept, hidden, between opens:
    // building its controls and drawing their states anew took most of an open's time. A
    // dialog whose window has gone (closed while hidden) is built again.
    if (m_settingDialog && m_settingDialog->HasLiveWindow()) return true;
    m_settingDialog = std::make_unique<SettingDlg>();
    m_settingDialog->SetQueueTask([this](int task) { m_parts.worker.QueueTask(task); });
    m_settingDialog->SetOpenKeyTest([this] { OpenKeyTestDialog(); });
    if (!m_settingDialog->Create(m_parts.window.GetSafeHwnd(), L"SettingDlg", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 WS_EX_TOOLWINDOW, CRect(0, 0, kSettingDialogWidth, kSettingDialogHeight))) {
        m_settingDialog.reset();
        return false;
    }
    return true;
}

LRESULT KeyboardSettings::OpenKeyTestDialog() {
    KeyTestDlg dialog;
    dialog.Show(m_parts.window.GetSafeHwnd());
    return 1;
}

void KeyboardSettings::ShowUpdateCheck(bool software, const CString& text) {
    if (m_settingDialog && m_settingDialog->IsOpen()) m_settingDialog->ShowUpdateCheck(software ? SettingDlg::kSoftwareVersion : SettingDlg::kFirmwareVersion, text);
}

LRESULT KeyboardSettings::StoreDeviceSetting(int index, int value) {
    bool stored = false;
    m_parts.worker.StoreChangeAndQueue(kTaskSendDeviceSettings, [&] {
        CString text;
        text.Format(L"%d", value);
        stored = SettingsDatabase::GetInstance().Profiles().SetConfigValue(0, kDeviceSettingKeys[index], text);
        if (stored) m_deviceSettings[index] = value;
        return stored;
    });
    if (!stored) {
        shell_services::TellChangeNotStored(m_parts.window.GetSafeHwnd());
        ShowDeviceSettings();
    }
    return 1;
}

void KeyboardSettings::ShowDeviceSettings() {
    if (m_settingDialog) m_settingDialog->SetDeviceSettings(m_deviceSettings[0], m_deviceSettings[1], m_deviceSettings[2], m_deviceSettings[3]);
    if (SettingsView* page = m_parts.settingsPage()) page->ShowDeviceSettings(m_deviceSettings);
}

LRESULT KeyboardSettings::SetTickRate(int value) { return StoreDeviceSetting(0, value); }
LRESULT KeyboardSettings::SetDebounceLevel(int value) { return StoreDeviceSetting(1, value); }
LRESULT KeyboardSettings::SetReportRate(int value) { return StoreDeviceSetting(2, value); }
LRESULT KeyboardSettings::SetTachyonMode(int value) { return StoreDeviceSetting(3, value); }

std::array<int, 4> KeyboardSettings::ReadDeviceSettings() {
    std::array<int, 4> settings;
    // Profile 0's rows in one read. Rows that could not be read are no value at all: the
    // lists show none rather than the entry of 0. A key without a row reads as 0.
    ProfileSnapshot stored;
    if (!SettingsDatabase::GetInstance().ReadProfile(0, stored)) {
        settings.fill(kSettingNotRead);
        return settings;
    }
    for (size_t i = 0; i < settings.size(); ++i) {
        const CString* value = stored.ConfigValue(kDeviceSettingKeys[i]);
        settings[i] = value ? _wtoi(*value) : 0;
    }
    return settings;
}

void KeyboardSettings::LoadDeviceSettings() {
    CString version = HidDeviceManager::GetInstance().GetFirmwareVersion();
    if (version.IsEmpty()) version = L"0.0";
    // The values the settings dialog opens with and the settings page's controls belong
    // to the UI thread; the worker reads none of them back, so it does not wait. The stored
    // values are read there too, where the settings are stored: values read before a
    // change the user made meanwhile would show the old setting over it.
    m_parts.thread.PostToUiThread([this, version] {
        const std::array<int, 4> settings = ReadDeviceSettings();
        m_deviceSettings = settings;
        m_firmwareVersion = version;
        if (SettingsView* page = m_parts.settingsPage()) {
            page->ShowDeviceSettings(settings);
            page->ShowFirmwareVersion(version);
        }
    });
}

void KeyboardSettings::ResetShellDefaults() {
    WriteRegistryString(L"exit_mode", L"0");
    m_parts.pages.ResetColorEdits();
}

LRESULT KeyboardSettings::RestoreDefaults() {
    // One restore at a time: the settings dialog stays usable while the wait dialog of a
    // restore runs, and a second restore would delete the database the first is
    // rebuilding the pages from.
    if (m_restoreRunning) return 0;
    const FlagScope running(m_restoreRunning);
    ResetShellDefaults();
    if (!m_parts.shared.Connected()) return 0;
    if (!m_parts.session.ConnectedEntry()) return 1;
    // The database and the layout are the worker's: task 12 makes them anew there, after
    // the task running now has ended, then resets the keyboard.
    m_parts.dialogs.QueueTaskWithWaitDialogShown(kTaskFactoryReset);
    return 1;
}

LRESULT KeyboardSettings::SetLanguage(int languageId) {
    g_nLanguageId = languageId;
    WriteRegistryLcid(languageId);
    m_parts.texts.ReloadTexts();
    return 1;
}

void KeyboardSettings::OpenWebAddress(const CString& url) {
    if (m_webAddressOpener) {
        m_webAddressOpener(url);
        return;
    }
    ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

void KeyboardSettings::ShowProfileMenuAt(MControl* anchor) { m_parts.frame.ShowProfileMenuAt(anchor); }

LRESULT KeyboardSettings::OnSettingMessage(UINT msg, WPARAM wParam) {
    const int value = static_cast<int>(wParam);
    switch (msg) {
    case WM_SETTING_LANGUAGE: return SetLanguage(value);
    case WM_SETTING_TICKRATE: return SetTickRate(value);
    case WM_SETTING_DEBOUNCE: return SetDebounceLevel(value);
    case WM_SETTING_REPORTRATE: return SetReportRate(value);
    case WM_SETTING_TACHYON: return SetTachyonMode(value);
    case WM_SETTING_RESTORE:
        RestoreDefaults();
        return 1;
    default: return 1;
    }
}
