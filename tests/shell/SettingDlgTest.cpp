// The settings dialog on a real window driven by clicks: the language list re-texts the
// dialog and posts the language, the device lists post their values, the start-up and
// close-button choices write the registry, restoring the defaults asks first, and the
// version lines ask for update checks. Then the main window's side: the settings
// messages store and send the values, load them back, and restore the defaults.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "DataFolder.h"
#include "DialogTestSupport.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MRender.h"
#include "MTabCtrl.h"
#include "ProgramLoop.h"
#include "Manager.h"
#include "RegistryKey.h"
#include "RegistrySettings.h"
#include "SettingDlg.h"
#include "SettingRowLooks.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "SimKeyboard.h"
#include "UIMessageBox.h"
#include "WorkerUi.h"

using namespace dialog_test;

namespace {

constexpr int kLightingTab = 4;
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// A posted settings message as the owner received it.
struct Posted {
    UINT msg;
    WPARAM wParam;
    bool operator==(const Posted& other) const { return msg == other.msg && wParam == other.wParam; }
};

// The owner of the dialog: a plain window that records the settings messages posted to it.
class RecordingOwner {
public:
    RecordingOwner() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"SettingDlgTestOwner";
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"owner", WS_POPUP | WS_VISIBLE, 100, 50, 1000,
                                     800, nullptr, nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~RecordingOwner() { ::DestroyWindow(m_window); }
    HWND Get() const { return m_window; }
    std::vector<Posted> TakePosted() { return std::exchange(m_posted, {}); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RecordingOwner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && msg >= WM_SETTING_FIRST && msg <= WM_SETTING_RESTORE) {
            self->m_posted.push_back({msg, wParam});
            return 1;
        }
        return ::DefWindowProcW(window, msg, wParam, lParam);
    }
    HWND m_window = nullptr;
    std::vector<Posted> m_posted;
};

CString RegistryText(const wchar_t* key, const wchar_t* name) {
    wchar_t data[1024] = {};
    DWORD size = sizeof(data) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
        return L"<missing>";
    }
    return data;
}

// The settings tests start in English.
class SettingsTestBase : public ProgramServicesTest {};

class SettingDlgTest : public SettingsTestBase {
protected:
    RecordingOwner owner;
    std::vector<int> queuedTasks;
    bool keyTestOpened = false;

    // Runs the dialog with the steps, then closes it with its close button.
    void RunDialog(std::vector<std::function<bool(SettingDlg&)>> steps, int debounce = 1, int reportRate = 2) {
        SettingDlg dialog;
        dialog.SetDeviceInfo(L"VRK 128", L"1.0.6");
        dialog.SetDeviceSettings(0, debounce, reportRate, 0);
        dialog.SetSoftwareVersion(L"V1.0.0");
        dialog.SetQueueTask([this](int task) { queuedTasks.push_back(task); });
        dialog.SetOpenKeyTest([this] { keyTestOpened = true; });
        std::vector<std::function<bool()>> script;
        script.push_back([] { return FindDialogWindow(L"SettingDlg") != nullptr; });
        for (auto& step : steps) script.push_back([&dialog, step] { return step(dialog); });
        script.push_back([&dialog] {
            ClickControl(&dialog, dialog.FindControl(SettingDlg::kCloseButton));
            return true;
        });
        UiScript run(std::move(script));
        ASSERT_NE(dialog.Create(owner.Get(), L"SettingDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                WS_EX_TOOLWINDOW, CRect(0, 0, 800, 700)),
                  nullptr);
        dialog.CenterWindow();
        dialog.ShowModal(SW_SHOW);
        EXPECT_TRUE(run.Finished());
        PumpUntil([] { return false; }, 50);   // the posted messages reach the owner
    }
};

}  // namespace

TEST_F(SettingDlgTest, ChoosingEnglishRetextsTheDialogAndPostsItsLanguage) {
    g_nLanguageId = 2052;
    CString before, after, tabAfter, debounceAfter;
    int selected = -1;
    RunDialog({[&](SettingDlg& d) {
        selected = dynamic_cast<MComboBoxBase*>(d.FindControl(SettingDlg::kLanguageList))->GetCurSel();
        before = TitleOf(d.FindControl(31));
        SaveWindowPicture(d.GetSafeHwnd(), L"settings_dialog_chinese.png");
        if (!ChooseEntry(&d, d.FindControl(SettingDlg::kLanguageList), 1)) return false;
        after = TitleOf(d.FindControl(31));
        auto* tabs = dynamic_cast<MTabCtrl*>(d.FindControl(SettingDlg::kTabStrip));
        if (tabs && tabs->GetItemInfo(0)) tabAfter = tabs->GetItemInfo(0)->strText;
        debounceAfter = dynamic_cast<MComboBoxBase*>(d.FindControl(SettingDlg::kDebounceList))->GetItemText(0);
        SaveWindowPicture(d.GetSafeHwnd(), L"settings_dialog_english.png");
        return true;
    }});
    EXPECT_EQ(selected, 0);   // the entry of the current language, 2052
    EXPECT_EQ(before, L"语言");
    EXPECT_EQ(after, L"Locale");
    EXPECT_EQ(tabAfter.str(), L"Settings");
    EXPECT_EQ(debounceAfter, L"Debounce: high");
    EXPECT_EQ(g_nLanguageId, 1033);
    EXPECT_EQ(owner.TakePosted(), (std::vector<Posted>{{WM_SETTING_LANGUAGE, 1033}}));
    // And back: the first entry posts 2052.
    RunDialog({[&](SettingDlg& d) { return ChooseEntry(&d, d.FindControl(SettingDlg::kLanguageList), 0); }});
    EXPECT_EQ(owner.TakePosted(), (std::vector<Posted>{{WM_SETTING_LANGUAGE, 2052}}));
}

