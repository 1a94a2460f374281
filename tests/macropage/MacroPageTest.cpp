// The macro page against the simulated keyboard: the default macros and their names, new,
// delete, rename and copy, storing steps and settings with the macro image the keyboard
// gets, the labels of the keys that play a macro, recording with its pauses and its step
// limit, and editing the steps and their pauses by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "FileDialog.h"
#include "HookTestSupport.h"
#include "KeyboardCtrl.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MControlFont.h"
#include "MEdit.h"
#include "MListBox.h"
#include "MScroll.h"
#include "MTabCtrl.h"
#include "MacroListAccess.h"
#include "MacroPageFixture.h"
#include "Manager.h"
#include "PageAccess.h"
#include "ProgramLoop.h"
#include "WindowPicture.h"

using namespace macro_page_test;

namespace {
constexpr uint8_t kWriteMacros = 0x0D;
constexpr uint8_t kWriteKeyMap = 0x09;

// Commands the keyboard received, in order, among the given ones.
std::vector<uint8_t> CommandsAmong(simkbd::SimKeyboard& keyboard, std::initializer_list<uint8_t> wanted) {
    std::vector<uint8_t> seen;
    for (const auto& report : keyboard.Received()) {
        for (uint8_t command : wanted) {
            if (report.bytes[2] == command && (seen.empty() || seen.back() != command)) seen.push_back(command);
        }
    }
    return seen;
}
}  // namespace

TEST_F(MacroPageTest, TenDefaultMacrosThenNewDeleteAndCopyNames) {
    std::vector<CString> expected;
    for (int i = 1; i <= 10; ++i) {
        CString name;
        name.Format(L"M %d", i);
        expected.push_back(name);
    }
    EXPECT_EQ(MacroNames(), expected);
    EXPECT_EQ(macro_list::Selected(MacrosOf(*dlg).Controls()), 0);
    EXPECT_TRUE(MacrosOf(*dlg).Controls().m_pSaveMacroButton->IsEnabled());

    // A new macro is named by the count of rows, so after a delete a number comes again.
    const CString eleventh = Text(331) + L" 11";
    Click(kIdNewMacroButton);
    ASSERT_EQ(macro_list::Count(MacrosOf(*dlg).Controls()), 11);
    EXPECT_EQ(macro_list::Text(MacrosOf(*dlg).Controls(), 10), eleventh);
    EXPECT_EQ(macro_list::Selected(MacrosOf(*dlg).Controls()), 10);
    EXPECT_TRUE(keyboard.ReceivedCommands(kWriteMacros).empty());   // nothing queued
    SelectMacroRow(4);
    Click(kIdDeleteMacroButton);
    EXPECT_EQ(macro_list::Selected(MacrosOf(*dlg).Controls()), 3);   // the row above
    Click(kIdNewMacroButton);
    EXPECT_EQ(macro_list::Text(MacrosOf(*dlg).Controls(), 10), eleventh);

    // Copies of "M 3": "M 3 - 1", then "M 3 - 2", with the source's settings and steps.
    SelectMacroRow(2);
    const int source = MacrosOf(*dlg).SelectedMacroId();
    StoreSteps(source, 4);
    // Remember and copy come as the page's menu commands.
    ::SendMessageW(window, WM_MACROPAGE_MENU, 0, kMacroMenuRemember);
    ::SendMessageW(window, WM_MACROPAGE_MENU, 0, kMacroMenuCopy);
    ::SendMessageW(window, WM_MACROPAGE_MENU, 0, kMacroMenuCopy);
    const std::vector<CString> names = MacroNames();
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names[11], L"M 3 - 1");
    EXPECT_EQ(names[12], L"M 3 - 2");
    EXPECT_EQ(macro_list::Selected(MacrosOf(*dlg).Controls()), 2);   // the copies are not selected
    EXPECT_EQ(StoredSteps(macro_list::MacroId(MacrosOf(*dlg).Controls(), 12)), StoredSteps(source));
    // An unknown command does nothing and answers 1.
    EXPECT_EQ(::SendMessageW(window, WM_MACROPAGE_MENU, 0, 604), 1);
    EXPECT_EQ(macro_list::Count(MacrosOf(*dlg).Controls()), 13);

    // Deleting the first row leaves none selected, an empty step list and the editor on.
    SelectMacroRow(0);
    Click(kIdDeleteMacroButton);
    EXPECT_EQ(macro_list::Selected(MacrosOf(*dlg).Controls()), -1);
    EXPECT_TRUE(ListRows().empty());
    EXPECT_TRUE(MacrosOf(*dlg).Controls().m_pSaveMacroButton->IsEnabled());
}

TEST_F(MacroPageTest, DeletingAMacroShowsTheOneAboveSoSavingItKeepsItsStepsAndSettings) {
    // "M 2" plays five times with four steps; "M 3" below it has two steps and a fixed pause.
    const int above = macro_list::MacroId(MacrosOf(*dlg).Controls(), 1);
    const int below = macro_list::MacroId(MacrosOf(*dlg).Controls(), 2);
    StoreSteps(above, 4);
    StoreSteps(below, 2);
    auto setSettings = [&](int macroId, int playTimes, int delayType, int delayTime) {
        MacroRecord macro;
        ASSERT_TRUE(db.Macros().GetMacro(macroId, macro));
        macro.play_times = macro.link_count = playTimes;
        macro.delay_type = delayType;
        macro.delay_time = delayTime;
        ASSERT_TRUE(db.Macros().UpdateMacro(macro));
    };
    setSettings(above, 5, 1, 10);
    setSettings(below, 3, 3, 40);
    const std::vector<Step> aboveSteps = StoredSteps(above);
    ClickMacroRow(2);
    ASSERT_EQ(MacrosOf(*dlg).SelectedMacroId(), below);
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pFixedDelayEdit->GetControlTitle(), L"40");

    ClickOn(kIdDeleteMacroButton);
    ASSERT_TRUE(TasksDone());
    ASSERT_EQ(MacrosOf(*dlg).SelectedMacroId(), above);
    EXPECT_EQ(ListRows(), aboveSteps);
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pPlayTimesEdit->GetControlTitle(), L"5");
    EXPECT_TRUE(MacrosOf(*dlg).Controls().m_pRecordedDelayRadio->GetCheck());
    EXPECT_FALSE(MacrosOf(*dlg).Controls().m_pFixedDelayRadio->GetCheck());
    EXPECT_FALSE(MacrosOf(*dlg).Controls().m_pFixedDelayEdit->IsEnabled());

    ClickOn(kIdSaveMacroButton);
    ASSERT_TRUE(TasksDone());
    EXPECT_EQ(StoredSteps(above), aboveSteps);
    MacroRecord macro;
    ASSERT_TRUE(db.Macros().GetMacro(above, macro));
    EXPECT_EQ(macro.play_times, 5);
    EXPECT_EQ(macro.delay_type, 1);

    // With the first macro deleted none is selected: nothing is shown that a save could store.
    ClickMacroRow(0);
    ClickOn(kIdDeleteMacroButton);
    ASSERT_TRUE(TasksDone());
    EXPECT_EQ(MacrosOf(*dlg).SelectedMacroId(), 0);
    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pPlayTimesEdit->GetControlTitle(), L"1");
}

TEST_F(MacroPageTest, EnterStoresATypedStepDelayAndPausesStayInTheKeyboardsRange) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    StoreSteps(macroId, 2);
    ClickMacroRow(0);
    ASSERT_EQ(ListRows().size(), 2u);
    struct DelayCase {
        const wchar_t* typed;
        int delay;
    };
    const DelayCase cases[] = {{L"250", 250}, {L"99999", 65535}};
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.delay);
        ClickStepDelay(0);
        HWND editor = ::GetFocus();
        wchar_t className[32] = {};
        ::GetClassNameW(editor, className, 32);
        ASSERT_STREQ(className, L"FSEditWindow");
        ASSERT_TRUE(::IsWindowVisible(editor));
        Type(L"\b\b\b\b\b");
        Type(c.typed);
        // Enter alone ends the edit: no click elsewhere.
        PressEnter();
        EXPECT_FALSE(::IsWindowVisible(editor));
        EXPECT_EQ(ListRows()[0].delay, c.delay);
    }
    ClickOn(kIdSaveMacroButton);
    ASSERT_TRUE(TasksDone());
    EXPECT_EQ(StoredSteps(macroId)[0].delay, 65535);

    // The fixed pause takes five digits and is stored within the keyboard's 16 bits.
    ClickOn(kIdFixedDelayRadio);
    ASSERT_TRUE(MacrosOf(*dlg).Controls().m_pFixedDelayEdit->IsEnabled());
    ASSERT_NE(OpenEditorOf(kIdFixedDelayEdit), nullptr);
    Type(L"\b\b\b98765432");
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pFixedDelayEdit->GetControlTitle(), L"98765");
    ClickOn(kIdSaveMacroButton);
    ASSERT_TRUE(TasksDone());
    MacroRecord macro;
    ASSERT_TRUE(db.Macros().GetMacro(macroId, macro));
    EXPECT_EQ(macro.delay_type, 3);
    EXPECT_EQ(macro.delay_time, 65535);
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pFixedDelayEdit->GetControlTitle(), L"65535");
}

