#include "ShellServices.h"

#include <atomic>

#include "ConfirmBox.h"
#include "LanguageText.h"

namespace shell_services {

namespace {
std::atomic<ShowMessageBoxFunction> g_showMessageBox{nullptr};
std::atomic<GetLanguageTextFunction> g_getLanguageText{nullptr};
}  // namespace

void SetShowMessageBox(ShowMessageBoxFunction function) { g_showMessageBox = function; }

void SetGetLanguageText(GetLanguageTextFunction function) { g_getLanguageText = function; }

int ShowMessageBox(HWND owner, const CString& message, const CString& title, int style) {
    ShowMessageBoxFunction function = g_showMessageBox;
    return function ? function(owner, message, title, style) : 0;
}

bool Confirm(HWND owner, const CString& question, const CString& title) {
    return ShowMessageBox(owner, question, title, 4) != IDCANCEL;
}

CString GetLanguageText(const wchar_t* section, int id) {
    GetLanguageTextFunction function = g_getLanguageText;
    return function ? function(section, id) : ::GetLanguageText(section, id);
}

int ShowDialogTextBox(HWND owner, int titleId, int messageId) {
    return ShowMessageBox(owner, GetLanguageText(L"KB.DIALOG", messageId), GetLanguageText(L"KB.DIALOG", titleId), 0);
}

}  // namespace shell_services