TEST_F(SettingDlgTest, DeviceListsShowTheirValuesAndPostWhatIsChosen) {
    g_nLanguageId = 1033;
    std::vector<std::pair<int, CString>> debounceEntries;
    long reportSelected = -1, debounceSelected = -1;
    RunDialog({[&](SettingDlg& d) {
                   auto* debounce = dynamic_cast<MComboBox2*>(d.FindControl(SettingDlg::kDebounceList));
                   auto* report = dynamic_cast<MComboBox2*>(d.FindControl(SettingDlg::kReportRateList));
                   for (int i = 0; i < debounce->GetItemCount(); ++i) {
                       debounceEntries.push_back({static_cast<int>(debounce->GetItemData(i)), debounce->GetItemText(i)});
                   }
                   debounceSelected = debounce->GetCurData();
                   reportSelected = report->GetCurData();
                   return true;
               },
               [](SettingDlg& d) { return ChooseEntry(&d, d.FindControl(SettingDlg::kReportRateList), 0); },
               [](SettingDlg& d) { return ChooseEntry(&d, d.FindControl(SettingDlg::kReportRateList), 3); },
               [](SettingDlg& d) { return ChooseEntry(&d, d.FindControl(SettingDlg::kDebounceList), 2); }},
              /*debounce=*/1, /*reportRate=*/2);
    EXPECT_EQ(debounceEntries, (std::vector<std::pair<int, CString>>{
                                   {2, L"Debounce: high"}, {1, L"Debounce: low"}, {0, L"Debounce: off"}}));
    EXPECT_EQ(debounceSelected, 1);
    EXPECT_EQ(reportSelected, 2);
    EXPECT_EQ(owner.TakePosted(), (std::vector<Posted>{{WM_SETTING_REPORTRATE, 1},
                                                       {WM_SETTING_REPORTRATE, 4},
                                                       {WM_SETTING_DEBOUNCE, 0}}));
}

TEST_F(SettingDlgTest, StartUpAndCloseButtonChoicesWriteTheRegistry) {
    struct Seen {
        bool minimizeEnabled;
        CString run;
        CString minimize;
        CString exitMode;
    };
    std::vector<Seen> seen;
    auto click = [&](UINT id) {
        return [&, id](SettingDlg& d) {
            ClickControl(&d, d.FindControl(id));
            auto* minimize = dynamic_cast<CCheckButton*>(d.FindControl(SettingDlg::kAutorunMinimizeCheck));
            seen.push_back({minimize && minimize->IsEnabled(), RegistryText(kRunKey, deviceName),
                            RegistryText(SettingsKeyPath(), L"autorun_minimize"), RegistryText(SettingsKeyPath(), L"exit_mode")});
            return true;
        };
    };
    RunDialog({click(SettingDlg::kAutorunCheck), click(SettingDlg::kAutorunMinimizeCheck), click(SettingDlg::kAutorunCheck),
               click(SettingDlg::kExitToTrayRadio), click(SettingDlg::kExitProgramRadio)});
    const CString quoted = AutorunCommandLine();
    EXPECT_EQ(quoted.Left(1), L"\"");
    EXPECT_EQ(quoted.Right(20), L"Tavrel.exe\" -autorun");
    ASSERT_EQ(seen.size(), 5u);
    // Ticked: the quoted Run value, the minimise box enabled.
    EXPECT_TRUE(seen[0].minimizeEnabled);
    EXPECT_EQ(seen[0].run, quoted);
    EXPECT_EQ(seen[1].minimize, L"1");
    // Unticked: the Run value goes, the minimise box is cleared and disabled.
    EXPECT_FALSE(seen[2].minimizeEnabled);
    EXPECT_EQ(seen[2].run, L"<missing>");
    EXPECT_EQ(seen[2].minimize, L"0");
    EXPECT_EQ(seen[3].exitMode, L"1");
    EXPECT_EQ(seen[4].exitMode, L"0");
    EXPECT_TRUE(owner.TakePosted().empty());
}

TEST_F(SettingDlgTest, InitialStatesFollowTheRegistry) {
    struct Case {
        const char* name;
        bool runValue;
        const wchar_t* minimize;
        const wchar_t* exitMode;
        bool autorun, minimizeEnabled, minimizeTicked, toTray;
    } cases[] = {
        {"run value and minimise", true, L"1", L"1", true, true, true, true},
        {"run value without minimise", true, L"0", L"0", true, true, false, false},
        {"no run value", false, L"1", nullptr, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, deviceName);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, SettingsKeyPath(), L"exit_mode");
        if (c.runValue) {
            // Present whatever its data: a long folder still counts.
            const CString data = CString(L"\"C:\\") + CString(std::wstring(300, L'x').c_str()) + L"\\Tavrel.exe\"";
            RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, deviceName, REG_SZ, data.GetString(),
                            (data.GetLength() + 1) * sizeof(wchar_t));
        }
        WriteRegistryString(L"autorun_minimize", c.minimize);
        if (c.exitMode) WriteRegistryString(L"exit_mode", c.exitMode);
        bool autorun = false, enabled = false, ticked = false, toTray = false, toExit = false;
        RunDialog({[&](SettingDlg& d) {
            auto* run = dynamic_cast<CCheckButton*>(d.FindControl(SettingDlg::kAutorunCheck));
            auto* minimize = dynamic_cast<CCheckButton*>(d.FindControl(SettingDlg::kAutorunMinimizeCheck));
            autorun = run->GetCheck();
            enabled = minimize->IsEnabled();
            ticked = minimize->GetCheck();
            toTray = dynamic_cast<CCheckButton*>(d.FindControl(SettingDlg::kExitToTrayRadio))->GetCheck();
            toExit = dynamic_cast<CCheckButton*>(d.FindControl(SettingDlg::kExitProgramRadio))->GetCheck();
            return true;
        }});
        EXPECT_EQ(autorun, c.autorun);
        EXPECT_EQ(enabled, c.minimizeEnabled);
        EXPECT_EQ(ticked, c.minimizeTicked);
        EXPECT_EQ(toTray, c.toTray);
        EXPECT_EQ(toExit, !c.toTray);
    }
}

TEST_F(SettingDlgTest, RestoreAsksFirstAndVersionLinesAskForUpdateChecks) {
    g_nLanguageId = 1033;
    CString question;
    auto answerBox = [&](UINT button) {
        return [&, button](SettingDlg&) {
            MDialog* box = DialogOf(FindDialogWindow(L"MessageBox"));
            if (!box) return false;
            question = TitleOf(box, CUIMessageBox::kMessageText);
            ClickControl(box, button);
            return true;
        };
    };
    auto clickReset = [](SettingDlg& d) {
        ClickControl(&d, d.FindControl(SettingDlg::kResetButton));   // returns when the box is answered
        return true;
    };
    RunDialog({clickReset, answerBox(CUIMessageBox::kCancelButton)});
    EXPECT_EQ(question, L"Restore every setting to its default and reset the keyboard to its factory state?");
    EXPECT_TRUE(owner.TakePosted().empty());
    RunDialog({clickReset, answerBox(CUIMessageBox::kOkButton)});
    EXPECT_EQ(owner.TakePosted(), (std::vector<Posted>{{WM_SETTING_RESTORE, 0}}));
    RunDialog({[](SettingDlg& d) {
        auto* tabs = dynamic_cast<MTabCtrl*>(d.FindControl(SettingDlg::kTabStrip));
        tabs->SetSelectItem(1);
        SaveWindowPicture(d.GetSafeHwnd(), L"settings_dialog_about.png");
        ClickControl(&d, d.FindControl(SettingDlg::kSoftwareVersion));
        ClickControl(&d, d.FindControl(SettingDlg::kFirmwareVersion));
        ClickControl(&d, d.FindControl(SettingDlg::kKeyTestLink));
        return true;
    }});
    EXPECT_EQ(queuedTasks, (std::vector<int>{16, 17}));
    EXPECT_TRUE(keyTestOpened);
}

