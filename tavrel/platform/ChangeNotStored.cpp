#include "ChangeNotStored.h"

#include "ShellServices.h"

namespace shell_services {

namespace {
// Texts of "KB.DIALOG": the title the unsaved-settings notice has, and the message.
constexpr int kNotSavedTitleText = 1774;
constexpr int kChangeNotStoredText = 1745;
}  // namespace

void TellChangeNotStored(HWND owner) {
    ShowMessageBox(owner, GetLanguageText(L"KB.DIALOG", kChangeNotStoredText), GetLanguageText(L"KB.DIALOG", kNotSavedTitleText),
                   kNoticeStyle);
}

}  // namespace shell_services