// A step's delay editor opens with the whole delay selected, so that typing replaces it;
// Ctrl+A selects it all again; Esc leaves the delay as it was, also at the first edit
// after the start (the editor made then once put back the list's own empty text, which
// stored the default 10). The editor lies inside its row.
TEST_F(MacroPageTest, DelayEditorReplacesTheDelayAndEscKeepsIt) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    StoreSteps(macroId, 2);
    ClickMacroRow(0);
    ASSERT_EQ(ListRows().size(), 2u);
    struct DelayCase {
        const char* name;
        const wchar_t* typed;
        UINT key;
        int delay;
    };
    const DelayCase cases[] = {
        {"Esc with nothing typed, first edit", L"", VK_ESCAPE, 5},
        {"Esc after typing", L"250", VK_ESCAPE, 5},
        {"typing replaces the delay", L"250", VK_RETURN, 250},
        {"Ctrl+A selects what was typed", L"9\x01" L"386", VK_RETURN, 386},
        {"Tab keeps what was typed", L"474", VK_TAB, 474},
    };
    bool pictureSaved = false;
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClickStepDelay(0);
        HWND editor = KeysTarget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(::IsWindowVisible(editor));
        // Inside its row (the lit frame) and inside the list, left of its scroll bar.
        CRect shown;
        ::GetWindowRect(editor, &shown);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&shown), 2);
        CRecordList* list = MacrosOf(*dlg).Controls().m_pStepList;
        const CRect row = list->GetItemRect(0);
        EXPECT_GE(shown.left, row.left);
        EXPECT_LE(shown.right, row.right);
        EXPECT_GE(shown.top, row.top);
        EXPECT_LE(shown.bottom, row.bottom);
        Type(c.typed);
        if (!pictureSaved) {
            ::SetWindowRgn(window, nullptr, TRUE);
            const WindowPicture picture = SaveWindowPicture(window, L"macro_page_delay_editor.png");
            EXPECT_FALSE(picture.pixels.empty());
            pictureSaved = true;
        }
        PressKey(c.key);
        if (c.key == VK_TAB) {
            // Tab opens the next row's delay; Esc there leaves that one as it was.
            EXPECT_TRUE(::IsWindowVisible(editor));
            EXPECT_EQ(MacrosOf(*dlg).Controls().m_pStepList->GetCurSel(), 1);
            PressKey(VK_ESCAPE);
            EXPECT_EQ(ListRows()[1].delay, 5);
        }
        EXPECT_FALSE(::IsWindowVisible(editor));
        EXPECT_EQ(ListRows()[0].delay, c.delay);
        // What is kept is what a save stores and sends.
        ClickOn(kIdSaveMacroButton);
        ASSERT_TRUE(TasksDone());
        EXPECT_EQ(StoredSteps(macroId)[0].delay, c.delay);
    }
}

// Typed in the running program (the keys through the window system and the main
// window's own message loop): Tab in a step's delay keeps what was typed and opens the
// next step's delay, round from the last step to the first; Shift+Tab opens the one
// before; the digits typed after each land in the delay opened.
TEST_F(MacroPageTest, TabAndShiftTabMoveBetweenTheStepDelaysInTheProgramsLoop) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    StoreSteps(macroId, 3);
    ClickMacroRow(0);
    ASSERT_EQ(ListRows().size(), 3u);
    ::SetForegroundWindow(window);
    ClickStepDelay(0);
    HWND editor = KeysTarget();
    ASSERT_NE(editor, nullptr);
    CRecordList* list = MacrosOf(*dlg).Controls().m_pStepList;
    // The delay editor open with the keys over the row, holding `text`.
    const auto editing = [&](int row, const wchar_t* text) {
        wchar_t shown[16] = {};
        ::GetWindowTextW(editor, shown, 16);
        return ::GetFocus() == editor && ::IsWindowVisible(editor) && list->GetCurSel() == row && std::wstring(shown) == text;
    };
    const auto keys = &ProgramLoopScript::InputThen;
    using Script = ProgramLoopScript;
    std::vector<Step> rows;   // the list's rows as the loop ends (the window goes with it)
    bool pictureSaved = false;
    const bool done = Script::Run(
        *dlg,
        {
            keys([] { Script::TypeKeys(L"123"); }, [&] { return editing(0, L"123"); }),
            keys([] { Script::PressTab(false); }, [&] { return editing(1, L"5"); }),
            keys([] { Script::TypeKeys(L"456"); }, [&] { return editing(1, L"456"); }),
            [&] {
                // The second step's delay open over its row, for a person to look at.
                ::SetWindowRgn(window, nullptr, TRUE);
                WindowPicture picture = PaintWindowPicture(window);
                PutChildPicture(picture, window, editor, PrintEditWindow(editor));
                pictureSaved = SavePicturePng(picture, L"macro_page_tab_to_next_delay.png");
                return true;
            },
            keys([] { Script::PressTab(false); }, [&] { return editing(2, L"5"); }),
            keys([] { Script::PressTab(false); }, [&] { return editing(0, L"123"); }),
            keys([] { Script::PressTab(true); }, [&] { return editing(2, L"5"); }),
            keys([] { Script::TypeKeys(L"789"); }, [&] { return editing(2, L"789"); }),
            keys([] { Script::PressTab(true); }, [&] { return editing(1, L"456"); }),
            keys([] { Script::SendKey(VK_RETURN); }, [&] { return !::IsWindowVisible(editor); }),
            [&] {
                rows = ListRows();
                return true;
            },
        },
        [&] {
            dlg->Worker().Stop();
            ::DestroyWindow(window);
        });
    EXPECT_TRUE(done);
    EXPECT_TRUE(pictureSaved);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].delay, 123);
    EXPECT_EQ(rows[1].delay, 456);
    EXPECT_EQ(rows[2].delay, 789);
}

// The rename editor opens with the whole name selected: the typed name replaces it.
TEST_F(MacroPageTest, RenameReplacesTheWholeName) {
    ClickMacroRow(2);
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    ClickOn(kIdRenameMacroButton);
    Type(L"Hello");
    PressEnter();
    EXPECT_EQ(macro_list::Text(MacrosOf(*dlg).Controls(), 2), L"Hello");
    MacroRecord macro;
    ASSERT_TRUE(db.Macros().GetMacro(macroId, macro));
    EXPECT_EQ(macro.name, L"Hello");
}

TEST_F(MacroPageTest, RenameButtonRenamesTheSelectedMacroInPlace) {
    auto* renameButton = dynamic_cast<MControlFont*>(dlg->GetControl(kIdRenameMacroButton));
    ASSERT_NE(renameButton, nullptr);
    EXPECT_EQ(renameButton->GetTitle(), Text(343));
    EXPECT_NE(renameButton->GetTitle(), Text(33));   // not the profile command's text
    ClickMacroRow(1);
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    struct RenameCase {
        const char* name;
        const wchar_t* typed;   // after the old name is erased
        const wchar_t* kept;
    };
    const RenameCase cases[] = {
        {"a new name is stored", L"Boot & \"run\"", L"Boot & \"run\""},
        {"a blank name keeps the stored one", L"   ", L"Boot & \"run\""},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClickOn(kIdRenameMacroButton);
        ASSERT_NE(::GetFocus(), window);   // the rename editor took the keys
        Type(std::wstring(macro_list::Text(MacrosOf(*dlg).Controls(), 1).GetLength(), L'\b').c_str());
        Type(c.typed);
        PressEnter();
        EXPECT_EQ(macro_list::Text(MacrosOf(*dlg).Controls(), 1), c.kept);
        MacroRecord macro;
        ASSERT_TRUE(db.Macros().GetMacro(macroId, macro));
        EXPECT_EQ(macro.name, c.kept);
    }
    EXPECT_EQ(macro_list::Selected(MacrosOf(*dlg).Controls()), 1);

    // The list rebuilt while a rename is open (the worker's reload of the pages): the
    // name typed goes to the macro it was typed for, and the editor closes.
    ClickOn(kIdRenameMacroButton);
    HWND editor = ::GetFocus();
    Type(std::wstring(macro_list::Text(MacrosOf(*dlg).Controls(), 1).GetLength(), L'\b').c_str());
    Type(L"Kept");
    dlg->Pages().LoadMacroList();
    EXPECT_FALSE(::IsWindowVisible(editor));
    MacroRecord macro;
    ASSERT_TRUE(db.Macros().GetMacro(macroId, macro));
    EXPECT_EQ(macro.name, L"Kept");
    EXPECT_EQ(macro_list::Text(MacrosOf(*dlg).Controls(), 1), L"Kept");
    ClickMacroRow(1);
    ::SetWindowRgn(window, nullptr, TRUE);
    const WindowPicture picture = SaveWindowPicture(window, L"macro_page_renamed.png");
    ASSERT_FALSE(picture.pixels.empty());
}