// "Click to check for updates" is what one clicks: the note under each version asks for
// the check of its line, as the version does, and then says the check runs; in either
// language.
TEST_F(SettingDlgTest, TheUpdateNoteUnderAVersionAsksForItsCheck) {
    struct Case {
        int language;
        UINT note;
        int task;
    };
    const Case cases[] = {{1033, SettingDlg::kSoftwareNote, 16}, {1033, SettingDlg::kFirmwareNote, 17},
                          {2052, SettingDlg::kSoftwareNote, 16}, {2052, SettingDlg::kFirmwareNote, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " note " << c.note);
        g_nLanguageId = c.language;
        queuedTasks.clear();
        CString before, after;
        RunDialog({[&](SettingDlg& d) {
            auto* tabs = dynamic_cast<MTabCtrl*>(d.FindControl(SettingDlg::kTabStrip));
            tabs->SetSelectItem(1);
            before = TitleOf(d.FindControl(c.note));
            ClickControl(&d, d.FindControl(c.note));
            after = TitleOf(d.FindControl(c.note));
            if (c.language == 2052 && c.note == SettingDlg::kFirmwareNote)
                SaveWindowPicture(d.GetSafeHwnd(), L"settings_dialog_about_checking_2052.png");
            return true;
        }});
        EXPECT_EQ(before, GetLanguageText(L"KB.DIALOG", 590));
        EXPECT_EQ(queuedTasks, (std::vector<int>{c.task}));
        EXPECT_EQ(after, GetLanguageText(L"KB.DIALOG", 1792));
    }
    g_nLanguageId = 1033;
}

// Esc and Enter pressed on the dialog close it as its close button does (every change has
// taken effect already); a held key's repeats do not.
TEST_F(SettingDlgTest, EscAndEnterCloseTheDialogAsItsCloseButtonDoes) {
    struct Case {
        const char* name;
        UINT key;
        bool repeat;
        bool closes;
    } cases[] = {{"Esc", VK_ESCAPE, false, true}, {"Enter", VK_RETURN, false, true}, {"a held Enter", VK_RETURN, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingDlg dialog;
        dialog.SetDeviceInfo(L"VRK 128", L"1.0.6");
        bool closedByHand = false;
        ULONGLONG pressedAt = 0;
        UiScript run({[&] { return FindDialogWindow(L"SettingDlg") != nullptr; },
                      [&] {
                          const LPARAM state = 1 | (c.repeat ? (1 << 30) : 0);
                          ::PostMessageW(dialog.GetSafeHwnd(), WM_KEYDOWN, c.key, state);
                          pressedAt = ::GetTickCount64();
                          return true;
                      },
                      [&] {
                          if (::GetTickCount64() - pressedAt < 500) return false;
                          closedByHand = true;
                          ClickControl(&dialog, dialog.FindControl(SettingDlg::kCloseButton));
                          return true;
                      }});
        ASSERT_NE(dialog.Create(owner.Get(), L"SettingDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                WS_EX_TOOLWINDOW, CRect(0, 0, 800, 700)),
                  nullptr);
        EXPECT_EQ(dialog.ShowModal(SW_SHOW), static_cast<UINT>(IDOK));
        EXPECT_EQ(closedByHand, !c.closes);
        EXPECT_EQ(FindDialogWindow(L"SettingDlg"), nullptr);
    }
}

// The "Start with Windows" check answers a real click on its box and on its label, in
// either language, and none on the empty part of its row to the right of the label (a
// Windows check box takes no click beside its text).
TEST_F(SettingDlgTest, TheStartWithWindowsCheckAnswersOnItsBoxAndLabelOnly) {
    struct Place {
        const char* name;
        int fromLeft;    // pixels from the check's left edge; negative: from its right edge
        bool toggles;
    };
    const Place places[] = {{"the box", 8, true}, {"the label", 45, true}, {"beside the label", -10, false},
                            {"further beside the label", -60, false}};
    for (int language : {1033, 2052}) {
        g_nLanguageId = language;
        std::vector<int> checks;
        ULONGLONG clickedAt = 0;
        std::vector<std::function<bool(SettingDlg&)>> steps;
        for (const Place& place : places) {
            steps.push_back([&checks, &clickedAt, place](SettingDlg& d) {
                auto* run = dynamic_cast<CCheckButton*>(d.FindControl(SettingDlg::kAutorunCheck));
                const CRect rect = run->GetRect();
                POINT at{place.fromLeft >= 0 ? rect.left + place.fromLeft : rect.right + place.fromLeft,
                         rect.CenterPoint().y};
                ::ClientToScreen(d.GetSafeHwnd(), &at);
                checks.push_back(run->GetCheck());
                ClickScreenAt(at);
                clickedAt = ::GetTickCount64();
                return true;
            });
            steps.push_back([&checks, &clickedAt](SettingDlg& d) {
                // The click has gone through the dialog's loop meanwhile.
                if (::GetTickCount64() - clickedAt < 200) return false;
                checks.push_back(dynamic_cast<CCheckButton*>(d.FindControl(SettingDlg::kAutorunCheck))->GetCheck());
                return true;
            });
        }
        steps.push_back([language](SettingDlg& d) {
            SaveWindowPicture(d.GetSafeHwnd(), language == 1033 ? L"settings_dialog_autorun_check.png"
                                                                : L"settings_dialog_autorun_check_2052.png");
            return true;
        });
        RunDialog(steps);
        ASSERT_EQ(checks.size(), 2 * std::size(places));
        for (size_t i = 0; i < std::size(places); ++i) {
            SCOPED_TRACE(testing::Message() << language << " " << places[i].name);
            EXPECT_EQ(checks[2 * i] != checks[2 * i + 1], places[i].toggles);
        }
    }
    g_nLanguageId = 1033;
}

// Alt+F4 typed on the dialog closes it as Esc does, through the dialog's own loop as it
// runs in the program (built hidden ahead, then opened): the window goes and the owner is
// usable again.
TEST_F(SettingDlgTest, AltF4TypedOnTheDialogClosesItAsEscDoes) {
    SettingDlg dialog;
    dialog.SetDeviceInfo(L"VRK 128", L"1.0.6");
    ASSERT_NE(dialog.Create(owner.Get(), L"SettingDlg", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                            CRect(0, 0, 800, 700)),
              nullptr);
    bool closedByHand = false;
    ULONGLONG pressedAt = 0;
    UiScript run({[&] {
                      HWND window = dialog.GetSafeHwnd();
                      if (!::IsWindowVisible(window)) return false;
                      ::SetForegroundWindow(window);
                      return ::GetForegroundWindow() == window && ::GetFocus() == window;
                  },
                  [&] {
                      ProgramLoopScript::SendKey(VK_MENU, true, false);
                      ProgramLoopScript::SendKey(VK_F4);
                      ProgramLoopScript::SendKey(VK_MENU, false, true);
                      pressedAt = ::GetTickCount64();
                      return true;
                  },
                  [&] {
                      if (::GetTickCount64() - pressedAt < 1500) return false;
                      closedByHand = true;
                      ClickControl(&dialog, dialog.FindControl(SettingDlg::kCloseButton));
                      return true;
                  }});
    dialog.Open();
    EXPECT_FALSE(closedByHand) << "Alt+F4 left the dialog open";
    EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowEnabled(owner.Get()));
    dialog.DestroyWindow();
}

// The dialog built hidden ahead of its first open, while the owner's edit has the
// keyboard, leaves the keyboard there: keys typed afterwards reach the edit.
TEST_F(SettingDlgTest, BuildingTheDialogHiddenLeavesTheKeysWithTheOwnersEdit) {
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 200, 24, owner.Get(),
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    ::SetForegroundWindow(owner.Get());
    ::SetFocus(edit);
    ASSERT_EQ(::GetFocus(), edit);

    SettingDlg dialog;
    dialog.SetDeviceInfo(L"VRK 128", L"1.0.6");
    ASSERT_NE(dialog.Create(owner.Get(), L"SettingDlg", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                            CRect(0, 0, 800, 700)),
              nullptr);
    PumpUntil([] { return false; }, 100);   // what the building posted is handled
    EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
    EXPECT_EQ(::GetActiveWindow(), owner.Get());
    EXPECT_EQ(::GetFocus(), edit);

    ProgramLoopScript::TypeKeys(L"42");
    const auto editText = [edit] {
        wchar_t text[16] = {};
        ::GetWindowTextW(edit, text, 16);
        return std::wstring(text);
    };
    PumpUntil([&] { return editText() == L"42"; }, 5000);
    EXPECT_EQ(editText(), L"42");
}

namespace {
// The width of a text control's title in its own font.
int TitleWidth(MControl* control) {
    auto* text = dynamic_cast<MControlFont*>(control);
    if (!text) return 0;
    Gdiplus::FontFamily* family = text->GetFontFamily(text->GetTextFont());
    if (!family) return 0;
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(text->GetFontWidth()), text->GetFontStyle(), Gdiplus::UnitPixel);
    return MRender::GetTextBounds(font, text->GetTitle()).Width;
}

// Whether the columns just left of x hold no light ink (the dialog's texts are light on
// its dark fill) in the rows of the band: a caption drawn there would touch the value.
bool ClearBefore(const WindowPicture& shot, const CRect& band, int x) {
    for (int y = band.top; y < band.bottom; ++y) {
        for (int column = x - 6; column < x; ++column) {
            const DWORD rgb = shot.Rgb(column, y);
            if (((rgb >> 16) & 0xFF) >= 0x90 || ((rgb >> 8) & 0xFF) >= 0x90 || (rgb & 0xFF) >= 0x90) return false;
        }
    }
    return true;
}
}  // namespace

