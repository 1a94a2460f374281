// Enter and Esc of the library's in-place edit windows (the text fields', the editable
// combo box's and the lists' editors). Kept by each edit window object.
#pragma once

#include <windows.h>

#include "CString.h"
#include "MWindow.h"

// Enter and Esc of an in-place edit, as in any Windows program: Enter ends a single-line
// edit keeping what was typed (in a multi-line one it starts a new line); Esc puts back
// the text the edit opened with (the owner hears of it as of any change) and then ends
// the edit. The opening text is the one shown when the edit takes the focus after being
// shown. Generic: what an owner does with the text when its edit ends is its own.
class EditKeys {
public:
    // True when the message is one of the keys (or its character) and has been handled;
    // end() ends the edit.
    template <typename End>
    bool Answer(MWindow& edit, UINT msg, WPARAM wParam, End end) {
        const bool multiLine = (edit.GetStyle() & ES_MULTILINE) != 0;
        switch (msg) {
        case WM_SHOWWINDOW:
            if (!wParam) m_opened = false;
            return false;
        case WM_SETFOCUS:
            if (!m_opened) {
                edit.GetWindowTextW(m_openingText);
                m_opened = true;
            }
            return false;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN && !multiLine) {
                end();
                return true;
            }
            if (wParam == VK_ESCAPE) {
                CString now;
                edit.GetWindowTextW(now);
                if (m_opened && now != m_openingText) edit.SetWindowTextW(m_openingText);
                end();
                return true;
            }
            return false;
        case WM_CHAR:
            // Their characters would only make the Edit beep.
            return wParam == 0x1B || (wParam == L'\r' && !multiLine);
        default:
            return false;
        }
    }

private:
    CString m_openingText;
    bool m_opened = false;
};