// A name typed longer than the rename box takes is cut at its 120 characters; a name
// wider than its row ends in an ellipsis, not in a letter cut off at the row's edge.
TEST_F(MacroPageTest, ALongNameIsCutAt120CharactersAndEndsInAnEllipsisInItsRow) {
    ClickMacroRow(1);
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    std::wstring typed;
    for (int word = 1; typed.size() < 150; ++word) typed += L"Keyboard" + std::to_wstring(word) + L" ";
    ClickOn(kIdRenameMacroButton);
    ASSERT_NE(::GetFocus(), window);
    Type(typed.c_str());
    PressEnter();
    MacroRecord macro;
    ASSERT_TRUE(db.Macros().GetMacro(macroId, macro));
    EXPECT_EQ(std::wstring(macro.name.GetString()), typed.substr(0, 120));
    EXPECT_EQ(macro_list::Text(MacrosOf(*dlg).Controls(), 1), macro.name);

    ClickMacroRow(3);   // the renamed row drawn as a row at rest, not selected
    ::SetWindowRgn(window, nullptr, TRUE);
    const WindowPicture picture = SaveWindowPicture(window, L"macro_page_long_name.png");
    ASSERT_FALSE(picture.Empty());
    const CRect list = MacrosOf(*dlg).Controls().m_pMacroList->GetRect();
    const CRect row(list.left, list.top + 32, list.right, list.top + 64);
    const auto light = [&](int x, int y) {
        const DWORD rgb = picture.Rgb(x, y);
        return (rgb >> 16 & 0xFF) >= 0xC0 && (rgb >> 8 & 0xFF) >= 0xC0 && (rgb & 0xFF) >= 0xC0;
    };
    CRect ink;
    for (int y = row.top + 2; y < row.bottom - 2; ++y) {
        for (int x = row.left; x < row.right; ++x) {
            if (light(x, y)) ink |= CRect(x, y, x + 1, y + 1);
        }
    }
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GT(ink.Width(), list.Width() / 2) << "the name fills its row";
    // The last eight columns of ink hold the ellipsis: dots in a band much shorter than the
    // letters' (a letter cut at the edge reaches up and down as the others do).
    CRect end;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.right - 8; x < ink.right; ++x) {
            if (light(x, y)) end |= CRect(x, y, x + 1, y + 1);
        }
    }
    EXPECT_LE(end.Height() * 3, ink.Height()) << "the row ends in letters from y " << end.top << " to " << end.bottom;
}

// Delete asks first, naming the macro, in the OK and Cancel box the key page's Reset all
// uses; Cancel keeps the macro and sends nothing.
TEST_F(MacroPageTest, DeleteAsksFirstAndCancelKeepsTheMacro) {
    struct Case {
        int language;
        int answer;
        bool deleted;
    };
    for (const Case& c : {Case{1033, IDCANCEL, false}, Case{2052, IDCANCEL, false}, Case{2052, IDOK, true}}) {
        SCOPED_TRACE(testing::Message() << c.language << " answer " << c.answer);
        ASSERT_EQ(::SendMessageW(window, WM_SETTING_LANGUAGE, c.language, 0), 1);
        ClickMacroRow(1);
        const int macroId = MacrosOf(*dlg).SelectedMacroId();
        const CString name = macro_list::Text(MacrosOf(*dlg).Controls(), 1);
        const int count = macro_list::Count(MacrosOf(*dlg).Controls());
        boxes.clear();
        boxAnswer = c.answer;
        keyboard.ClearReceived();
        ClickOn(kIdDeleteMacroButton);
        ASSERT_TRUE(TasksDone());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, Text(1831));
        CString question;
        question.Format(Text(1830).GetString(), static_cast<const wchar_t*>(name));
        EXPECT_EQ(boxes[0].message, question);
        EXPECT_NE(boxes[0].message.Find(name), -1);
        MacroRecord macro;
        EXPECT_EQ(db.Macros().GetMacro(macroId, macro), !c.deleted);
        EXPECT_EQ(macro_list::Count(MacrosOf(*dlg).Controls()), c.deleted ? count - 1 : count);
        EXPECT_EQ(CommandsAmong(keyboard, {kWriteMacros}).empty(), !c.deleted);
    }
    g_nLanguageId = 1033;
}

// Recording stores its steps into the selected macro: with none selected it does not
// start, and says why in the interface's language.
TEST_F(MacroPageTest, RecordingNeedsASelectedMacro) {
    ClickMacroRow(0);
    ClickOn(kIdDeleteMacroButton);
    ASSERT_TRUE(TasksDone());
    ASSERT_EQ(MacrosOf(*dlg).SelectedMacroId(), 0);
    for (int language : {1033, 2052}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(::SendMessageW(window, WM_SETTING_LANGUAGE, language, 0), 1);
        boxes.clear();
        ClickOn(kIdStartRecordButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, Text(360));
        EXPECT_EQ(boxes[0].message, Text(340));
        EXPECT_FALSE(MacrosOf(*dlg).Controls().m_pStopRecordButton->IsVisible());
        EXPECT_TRUE(MacrosOf(*dlg).Controls().m_pStartRecordButton->IsVisible());
        // Keys typed now are not recorded anywhere.
        Press('A');
        Release('A');
        EXPECT_TRUE(ListRows().empty());
    }
    g_nLanguageId = 1033;
}

TEST_F(MacroPageTest, DeleteSendsTheMacroTableAndThenTheKeyMaps) {
    SelectMacroRow(1);
    Click(kIdDeleteMacroButton);
    ASSERT_TRUE(TasksDone());
    EXPECT_EQ(CommandsAmong(keyboard, {kWriteMacros, kWriteKeyMap}), (std::vector<uint8_t>{kWriteMacros, kWriteKeyMap}));
}

struct RecordingCase {
    const char* name;
    UINT delayRadio;
    const wchar_t* fixedDelay;
    // Events: key, release, milliseconds since the previous event.
    struct Event {
        DWORD vk;
        bool release;
        LONGLONG after;
    };
    std::vector<Event> events;
    std::vector<Step> rows;
};