// Every caption of the about tab stands clear of the value beside it, the web address
// shows whole, and the report-rate and debounce lists have captions of their own.
TEST_F(SettingDlgTest, EachRowHasTheLookOfItsKind) {
    // The kinds the settings page shares, and what the dialog keeps of its own: the
    // heading and the unplaced icon buttons in the library's colour, the placed reset
    // button in the normal one, the profile list without a colour.
    using setting_row_looks::Colour;
    constexpr auto kRegular = Gdiplus::FontStyleRegular;
    const setting_row_looks::Look looks[] = {
        {13, 18, Gdiplus::FontStyleBold, Colour::kNormal, -1, nullptr},
        {31, 18, Gdiplus::FontStyleBold, Colour::kNormal, -1, nullptr},
        {6, 18, kRegular, Colour::kNormal, -1, nullptr},
        {9, 0, kRegular, Colour::kNote, -1, nullptr},
        {47, 0, kRegular, Colour::kNormal, -1, nullptr},
        {64, 20, kRegular, Colour::kNotNormal, -1, nullptr},
        {SettingDlg::kSoftwareVersion, 0, kRegular, Colour::kNormal, DT_LEFT, nullptr},
        {SettingDlg::kWebsiteLink, 0, Gdiplus::FontStyleUnderline, Colour::kNormal, DT_LEFT, nullptr},
        {SettingDlg::kProfileList, 14, kRegular, Colour::kNotNormal, -1, L"img_combobox.png"},
        {15, 0, kRegular, Colour::kAny, -1, L"icon_btn_moreprofile.png", 38},
        {SettingDlg::kImportButton, 0, kRegular, Colour::kAny, -1, L"icon_btn_import.png", 107},
        {27, 16, kRegular, Colour::kNotNormal, -1, nullptr},
        {SettingDlg::kResetButton, 16, kRegular, Colour::kNormal, -1, nullptr},
        {30, 16, kRegular, Colour::kNotNormal, -1, L"btn_apply.png"},
        {SettingDlg::kLanguageList, 0, kRegular, Colour::kNormal, -1, L"img_combobox.png"},
        {SettingDlg::kThemeList, 0, kRegular, Colour::kNormal, -1, L"img_combobox.png"},
        {SettingDlg::kTickRateList, 12, kRegular, Colour::kNormal, DT_LEFT, L"img_combobox.png"},
        {SettingDlg::kDebounceList, 12, kRegular, Colour::kNormal, DT_LEFT, L"img_combobox.png"},
        {SettingDlg::kAutorunCheck, 16, kRegular, Colour::kNormal, -1, L"btn_checkbox.png"},
        {SettingDlg::kExitProgramRadio, 16, kRegular, Colour::kNormal, -1, L"btn_radiobox.png"},
    };
    RunDialog({[&](SettingDlg& d) {
        setting_row_looks::ExpectLooks([&d](UINT id) { return d.FindControl(id); }, looks);
        EXPECT_EQ(dynamic_cast<MControlFont*>(d.FindControl(SettingDlg::kReportRateList))->GetTextFont(),
                  L"AlibabaPuHuiTi-ExtraBold");
        EXPECT_TRUE(dynamic_cast<MComboBox*>(d.FindControl(SettingDlg::kProfileList))->IsEditAllowed());
        EXPECT_FALSE(d.FindControl(SettingDlg::kProfileList)->IsVisible());
        // The debounce list top to bottom, as the dialog offers it.
        auto* debounce = dynamic_cast<MComboBox2*>(d.FindControl(SettingDlg::kDebounceList));
        EXPECT_TRUE(debounce && debounce->GetItemCount() == 3);
        for (int i = 0; debounce && i < debounce->GetItemCount(); ++i) {
            EXPECT_EQ(debounce->GetItemText(i), GetLanguageText(L"KB.DIALOG", 77 - i));
            EXPECT_EQ(debounce->GetItemData(i), 2 - i);
        }
        return true;
    }});
}

