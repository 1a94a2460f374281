// Shared pieces of the text field tests: a recording dialog (from the combo box tests)
// holding fields made by class name, typing as the focused Edit receives it, and codes
// counted per control.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ComboTestSupport.h"
#include "MEdit.h"

class EditTest : public ComboTest {
protected:
    void SetUp() override;
    void TearDown() override;

    MEdit* AddField(UINT id, CRect rect, const wchar_t* hint = nullptr);
    std::vector<UINT> Codes(UINT id) const { return dialog.Codes(id); }
    int Count(UINT id, UINT code) const {
        const auto codes = Codes(id);
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
    // A four-cell icon strip of cellW x h written into the skin folder; its file name.
    std::wstring WriteIconStrip(int cellW, int h);

    ComboDialog dialog;

private:
    std::vector<std::wstring> m_files;
};

// Characters as the focused Edit receives them from the keyboard. (Keys injected with
// SendInput reach whichever window is in front, which other test programs running at
// the same time may take.)
void TypeText(HWND edit, const wchar_t* text);
CString WindowText(HWND window);
