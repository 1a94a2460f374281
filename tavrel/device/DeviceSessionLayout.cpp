// The layout load: the selected device entry's settings database and layout file, and
// the values the program takes from them.
#include <windows.h>

#include "DataFolder.h"
#include "DeviceEntry.h"
#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "KeyboardLayout.h"
#include "Manager.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"

namespace {
// An entry id whose keyboard has a single switch type, besides the built-in keyboard.
constexpr int kSingleSwitchEntryId = 102;
constexpr int kLowestSpeed = 0;
constexpr int kHighestSpeed = 4;
}  // namespace

bool DeviceSession::LoadLayout(int entryId, const DeviceEntry* entry) {
    if (!entry) {
        m_layout.error.Format(L"no device entry has the id %d", entryId);
        return false;
    }
    CString folder = entry->folderName;
    CString name = entry->name;
    m_layout.spare1 = entry->spare1;
    m_layout.spare2 = entry->spare2;
    m_host->DeviceEntryChosen(name);
    m_layout.entryId = entryId;
    m_layout.folder = folder;

    // The database of this entry stays open across reconnects; another entry's takes its
    // place in one step, so that no page's statement finds none open meanwhile.
    SettingsDatabase::GetInstance().OpenOrKeepInMemory(GetDataFolder(), name);
    ReportSetAsideDatabase();

    KeyboardLayout layout;
    bool loaded = ReadKeyboardLayout(GetAppFolder() + L"layouts\\" + folder + L".xml", layout, m_layout.error);
    if (loaded) {
        if (layout.hasLight) {
            m_shared.RgbKeyboard() = layout.rgbKeyboard == 1 ? 1 : 0;
            m_layout.defaultLightMode = layout.defaultMode;
            m_layout.defaultBrightness = layout.defaultBrightness;
            m_layout.defaultSpeed = layout.defaultSpeed;
            m_shared.BrightnessMax() =
                layout.brightnessMax > 0 ? layout.brightnessMax : SharedDeviceState::kDefaultBrightnessMax;
            m_host->LightLimitsLoaded(layout.brightnessMax, kLowestSpeed, kHighestSpeed);
        }
        m_keyCodePositions.clear();
        m_layout.matrixRowCount = 0;
        m_layout.matrixColumnCount = 0;
        m_layout.keyMatrix.fill(0);
        if (layout.hasKeyboard) {
            m_layout.matrixRowCount = layout.rowCount;
            m_layout.matrixColumnCount = layout.columnCount;
        }
        {
            ScopedLock names(m_layout.keyNamesLock);
            m_layout.keyNames.clear();
            for (const LayoutKey& key : layout.keys) m_layout.keyNames[key.code] = key.name;
        }
        for (const LayoutKey& key : layout.keys) {
            if (key.row >= 0 && key.row < kMatrixRows && key.column >= 0 && key.column < kMatrixColumns) {
                m_layout.keyMatrix[key.row * kMatrixColumns + key.column] = static_cast<uint8_t>(key.code & 0xFF);
            }
        }
        m_host->LayoutKeysLoaded(layout);
    }
    OfferSwitchTypes();
    return loaded;
}

void DeviceSession::OfferSwitchTypes() {
    std::vector<std::pair<CString, int>> items;
    if (m_layout.entryId == kBuiltInEntryId) {
        items.emplace_back(shell_services::GetLanguageText(L"KB.DIALOG", 502), 0);
        items.emplace_back(shell_services::GetLanguageText(L"KB.DIALOG", 503), 1);
    } else if (m_layout.entryId == kSingleSwitchEntryId) {
        items.emplace_back(shell_services::GetLanguageText(L"KB.DIALOG", 502), 1);
    }
    m_host->SwitchTypesLoaded(items);
}

void DeviceSession::ReportSetAsideDatabase() {
    CString setAside = SettingsDatabase::GetInstance().SetAsideFile();
    if (setAside.IsEmpty() || setAside == m_reportedSetAside) return;
    m_reportedSetAside = setAside;
    // The text names the file where it says %s (replaced, not formatted: a language
    // file's text is no format string).
    CString message = shell_services::GetLanguageText(L"KB.DIALOG", 1750);
    message.Replace(L"%s", setAside);
    m_host->ShowDeviceNotice(message, shell_services::GetLanguageText(L"KB.DIALOG", 1751));
}