// The report-rate and debounce boxes are framed as the language and theme boxes are:
// the same frame colour on their edges and the same fill inside.
TEST_F(SettingDlgTest, TheDeviceBoxesAreFramedAsTheOtherBoxes) {
    g_nLanguageId = 1033;
    RunDialog({[&](SettingDlg& d) {
        const WindowPicture shot = SaveWindowPicture(d.GetSafeHwnd(), L"settings_dialog_framed_boxes.png");
        EXPECT_FALSE(shot.pixels.empty());
        if (shot.pixels.empty()) return true;
        // Points of a box's frame and fill, away from its text and arrow: the middle of
        // each edge, and the fill inside the top left corner and under the top edge.
        const auto skin = [&shot](const CRect& box) {
            const int midY = box.top + box.Height() / 2;
            return std::vector<DWORD>{shot.Rgb(box.left, midY),         shot.Rgb(box.left + 10, box.top),
                                      shot.Rgb(box.right - 1, midY),    shot.Rgb(box.left + 10, box.bottom - 1),
                                      shot.Rgb(box.left + 4, box.top + 4), shot.Rgb(box.left + 10, box.top + 3)};
        };
        const std::vector<DWORD> language = skin(d.FindControl(SettingDlg::kLanguageList)->GetRect());
        for (UINT id : {SettingDlg::kReportRateList, SettingDlg::kDebounceList}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(skin(d.FindControl(id)->GetRect()), language);
        }
        return true;
    }});
}

TEST_F(SettingDlgTest, CaptionsStandClearOfTheirValuesAndTheListsHaveCaptions) {
    g_nLanguageId = 1033;
    RunDialog({[&](SettingDlg& d) {
        // The address config.xml gives (the dialog shows its owner's).
        dynamic_cast<MControlFont*>(d.FindControl(SettingDlg::kWebsiteLink))->SetTitle(L"https://www.example.com/tavrel/");
        auto* tabs = dynamic_cast<MTabCtrl*>(d.FindControl(SettingDlg::kTabStrip));
        tabs->SetSelectItem(1);
        const WindowPicture about = SaveWindowPicture(d.GetSafeHwnd(), L"settings_dialog_about_tab.png");
        EXPECT_FALSE(about.pixels.empty());
        if (about.pixels.empty()) return true;
        for (auto [caption, value] : {std::pair{5u, 6u}, {7u, 8u}, {10u, 11u}, {44u, 45u}, {54u, 55u}}) {
            const CRect left = d.FindControl(caption)->GetRect();
            const CRect right = d.FindControl(value)->GetRect();
            EXPECT_TRUE(ClearBefore(about, left, right.left)) << caption;
            EXPECT_LE(TitleWidth(d.FindControl(value)), right.Width()) << value;
        }
        tabs->SetSelectItem(0);
        SaveWindowPicture(d.GetSafeHwnd(), L"settings_dialog_settings_tab.png");
        for (auto [caption, list, text] : {std::tuple{69u, SettingDlg::kReportRateList, L"Report rate"},
                                           std::tuple{70u, SettingDlg::kDebounceList, L"Debounce"}}) {
            MControl* label = d.FindControl(caption);
            if (!label) {
                ADD_FAILURE() << caption;
                continue;
            }
            EXPECT_EQ(TitleOf(label), text);
            const CRect place = label->GetRect();
            const CRect box = d.FindControl(list)->GetRect();
            EXPECT_LE(place.left + TitleWidth(label) + 8, box.left) << caption;
            EXPECT_LT(place.top, box.bottom);
            EXPECT_GT(place.bottom, box.top);
        }
        return true;
    }});
}

namespace {

// The main window against the simulated keyboard.
class SettingsWindowTest : public ProgramWindowFixture<TestKeyboardDlg> {
protected:
    CString ConfigValue(const wchar_t* key) {
        CString value = L"<missing>";
        SettingsDatabase::GetInstance().Profiles().GetConfigValue(0, key, value);
        return value;
    }
};

// The main window with the keyboard's pauses cut short, so that a factory reset takes
// no seconds.
class RestoreRaceTest : public ProgramWindowFixture<TestKeyboardDlg> {
protected:
    struct QuickLink : WindowDeviceLink {
        using WindowDeviceLink::WindowDeviceLink;
        void DevicePause(DWORD) override {}
    };
    KeyboardDlg::PartMakers WindowParts() override {
        return {.device = [](const WindowDeviceLink::Parts& w) { return std::make_unique<QuickLink>(w); }};
    }
    static constexpr uint8_t kWriteMap = 0x09;
    static constexpr uint8_t kFactoryReset = 0xEE;
    static constexpr int kLastMapPieceAddress = 512 + 9 * 56;   // layer 1, piece 10
    // The two layers' key map as it was written to the keyboard before its factory reset.
    std::vector<uint8_t> MapWrittenBeforeTheReset() const {
        std::vector<uint8_t> map(1024, 0);
        for (const simkbd::ReceivedReport& report : keyboard.Received()) {
            const auto& r = report.bytes;
            if (r[2] == kFactoryReset) break;
            if (r[2] != kWriteMap) continue;
            const int address = r[6] | (r[7] << 8);
            for (int i = 0; i < std::min<int>(r[5], 56) && address + i < 1024; ++i) map[address + i] = r[9 + i];
        }
        return map;
    }
    bool MapWriteEnded() const {
        for (const simkbd::ReceivedReport& report : keyboard.Received()) {
            if (report.bytes[2] == kWriteMap && (report.bytes[6] | (report.bytes[7] << 8)) == kLastMapPieceAddress) return true;
        }
        return false;
    }
    // Key A of the active profile's function layer becomes Shift+B.
    void AssignOnTheFunctionLayer() {
        KeyMacroRecord row;
        row.profile = SettingsDatabase::GetInstance().Profiles().GetActiveProfile();
        row.fn_layer = 1;
        row.key_code = 0x04;
        row.macro_type = 2;
        row.macro_value = 0x05;
        row.macro_value2 = 0xE1;
        ASSERT_TRUE(SettingsDatabase::GetInstance().KeyAssignments().InsertKeyMacros({row}));
    }
};

}  // namespace

