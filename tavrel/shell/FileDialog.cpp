#include "FileDialog.h"

#include <commdlg.h>

#include <string>

namespace file_dialog {
namespace {

AskFunction& Replacement() {
    static AskFunction function;
    return function;
}

CString AskWithCommonDialog(HWND owner, bool save, const wchar_t* filterName) {
    // "<name>\0*.xml\0\0"
    std::wstring filter = filterName;
    filter.push_back(L'\0');
    filter += L"*.xml";
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    wchar_t path[MAX_PATH] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    // A name typed without an extension gets ".xml".
    dialog.lpstrDefExt = L"xml";
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    return chosen ? CString(path) : CString();
}

}  // namespace

void SetAskFunction(AskFunction function) { Replacement() = std::move(function); }

CString AskForXmlFile(HWND owner, bool save, const wchar_t* filterName) {
    if (Replacement()) return Replacement()(owner, save, filterName);
    return AskWithCommonDialog(owner, save, filterName);
}

}  // namespace file_dialog
