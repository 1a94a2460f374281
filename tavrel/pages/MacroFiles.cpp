#include "MacroFiles.h"

#include <string>

#include "ChangeNotStored.h"
#include "FileDialog.h"
#include "LanguageText.h"
#include "MDialog.h"
#include "MacroFile.h"
#include "PageHost.h"
#include "PageViews.h"
#include "SafeDocumentSave.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"

namespace {

constexpr int kNoMacroSelectedText = 340;
constexpr int kExportMacroTitleText = 341;
constexpr int kFileNotWrittenText = 1720;
constexpr int kMacroFileRefusedText = 1721;
constexpr int kImportTitleText = 1724;
constexpr int kExportTitleText = 1725;
// The file dialogs' filter, the same for export and import.
constexpr int kMacroFilterText = 798;
constexpr int kMacroFileTooLongText = 1735;
constexpr int kMacroFileTooLargeText = 1780;

CString Text(int id) { return shell_services::GetLanguageText(L"KB.DIALOG", id); }

void ShowFileMessage(HWND owner, int titleId, int messageId) {
    shell_services::ShowMessageBox(owner, Text(messageId), Text(titleId), 0);
}

}  // namespace

HWND MacroFiles::Window() const { return m_host.PageWindow().GetSafeHwnd(); }

LRESULT MacroFiles::Export() {
    const int macroId = m_list.SelectedMacroId();
    if (macroId <= 0) {
        // A plain system box: nothing else of the export runs.
        ::MessageBoxW(Window(), Text(kNoMacroSelectedText).GetString(), Text(kExportMacroTitleText).GetString(), MB_OK);
        return 1;
    }
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    MacroRecord macro;
    database.Macros().GetMacro(macroId, macro);
    const CString path = file_dialog::AskForXmlFile(Window(), true, GetLanguageText(L"KB.DIALOG", kMacroFilterText).GetString(), macro.name);
    if (path.IsEmpty()) return 1;
    RecordList<MacroStepRecord> steps;
    // Steps that could not be read would make a file of an empty macro: none is written.
    const bool read = !database.Macros().GetMacroSteps(macroId, steps).Failed();
    XmlDocument document;
    if (read) BuildMacroDocument(document, macro, steps);
    if (!read || !SaveDocumentWhole(document, path)) ShowFileMessage(Window(), kExportTitleText, kFileNotWrittenText);
    return 1;
}

LRESULT MacroFiles::Import() {
    const CString path = file_dialog::AskForXmlFile(Window(), false, GetLanguageText(L"KB.DIALOG", kMacroFilterText).GetString());
    if (path.IsEmpty() || GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) return 1;
    MacroFileContent content;
    std::wstring failure;
    const MacroFileStatus status = ReadMacroFile(path, content, failure);
    if (status == MacroFileStatus::kTooManySteps || status == MacroFileStatus::kTooLarge) {
        // Each says what the largest macro file holds.
        CString message;
        if (status == MacroFileStatus::kTooManySteps) {
            message.Format(Text(kMacroFileTooLongText).GetString(), macro_checks::kMaxSteps);
        } else {
            message.Format(Text(kMacroFileTooLargeText).GetString(), static_cast<int>(macro_checks::kMaxFileBytes / (1024 * 1024)));
        }
        shell_services::ShowMessageBox(Window(), message, Text(kImportTitleText), 0);
        return 1;
    }
    if (status != MacroFileStatus::kRead) {
        ShowFileMessage(Window(), kImportTitleText, kMacroFileRefusedText);
        return 1;
    }
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    int macroId = 0;
    const bool stored = database.RunInOneTransaction([&] {
        macroId = database.Macros().InsertMacro(content.macro);
        if (macroId <= 0) return false;
        for (MacroStepRecord& step : content.steps) step.macro_id = macroId;
        return content.steps.empty() || database.Macros().InsertMacroSteps(content.steps);
    });
    if (!stored) {
        // The file was read whole: the settings file refused it, as it refuses any change.
        shell_services::TellChangeNotStored(Window());
        return 1;
    }
    // The keyboard gets the macro with the next macro send; the selection stays.
    m_list.AddMacroListRow(content.macro.name, macroId);
    return 1;
}