TEST_F(SettingsWindowTest, SettingMessagesStoreTheValueAndQueueOneSend) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    dlg->Worker().Stop();   // the queue stays as the messages leave it
    struct Case {
        UINT msg;
        const wchar_t* key;
        int place;
        WPARAM value;
    } cases[] = {
        {WM_SETTING_TICKRATE, L"tick_rate", 0, 2},
        {WM_SETTING_DEBOUNCE, L"debounce_level", 1, 0},
        {WM_SETTING_REPORTRATE, L"reporte_rate", 2, 3},
        {WM_SETTING_TACHYON, L"perf_tachyon_mode", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        const size_t queued = dlg->Worker().Tasks().Count();
        EXPECT_EQ(::SendMessageW(window, c.msg, c.value, 0), 1);
        EXPECT_EQ(ConfigValue(c.key), CString(std::to_wstring(c.value).c_str()));
        EXPECT_EQ(dlg->Settings().DeviceSettings()[c.place], static_cast<int>(c.value));
        EXPECT_EQ(dlg->Worker().Tasks().Count(), queued + 1);
    }
    // Messages of the range that nothing sends change nothing.
    const size_t queued = dlg->Worker().Tasks().Count();
    for (UINT msg : {1926u, 1930u, 1935u}) {
        EXPECT_EQ(::SendMessageW(window, msg, 5, 0), 1);
    }
    EXPECT_EQ(dlg->Worker().Tasks().Count(), queued);
    // The language: current at once and kept in the registry.
    EXPECT_EQ(::SendMessageW(window, WM_SETTING_LANGUAGE, 2052, 0), 1);
    EXPECT_EQ(g_nLanguageId, 2052);
    EXPECT_EQ(ReadRegistryLcid(), 2052);
}

TEST_F(SettingsWindowTest, LoadingTheDeviceSettingsReadsNumbersAndTheFirmwareVersion) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    dlg->Worker().Stop();
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    EXPECT_TRUE(database.Profiles().SetConfigValue(0, L"tick_rate", L"fast"));
    EXPECT_TRUE(database.Profiles().SetConfigValue(0, L"debounce_level", L"2"));
    EXPECT_TRUE(database.Profiles().SetConfigValue(0, L"reporte_rate", L"4"));
    EXPECT_TRUE(database.Profiles().SetConfigValue(0, L"perf_tachyon_mode", L"1x"));
    dlg->Settings().LoadDeviceSettings();
    EXPECT_EQ(std::vector<int>(dlg->Settings().DeviceSettings().begin(), dlg->Settings().DeviceSettings().end()), (std::vector<int>{0, 2, 4, 1}));
    EXPECT_FALSE(dlg->Settings().FirmwareVersion().IsEmpty());
}

TEST_F(SettingsWindowTest, RestoreFromTheDialogRecreatesTheDatabaseBehindAWaitDialog) {
    g_nLanguageId = 1033;
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    WriteRegistryString(L"exit_mode", L"1");
    // A stored change the restore must undo (the default is "0").
    EXPECT_TRUE(SettingsDatabase::GetInstance().Profiles().SetConfigValue(0, L"disable_win", L"2"));
    bool waitSeen = false;
    bool settingsClosed = false;
    UiScript script({[&] {
                         auto* settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
                         if (!settings) return false;
                         ClickControl(settings, settings->FindControl(SettingDlg::kResetButton));
                         return true;
                     },
                     [&] {
                         MDialog* box = DialogOf(FindDialogWindow(L"MessageBox"));
                         if (!box) return false;
                         ClickControl(box, CUIMessageBox::kOkButton);
                         return true;
                     },
                     [&] {
                         if (FindDialogWindow(L"WaitDlg")) waitSeen = true;
                         return waitSeen;
                     },
                     [&] { return FindDialogWindow(L"WaitDlg") == nullptr; },
                     [&] {
                         auto* settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
                         if (!settings) return false;
                         ClickControl(settings, settings->FindControl(SettingDlg::kCloseButton));
                         settingsClosed = true;
                         return true;
                     }});
    EXPECT_EQ(dlg->OnMessage(kIdSettingsButton, 2, 0, 0), 1);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(waitSeen);
    EXPECT_TRUE(settingsClosed);
    EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
    EXPECT_TRUE(SettingsDatabase::GetInstance().IsOpened());
    CString marker = L"<missing>";
    SettingsDatabase::GetInstance().Profiles().GetConfigValue(0, L"disable_win", marker);
    EXPECT_EQ(marker, L"0");   // a new database with its default rows only
    EXPECT_FALSE(keyboard.Received().empty());
    // The lighting page after the restore: its colour edits read red.
    dlg->Frame().Controls().pageTabs->SetSelectItem(kLightingTab);
    PumpUntil([] { return false; }, 200);
    SaveWindowPicture(window, L"lighting_page_after_restore.png");
    EXPECT_EQ(TitleOf(dlg.get(), 175), L"255");
    EXPECT_EQ(TitleOf(dlg.get(), 176), L"0");
    EXPECT_EQ(TitleOf(dlg.get(), 177), L"0");
}

// A click on a version line of the about tab says at once that it checks for updates; a
// check no server answers then says so (the address here refuses at once), in the
// interface's language.
TEST_F(SettingsWindowTest, VersionLinesSayTheyCheckThenThatNoServerWasReached) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    dlg->Session().Software().upgradeUrl = L"http://127.0.0.1:1/";
    dlg->Session().Software().firmwareUrl = L"http://127.0.0.1:1/";
    const struct {
        int language;
        const wchar_t *checking, *unreached;
        const wchar_t* picture;
    } languages[] = {
        {1033, L"Checking for updates...", L"No update server could be reached.", L"settings_dialog_update_check_1033.png"},
        {2052, L"\u6B63\u5728\u68C0\u67E5\u66F4\u65B0\u2026", L"\u65E0\u6CD5\u8FDE\u63A5\u5230\u66F4\u65B0\u670D\u52A1\u5668\u3002",
         L"settings_dialog_update_check_2052.png"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        g_nLanguageId = l.language;
        CString checking[2], outcome[2];
        SettingDlg* settings = nullptr;
        UiScript script({[&] {
                             settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
                             if (!settings) return false;
                             dynamic_cast<MTabCtrl*>(settings->FindControl(SettingDlg::kTabStrip))->SetSelectItem(1);
                             ClickControl(settings, settings->FindControl(SettingDlg::kSoftwareVersion));
                             checking[0] = TitleOf(settings->FindControl(SettingDlg::kSoftwareNote));
                             ClickControl(settings, settings->FindControl(SettingDlg::kFirmwareVersion));
                             checking[1] = TitleOf(settings->FindControl(SettingDlg::kFirmwareNote));
                             return true;
                         },
                         [&] {
                             outcome[0] = TitleOf(settings->FindControl(SettingDlg::kSoftwareNote));
                             outcome[1] = TitleOf(settings->FindControl(SettingDlg::kFirmwareNote));
                             return outcome[0] == l.unreached && outcome[1] == l.unreached;
                         },
                         [&] {
                             SaveWindowPicture(settings->GetSafeHwnd(), l.picture);
                             ClickControl(settings, settings->FindControl(SettingDlg::kCloseButton));
                             return true;
                         }});
        EXPECT_EQ(dlg->OnMessage(kIdSettingsButton, 2, 0, 0), 1);
        EXPECT_TRUE(script.Finished());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(checking[i], l.checking) << i;
            EXPECT_EQ(outcome[i], l.unreached) << i;
        }
    }
    g_nLanguageId = 1033;
}

