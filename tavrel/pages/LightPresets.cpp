#include "LightPresets.h"

#include <string>
#include <vector>

#include "AppMessage.h"
#include "ChangeNotStored.h"
#include "LightPresetFile.h"
#include "LightingPageHost.h"
#include "MDialog.h"
#include "Manager.h"
#include "PageViews.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"

namespace {

constexpr int kPresetsFileBadText = 1723;
constexpr int kImportTitleText = 1724;
// The light mode applied after the colours, as its send event.
constexpr int kSendLightMode = 2;

void ShowPresetsFileBad(HWND owner) {
    shell_services::ShowMessageBox(owner, shell_services::GetLanguageText(L"KB.DIALOG", kPresetsFileBadText),
                                   shell_services::GetLanguageText(L"KB.DIALOG", kImportTitleText), 0);
}

}  // namespace

CString LightPresets::Path() const { return m_path.IsEmpty() ? GetAppFolder() + L"profile\\default_light.xml" : m_path; }

void LightPresets::Apply(int item) {
    if (item < kFirstLightPreset || item > kLastLightPreset) return;
    std::vector<LightPresetKey> keys;
    std::wstring failure;
    if (!ReadLightPreset(Path(), item - kFirstLightPreset + 1, keys, failure)) {
        ShowPresetsFileBad(m_window.GetSafeHwnd());
        return;
    }
    const int profile = m_lightProfile;
    std::vector<UserLightRgbRecord> rows;
    for (const LightPresetKey& key : keys) {
        UserLightRgbRecord row;
        row.profile = row.userlight_id = profile;
        row.key_code = key.keyCode;
        row.key_rgb = key.color;
        rows.push_back(row);
    }
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    bool stored = false;
    // Marked from before the store until the colours' send has run. Per-key lighting
    // sends them with the light mode below (and ends its own mark); under any other
    // light mode the colours queue their own send, so that the keyboard holds them too
    // and a later read of it does not bring its old ones back.
    m_host.StoreKeyColorsAndSend([&] {
        stored = database.RunInOneTransaction([&] {
            return database.Lighting().DeleteUserLightColors(profile) &&
                   (rows.empty() || database.Lighting().InsertUserLightColors(rows) == static_cast<int>(rows.size()));
        });
        if (!stored) return false;
        m_page.ResetLightingKeyColors();
        for (const LightPresetKey& key : keys) m_page.SetLightingKeyColor(key.keyCode, key.color);
        m_page.ApplyLightMode(kSendLightMode);
        return !m_page.PerKeyModeApplied();
    });
    // The presets were read whole: a refusal is the settings file's, as for any change.
    if (!stored) shell_services::TellChangeNotStored(m_window.GetSafeHwnd());
}
