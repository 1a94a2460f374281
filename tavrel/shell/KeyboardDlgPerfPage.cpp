// The main window's side of the performance page: the page's steps the worker, the
// profile files and the tests call on the window, handed to the page through its
// PerformanceView, and the window's fading message.
#include <windows.h>

#include "KeyboardDlg.h"
#include "LanguageText.h"


void KeyboardDlg::ShowFadingMessage(int textId) {
    SetMessage(GetLanguageText(L"KB.DIALOG", textId), CRect(), static_cast<MsgLevel>(0));
}
