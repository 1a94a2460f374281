// The main window's file buttons: the import and export buttons of the frame and the
// pages. Profile files go to ProfileCommands, macro files to the macro page.
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "KeyboardDlg.h"

namespace {

constexpr UINT kProfileImportButtons[] = {51, 79, 114, 140, 214, 267, 337};
constexpr UINT kProfileExportButtons[] = {52, 80, 115, 141, 215, 268, 338};
constexpr UINT kMacroImportButton = 246;
constexpr UINT kMacroExportButton = 247;

template <size_t N>
bool Contains(const UINT (&ids)[N], UINT id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

LRESULT KeyboardDlg::OnFileButton(UINT ctrlId) {
    if (Contains(kProfileImportButtons, ctrlId)) return ImportProfileFile();
    if (Contains(kProfileExportButtons, ctrlId)) return ExportProfileFile();
    if (ctrlId == kMacroImportButton) return m_macroPage->ImportMacroFile();
    if (ctrlId == kMacroExportButton) return m_macroPage->ExportMacroFile();
    return 0;
}