TEST_F(MacroPageTest, RecordingTurnsKeyEventsIntoRowsWithPauses) {
    const DWORD A = 'A', B = 'B';
    const std::vector<RecordingCase> cases = {
        {"recorded pauses", kIdRecordedDelayRadio, nullptr,
         {{A, false, 0}, {A, true, 120}, {B, false, 300}, {B, true, 80}},
         {{L"A", 2, A, 120}, {L"A", 3, A, 300}, {L"B", 2, B, 80}, {L"B", 3, B, 0}}},
        {"no pauses", kIdNoDelayRadio, nullptr,
         {{A, false, 0}, {A, true, 120}, {B, false, 300}, {B, true, 80}},
         {{L"A", 2, A, 0}, {L"A", 3, A, 0}, {L"B", 2, B, 0}, {L"B", 3, B, 0}}},
        {"fixed pause 50", kIdFixedDelayRadio, L"50",
         {{A, false, 0}, {A, true, 120}, {B, false, 300}, {B, true, 80}},
         {{L"A", 2, A, 50}, {L"A", 3, A, 50}, {L"B", 2, B, 50}, {L"B", 3, B, 0}}},
        {"a pause over 31 s is stored as 31000", kIdRecordedDelayRadio, nullptr,
         {{A, false, 0}, {A, true, 45000}},
         {{L"A", 2, A, 31000}, {L"A", 3, A, 0}}},
        {"a held key repeats as type 0 rows", kIdRecordedDelayRadio, nullptr,
         {{A, false, 0}, {A, false, 500}, {A, false, 33}, {A, true, 33}},
         {{L"A", 2, A, 500}, {L"A", 0, A, 33}, {L"A", 0, A, 33}, {L"A", 3, A, 0}}},
    };
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseRadio(c.delayRadio);
        if (c.fixedDelay) MacrosOf(*dlg).Controls().m_pFixedDelayEdit->SetControlTitle(c.fixedDelay);
        Click(kIdStartRecordButton);
        ASSERT_EQ(dlg->Capture().Mode(), 1);
        EXPECT_FALSE(MacrosOf(*dlg).Controls().m_pStartRecordButton->IsVisible());
        EXPECT_FALSE(dlg->Frame().Controls().pageTabs->IsEnabled());
        for (const auto& event : c.events) {
            clock += event.after;
            if (event.release) Release(event.vk);
            else Press(event.vk);
        }
        EXPECT_EQ(ListRows(), c.rows);
        Click(kIdStopRecordButton);
        EXPECT_EQ(dlg->Capture().Mode(), 0);
        EXPECT_TRUE(dlg->Frame().Controls().pageTabs->IsEnabled());
        EXPECT_EQ(StoredSteps(MacrosOf(*dlg).SelectedMacroId()), c.rows);
        ASSERT_TRUE(TasksDone());
    }
}

TEST_F(MacroPageTest, RecordedMacroReachesTheKeyboardAndRightCtrlIsAModifier) {
    Click(kIdStartRecordButton);
    SendKey(WM_KEYDOWN, VK_RCONTROL, 29, LLKHF_EXTENDED);
    clock += 200;
    SendKey(WM_KEYUP, VK_RCONTROL, 29, LLKHF_EXTENDED | LLKHF_UP);
    const std::vector<Step> rows = {{L"RCtrl", 2, 228, 200}, {L"RCtrl", 3, 228, 0}};
    EXPECT_EQ(ListRows(), rows);
    Click(kIdStopRecordButton);
    ASSERT_TRUE(TasksDone());
    // Macro 1 first in the image: its offset, then the press (delay 200, modifier bit of
    // right Ctrl) and the last release (delay 0 sent as 1, with the end marker).
    const auto& image = keyboard.Memory(simkbd::kMacroImageMemory, 0);
    ASSERT_GE(image.size(), 72u);
    EXPECT_EQ(std::vector<int>(image.begin(), image.begin() + 2), (std::vector<int>{64, 0}));
    EXPECT_EQ(std::vector<int>(image.begin() + 64, image.begin() + 72), (std::vector<int>{200, 0, 0x41, 0x10, 1, 0, 0x81, 0x10}));
}

TEST_F(MacroPageTest, StepLimitRefusesWarnsAndStopsTheRecording) {
    // Ten macros, nothing stored: 2 x (325 - 10) rows.
    Click(kIdStartRecordButton);
    EXPECT_EQ(MacrosOf(*dlg).m_nStepLimit, 630);
    EXPECT_TRUE(boxes.empty());
    Click(kIdStopRecordButton);

    // 316 stored steps: below 10, refused.
    const int other = macro_list::MacroId(MacrosOf(*dlg).Controls(), 1);
    StoreSteps(other, 316);
    Click(kIdStartRecordButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, Text(360));
    EXPECT_EQ(boxes[0].message, Text(361));
    EXPECT_EQ(dlg->Capture().Mode(), 0);
    EXPECT_TRUE(MacrosOf(*dlg).Controls().m_pStartRecordButton->IsVisible());

    // 306 stored steps: limit 18, a warning, then the recording runs to its 19th row.
    EXPECT_TRUE(db.Macros().DeleteMacroSteps(other));
    StoreSteps(other, 306);
    boxes.clear();
    Click(kIdStartRecordButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, Text(362));
    ASSERT_EQ(dlg->Capture().Mode(), 1);
    for (int i = 0; i < 18; ++i) {
        if (i % 2) Release('K');
        else Press('K');
    }
    EXPECT_EQ(dlg->Capture().Mode(), 1);
    Press('L');
    EXPECT_EQ(dlg->Capture().Mode(), 0);
    EXPECT_TRUE(MacrosOf(*dlg).Controls().m_pStartRecordButton->IsVisible());
    EXPECT_EQ(StoredSteps(MacrosOf(*dlg).SelectedMacroId()).size(), 19u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, Text(360));
    EXPECT_EQ(boxes[1].message, Text(362));
}

TEST_F(MacroPageTest, SavingStoresRowsSettingsAndLabelsTheKeysOfEveryProfile) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    // Keys of two profiles play the macro (the rows the profiles' default key maps gave
    // them, or new ones).
    for (int profile : {1, 2}) {
        KeyMacroRecord key;
        const bool stored = db.KeyAssignments().GetKeyMacro(profile, 0, 'J', key);
        key.profile = profile;
        key.fn_layer = 0;
        key.key_code = 'J';
        key.macro_type = 3;
        key.macro_value = macroId;
        key.macro_desc = L"old";
        ASSERT_TRUE(stored ? db.KeyAssignments().UpdateKeyMacro(key) : db.KeyAssignments().InsertKeyMacros({key}));
    }
    auto labels = [&] {
        std::vector<CString> out;
        RecordList<KeyMacroRecord> rows;
        EXPECT_FALSE(db.KeyAssignments().GetAllKeyMacros(rows).Failed());
        for (const auto& row : rows) {
            if (row->macro_type == 3 && row->macro_value == macroId) out.push_back(row->macro_desc);
        }
        return out;
    };

    struct PlayTimesCase {
        const wchar_t* typed;
        int stored;
        const wchar_t* shown;
    };
    const PlayTimesCase cases[] = {{L"0", 1, L"1"}, {L"", 1, L"1"}, {L"7", 7, L"7"}, {L"99", 99, L"99"}};
    MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 2, 'A', 15);
    MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 3, 'A', 0);
    for (const PlayTimesCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored));
        MacrosOf(*dlg).Controls().m_pPlayTimesEdit->SetControlTitle(c.typed);
        Click(kIdSaveMacroButton);
        MacroRecord macro;
        ASSERT_TRUE(db.Macros().GetMacro(macroId, macro));
        EXPECT_EQ(macro.play_times, c.stored);
        EXPECT_EQ(macro.link_count, c.stored);
        EXPECT_EQ(macro.name, L"M 1");
        EXPECT_EQ(MacrosOf(*dlg).Controls().m_pPlayTimesEdit->GetControlTitle(), c.shown);
        ASSERT_TRUE(TasksDone());
    }
    // New play times reach the keys that play the macro: their key maps go again.
    keyboard.ClearReceived();
    MacrosOf(*dlg).Controls().m_pPlayTimesEdit->SetControlTitle(L"5");
    Click(kIdSaveMacroButton);
    ASSERT_TRUE(TasksDone());
    EXPECT_FALSE(keyboard.ReceivedCommands(0x09).empty());
    EXPECT_EQ(StoredSteps(macroId), (std::vector<Step>{{L"A", 2, 'A', 15}, {L"A", 3, 'A', 0}}));
    CString label = L"M 1\n(2)";
    EXPECT_EQ(labels(), (std::vector<CString>{label, label}));
    // The keyboard's image has the two steps.
    const auto& image = keyboard.Memory(simkbd::kMacroImageMemory, 0);
    ASSERT_GE(image.size(), 72u);
    EXPECT_EQ(std::vector<int>(image.begin() + 64, image.begin() + 72), (std::vector<int>{15, 0, 0x42, 0x04, 1, 0, 0x82, 0x04}));

    // An empty list deletes the steps, labels without a count and reaches the keyboard:
    // the macro's entry holds only its end, so its keys play nothing.
    keyboard.ClearReceived();
    Click(kIdStepClearButton);
    Click(kIdSaveMacroButton);
    EXPECT_TRUE(StoredSteps(macroId).empty());
    label = L"M 1";
    EXPECT_EQ(labels(), (std::vector<CString>{label, label}));
    ASSERT_TRUE(TasksDone());
    EXPECT_FALSE(keyboard.ReceivedCommands(kWriteMacros).empty());
    EXPECT_EQ(std::vector<int>(image.begin() + 64, image.begin() + 68), (std::vector<int>{1, 0, 0x80, 0}));
    EXPECT_TRUE(simkbd::PlayedMacroSteps(image, 0, 1).empty());
}

