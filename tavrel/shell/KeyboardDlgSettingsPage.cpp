// The main window's side of the settings and about page: its build and layout handed to
// SettingsPage, and opening a web address of the page's links.
#include <windows.h>
#include <shellapi.h>

#include "KeyboardDlg.h"
#include "MPanel.h"
#include "SettingsPage.h"

void KeyboardDlg::BuildSettingsPage() { m_settingsPage->Build(dynamic_cast<MPanel*>(m_pSettingsPage)); }

void KeyboardDlg::LayoutSettingsPage(CRect) { m_settingsPage->Layout(); }

void KeyboardDlg::OpenWebAddress(const CString& url) {
    ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}