// The settings dialog is built and drawn ahead of its first open, while the window is
// idle, and kept, hidden, for the next opens: every open shows the same window, looking
// as a dialog built anew does (the settings tab, the notes under the versions asking for
// a check, nothing hovered), with what was handed in or changed meanwhile (the firmware
// version, the close-button choice, a device setting, the language).
TEST_F(SettingsWindowTest, ALaterOpenShowsTheKeptDialogAsNewWithWhatChangedMeanwhile) {
    g_nLanguageId = 1033;
    ASSERT_NE(OpenConnected(), nullptr);
    // The first open shows the dialog the window's idle steps built and drew ahead.
    ASSERT_TRUE(PumpUntil([] { return ::FindWindowW(nullptr, L"SettingDlg") != nullptr; }));
    // The screen's pointer rests in a corner the dialog does not reach: one that rests over
    // a control of the dialog as it opens lights that control (a check box, in a crowded
    // run, lit in one open and not in the other). The case runs alone, so nothing moves it.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    WriteRegistryString(L"exit_mode", L"0");
    SetAutorun(false);
    const int reportRate = dlg->Settings().DeviceSettings()[2];
    const int otherRate = reportRate == 4 ? 1 : 4;
    struct Seen {
        HWND window = nullptr;
        WindowPicture picture;
        int tab = -1;
        CString tabText, caption, note, firmware;
        bool toTray = false, autorun = false, minimizeEnabled = false, minimizeTicked = false;
        LONG rate = -1;
    };
    // Opens the dialog, notes what it shows, lets `use` act on it and leaves it through
    // its close button, as a user does.
    const auto open = [&](const wchar_t* picture, const std::function<void(SettingDlg&)>& use) {
        Seen seen;
        UiScript script({[&] {
            auto* settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
            if (!settings) return false;
            seen.window = settings->GetSafeHwnd();
            seen.picture = SaveWindowPicture(seen.window, picture);
            auto* tabs = dynamic_cast<MTabCtrl*>(settings->FindControl(SettingDlg::kTabStrip));
            seen.tab = tabs ? tabs->GetSelectItem() : -1;
            seen.tabText = tabs && tabs->GetItemInfo(0) ? tabs->GetItemInfo(0)->strText : CString();
            seen.caption = TitleOf(settings->FindControl(31));
            seen.note = TitleOf(settings->FindControl(SettingDlg::kSoftwareNote));
            seen.firmware = TitleOf(settings->FindControl(SettingDlg::kFirmwareVersion));
            auto* tray = dynamic_cast<CCheckButton*>(settings->FindControl(SettingDlg::kExitToTrayRadio));
            seen.toTray = tray && tray->GetCheck();
            auto* run = dynamic_cast<CCheckButton*>(settings->FindControl(SettingDlg::kAutorunCheck));
            auto* minimize = dynamic_cast<CCheckButton*>(settings->FindControl(SettingDlg::kAutorunMinimizeCheck));
            seen.autorun = run && run->GetCheck();
            seen.minimizeEnabled = minimize && minimize->IsEnabled();
            seen.minimizeTicked = minimize && minimize->GetCheck();
            auto* rates = dynamic_cast<MComboBox2*>(settings->FindControl(SettingDlg::kReportRateList));
            seen.rate = rates && rates->GetCurSel() >= 0 ? rates->GetCurData() : -1;
            use(*settings);
            ClickControl(settings, settings->FindControl(SettingDlg::kCloseButton));
            return true;
        }});
        EXPECT_EQ(dlg->OnMessage(kIdSettingsButton, 2, 0, 0), 1);
        EXPECT_TRUE(script.Finished());
        EXPECT_FALSE(FindDialogWindow(L"SettingDlg"));
        return seen;
    };
    const CString noServer = L"No update server could be reached.";
    const Seen first = open(L"settings_dialog_first_open.png", [&](SettingDlg& settings) {
        dynamic_cast<MTabCtrl*>(settings.FindControl(SettingDlg::kTabStrip))->SetSelectItem(1);
        settings.ShowUpdateCheck(SettingDlg::kSoftwareVersion, noServer);
    });
    ASSERT_FALSE(first.picture.Empty());
    EXPECT_FALSE(dlg->Settings().FirmwareVersion().IsEmpty());
    EXPECT_EQ(first.firmware, dlg->Settings().FirmwareVersion());   // handed in after the window was made
    EXPECT_EQ(first.rate, reportRate);
    EXPECT_FALSE(first.toTray);
    EXPECT_FALSE(first.autorun || first.minimizeEnabled || first.minimizeTicked);

    WriteRegistryString(L"exit_mode", L"1");
    SetAutorun(true);
    WriteRegistryString(L"autorun_minimize", L"1");
    dlg->Settings().SetReportRate(otherRate);
    const Seen changed = open(L"settings_dialog_changed_meanwhile.png", [](SettingDlg&) {});
    EXPECT_EQ(changed.window, first.window);   // the kept window, not a new one
    EXPECT_EQ(changed.tab, 0);
    EXPECT_EQ(changed.note, first.note);
    EXPECT_NE(changed.note, noServer);
    EXPECT_TRUE(changed.toTray);
    EXPECT_TRUE(changed.autorun && changed.minimizeEnabled && changed.minimizeTicked);
    EXPECT_EQ(changed.rate, otherRate);

    WriteRegistryString(L"exit_mode", L"0");
    SetAutorun(false);   // also clears "autorun_minimize"
    dlg->Settings().SetReportRate(reportRate);
    const Seen again = open(L"settings_dialog_later_open.png", [](SettingDlg&) {});
    EXPECT_EQ(again.window, first.window);
    ASSERT_EQ(again.picture.cx, first.picture.cx);
    ASSERT_EQ(again.picture.cy, first.picture.cy);
    size_t different = 0;
    CRect where(first.picture.cx, first.picture.cy, 0, 0);
    for (int y = 0; y < first.picture.cy; ++y) {
        for (int x = 0; x < first.picture.cx; ++x) {
            if (first.picture.Rgb(x, y) == again.picture.Rgb(x, y)) continue;
            ++different;
            where = CRect(std::min<int>(where.left, x), std::min<int>(where.top, y), std::max<int>(where.right, x + 1),
                          std::max<int>(where.bottom, y + 1));
        }
    }
    EXPECT_EQ(different, 0u) << "the later open does not look as the first, within (" << where.left << "," << where.top
                             << ")-(" << where.right << "," << where.bottom << ")";

    g_nLanguageId = 2052;
    const CString chineseTab = GetLanguageText(L"KB.DIALOG", 1300), chineseCaption = GetLanguageText(L"KB.DIALOG", 562);
    const Seen chinese = open(L"settings_dialog_later_open_2052.png", [](SettingDlg&) {});
    g_nLanguageId = 1033;
    EXPECT_EQ(chinese.tabText, chineseTab);
    EXPECT_EQ(chinese.caption, chineseCaption);
    EXPECT_NE(chinese.caption, first.caption);
}

