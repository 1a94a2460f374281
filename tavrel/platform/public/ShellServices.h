// The message box belongs to the application shell, which is built on top of the device
// and platform layers: the shell installs it here at start-up; until then the device link
// shows nothing. Language texts come from the language files unless a test installs a
// recorder.
#pragma once

#include <windows.h>

#include "CString.h"

namespace shell_services {

// The message box: (owner, message, title, button style 0 = OK, 4 = OK and Cancel) ->
// 1 for OK, 2 for Cancel. It runs its own modal loop on the calling thread, except for
// the notice style.
// A notice: one OK button, answered at once (1) without a modal loop, so the owner stays
// usable and closable while it shows. One notice at a time: a notice that comes while
// one shows replaces that one's title and message.
constexpr int kNoticeStyle = 8;
using ShowMessageBoxFunction = int (*)(HWND owner, const CString& message, const CString& title, int style);
// A text of the current language file: (section, id) -> the text, empty when missing.
using GetLanguageTextFunction = CString (*)(const wchar_t* section, int id);

void SetShowMessageBox(ShowMessageBoxFunction function);
void SetGetLanguageText(GetLanguageTextFunction function);

// Through the installed functions: no box (0) without one; the language file's text
// without one.
int ShowMessageBox(HWND owner, const CString& message, const CString& title, int style);
CString GetLanguageText(const wchar_t* section, int id);

// The box the flashers and update tasks show: title and message are texts of section
// "KB.DIALOG", OK button only. Returns the box's result.
int ShowDialogTextBox(HWND owner, int titleId, int messageId);

}  // namespace shell_services