struct InsertCase {
    const char* name;
    int rows;       // rows A, B, D before (press rows)
    int selected;   // -1 none
    int where;      // 0 before, 1 after
    std::vector<CString> names;
};

TEST_F(MacroPageTest, InsertingACaughtKeyPlacesPressAndReleaseAndStoresThem) {
    const InsertCase cases[] = {
        {"empty list, after", 0, -1, 1, {L"C", L"C"}},
        {"second of three selected, before", 3, 1, 0, {L"A", L"C", L"C", L"B", L"D"}},
        {"last selected, after: appended", 3, 2, 1, {L"A", L"B", L"D", L"C", L"C"}},
        {"last selected, before", 3, 2, 0, {L"A", L"B", L"C", L"C", L"D"}},
        {"nothing selected, before: appended", 3, -1, 0, {L"A", L"B", L"D", L"C", L"C"}},
    };
    const wchar_t* rowNames[] = {L"A", L"B", L"D"};
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(db.Macros().DeleteMacroSteps(MacrosOf(*dlg).SelectedMacroId()));
        MacrosOf(*dlg).LoadMacroSteps(MacrosOf(*dlg).SelectedMacroId());
        for (int i = 0; i < c.rows; ++i) MacrosOf(*dlg).Controls().m_pStepList->AddString(rowNames[i], 2, rowNames[i][0], 20);
        MacrosOf(*dlg).Controls().m_pStepList->SetCurSel(c.selected);
        MacrosOf(*dlg).Controls().m_pInsertPlaceBox->SetCurSel(c.where);
        // The key-capture edit opens: the hook catches C and names it in the edit.
        ASSERT_EQ(dlg->OnMessage(kIdKeyCaptureEdit, 30, 0, 0), 1);
        ASSERT_EQ(dlg->Capture().Mode(), 2);
        Press('C');
        Release('C');
        dlg->OnMessage(kIdKeyCaptureEdit, 29, 0, 0);
        EXPECT_EQ(dlg->Capture().Mode(), 0);
        EXPECT_EQ(dlg->Capture().Hook(), nullptr);
        EXPECT_EQ(MacrosOf(*dlg).Controls().m_pKeyCaptureEdit->GetControlTitle(), L"C");
        Click(kIdInsertStepButton);
        std::vector<CString> names;
        for (const Step& row : ListRows()) names.push_back(row.name);
        EXPECT_EQ(names, c.names);
        // The new press comes first; both rows carry pause 10; all is stored at once.
        const std::vector<Step> rows = ListRows();
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            if (rows[i].name != L"C") continue;
            EXPECT_EQ(rows[i], (Step{L"C", 2, 'C', 10}));
            EXPECT_EQ(rows[i + 1], (Step{L"C", 3, 'C', 10}));
            break;
        }
        EXPECT_EQ(StoredSteps(MacrosOf(*dlg).SelectedMacroId()), rows);
        ASSERT_TRUE(TasksDone());
    }
    // The pause mode with an empty edit does nothing.
    ChooseRadio(kIdInsertDelayRadio);
    EXPECT_TRUE(MacrosOf(*dlg).Controls().m_pInsertDelayEdit->IsVisible());
    EXPECT_FALSE(MacrosOf(*dlg).Controls().m_pKeyCaptureEdit->IsVisible());
    EXPECT_EQ(MacrosOf(*dlg).InsertMacroStep(), 0);
}

// In a macro longer than the list shows, the rows an insert adds come into view, before
// or after the selected row, whether the view stood above or below them.
TEST_F(MacroPageTest, InsertedRowsComeIntoViewInALongMacro) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    StoreSteps(macroId, 60);
    ClickMacroRow(0);
    CRecordList* list = MacrosOf(*dlg).Controls().m_pStepList;
    ASSERT_EQ(list->GetItemCount(), 60);
    const CRect shown = list->GetRect();
    const POINT wheelAt{shown.left + 100, shown.top + 100};
    auto wheel = [&](int notches) {
        POINT screen = wheelAt;
        ::ClientToScreen(window, &screen);
        for (int i = 0; i < std::abs(notches); ++i)
            ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    };
    auto inView = [&](int row) {
        const CRect rect = list->GetItemRect(row);
        return rect.top >= shown.top && rect.bottom <= shown.bottom;
    };
    struct Case {
        const char* name;
        int wheelNotches;   // up (positive) to the top, or down to the end, before choosing
        int selected;
        int where;          // 0 before, 1 after
        int press;          // the inserted press row
        bool viewStays;     // the new rows are in view where they are put
    };
    const Case cases[] = {
        {"the view at the top, before row 2", 30, 2, 0, 2, true},
        {"the view at the top, after row 9", 30, 9, 1, 10, true},
        {"the view at the end, before row 40", -30, 40, 0, 40, false},
        {"the view at the top, before row 50", 30, 50, 0, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wheel(c.wheelNotches);
        ASSERT_TRUE(inView(c.wheelNotches > 0 ? 0 : list->GetItemCount() - 1)) << "the view stands at the start or the end";
        const int firstTop = list->GetItemRect(0).top;
        list->SetCurSel(c.selected);
        MacrosOf(*dlg).Controls().m_pInsertPlaceBox->SetCurSel(c.where);
        ASSERT_EQ(dlg->OnMessage(kIdKeyCaptureEdit, 30, 0, 0), 1);
        Press('C');
        Release('C');
        dlg->OnMessage(kIdKeyCaptureEdit, 29, 0, 0);
        ClickOn(kIdInsertStepButton);
        ASSERT_EQ(ListRows()[c.press], (Step{L"C", 2, 'C', 10}));
        ASSERT_EQ(ListRows()[c.press + 1], (Step{L"C", 3, 'C', 10}));
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(inView(c.press)) << list->GetItemRect(c.press).top << " in " << shown.top << "-" << shown.bottom;
        EXPECT_TRUE(inView(c.press + 1)) << list->GetItemRect(c.press + 1).top;
        if (c.viewStays) {
            EXPECT_EQ(list->GetItemRect(0).top, firstTop) << "rows already in view: the view stays";
        }
        ASSERT_TRUE(TasksDone());
    }
    ::SetWindowRgn(window, nullptr, TRUE);
    EXPECT_FALSE(SaveWindowPicture(window, L"macro_page_inserted_in_view.png").Empty());
}

// A macro chosen in the list shows its first step (loading is not recording), and the
// step list's bar shows where the view is and how much of the list it shows: a solid
// thumb on a faint track, at the top, as long as the share of the rows shown.
TEST_F(MacroPageTest, ALoadedMacroOpensAtItsFirstStepAndTheBarShowsWhereAndHowMuch) {
    const int longId = macro_list::MacroId(MacrosOf(*dlg).Controls(), 1);
    StoreSteps(longId, 40);
    ClickMacroRow(0);
    ClickMacroRow(1);
    ASSERT_EQ(ListRows().size(), 40u);
    CRecordList* list = MacrosOf(*dlg).Controls().m_pStepList;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(list->GetItemRect(0).top, list->GetRect().top) << "the first step at the top";
    auto* bar = dynamic_cast<MScroll*>(list->GetScrollVertical());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsVisible());
    const CRect track = bar->GetRect();
    const CRect thumb = bar->GetThumbRect();
    EXPECT_LE(thumb.top - track.top, 2) << "the thumb at the top";
    EXPECT_LT(thumb.Height(), track.Height() / 2) << "a fifth of the rows shown, not all";
    ::SetWindowRgn(window, nullptr, TRUE);
    const WindowPicture picture = SaveWindowPicture(window, L"macro_page_long_macro_first_step.png");
    ASSERT_FALSE(picture.Empty());
    const int x = (thumb.left + thumb.right) / 2;
    EXPECT_NE(picture.Rgb(x, thumb.top + thumb.Height() / 2), picture.Rgb(x, thumb.bottom + 10))
        << "the thumb stands out from the track";
    // Scrolled to the end by the wheel: the thumb goes to the bottom.
    for (int notch = 0; notch < 20; ++notch) list->OnControlScroll(0, 1, list->GetRect().CenterPoint());
    EXPECT_GE(bar->GetThumbRect().bottom, track.bottom - 2);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_LE(list->GetItemRect(39).bottom, list->GetRect().bottom);
}

