// The main window's keyboard-wide settings: the settings dialog, the four device settings
// (tick rate, debounce level, report rate, tachyon mode) stored in profile 0 and sent to
// the keyboard, their loading after a connection, the UI language and restoring the
// defaults.
#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>

#include "AppMessage.h"
#include "FlagScope.h"
#include "HidDeviceManager.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "RegistrySettings.h"
#include "SettingDlg.h"
#include "SettingsDatabase.h"

namespace {
// The four settings in m_deviceSettings order: their database key (profile 0) and the
// settings page's list showing them.
struct DeviceSettingSlot {
    const wchar_t* key;
    UINT pageList;
};
constexpr DeviceSettingSlot kDeviceSettingSlots[4] = {
    {L"tick_rate", 53}, {L"debounce_level", 54}, {L"reporte_rate", 55}, {L"perf_tachyon_mode", 56}};
constexpr UINT kPageFirmwareVersion = 331;
constexpr int kSettingDialogWidth = 800;
constexpr int kSettingDialogHeight = 700;
}  // namespace

LRESULT KeyboardDlg::OpenSettingDialog() {
    auto dialog = std::make_unique<SettingDlg>();
    dialog->SetDeviceInfo(m_entryName, m_firmwareVersion);
    dialog->SetDeviceSettings(m_deviceSettings[0], m_deviceSettings[1], m_deviceSettings[2], m_deviceSettings[3]);
    dialog->SetSoftwareVersion(L"V" + m_softwareVersion);
    dialog->SetWebsiteUrl(m_websiteUrl);
    dialog->SetQueueTask([this](int task) { QueueTask(task); });
    dialog->SetOpenKeyTest([this] { OpenKeyTestDialog(); });
    if (dialog->Create(m_hWnd, L"SettingDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW, CRect(0, 0, kSettingDialogWidth, kSettingDialogHeight))) {
        dialog->CenterWindow();
        dialog->ShowModal(SW_SHOW);
    }
    return 1;
}

LRESULT KeyboardDlg::StoreDeviceSetting(int index, const wchar_t* key, int value) {
    m_deviceSettings[index] = value;
    CString text;
    text.Format(L"%d", value);
    SettingsDatabase::GetInstance().Profiles().SetConfigValue(0, key, text);
    QueueTask(kTaskSendDeviceSettings);
    return 1;
}

LRESULT KeyboardDlg::SetTickRate(int value) { return StoreDeviceSetting(0, kDeviceSettingSlots[0].key, value); }
LRESULT KeyboardDlg::SetDebounceLevel(int value) { return StoreDeviceSetting(1, kDeviceSettingSlots[1].key, value); }
LRESULT KeyboardDlg::SetReportRate(int value) { return StoreDeviceSetting(2, kDeviceSettingSlots[2].key, value); }
LRESULT KeyboardDlg::SetTachyonMode(int value) { return StoreDeviceSetting(3, kDeviceSettingSlots[3].key, value); }

void KeyboardDlg::LoadDeviceSettings() {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    std::array<int, 4> settings{};
    for (int i = 0; i < 4; ++i) {
        CString value;
        if (!database.Profiles().GetConfigValue(0, kDeviceSettingSlots[i].key, value)) value.Empty();
        settings[i] = _wtoi(value);
    }
    CString version = HidDeviceManager::GetInstance().GetFirmwareVersion();
    if (version.IsEmpty()) version = L"0.0";
    // The values the settings dialog opens with and the settings page's controls belong
    // to the UI thread.
    RunOnUiThread([this, settings, version] {
        std::copy(settings.begin(), settings.end(), m_deviceSettings);
        m_firmwareVersion = version;
        if (!m_pSettingsPage) return;
        for (int i = 0; i < 4; ++i) {
            if (auto* list = dynamic_cast<MComboBox2*>(m_pSettingsPage->GetControl(kDeviceSettingSlots[i].pageList))) {
                list->SelectData(settings[i]);
            }
        }
        if (auto* line = dynamic_cast<MControlFont*>(m_pSettingsPage->GetControl(kPageFirmwareVersion))) {
            line->SetTitle(version);
        }
    });
}

void KeyboardDlg::ResetShellDefaults() {
    WriteRegistryString(L"exit_mode", L"0");
    ResetColorEdits();
}

LRESULT KeyboardDlg::RestoreDefaults() {
    // One restore at a time: the settings dialog stays usable while the wait dialog of a
    // restore runs, and a second restore would delete the database the first is
    // rebuilding the pages from.
    if (m_restoreRunning) return 0;
    const FlagScope running(m_restoreRunning);
    ResetShellDefaults();
    if (!m_connected) return 0;
    if (!ConnectedEntry()) return 1;
    // The database and the layout are the worker's: task 12 makes them anew there, after
    // the task running now has ended, then resets the keyboard.
    QueueTaskWithWaitDialogShown(kTaskFactoryReset);
    return 1;
}

LRESULT KeyboardDlg::SetLanguage(int languageId) {
    g_nLanguageId = languageId;
    WriteRegistryLcid(languageId);
    ReloadTexts();
    return 1;
}

LRESULT KeyboardDlg::OnSettingMessage(UINT msg, WPARAM wParam) {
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
