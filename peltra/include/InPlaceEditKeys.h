// Enter and Esc of the library's in-place edit windows (the text fields', the editable
// combo box's and the lists' editors). Kept by each edit window object.
#pragma once

#include <windows.h>

#include "CString.h"
#include "MWindow.h"

// The keys of an in-place edit, as in any Windows program: Enter ends a single-line edit
// keeping what was typed (in a multi-line one it starts a new line); Esc puts back the
// text the edit opened with (the owner hears of it as of any change) and then ends the
// edit; Ctrl+A selects the whole text; Tab (Shift+Tab) ends a single-line edit keeping
// what was typed and hands on to the next (previous) field where the owner has one.
// The opening text is the last one the program put into the edit (a list reuses one
// edit for its rows and puts each row's text in as it opens it), or the one shown when
// the edit takes the focus after being shown. Generic: what an owner does with the text
// when its edit ends is its own.
// Departures: Ctrl+A, Tab, and every edit opening with its whole value selected (the
// owners select it as they show their edit) are ours.
class EditKeys {
public:
    // True when the message is one of the keys (or its character) and has been handled;
    // end() ends the edit, tab(backward) ends it and moves on.
    template <typename End, typename Tab>
    bool Answer(MWindow& edit, UINT msg, WPARAM wParam, LPARAM lParam, End end, Tab tab) {
        const bool multiLine = (edit.GetStyle() & ES_MULTILINE) != 0;
        switch (msg) {
        case WM_SHOWWINDOW:
            if (!wParam) m_opened = false;
            return false;
        case WM_SETTEXT:
            // Also Esc's own putting back: the same text again.
            m_openingText = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
            m_opened = true;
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
            if (wParam == VK_TAB && !multiLine) {
                tab((::GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return true;
            }
            if (wParam == VK_ESCAPE) {
                CString now;
                edit.GetWindowTextW(now);
                // A copy: putting it in passes through WM_SETTEXT above.
                const CString opening = m_openingText;
                if (m_opened && now != opening) edit.SetWindowTextW(opening);
                end();
                return true;
            }
            return false;
        case WM_CHAR:
            // Ctrl+A arrives as character 1.
            if (wParam == kSelectAll) {
                edit.SendMessageW(EM_SETSEL, 0, -1);
                return true;
            }
            // The other keys' characters would only make the Edit beep.
            return wParam == 0x1B || ((wParam == L'\r' || wParam == L'\t') && !multiLine);
        default:
            return false;
        }
    }
    // The keys of an edit whose owner has no next field: Tab only ends the edit.
    template <typename End>
    bool Answer(MWindow& edit, UINT msg, WPARAM wParam, LPARAM lParam, End end) {
        return Answer(edit, msg, wParam, lParam, end, [&end](bool) { end(); });
    }

private:
    static constexpr WPARAM kSelectAll = 1;
    CString m_openingText;
    bool m_opened = false;
};