TEST_F(MacroPageTest, MovingDeletingAndClearingChangeOnlyTheList) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    for (const wchar_t* name : {L"A", L"B", L"C"}) MacrosOf(*dlg).Controls().m_pStepList->AddString(name, 2, name[0], 20);
    auto names = [&] {
        std::wstring out;
        for (const Step& row : ListRows()) out += static_cast<const wchar_t*>(row.name);
        return out;
    };
    struct MoveCase {
        const char* name;
        int selected;
        UINT button;
        LRESULT answer;   // 0: nothing happened, no reminder
        const wchar_t* after;
        int selectedAfter;
    };
    const MoveCase cases[] = {
        {"first row up: nothing", 0, kIdStepUpButton, 0, L"ABC", 0},
        {"second row up", 1, kIdStepUpButton, 1, L"BAC", 0},
        {"last row down: unchanged, reminder", 2, kIdStepDownButton, 1, L"BAC", 2},
        {"first row down", 0, kIdStepDownButton, 1, L"ABC", 1},
        {"nothing selected: down does nothing", -1, kIdStepDownButton, 0, L"ABC", -1},
        {"delete the middle: the next is selected", 1, kIdStepDeleteButton, 1, L"AC", 1},
        {"delete the last: none selected", 1, kIdStepDeleteButton, 1, L"A", -1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        MacrosOf(*dlg).Controls().m_pStepList->SetCurSel(c.selected);
        EXPECT_EQ(dlg->OnMessage(c.button, 2, 0, 0), c.answer);
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(MacrosOf(*dlg).Controls().m_pStepList->GetCurSel(), c.selectedAfter);
    }
    Click(kIdStepClearButton);
    EXPECT_TRUE(ListRows().empty());
    EXPECT_TRUE(StoredSteps(macroId).empty());
    EXPECT_EQ(dlg->Worker().Tasks().Count(), 0u);
    // Another macro and back: the unsaved changes are gone.
    SelectMacroRow(1);
    SelectMacroRow(0);
    EXPECT_TRUE(ListRows().empty());
}

TEST_F(MacroPageTest, PageWithARecordedMacroPicture) {
    Click(kIdStartRecordButton);
    const DWORD keys[] = {VK_LSHIFT, 'T', 'A', 'V'};
    for (DWORD vk : keys) {
        clock += 90;
        Press(vk);
        if (vk != VK_LSHIFT) {
            clock += 60;
            Release(vk);
        }
    }
    clock += 40;
    Release(VK_LSHIFT);
    Click(kIdStopRecordButton);
    ASSERT_TRUE(TasksDone());
    ASSERT_EQ(ListRows().size(), 8u);
    // The whole client area, without the window's rounded corners.
    ::SetWindowRgn(window, nullptr, TRUE);
    const WindowPicture picture = SaveWindowPicture(window, L"macro_page_recorded.png");
    ASSERT_FALSE(picture.pixels.empty());
}

// The row under the mouse and the row whose delay is being edited stand on the lit row's
// dark fill: their texts are drawn light on it.
TEST_F(MacroPageTest, TheHoveredAndTheEditedRowReadOnTheirFill) {
    CRecordList* list = MacrosOf(*dlg).Controls().m_pStepList;
    ASSERT_NE(list, nullptr);
    for (wchar_t name : {L'A', L'B', L'C'}) list->AddString(CString(name), 2, name, 20);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);   // the rows get their places
    const CRect area = list->GetRect();
    const RECT row = list->GetRecordItems()[1]->rect;
    const CPoint keyColumn(area.left + 120, area.top + (row.top + row.bottom) / 2);
    // Light ink in the key column of the second row.
    auto lightInk = [&](const WindowPicture& shot) {
        int ink = 0;
        for (int y = area.top + row.top + 4; y < area.top + row.bottom - 4; ++y) {
            for (int x = area.left + 60; x < area.left + 180; ++x) {
                const DWORD rgb = shot.Rgb(x, y);
                if (((rgb >> 16) & 0xFF) >= 0xD0 && ((rgb >> 8) & 0xFF) >= 0xD0 && (rgb & 0xFF) >= 0xD0) ++ink;
            }
        }
        return ink;
    };
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(keyColumn.x, keyColumn.y));
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(keyColumn.x, keyColumn.y));
    EXPECT_GT(lightInk(SaveWindowPicture(window, L"macro_page_hovered_row.png")), 5);

    // A press on the row's delay column opens its editor.
    const LPARAM delay = MAKELPARAM(area.left + 600, keyColumn.y);
    ::SendMessageW(window, WM_MOUSEMOVE, 0, delay);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, delay);
    ::SendMessageW(window, WM_LBUTTONUP, 0, delay);
    PumpFor(50);
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(keyColumn.x, keyColumn.y));
    ASSERT_EQ(list->GetCurSel(), 1);
    EXPECT_GT(lightInk(SaveWindowPicture(window, L"macro_page_edited_row.png")), 5);
}

namespace {
bool NearPageFill(DWORD rgb) {
    auto inBand = [](DWORD channel) { return channel >= 0x40 && channel <= 0x4A; };
    return inBand(rgb >> 16 & 0xFF) && inBand(rgb >> 8 & 0xFF) && inBand(rgb & 0xFF);
}
bool LightInk(DWORD rgb) { return (rgb >> 16 & 0xFF) >= 0xD0 && (rgb >> 8 & 0xFF) >= 0xD0 && (rgb & 0xFF) >= 0xD0; }
}  // namespace

// The page's edits write light text on the dark fill the page gives them (0x454545):
// closed (the play count, the fixed pause, a caught key) and open (the rename box).
TEST_F(MacroPageTest, ThePagesEditsWriteLightTextOnTheirDarkFillClosedAndOpen) {
    ChooseRadio(kIdFixedDelayRadio);
    ASSERT_EQ(dlg->OnMessage(kIdKeyCaptureEdit, 30, 0, 0), 1);
    Press('C');
    Release('C');
    dlg->OnMessage(kIdKeyCaptureEdit, 29, 0, 0);
    ::SetWindowRgn(window, nullptr, TRUE);
    const WindowPicture closed = SaveWindowPicture(window, L"macro_page_edits_closed.png");
    ASSERT_FALSE(closed.Empty());
    for (UINT id : {kIdPlayTimesEdit, kIdFixedDelayEdit, kIdKeyCaptureEdit}) {
        SCOPED_TRACE(id);
        auto* edit = dynamic_cast<MEdit*>(dlg->GetControl(id));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->IsVisible() && edit->IsEnabled());
        EXPECT_FALSE(edit->GetTitleEx().IsEmpty());
        CRect inside = edit->GetRect();
        inside.DeflateRect(3, 3);
        EXPECT_GT(closed.Count(inside, &NearPageFill), inside.Width() * inside.Height() / 2u) << "the dark fill";
        EXPECT_GT(closed.Count(inside, &LightInk), 3u) << "light text";
    }

    // The rename box of the second macro, open.
    ClickMacroRow(1);
    ClickOn(kIdRenameMacroButton);
    HWND rename = ::GetFocus();
    ASSERT_NE(rename, window);
    const WindowPicture typing = PrintEditWindow(rename);
    ASSERT_FALSE(typing.Empty());
    const CRect whole(0, 0, typing.cx, typing.cy);
    EXPECT_GT(typing.Count(whole, &NearPageFill), whole.Width() * whole.Height() / 2u) << "the dark fill";
    EXPECT_GT(typing.Count(whole, &LightInk), 3u) << "light text";
    WindowPicture open = PaintWindowPicture(window);
    PutChildPicture(open, window, rename, typing);
    EXPECT_TRUE(SavePicturePng(open, L"macro_page_rename_open.png"));
    PressEnter();
}

