// The main window's icon in the taskbar's notification area, removed (and its icon
// handle destroyed) by its owner.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "CString.h"

class TrayIcon {
public:
    TrayIcon() = default;
    ~TrayIcon() { Remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon (message, icon and tip); the icon handle becomes the object's. False
    // when the shell refused it.
    bool Add(HWND window, UINT id, UINT callbackMessage, HICON icon, const CString& tip);
    void Remove();
    bool IsShown() const { return m_shown; }
    const NOTIFYICONDATAW& Data() const { return m_data; }

private:
    NOTIFYICONDATAW m_data{};
    bool m_shown = false;
};
