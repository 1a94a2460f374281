// The main window connected to the simulated keyboard with its macro page shown: real
// clicks on the page's controls, key events sent to the window as its hook sends them,
// a clock the test sets for the recorded pauses, and the message boxes the page shows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CRecordList.h"
#include "CString.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "MacroPage.h"
#include "MainWindowFixture.h"
#include "SettingsDatabase.h"
#include "SimKeyboard.h"

namespace macro_page_test {

// The height of a row of the macro list.
constexpr int kMacroRowPitch = 32;

// A message box the page showed: (title, message).
struct ShownBox {
    CString title;
    CString message;
};

// One row of the step list or one stored step.
struct Step {
    CString name;
    int type;
    int value;
    int delay;
    bool operator==(const Step& other) const {
        return name == other.name && type == other.type && value == other.value && delay == other.delay;
    }
};
void PrintTo(const Step& step, std::ostream* out);

CString Text(int id);

class MacroPageTest : public MainWindowFixture<> {
protected:
    // The fading messages the window showed (text ids), recorded by its frame.
    std::vector<int> fadingMessages;
    KeyboardDlg::PartMakers WindowParts() override;
    void SetUp() override;
    void TearDown() override;

    // The main window's recording clock, which the test sets.
    LONGLONG clock = 100000;

    // A click on a visible, enabled control of the page, as its notification reaches the
    // window.
    void Click(UINT id);
    // A left click at a point of the window's client area as real mouse messages (the
    // second move reaches a control inside a page), on what was last painted.
    void ClickAt(POINT point);
    // A real click in the middle of a visible, enabled control.
    void ClickOn(UINT id);
    // A real click on a row of the macro list, or on the delay of a row of the step list.
    void ClickMacroRow(int row);
    void ClickStepDelay(int row);
    // Typing into the window that has the keyboard focus (characters, '\b' erases one,
    // '\x01' is Ctrl+A), and Enter pressed there.
    void Type(const wchar_t* text);
    void PressEnter();
    // A key pressed and released in the window that has the keyboard focus.
    void PressKey(UINT vk);
    // The window typed keys go to: the focused in-place editor. Another test program
    // taking the activation leaves this thread with another focus or none; the main window
    // is then brought back and its visible editor (the rename box or a field's edit
    // window) focused again, as a user clicks back in.
    HWND KeysTarget();
    // Clicks the field `id` until its editor is open and focused (a click the shared
    // screen took from the window opens none); the editor, or null.
    HWND OpenEditorOf(UINT id);
    // Checks a radio button of the page (its group unchecked) and clicks it.
    void ChooseRadio(UINT id);
    // Selects a row of the macro list as a click on it does.
    void SelectMacroRow(int row);
    // A key event as the window's hook sends it; answers the window's answer.
    LRESULT SendKey(WPARAM message, DWORD vk, DWORD scan, DWORD flags = 0);
    // Press (or release) of a letter or a plain key at the clock's time.
    void Press(DWORD vk) { SendKey(WM_KEYDOWN, vk, MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)); }
    void Release(DWORD vk) { SendKey(WM_KEYUP, vk, MapVirtualKeyW(vk, MAPVK_VK_TO_VSC), LLKHF_UP); }
    // Waits until the worker has run every queued task.
    bool TasksDone();
    // The step list's rows and the stored steps of a macro.
    std::vector<Step> ListRows();
    std::vector<Step> StoredSteps(int macroId);
    // Stores `count` steps for a macro directly in the database.
    void StoreSteps(int macroId, int count);
    std::vector<CString> MacroNames();

public:
    static std::vector<ShownBox> boxes;
    // The answer to a box that asks (OK and Cancel); IDOK unless a test sets it.
    static int boxAnswer;
};

}  // namespace macro_page_test
