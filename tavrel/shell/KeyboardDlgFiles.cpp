// The main window's file commands: the import and export buttons (profile files go to
// ProfileCommands), macro files and the lighting presets.
// Every import reads the whole file and checks it first; only a file that passes is
// stored, in one transaction, so a refused file or a failed write changes nothing.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "FileDialog.h"
#include "KeyboardDlg.h"
#include "LightPresetFile.h"
#include "MacroFile.h"
#include "Manager.h"
#include "SafeDocumentSave.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"

namespace {

constexpr int kNoMacroSelectedText = 340;
constexpr int kExportMacroTitleText = 341;
constexpr int kFileNotWrittenText = 1720;
constexpr int kMacroFileRefusedText = 1721;
constexpr int kPresetsFileBadText = 1723;
constexpr int kImportTitleText = 1724;
constexpr int kExportTitleText = 1725;
// This text is a format string: ImportMacroFile fills in macro_checks::kMaxSteps, so every
// translation must keep a matching integer placeholder.
constexpr int kMacroFileTooLongText = 1735;

// Several buttons share one command; a new import button needs its id here to reach
// ImportProfileFile.
constexpr UINT kProfileImportButtons[] = {51, 79, 114, 140, 214, 267, 337};
constexpr UINT kProfileExportButtons[] = {52, 80, 115, 141, 215, 268, 338};
constexpr UINT kMacroImportButton = 246;
constexpr UINT kMacroExportButton = 247;
// The six menu items 202 to 207 stand for presets 1 to 6, in order.
constexpr int kFirstPresetItem = 202;
constexpr int kLastPresetItem = 207;

CString Text(int id) { return shell_services::GetLanguageText(L"KB.DIALOG", id); }

void ShowFileMessage(HWND owner, int titleId, int messageId) {
    shell_services::ShowMessageBox(owner, Text(messageId), Text(titleId), 0);
}

// The array length is deduced, so an id list can grow without a separate count to update.
template <size_t N>
bool Contains(const UINT (&ids)[N], UINT id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

// Returns 0 for a button that is no file command; the macro commands return 1 even when cancelled
// or failed, meaning handled rather than succeeded.
LRESULT KeyboardDlg::OnFileButton(UINT ctrlId) {
    if (Contains(kProfileImportButtons, ctrlId)) return ImportProfileFile();
    if (Contains(kProfileExportButtons, ctrlId)) return ExportProfileFile();
    if (ctrlId == kMacroImportButton) return ImportMacroFile();
    if (ctrlId == kMacroExportButton) return ExportMacroFile();
    return 0;
}

// ---- Macro files ----

LRESULT KeyboardDlg::ExportMacroFile() {
    const int macroId = SelectedMacroId();
    if (macroId <= 0) {
        // A plain system box: nothing else of the export runs.
        ::MessageBoxW(m_hWnd, Text(kNoMacroSelectedText).GetString(), Text(kExportMacroTitleText).GetString(), MB_OK);
        return 1;
    }
    const CString path = file_dialog::AskForXmlFile(GetActiveWindow(), true, L"Macro (*.xml)");
    // An empty path means no file was chosen, so the export ends without a message.
    if (path.IsEmpty()) return 1;
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    MacroRecord macro;
    database.Macros().GetMacro(macroId, macro);
    RecordList<MacroStepRecord> steps;
    database.Macros().GetMacroSteps(macroId, steps);
    XmlDocument document;
    BuildMacroDocument(document, macro, steps);
    if (!SaveDocumentWhole(document, path)) ShowFileMessage(m_hWnd, kExportTitleText, kFileNotWrittenText);
    return 1;
}

LRESULT KeyboardDlg::ImportMacroFile() {
    const CString path = file_dialog::AskForXmlFile(GetActiveWindow(), false, L"Macros (*.xml)");
    // A path that does not exist is dropped as quietly as an empty one; the refusal message is
    // kept for files that were actually read.
    if (path.IsEmpty() || GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) return 1;
    MacroFileContent content;
    std::wstring failure;
    const MacroFileStatus status = ReadMacroFile(path, content, failure);
    // Too many steps gets its own message, which names the limit; other read failures fall through
    // with macroId still 0.
    if (status == MacroFileStatus::kTooManySteps) {
        CString message;
        message.Format(Text(kMacroFileTooLongText).GetString(), macro_checks::kMaxSteps);
        shell_services::ShowMessageBox(m_hWnd, message, Text(kImportTitleText), 0);
        return 1;
    }
    // Zero marks every failure from here on: a refused file, a failed insert and a failed
    // transaction all end in the same message below.
    int macroId = 0;
    if (status == MacroFileStatus::kRead) {
        SettingsDatabase& database = SettingsDatabase::GetInstance();
        const bool stored = database.RunInOneTransaction([&] {
            macroId = database.Macros().InsertMacro(content.macro);
            if (macroId <= 0) return false;
            // The steps can only be tied to their macro now, because its id comes from the insert
            // above.
            for (MacroStepRecord& step : content.steps) step.macro_id = macroId;
            // A macro without steps is accepted and stored as its own record alone.
            return content.steps.empty() || database.Macros().InsertMacroSteps(content.steps);
        });
        // The lambda may have set an id before the steps or the transaction failed; without this
        // reset the list would gain a row for a macro that is not stored.
        if (!stored) macroId = 0;
    }
    if (macroId <= 0) {
        ShowFileMessage(m_hWnd, kImportTitleText, kMacroFileRefusedText);
        return 1;
    }
    // The keyboard gets the macro with the next macro send; the selection stays.
    AddMacroListRow(content.macro.name, macroId);
    return 1;
}

// ---- Lighting presets ----

CString KeyboardDlg::LightPresetsPath() const { return GetAppFolder() + L"profile\\default_light.xml"; }

void KeyboardDlg::ApplyLightPreset(int item) {
    if (item < kFirstPresetItem || item > kLastPresetItem) return;
    const CString path = LightPresetsPath();
    std::vector<LightPresetKey> keys;
    std::wstring failure;
    // Presets count from 1: item 202 reads preset 1 and item 207 reads preset 6.
    if (!ReadLightPreset(path, item - kFirstPresetItem + 1, keys, failure)) {
        ShowFileMessage(m_hWnd, kImportTitleText, kPresetsFileBadText);
        return;
    }
    // Read once, so the delete and the new rows are sure to concern the same profile.
    const int profile = m_lightProfile;
    std::vector<UserLightRgbRecord> rows;
    for (const LightPresetKey& key : keys) {
        UserLightRgbRecord row;
        // Both the profile and the user light id hold the profile number.
        row.profile = row.userlight_id = profile;
        row.key_code = key.keyCode;
        row.key_rgb = key.color;
        rows.push_back(row);
    }
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    const bool stored = database.RunInOneTransaction([&] {
        // The old colors go first, so keys missing from the preset keep none. Every row must then
        // be inserted: 80 keys with 79 stored counts as failure. An empty preset just clears the
        // colors.
        return database.Lighting().DeleteUserLightColors(profile) &&
               (rows.empty() || database.Lighting().InsertUserLightColors(rows) == static_cast<int>(rows.size()));
    });
    if (!stored) {
        ShowFileMessage(m_hWnd, kImportTitleText, kPresetsFileBadText);
        return;
    }
    // The display changes only after the store succeeded, so a failure leaves it as it was.
    // Resetting first clears keys the preset does not name, and the mode is applied last, once the
    // new colors are set.
    ResetLightingKeyColors();
    for (const LightPresetKey& key : keys) SetLightingKeyColor(key.keyCode, key.color);
    ApplyLightMode(2);
}