namespace {
// The bounds of the pixels of the area that match.
CRect InkBounds(const WindowPicture& picture, const CRect& area, bool (*matches)(DWORD)) {
    CRect bounds;
    for (int y = std::max(0, static_cast<int>(area.top)); y < std::min(picture.cy, static_cast<int>(area.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(area.left)); x < std::min(picture.cx, static_cast<int>(area.right)); ++x) {
            if (!matches(picture.Rgb(x, y))) continue;
            bounds = bounds.IsRectEmpty() ? CRect(x, y, x + 1, y + 1) : (bounds | CRect(x, y, x + 1, y + 1));
        }
    }
    return bounds;
}
// Red, as the step list's delay editor wrote its digits.
bool RedInk(DWORD rgb) { return (rgb >> 16 & 0xFF) >= 0xC0 && (rgb >> 8 & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60; }
bool NearLitRowFill(DWORD rgb) {
    const DWORD fill = Manager::m_right_bkcolor.ToCOLORREF();
    const auto within = [](DWORD a, DWORD b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= 6; };
    return within(rgb >> 16 & 0xFF, GetRValue(fill)) && within(rgb >> 8 & 0xFF, GetGValue(fill)) && within(rgb & 0xFF, GetBValue(fill));
}
}  // namespace

// The in-place editors write their text as the row drew it: the rename box shows the
// macro's name where the row showed it and as large (the name does not jump when the box
// opens), and the delay editor writes its digits light on the lit row's fill, not red
// on grey.
TEST_F(MacroPageTest, InPlaceEditorsWriteTheirTextAsTheRowDrewIt) {
    MListBox* list = MacrosOf(*dlg).Controls().m_pMacroList;
    ASSERT_NE(list, nullptr);
    ClickMacroRow(1);
    ::SetWindowRgn(window, nullptr, TRUE);
    const CRect place = list->GetRect();
    const CRect row(place.left, place.top + kMacroRowPitch, place.right, place.top + 2 * kMacroRowPitch);
    const CRect before = InkBounds(PaintWindowPicture(window), row, &LightInk);
    ASSERT_FALSE(before.IsRectEmpty());
    ClickOn(kIdRenameMacroButton);
    HWND rename = ::GetFocus();
    ASSERT_NE(rename, window);
    WindowPicture open = PaintWindowPicture(window);
    PutChildPicture(open, window, rename, PrintEditWindow(rename));
    CRect editPlace;
    ::GetWindowRect(rename, &editPlace);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&editPlace), 2);
    const CRect after = InkBounds(open, editPlace, &LightInk);
    ASSERT_FALSE(after.IsRectEmpty());
    EXPECT_NEAR(after.left, before.left, 2) << "the name moved sideways";
    EXPECT_NEAR(after.top, before.top, 1) << "the name moved up or down";
    EXPECT_NEAR(after.Height(), before.Height(), 1) << "the name changed its size";
    EXPECT_TRUE(SavePicturePng(open, L"macro_page_rename_over_its_row.png"));
    PressEnter();

    ClickMacroRow(0);
    StoreSteps(MacrosOf(*dlg).SelectedMacroId(), 2);
    ClickMacroRow(0);
    ASSERT_EQ(ListRows().size(), 2u);
    ClickStepDelay(0);
    HWND delay = KeysTarget();
    ASSERT_NE(delay, nullptr);
    const WindowPicture digits = PrintEditWindow(delay);
    ASSERT_FALSE(digits.Empty());
    const CRect whole(0, 0, digits.cx, digits.cy);
    EXPECT_EQ(digits.Count(whole, &RedInk), 0u) << "red digits";
    EXPECT_GT(digits.Count(whole, &LightInk), 3u) << "light digits";
    EXPECT_GT(digits.Count(whole, &NearLitRowFill), whole.Width() * whole.Height() / 2u) << "the lit row's fill";
    WindowPicture shown = PaintWindowPicture(window);
    PutChildPicture(shown, window, delay, digits);
    EXPECT_TRUE(SavePicturePng(shown, L"macro_page_delay_editor_colours.png"));
    PressKey(VK_ESCAPE);
}

// Remembering a macro serves only the copy, which comes as a command: the list offers
// new, delete, rename, import and export, each drawn whole in its place.
TEST_F(MacroPageTest, TheListOffersItsCommandsWithoutRemember) {
    EXPECT_FALSE(dlg->GetControl(kIdRememberMacroButton)->IsVisible());
    ::SetWindowRgn(window, nullptr, TRUE);
    const WindowPicture picture = SaveWindowPicture(window, L"macro_page_list_commands.png");
    const CRect area = dlg->GetControl(kIdMacroListArea)->GetRect();
    std::vector<CRect> placed;
    for (UINT id : {kIdNewMacroButton, kIdDeleteMacroButton, kIdRenameMacroButton, kIdImportMacroButton, kIdExportMacroButton}) {
        SCOPED_TRACE(id);
        MControl* button = dlg->GetControl(id);
        ASSERT_TRUE(button->IsVisible());
        const CRect rect = button->GetRect();
        EXPECT_TRUE(area.PtInRect(rect.TopLeft()) && area.PtInRect(CPoint(rect.right - 1, rect.bottom - 1)));
        for (const CRect& other : placed) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&rect, &other));
        }
        placed.push_back(rect);
        EXPECT_GT(picture.ColourCount(rect), 2u);
    }
}

// A well-formed macro file larger than any macro (4 MB) is refused at once with a message
// that says it is too large, in the interface's language; nothing changes.
TEST_F(MacroPageTest, AMacroFileTooLargeIsRefusedWithItsOwnMessageInEitherLanguage) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"tavrel_large_macro_" + std::to_wstring(::GetCurrentProcessId()) + L".xml";
    {
        std::ofstream file(std::filesystem::path(path), std::ios::binary);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro><macroinfo name=\"M\" times=\"1\" type=\"1\" "
                "delaytime=\"10\"/><macroitems>";
        const std::string blanks(1024 * 1024, ' ');
        for (int i = 0; i < 5; ++i) file << blanks;
        file << "<item desc=\"A\" type=\"2\" value=\"4\" delay_time=\"10\"/></macroitems></macro>";
    }
    file_dialog::SetAskFunction([&](const file_dialog::FileRequest&) { return CString(path.c_str()); });
    const std::vector<CString> before = MacroNames();
    for (int language : {1033, 2052}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(::SendMessageW(window, WM_SETTING_LANGUAGE, language, 0), 1);
        boxes.clear();
        ClickOn(kIdImportMacroButton);
        ASSERT_EQ(boxes.size(), 1u);
        CString expected;
        expected.Format(Text(1780).GetString(), 4);
        EXPECT_EQ(boxes[0].message, expected);
        EXPECT_EQ(boxes[0].title, Text(1724));
        EXPECT_NE(boxes[0].message.Find(L"4 MB"), -1);
        EXPECT_NE(boxes[0].message, Text(1721));
        EXPECT_EQ(MacroNames(), before);
    }
    file_dialog::SetAskFunction(nullptr);
    g_nLanguageId = 1033;
    ::DeleteFileW(path.c_str());
}

namespace {
constexpr int kKeyJ = 0x0D, kKeyR = 0x15;
constexpr UINT kKeyPicture = 73;

// The label a key shows on the key page's picture.
CString PictureLabel(KeyboardDlg& dlg, int code) {
    auto* picture = dynamic_cast<KeyboardCtrl*>(dlg.GetControl(kKeyPicture));
    if (!picture) return L"?";
    KeyboardKeyLock lock(picture);
    for (const KEY_INFO* key : picture->GetKeyItems()) {
        if (key->code == code) return key->name;
    }
    return L"?";
}
}  // namespace

// Deleting a macro that keys play: the question names those keys, and each gets what the
// keyboard gives it without the macro (its own key on the base layer) with that label,
// in the database, on the picture and on the keyboard.
TEST_F(MacroPageTest, DeletingAMacroThatKeysPlayGivesThemTheirDefaultsAndTheQuestionNamesThem) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    const int profile = dlg->ProfileHost().SelectedKeyProfile();
    ASSERT_GT(profile, 0);
    for (auto [layer, code] : {std::pair{0, kKeyJ}, std::pair{1, kKeyR}}) {
        KeyMacroRecord key;
        ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(profile, layer, code, key)) << code;
        key.macro_type = 3;
        key.macro_value = macroId;
        key.macro_value2 = key.macro_value3 = 0;
        key.macro_desc = L"M 1";
        ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(key));
    }
    const CString name = macro_list::Text(MacrosOf(*dlg).Controls(), 0);
    boxes.clear();
    boxAnswer = IDOK;
    ClickOn(kIdDeleteMacroButton);
    ASSERT_TRUE(TasksDone());
    ASSERT_EQ(boxes.size(), 1u);
    CString question;
    question.Format(Text(1830).GetString(), static_cast<const wchar_t*>(name));
    const CString message = boxes[0].message;
    ASSERT_EQ(message.Left(question.GetLength()), question);
    // The keys' line names both, each once, in either order.
    CString keys = Text(1850);
    const int at = keys.Find(L"%s");
    ASSERT_GE(at, 0);
    const CString named = message.Mid(question.GetLength() + 1 + at);
    EXPECT_TRUE(named == L"J, R (FN1)" || named == L"R (FN1), J");
    MacroRecord gone;
    EXPECT_FALSE(db.Macros().GetMacro(macroId, gone));

    KeyMacroRecord j, r;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(profile, 0, kKeyJ, j));
    EXPECT_EQ(j.macro_type, 2);
    EXPECT_EQ(j.macro_value, kKeyJ);
    EXPECT_EQ(j.macro_desc, L"J");
    // On the FN layer the keyboard's own default for the key, or a key that does nothing.
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(profile, 1, kKeyR, r));
    KeyMacroRecord keyboardDefault;
    if (db.KeyAssignments().GetKeyMacro(1, 101, kKeyR, keyboardDefault)) {
        EXPECT_EQ(r.macro_type, keyboardDefault.macro_type);
        EXPECT_EQ(r.macro_value, keyboardDefault.macro_value);
        EXPECT_EQ(r.macro_desc, keyboardDefault.macro_desc);
    } else {
        EXPECT_EQ(r.macro_type, 2);
        EXPECT_EQ(r.macro_value, 0);
    }
    EXPECT_EQ(PictureLabel(*dlg, kKeyJ), L"J");
    // The keyboard types J with it.
    std::lock_guard lock(keyboard.Mutex());
    const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
    const int position = dlg->Session().KeyCodePositions().at(kKeyJ) * 3;
    EXPECT_EQ((std::vector<int>{map[position], map[position + 1], map[position + 2]}), (std::vector<int>{0x10, 0, kKeyJ}));
}

