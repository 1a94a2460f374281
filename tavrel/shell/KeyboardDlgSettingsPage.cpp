// The main window's side of the settings and about page: opening a web address of the
// page's links.
#include <windows.h>
#include <shellapi.h>

#include "KeyboardDlg.h"

void KeyboardDlg::OpenWebAddress(const CString& url) {
    ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}
