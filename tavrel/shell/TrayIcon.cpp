/*
 * Shows one notification area icon and owns its HICON: Add first removes the previous icon, so it
 * needs a fresh handle each time.
 */
#include "TrayIcon.h"

bool TrayIcon::Add(HWND window, UINT id, UINT callbackMessage, HICON icon, const CString& tip) {
    Remove();
    m_data = NOTIFYICONDATAW{};
    m_data.cbSize = sizeof(m_data);
    m_data.hWnd = window;
    m_data.uID = id;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = callbackMessage;
    m_data.hIcon = icon;
    lstrcpynW(m_data.szTip, tip, 128);
    m_shown = Shell_NotifyIconW(NIM_ADD, &m_data) != FALSE;
    return m_shown;
}

void TrayIcon::Remove() {
    if (m_shown) Shell_NotifyIconW(NIM_DELETE, &m_data);
    m_shown = false;
    // Done even if NIM_ADD failed, as the handle is already owned by then.
    if (m_data.hIcon) DestroyIcon(m_data.hIcon);
    m_data.hIcon = nullptr;
}
