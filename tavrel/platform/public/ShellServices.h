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

// Whether a modal message box over `owner` runs now. The message box's modal call marks
// its run with a ModalBoxRun; a notice has no modal run and marks nothing. A page asks
// this before it takes an edit (its own state, never the desktop for a window title).
bool ModalBoxRunsOver(HWND owner);

// Marks a modal box over `owner` as running for as long as the object lives (no mark
// without an owner). Marks nest: two boxes over one window are two marks.
class ModalBoxRun {
public:
    explicit ModalBoxRun(HWND owner);
    ~ModalBoxRun();
    ModalBoxRun(const ModalBoxRun&) = delete;
    ModalBoxRun& operator=(const ModalBoxRun&) = delete;

private:
    HWND m_owner;
};

}  // namespace shell_services