// A key that plays a macro is labelled with the name the macro list shows (and the step
// count): deleting an earlier macro leaves the label as it is, and a rename reaches it; a
// long name is cut so that it fits its cell.
TEST_F(MacroPageTest, KeysPlayingAMacroShowItsNameThroughADeleteAndARename) {
    SelectMacroRow(2);
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    const int profile = dlg->ProfileHost().SelectedKeyProfile();
    KeyMacroRecord key;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(profile, 0, kKeyJ, key));
    key.macro_type = 3;
    key.macro_value = macroId;
    ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(key));
    MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 2, 'A', 15);
    MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 3, 'A', 0);
    Click(kIdSaveMacroButton);
    ASSERT_TRUE(TasksDone());
    auto label = [&] {
        KeyMacroRecord row;
        EXPECT_TRUE(db.KeyAssignments().GetKeyMacro(profile, 0, kKeyJ, row));
        return row.macro_desc;
    };
    const CString name = macro_list::Text(MacrosOf(*dlg).Controls(), 2);
    EXPECT_EQ(name, L"M 3");
    EXPECT_EQ(label(), name + L"\n(2)");
    EXPECT_EQ(PictureLabel(*dlg, kKeyJ), name + L"\n(2)");

    // An earlier macro goes: the keyboard's numbering moves up, the label stays.
    SelectMacroRow(1);
    Click(kIdDeleteMacroButton);
    ASSERT_TRUE(TasksDone());
    EXPECT_EQ(label(), name + L"\n(2)");
    EXPECT_EQ(PictureLabel(*dlg, kKeyJ), name + L"\n(2)");

    // Renamed in the list, as its in-place editor ends.
    int row = -1;
    for (int i = 0; i < macro_list::Count(MacrosOf(*dlg).Controls()); ++i) {
        if (macro_list::MacroId(MacrosOf(*dlg).Controls(), i) == macroId) row = i;
    }
    ASSERT_GE(row, 0);
    const std::wstring longName(120, L'x');
    for (const auto& [typed, shown] : {std::pair<CString, CString>{L"Hello", L"Hello\n(2)"},
                                       std::pair<CString, CString>{longName.c_str(), CString(std::wstring(20, L'x').c_str()) + L"\u2026\n(2)"}}) {
        macro_list::SetText(MacrosOf(*dlg).Controls(), row, typed);
        dlg->OnMessage(kIdMacroList, 29, 0, row);
        PumpFor(50);
        EXPECT_EQ(label(), shown);
        EXPECT_EQ(PictureLabel(*dlg, kKeyJ), shown);
    }
}

// Inserting stores the rows into the selected macro: with none selected nothing is
// inserted, in either insertion mode, and the user is told why, as a recording is refused.
TEST_F(MacroPageTest, InsertingNeedsASelectedMacroAsRecordingDoes) {
    ClickMacroRow(0);
    ClickOn(kIdDeleteMacroButton);
    ASSERT_TRUE(TasksDone());
    ASSERT_EQ(MacrosOf(*dlg).SelectedMacroId(), 0);
    // A key caught in the key-capture edit.
    ASSERT_EQ(dlg->OnMessage(kIdKeyCaptureEdit, 30, 0, 0), 1);
    Press('C');
    Release('C');
    dlg->OnMessage(kIdKeyCaptureEdit, 29, 0, 0);
    ASSERT_EQ(MacrosOf(*dlg).Controls().m_pKeyCaptureEdit->GetControlTitle(), L"C");
    for (UINT mode : {kIdInsertKeyRadio, kIdInsertDelayRadio}) {
        SCOPED_TRACE(mode);
        if (mode == kIdInsertDelayRadio) {
            ChooseRadio(kIdInsertDelayRadio);
            MacrosOf(*dlg).Controls().m_pInsertDelayEdit->SetControlTitle(L"250");
        }
        boxes.clear();
        ClickOn(kIdInsertStepButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, Text(301));
        EXPECT_EQ(boxes[0].message, Text(340));
        EXPECT_TRUE(ListRows().empty());
    }
    ASSERT_TRUE(TasksDone());
}

// The delay mode inserts a pause of its own where the placement box says, stores it and
// sends it: the keyboard waits the typed time there and presses nothing; a pause at the
// end still ends the macro.
TEST_F(MacroPageTest, TheDelayModeInsertsAPauseWhereThePlacementSays) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    struct PauseCase {
        const char* name;
        int selected;
        int where;
        int at;   // the pause's row
    };
    const PauseCase cases[] = {
        {"second row selected, before", 1, 0, 1},
        {"first row selected, after", 0, 1, 1},
        {"last row selected, after: appended", 2, 1, 3},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(db.Macros().DeleteMacroSteps(macroId));
        MacrosOf(*dlg).LoadMacroSteps(macroId);
        MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 2, 'A', 20);
        MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 3, 'A', 20);
        MacrosOf(*dlg).Controls().m_pStepList->AddString(L"B", 2, 'B', 20);
        MacrosOf(*dlg).Controls().m_pStepList->SetCurSel(c.selected);
        MacrosOf(*dlg).Controls().m_pInsertPlaceBox->SetCurSel(c.where);
        ChooseRadio(kIdInsertDelayRadio);
        MacrosOf(*dlg).Controls().m_pInsertDelayEdit->SetControlTitle(L"250");
        keyboard.ClearReceived();
        ClickOn(kIdInsertStepButton);
        std::vector<Step> rows = ListRows();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[c.at], (Step{Text(306), 0, 0, 250}));
        EXPECT_EQ(StoredSteps(macroId), rows);
        ASSERT_TRUE(TasksDone());
        EXPECT_FALSE(keyboard.ReceivedCommands(kWriteMacros).empty());
        std::lock_guard lock(keyboard.Mutex());
        const auto& image = keyboard.Memory(simkbd::kMacroImageMemory, 0);
        ASSERT_GE(image.size(), 80u);
        const size_t pause = 64 + 4 * static_cast<size_t>(c.at);
        const bool last = c.at == 3;
        EXPECT_EQ(std::vector<int>(image.begin() + pause, image.begin() + pause + 4), (std::vector<int>{250, 0, last ? 0x80 : 0, 0}));
    }
}

// The delay options decide how the next recording fills the pauses: choosing one says so,
// and the steps already recorded keep their pauses.
TEST_F(MacroPageTest, ChoosingADelayOptionSaysItAppliesToTheNextRecording) {
    const int macroId = MacrosOf(*dlg).SelectedMacroId();
    MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 2, 'A', 120);
    MacrosOf(*dlg).Controls().m_pStepList->AddString(L"A", 3, 'A', 0);
    Click(kIdSaveMacroButton);
    ASSERT_TRUE(TasksDone());
    const std::vector<Step> recorded = StoredSteps(macroId);
    for (UINT option : {kIdNoDelayRadio, kIdFixedDelayRadio, kIdRecordedDelayRadio}) {
        SCOPED_TRACE(option);
        fadingMessages.clear();
        ClickOn(option);
        EXPECT_EQ(fadingMessages, std::vector<int>{1851});
        EXPECT_EQ(ListRows(), recorded);
    }
    Click(kIdSaveMacroButton);
    ASSERT_TRUE(TasksDone());
    EXPECT_EQ(StoredSteps(macroId), recorded);
}