// The user confirms a second restore while the first one's wait dialog runs: one factory
// reset reaches the keyboard, and the main window stays disabled under the settings
// dialog after the wait dialog has gone.
TEST_F(SettingsWindowTest, OneRestoreAtATimeAndTheMainWindowStaysDisabledUnderTheSettings) {
    g_nLanguageId = 1033;
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    keyboard.ClearReceived();
    SettingDlg* settings = nullptr;
    auto clickReset = [&] {
        settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
        if (!settings) return false;
        ClickControl(settings, settings->FindControl(SettingDlg::kResetButton));   // returns when answered
        return true;
    };
    auto confirm = [&] {
        MDialog* box = DialogOf(FindDialogWindow(L"MessageBox"));
        if (!box) return false;
        ClickControl(box, CUIMessageBox::kOkButton);
        return true;
    };
    int waitDialogsSeen = 0;
    BOOL mainEnabledDuringWait = TRUE, mainEnabledAfterWait = TRUE;
    UiScript script({clickReset, confirm,
                     [&] {
                         if (!FindDialogWindow(L"WaitDlg")) return false;
                         ++waitDialogsSeen;
                         mainEnabledDuringWait = ::IsWindowEnabled(window);
                         return true;
                     },
                     clickReset, confirm,
                     [&] {
                         // The second request has been handled: no other wait dialog came.
                         PumpUntil([] { return false; }, 300);
                         return true;
                     },
                     [&] { return FindDialogWindow(L"WaitDlg") == nullptr; },
                     [&] {
                         mainEnabledAfterWait = ::IsWindowEnabled(window);
                         ClickControl(settings, settings->FindControl(SettingDlg::kCloseButton));
                         return true;
                     }});
    ClickControl(dlg.get(), kIdSettingsButton);   // returns when the settings dialog has closed
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(waitDialogsSeen, 1);
    EXPECT_FALSE(mainEnabledDuringWait);
    EXPECT_FALSE(mainEnabledAfterWait);
    EXPECT_TRUE(::IsWindowEnabled(window));
    EXPECT_EQ(keyboard.ReceivedCommands(0xEE).size(), 1u);
    EXPECT_TRUE(SettingsDatabase::GetInstance().IsOpened());
}

// The pages' key-map write is running when the user confirms a restore, round after
// round: the write ends with the rows it started from, and only then is the database
// made anew and the layout loaded again, so the keyboard never gets a map read from a
// closed or half-made database or placed by emptied key positions.
TEST_F(RestoreRaceTest, ARestoreWaitsForTheRunningKeyMapWrite) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    keyboard.SetAnswerLatency(3);   // a write long enough to restore in the middle of
    AssignOnTheFunctionLayer();
    keyboard.ClearReceived();
    dlg->QueueTask(kTaskSendKeyMaps);
    ASSERT_TRUE(PumpUntil([&] { return MapWriteEnded(); }));
    const std::vector<uint8_t> expected = MapWrittenBeforeTheReset();

    int torn = 0;
    for (int round = 0; round < 4; ++round) {
        AssignOnTheFunctionLayer();   // each restore leaves only the defaults
        keyboard.ClearReceived();
        dlg->QueueTask(kTaskSendKeyMaps);
        ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(kWriteMap).empty(); }));
        EXPECT_EQ(dlg->Settings().RestoreDefaults(), 1);   // returns when the worker has ended the reset
        EXPECT_EQ(keyboard.ReceivedCommands(kFactoryReset).size(), 1u);
        if (MapWrittenBeforeTheReset() != expected) ++torn;
    }
    EXPECT_EQ(torn, 0) << "of 4 rounds";
    // The last restore's database holds the defaults only.
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    ASSERT_TRUE(database.IsOpened());
    KeyMacroRecord row;
    EXPECT_FALSE(database.KeyAssignments().GetKeyMacro(database.Profiles().GetActiveProfile(), 1, 0x04, row) && row.macro_type == 2);
}

TEST_F(SettingsWindowTest, RestoreWithoutAKeyboardResetsOnlyTheProgramPart) {
    HWND window = dlg->CreateMainWindow();
    ASSERT_NE(window, nullptr);
    dlg->Worker().Stop();
    dlg->Shared().Connected() = 0;
    WriteRegistryString(L"exit_mode", L"1");
    // The lighting page's colour edits go back to red.
    const UINT colourEdits[] = {175, 176, 177};
    const wchar_t* typed[] = {L"12", L"34", L"56"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = dynamic_cast<MControlFont*>(dlg->GetControl(colourEdits[i]));
        ASSERT_NE(edit, nullptr);
        edit->SetTitle(typed[i]);
    }
    EXPECT_EQ(::SendMessageW(window, WM_SETTING_RESTORE, 0, 0), 1);
    EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
    EXPECT_EQ(FindDialogWindow(L"WaitDlg"), nullptr);
    EXPECT_EQ(TitleOf(dlg.get(), 175), L"255");
    EXPECT_EQ(TitleOf(dlg.get(), 176), L"0");
    EXPECT_EQ(TitleOf(dlg.get(), 177), L"0");
    EXPECT_EQ(dlg->Settings().RestoreDefaults(), 0);
}
