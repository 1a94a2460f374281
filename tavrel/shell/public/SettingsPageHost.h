// What the settings and about page asks of the main window: the keyboard-wide settings
// its lists and buttons change, the key test, the web links and the profile menu under
// its button. The window's keyboard settings (KeyboardSettings) implement it. UI thread.
#pragma once

#include <windows.h>

#include "CString.h"

class MControl;

class SettingsPageHost {
public:
    // Each stores the device setting and sends it to the keyboard. 1.
    virtual LRESULT SetTickRate(int value) = 0;
    virtual LRESULT SetDebounceLevel(int value) = 0;
    virtual LRESULT SetReportRate(int value) = 0;
    virtual LRESULT SetTachyonMode(int value) = 0;
    // The program's defaults (with a keyboard connected, also the keyboard's). 0 when no
    // keyboard is connected, else 1.
    virtual LRESULT RestoreDefaults() = 0;
    // Makes the language current and re-texts the window. 1.
    virtual LRESULT SetLanguage(int languageId) = 0;
    // Runs the key test dialog over the main window. 1.
    virtual LRESULT OpenKeyTestDialog() = 0;
    // Opens a web address of the page's links.
    virtual void OpenWebAddress(const CString& url) = 0;
    // The frame's profile menu under a button of the page.
    virtual void ShowProfileMenuAt(MControl* anchor) = 0;

protected:
    ~SettingsPageHost() = default;
};
