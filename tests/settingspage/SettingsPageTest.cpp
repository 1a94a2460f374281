// The main window's settings page and its language change, on the real window against the
// simulated keyboard: the hidden page with its controls and first states, what its
// controls' notifications do, the lists the worker's load fills, and every text of the
// window again in the other language with the default profile and macro names renamed.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "AdvancedKeyPage.h"
#include "AppMessage.h"
#include "CArea.h"
#include "CColorButton.h"
#include "MButton.h"
#include "MPicture.h"
#include "MText.h"
#include "CCheckButton.h"
#include "DialogTestSupport.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "KeyPageControls.h"
#include "LanguageText.h"
#include "LightingControls.h"
#include "MacroPageControls.h"
#include "LightRecord.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MListBox.h"
#include "MListBoxEx.h"
#include "MPanel.h"
#include "MTabCtrl.h"
#include "PerformancePage.h"
#include "ProfileRecord.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "SettingDlg.h"
#include "SettingsPage.h"
#include "SettingRowLooks.h"
#include "PageAccess.h"

using namespace dialog_test;
using namespace settings_page;

namespace {

// The second argument of every direct OnMessage call below, for boxes, lists, buttons and links
// alike. Where a list is meant, the third argument carries the data of the chosen entry, such as
// 2052 for the language list.
constexpr UINT kClick = 2;
// Windows starts the values of this key when the user logs on. The tests touch only the value
// named deviceName below it: RunValue reads it and the first-states test deletes it before each
// case.
const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The main window with the web pages it opens noted instead of opened, and the lighting
// profile the test names.
class SettingsPageTest : public ProgramWindowFixture<TestKeyboardDlg> {
protected:
    using Base = ProgramWindowFixture<TestKeyboardDlg>;
    // Filled by the opener that SetUp installs, in the order the addresses are asked for. The
    // links test compares the whole vector, so the order counts as well as the addresses.
    std::vector<CString> opened;
    // Stays 0 until a test stores the id of a profile it has inserted. The lighting host keeps a
    // reference to this member, so a later assignment takes effect without building the window
    // again.
    int lightProfile = 0;

    // The lighting page's profile is the one the test names.
    struct NamedProfileHost : WindowLightingHost {
        // The profile is bound by reference, not copied, so the int passed in has to outlive the
        // host. Here it is the fixture's own member.
        NamedProfileHost(const WindowLightingHost::Parts& parts, const int& profile) : WindowLightingHost(parts), m_profile(profile) {}
        int SelectedLightProfile() const override { return m_profile; }
        const int& m_profile;
    };
    // Names the lighting maker alone; the other makers keep their defaults. The lambda captures
    // the fixture, so the parts must not be used after it is gone. The first-states test passes
    // the same parts to the windows it makes itself.
    KeyboardDlg::PartMakers WindowParts() override {
        return {.lighting = [this](const WindowLightingHost::Parts& w) { return std::make_unique<NamedProfileHost>(w, lightProfile); }};
    }
    // The base goes first because the next line already uses dlg. The opener is replaced before a
    // test body runs, so a link clicked by a test ends up in the vector and starts no browser.
    void SetUp() override {
        Base::SetUp();
        dlg->Settings().SetWebAddressOpener([this](const CString& url) { opened.push_back(url); });
    }

    // Searches from the settings page's own panel and gives null both when the page has not been
    // built and when it has no such control. Callers therefore assert the pointer, or the cast
    // made from it, before they depend on it.
    MControl* PageControl(UINT id) { return dlg->Frame().Controls().settingsPage ? dlg->Frame().Controls().settingsPage->GetControl(id) : nullptr; }
    CString Title(UINT id) { return TitleOf(dlg->GetControl(id)); }
    CString RunValue() {
        wchar_t data[1024] = {};
        DWORD size = sizeof(data);
        // The size goes in as bytes and not as characters, 2048 for this buffer. A value that is
        // missing, is not a string or does not fit gives the marker text, which keeps "no value"
        // apart from a value that is empty.
        if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, deviceName, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
            return L"<none>";
        }
        return data;
    }
    // The text comes in the language that is current at the moment of the call. After a language
    // change the same id gives the new text, so a test that needs the old one has to keep a copy
    // from before.
    static CString Dialog(int id) { return GetLanguageText(L"KB.DIALOG", id); }
    // Shows the page of layout `shown` alone (the window itself never shows the settings
    // page) and saves the window.
    WindowPicture ShowPage(MControl* shown, const wchar_t* file) {
        // Visibility is decided by comparing pointers, so showing one page hides the other five in
        // the same pass. Pages that were not built are null and are skipped. The window stays in
        // this state after the call, which is why a test that wants the first view back has to
        // show the key page again.
        const FrameControls& frame = dlg->Frame().Controls();
        for (MControl* page : {frame.keyPage, frame.advancedKeyPage, frame.lightingPage, frame.macroPage, frame.performancePage,
                               frame.settingsPage}) {
            if (page) page->SetVisible(page == shown);
        }
        return SaveWindowPicture(dlg->GetSafeHwnd(), file);
    }
};

}  // namespace

// Looks at the page in three passes: the class of each control, then the fonts, entries and sizes,
// then the pixels. For the pixels the window is saved hidden, shown and hidden again, and the
// areas of the controls gathered in the first pass are compared.
TEST_F(SettingsPageTest, PageIsBuiltInsideTheHiddenLayoutAndNothingOfItIsDrawn) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    // With the worker stopped, its tasks cannot change controls between the pictures that are
    // compared pixel by pixel further down.
    dlg->Worker().Stop();
    ASSERT_NE(dlg->Frame().Controls().settingsPage, nullptr);
    EXPECT_FALSE(dlg->Frame().Controls().settingsPage->IsVisible());
    // Every control of the page, with the class it is made of.
    const struct {
        const char* className;
        // A plain function pointer is enough, as the lambdas capture nothing. dynamic_cast accepts
        // derived classes too, so the CCheckButton row has to rule out CRadioButton itself;
        // without that a radio button in its place would pass.
        bool (*ofClass)(MControl*);
        std::vector<UINT> ids;
    } classes[] = {
        {"CRoundArea", [](MControl* c) { return dynamic_cast<CRoundArea*>(c) != nullptr; }, {324, 359, 360}},
        {"MText", [](MControl* c) { return dynamic_cast<MText*>(c) != nullptr; },
         {325, 326, 327, 329, 330, 332, 334, 339, 341, 342, 344, 345, 347, 352, 354, 356, 361, 365, 367, 368, 369, 370,
          371, 373, 375, 377, 379, 381, 385}},
        {"CTextButton", [](MControl* c) { return dynamic_cast<CTextButton*>(c) != nullptr; },
         {328, 331, 366, 372, 374, 376, 378, 380, 382}},
        {"MPicture", [](MControl* c) { return dynamic_cast<MPicture*>(c) != nullptr; }, {333, 364}},
        {"MComboBox", [](MControl* c) { return dynamic_cast<MComboBox*>(c) != nullptr; }, {335, 353, 355}},
        {"MImageButton", [](MControl* c) { return dynamic_cast<MImageButton*>(c) != nullptr; }, {336, 337, 338}},
        {"CSwitchButton", [](MControl* c) { return dynamic_cast<CSwitchButton*>(c) != nullptr; }, {340, 343, 346}},
        {"CIconButton", [](MControl* c) { return dynamic_cast<CIconButton*>(c) != nullptr; }, {348, 349, 350, 351}},
        {"MComboBox2", [](MControl* c) { return dynamic_cast<MComboBox2*>(c) != nullptr; }, {53, 54, 55, 56}},
        {"CCheckButton", [](MControl* c) { return dynamic_cast<CCheckButton*>(c) && !dynamic_cast<CRadioButton*>(c); }, {357, 358}},
        {"CRadioButton", [](MControl* c) { return dynamic_cast<CRadioButton*>(c) != nullptr; }, {362, 363}},
    };
    // Gathered while the classes are checked and used again for the pixel comparison, so both run
    // over the same controls.
    std::vector<MControl*> controls;
    for (const auto& group : classes) {
        for (UINT id : group.ids) {
            SCOPED_TRACE(testing::Message() << id << " " << group.className);
            MControl* control = PageControl(id);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(group.ofClass(control));
            // Asked of the parent, since it is the page that is hidden and not its controls one by
            // one.
            EXPECT_FALSE(control->IsParentVisible());
            controls.push_back(control);
        }
    }
    // Each row's look: the kinds the settings dialog shares, and what the page adds (the
    // heading and every icon button in the normal colour).
    using setting_row_looks::Colour;
    constexpr auto kRegular = Gdiplus::FontStyleRegular;
    const setting_row_looks::Look looks[] = {
        {kDeviceCaption, 18, Gdiplus::FontStyleBold, Colour::kNormal, -1, nullptr},
        {kModelText, 18, kRegular, Colour::kNormal, -1, nullptr},
        {kSoftwareNote, 0, kRegular, Colour::kNote, -1, nullptr},
        {kProfileLabel, 0, kRegular, Colour::kNormal, -1, nullptr},
        {kHeading, 20, kRegular, Colour::kNormal, -1, nullptr},
        {kSoftwareVersion, 0, kRegular, Colour::kNormal, DT_LEFT, nullptr},
        {kWebsiteLink, 0, Gdiplus::FontStyleUnderline, Colour::kNormal, DT_LEFT, nullptr},
        {kProfileBox, 14, kRegular, Colour::kProfile, -1, L"img_combobox.png"},
        {kProfileMenuButton, 0, kRegular, Colour::kAny, -1, L"icon_btn_moreprofile.png", 38},
        {kExportButton, 0, kRegular, Colour::kAny, -1, L"icon_btn_export.png", 106},
        {kExportAllButton, 16, kRegular, Colour::kNormal, -1, nullptr},
        {kCopyDebugButton, 16, kRegular, Colour::kNormal, -1, L"btn_apply.png"},
        {kTickRateList, 12, kRegular, Colour::kNormal, DT_LEFT, L"img_combobox.png"},
        {kTachyonList, 12, kRegular, Colour::kNormal, DT_LEFT, L"img_combobox.png"},
        {kLanguageList, 0, kRegular, Colour::kNormal, -1, L"img_combobox.png"},
        {kThemeList, 0, kRegular, Colour::kNormal, -1, L"img_combobox.png"},
        {kAutorunCheck, 16, kRegular, Colour::kNormal, -1, L"btn_checkbox.png"},
        {kExitToTrayRadio, 16, kRegular, Colour::kNormal, -1, L"btn_radiobox.png"},
    };
    setting_row_looks::ExpectLooks([this](UINT id) { return PageControl(id); }, looks);
    EXPECT_EQ(dynamic_cast<MControlFont*>(PageControl(kDebounceList))->GetTextFont(), L"AlibabaPuHuiTi-ExtraBold");
    EXPECT_EQ(dynamic_cast<MControlFont*>(PageControl(kProfileBox))->GetTextFont(), L"AlibabaPuHuiTi-Regular");
    EXPECT_TRUE(dynamic_cast<MComboBox*>(PageControl(kProfileBox))->IsEditAllowed());
    EXPECT_EQ(dynamic_cast<CRadioButton*>(PageControl(kExitProgramRadio))->GetGroupName(), L"IDC_SET_STC_EXITMODE");
    // The device lists' entries.
    for (auto [id, texts, data] : {std::tuple{kTickRateList, std::vector{70, 71, 72}, std::vector{0, 1, 2}},
                                   std::tuple{kDebounceList, std::vector{75, 76, 77, 78}, std::vector{0, 1, 2, 3}},
                                   std::tuple{kReportRateList, std::vector{80, 81, 82, 83}, std::vector{1, 2, 3, 4}},
                                   std::tuple{kTachyonList, std::vector{85, 86}, std::vector{0, 1}}}) {
        SCOPED_TRACE(id);
        auto* list = dynamic_cast<MComboBox2*>(PageControl(id));
        ASSERT_NE(list, nullptr);
        // Asserted before the loop, because the loop runs to the list's own count and indexes the
        // two expected vectors with it. A list with an extra entry would otherwise read past their
        // end.
        ASSERT_EQ(list->GetItemCount(), static_cast<int>(texts.size()));
        for (int i = 0; i < list->GetItemCount(); ++i) {
            // Position, text and data run in step. Entry 0 of the report rate list shows text 80
            // and carries data 1, while the other three lists count their data from 0; taking the
            // position for the data would be one off there.
            EXPECT_EQ(list->GetItemText(i), Dialog(texts[i]));
            EXPECT_EQ(list->GetItemData(i), data[i]);
        }
    }

    // The pictures take the size of their images.
    for (auto [id, width, height] : {std::tuple{kKeyboardPicture, 384, 144}, std::tuple{kLogo, 120, 120}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(PageControl(id)->GetRect().Size(), CSize(width, height));
    }
    EXPECT_EQ(TitleOf(PageControl(kWebsiteLink)), L"https://www.example.com/tavrel/");
    EXPECT_EQ(TitleOf(PageControl(kServiceMail)), L"service@example.com");
    EXPECT_EQ(TitleOf(PageControl(kHeading)), GetLanguageText(L"CAPTION", 2));

    // The window as the user sees it, the page shown on its own, and hidden again: where
    // the page draws, the hidden page leaves the window as it was.
    const WindowPicture hidden = SaveWindowPicture(window, L"settings_page_hidden.png");
    // Taken while the page is visible; the frame colours of the boxes are read from this picture
    // later, when the page is hidden again.
    const WindowPicture shown = ShowPage(dlg->Frame().Controls().settingsPage, L"settings_page_1033.png");
    const WindowPicture again = ShowPage(dlg->Frame().Controls().keyPage, L"settings_page_hidden_again.png");
    ASSERT_FALSE(hidden.pixels.empty());
    // The same x and y are used to read all three pictures, so they must be of one size before the
    // loops start. Equal pixel counts are checked here, after making sure that the first picture
    // is not empty.
    ASSERT_EQ(hidden.pixels.size(), again.pixels.size());
    ASSERT_EQ(hidden.pixels.size(), shown.pixels.size());
    // Guards the comparison against passing for nothing: if the page drew no pixel even when
    // shown, the hidden and the shown pictures would agree everywhere and the test would prove
    // little.
    bool pageDrawsSomething = false;
    for (MControl* control : controls) {
        // Cut to the picture, as a control's rectangle may reach beyond it. One that lies wholly
        // outside becomes an empty rectangle, and the loops then do nothing for it.
        const CRect rect = control->GetRect() & CRect(0, 0, hidden.cx, hidden.cy);
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                // An assertion and not an expectation, so that the test stops at the first wrong
                // pixel with its control and place, instead of reporting thousands of them.
                ASSERT_EQ(hidden.Rgb(x, y), again.Rgb(x, y)) << control->GetControlID() << " at " << x << "," << y;
                pageDrawsSomething |= hidden.Rgb(x, y) != shown.Rgb(x, y);
            }
        }
    }
    EXPECT_TRUE(pageDrawsSomething);
    // The four device boxes are framed as the language box is: the middle of each edge
    // and the fill inside the top left corner.
    const auto skin = [&shown](const CRect& box) {
        // Five sample colours stand for the look of a box. For a box from 100 to 140 the sides are
        // read at y 120 and the lower edge at 139, because the right and bottom of a CRect lie one
        // past the last pixel. The top and bottom edges are read 10 pixels from the left, so boxes
        // of different widths can be compared.
        const int midY = box.top + box.Height() / 2;
        return std::vector<DWORD>{shown.Rgb(box.left, midY), shown.Rgb(box.left + 10, box.top),
                                  shown.Rgb(box.right - 1, midY), shown.Rgb(box.left + 10, box.bottom - 1),
                                  shown.Rgb(box.left + 4, box.top + 4)};
    };
    for (UINT id : {kTickRateList, kDebounceList, kReportRateList, kTachyonList}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(skin(PageControl(id)->GetRect()), skin(PageControl(kLanguageList)->GetRect()));
    }
}

// Builds a new window for each case, as the states under test are those the page has right after
// it is made. The fixture's own window is not opened here.
TEST_F(SettingsPageTest, FirstStatesFollowTheLanguageTheRunValueAndTheExitMode) {
    // The fields from language to exitMode are set up before the window is made; those after them
    // are what the page must then show.
    struct Case {
        const char* name;
        int language;
        bool runValue;
        // Counts only together with the Run value. The first case stores "1" here but has no Run
        // value, and the box is expected both unticked and disabled; the third has both and
        // expects it ticked.
        const wchar_t* minimize;
        // "1" selects the tray. "0" and "2" both select ending the program, as the first and third
        // cases show.
        const wchar_t* exitMode;
        // The data of the language list's selected entry. For the id 1041, which the list does not
        // offer, the entry with 2052 is expected.
        int languageData, autorun, minimizeTicked;
        bool minimizeEnabled;
        int toTray, exitProgram;
    } cases[] = {
        {"nothing stored", 1033, false, L"1", L"0", 1033, 0, 0, false, 0, 1},
        {"run value, not minimised", 2052, true, L"0", L"1", 2052, 1, 0, true, 1, 0},
        {"run value, minimised", 1033, true, L"1", L"2", 1033, 1, 1, true, 0, 1},
        {"unknown language", 1041, false, L"0", L"1", 2052, 0, 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_nLanguageId = c.language;
        // A case before may have left the value behind: the third sets it and the fourth expects
        // it gone. The result is not looked at, since a value that is already missing is just as
        // good.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, deviceName);
        if (c.runValue) SetAutorun(true);
        WriteRegistryString(L"autorun_minimize", c.minimize);
        WriteRegistryString(L"exit_mode", c.exitMode);
        // Made after the language, the Run value and the two settings are in place. Writing them
        // later would leave the controls in the states they took when the page was built.
        TestKeyboardDlg window(ProgramPages(), WindowParts());
        ASSERT_NE(window.CreateMainWindow(), nullptr);
        window.Worker().Stop();
        MControl* page = window.Frame().Controls().settingsPage;
        ASSERT_NE(page, nullptr);
        auto* language = dynamic_cast<MComboBox*>(page->GetControl(kLanguageList));
        auto* autorun = dynamic_cast<CCheckButton*>(page->GetControl(kAutorunCheck));
        auto* minimize = dynamic_cast<CCheckButton*>(page->GetControl(kAutorunMinimizeCheck));
        auto* toTray = dynamic_cast<CCheckButton*>(page->GetControl(kExitToTrayRadio));
        auto* exitProgram = dynamic_cast<CCheckButton*>(page->GetControl(kExitProgramRadio));
        // One check for the five casts, ahead of the first use of the pointers. It fails as well
        // when a control exists but is of another class.
        ASSERT_TRUE(language && autorun && minimize && toTray && exitProgram);
        EXPECT_EQ(language->GetCurData(), c.languageData);
        EXPECT_EQ(autorun->GetCheck(), c.autorun);
        EXPECT_EQ(minimize->GetCheck(), c.minimizeTicked);
        EXPECT_EQ(minimize->IsEnabled() != FALSE, c.minimizeEnabled);
        EXPECT_EQ(toTray->GetCheck(), c.toTray);
        EXPECT_EQ(exitProgram->GetCheck(), c.exitProgram);
        ::DestroyWindow(window.GetSafeHwnd());
    }
    // This global outlives the test, and the cases set it to other languages, so English is put
    // back for whatever runs next in the same process.
    g_nLanguageId = 1033;
}

// Writes values straight to the database, has them loaded by a second thread and reads the lists
// back. After that it compares the two profile boxes and sends titles through the frame to the
// page.
TEST_F(SettingsPageTest, LoadedSettingsSelectTheListsAndTheFirmwareLineAndProfilesMatchTheFrameBox) {
    // Set before the keyboard is connected, so that the version line is made from it. The two
    // bytes are shown as hexadecimal digits: 0x01 and 0x05 become "V1.05".
    keyboard.SetReleaseNumber(0x0105);
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    dlg->Worker().Stop();
    // The simulated keyboard's version as the device link formats it.
    EXPECT_EQ(TitleOf(PageControl(kFirmwareVersion)), L"V1.05(2024-03-07)");
    const struct {
        // The spelling is part of the stored key, also where it looks odd as in "reporte_rate";
        // the notification test reads the same keys back.
        const wchar_t* key;
        const wchar_t* stored;
        UINT list;
        LONG selected;   // -1: no item selected
    } cases[] = {
        {L"tick_rate", L"2", kTickRateList, 2},
        {L"debounce_level", L"3", kDebounceList, 3},
        {L"reporte_rate", L"4", kReportRateList, 4},
        {L"perf_tachyon_mode", L"1", kTachyonList, 1},
    };
    // Stored for profile 0, the one whose settings are loaded below. The four values differ from
    // one another, so a value that ends up in the wrong list is noticed.
    for (const auto& c : cases) EXPECT_TRUE(database.Profiles().SetConfigValue(0, c.key, c.stored)) << c.key;
    // Loaded from another thread, as the worker loads them.
    std::atomic<bool> loaded{false};
    std::thread worker([&] {
        dlg->Settings().LoadDeviceSettings();
        loaded = true;
    });
    // Messages are pumped while the load runs. A plain join at this point could wait for ever if
    // the load sends a message to the window, because the thread that has to answer it would be
    // the one waiting.
    EXPECT_TRUE(PumpUntil([&] { return loaded.load(); }));
    // The flag is set as the thread's last step, so after a successful wait the join has next to
    // nothing left to wait for. It is needed in any case: destroying a joinable std::thread ends
    // the program.
    worker.join();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        auto* list = dynamic_cast<MComboBox2*>(PageControl(c.list));
        ASSERT_NE(list, nullptr);
        // This is the data of the selected entry and not its position. The stored "4" of the
        // report rate selects the entry with data 4, which is the fourth and so has position 3.
        EXPECT_EQ(list->GetCurData(), c.selected);
    }
    // The page's profile box is one of the window's profile boxes: whatever fills them
    // fills it with the frame's box.
    auto* frameBox = dynamic_cast<MComboBox*>(dlg->GetControl(kIdProfileBox));
    auto* pageBox = dynamic_cast<MComboBox*>(PageControl(kProfileBox));
    ASSERT_TRUE(frameBox && pageBox);
    ASSERT_EQ(pageBox->GetItemCount(), frameBox->GetItemCount());
    for (int i = 0; i < frameBox->GetItemCount(); ++i) {
        EXPECT_EQ(pageBox->GetItemText(i), frameBox->GetItemText(i));
        EXPECT_EQ(pageBox->GetItemData(i), frameBox->GetItemData(i));
    }
    // The device link's notes and model name reach the page.
    const struct {
        UiControl target;
        UINT id;
    } targets[] = {{UiControl::kModelCaption, kModelText}, {UiControl::kSoftwareVersionText, kSoftwareNote},
                   {UiControl::kFirmwareVersionText, kFirmwareNote}};
    for (const auto& t : targets) {
        // The targets share one text, so each control is read right after its own target was set.
        // The names do not match one to one: the target kSoftwareVersionText writes to the control
        // kSoftwareNote.
        dlg->Frame().SetControlTitle(t.target, L"note of the device link");
        EXPECT_EQ(TitleOf(PageControl(t.id)), L"note of the device link");
    }
}

// Plays the part of the controls: it sets a control's state where needed, calls OnMessage directly
// and looks at what was stored, queued or opened. The sections share one window and run in order,
// with the language change last because it alters the texts.
TEST_F(SettingsPageTest, ControlNotificationsStoreTheSettingsAndOpenTheLinks) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    // Besides keeping the window quiet, the stopped worker leaves queued tasks where they are. The
    // queue counts taken for the device lists below depend on that.
    dlg->Worker().Stop();
    auto* autorun = dynamic_cast<CCheckButton*>(PageControl(kAutorunCheck));
    auto* minimize = dynamic_cast<CCheckButton*>(PageControl(kAutorunMinimizeCheck));
    auto* toTray = dynamic_cast<CCheckButton*>(PageControl(kExitToTrayRadio));
    auto* exitProgram = dynamic_cast<CCheckButton*>(PageControl(kExitProgramRadio));
    ASSERT_TRUE(autorun && minimize && toTray && exitProgram);
    // The steps build on each other and cannot be reordered: each one expects what the steps
    // before it have stored. "minimised", for instance, needs the autorun of the first step, and
    // the exit mode "0" of the fourth is still expected in the fifth.
    struct Step {
        const char* name;
        CCheckButton* box;   // ticked (or unticked) before its notification
        int check;
        UINT id;
        const wchar_t* run;
        const wchar_t* minimizeValue;
        const wchar_t* exitMode;
        bool minimizeEnabled;
    } steps[] = {
        {"autorun on", autorun, 1, kAutorunCheck, nullptr, L"", L"", true},
        {"minimised", minimize, 1, kAutorunMinimizeCheck, nullptr, L"1", L"", true},
        {"to the tray", toTray, 1, kExitToTrayRadio, nullptr, L"1", L"1", true},
        {"exit", exitProgram, 1, kExitProgramRadio, nullptr, L"1", L"0", true},
        {"autorun off", autorun, 0, kAutorunCheck, L"<none>", L"0", L"0", false},
    };
    // Both values are emptied first. The empty strings expected in the first step then show that
    // turning autorun on writes neither of them.
    WriteRegistryString(L"autorun_minimize", L"");
    WriteRegistryString(L"exit_mode", L"");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // OnMessage is only the notification, so the box has to be in its new state beforehand, as
        // it would be after a real click.
        s.box->SetCheck(s.check);
        EXPECT_EQ(dlg->OnMessage(s.id, kClick, 0, 0), 1);
        // On: the command line in quotes, so that a folder with spaces names one program.
        EXPECT_EQ(RunValue(), s.run ? CString(s.run) : AutorunCommandLine());
        wchar_t value[16] = {};
        DWORD size = sizeof(value);
        RegGetValueW(HKEY_CURRENT_USER, SettingsKeyPath(), L"autorun_minimize", RRF_RT_REG_SZ, nullptr, value, &size);
        EXPECT_STREQ(value, s.minimizeValue);
        // The read before has overwritten the size with the length it found, so it is set back to
        // that of the whole buffer. The text is cleared too; otherwise a failed read would leave
        // the autorun_minimize value to be taken for the exit mode.
        size = sizeof(value);
        value[0] = 0;
        RegGetValueW(HKEY_CURRENT_USER, SettingsKeyPath(), L"exit_mode", RRF_RT_REG_SZ, nullptr, value, &size);
        EXPECT_STREQ(value, s.exitMode);
        EXPECT_EQ(minimize->IsEnabled() != FALSE, s.minimizeEnabled);
    }
    // The box was ticked in the second step, and no later step unticked it by hand. Turning
    // autorun off has to do so, along with storing "0" and disabling the box.
    EXPECT_EQ(minimize->GetCheck(), 0);
    EXPECT_EQ(AutorunCommandLine().Left(1), L"\"");

    // The device lists store their value and queue one send each.
    const struct {
        UINT id;
        const wchar_t* key;
        WPARAM value;
    } lists[] = {{kTickRateList, L"tick_rate", 1}, {kDebounceList, L"debounce_level", 2},
                 {kReportRateList, L"reporte_rate", 3}, {kTachyonList, L"perf_tachyon_mode", 1}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.id);
        // Counted anew for each list, since tasks of the lists before are still waiting. The
        // notification may add exactly one to this number.
        const size_t queued = dlg->Worker().Tasks().Count();
        EXPECT_EQ(dlg->OnMessage(l.id, kClick, l.value, 0), 1);
        CString stored;
        SettingsDatabase::GetInstance().Profiles().GetConfigValue(0, l.key, stored);
        EXPECT_EQ(stored, CString(std::to_wstring(l.value).c_str()));
        EXPECT_EQ(dlg->Worker().Tasks().Count(), queued + 1);
    }

    // The links: three open their page, the community link is only shown.
    for (UINT id : {kWebsiteLink, kGuideLink, kServiceMail, kCommunityLink}) EXPECT_EQ(dlg->OnMessage(id, kClick, 0, 0), id == kCommunityLink ? 0 : 1);
    // The order is that of the loop above. The mail address opens the service page, and the
    // community link adds no entry, in keeping with its return value of 0.
    EXPECT_EQ(opened, (std::vector<CString>{L"https://www.example.com/tavrel/", L"https://www.example.com/tavrel/guide/",
                                                 L"https://www.example.com/tavrel/service/"}));
    // An address that is no web page is not opened.
    EXPECT_EQ(SettingsPageOf(*dlg).OpenLink(L"file:///C:/windows/system32/calc.exe"), 1);
    EXPECT_EQ(opened.size(), 3u);

    // The key test runs over the window; the profile menu opens under the page's button.
    bool keyTestSeen = false;
    bool menuSeen = false;
    // Set up before the key test is opened, because the call that opens it returns only after the
    // dialog is closed. The step gives false as long as the dialog is not there and is tried
    // again; once it is there, the step notes it and closes it.
    UiScript script({[&] {
                         HWND test = FindDialogWindow(L"KeyTestDlg");
                         if (!test) return false;
                         keyTestSeen = true;
                         ::PostMessageW(test, WM_CLOSE, 0, 0);
                         return true;
                     }});
    EXPECT_EQ(dlg->OnMessage(kKeyTestLink, kClick, 0, 0), 1);
    // Can be checked at once, without pumping, as the dialog has come and gone within the call
    // above.
    EXPECT_TRUE(keyTestSeen);
    UiScript menuScript({[&] {
        HWND menu = FindDialogWindow(L"Menu Window");
        if (!menu) return false;
        menuSeen = true;
        ::PostMessageW(menu, WM_CLOSE, 0, 0);
        return true;
    }});
    // Unlike the key test, this call may return before the menu is there. Hence the wait for the
    // script after it, before the flag is checked.
    EXPECT_EQ(dlg->OnMessage(kProfileMenuButton, kClick, 0, 0), 0);
    PumpUntil([&] { return menuScript.Finished(); }, 30000);   // a loaded machine opens it late
    EXPECT_TRUE(menuSeen);

    // The language list makes its language current.
    EXPECT_EQ(dlg->OnMessage(kLanguageList, kClick, 2052, 0), 1);
    EXPECT_EQ(g_nLanguageId, 2052);
    EXPECT_EQ(ReadRegistryLcid(), 2052);
    // Dialog is called after the change and so gives the 2052 text; the caption has to have
    // followed the global to match it.
    EXPECT_EQ(Title(kDeviceCaption), Dialog(550));
}

namespace {
// How the test reads a text back from a control.
enum class Read { kTitle, kTooltip, kComboItem, kTabById };
// The meaning of index depends on read: the entry's position for kComboItem, the tab's id for
// kTabById. The title and tooltip rows do not use it and have 0 there.
struct Expected {
    UINT id;
    Read read;
    int index;
    int textId;
};

// Neither the control nor the casts are checked here, so the caller has to make sure that the id
// exists and that read suits its class.
CString ReadText(MDialog& window, const Expected& e) {
    MControl* control = window.GetControl(e.id);
    switch (e.read) {
    case Read::kTitle: return TitleOf(control);
    case Read::kTooltip: return control->GetTooltip();
    case Read::kComboItem: return dynamic_cast<MComboBoxBase*>(control)->GetItemText(e.index);
    case Read::kTabById: {
        // Tabs are found by their id, because ids and positions differ: in control 57 the id 7
        // belongs to text 52, which comes between the texts of ids 1 and 2.
        auto* tabs = dynamic_cast<MTabCtrl*>(control);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            if (static_cast<int>(tabs->GetItemID(i)) == e.index) return tabs->GetItemInfo(i)->strText;
        }
        // A missing tab gives a text that no table entry has, so the comparison fails with a
        // readable reason.
        return L"<no tab>";
    }
    }
    return L"";
}
}  // namespace

// Fills the boxes and lists with names and rows of its own, sends the language message and then
// reads the whole window back. The names mix both languages, so the test covers default names that
// were made before under another language.
TEST_F(SettingsPageTest, LanguageMessageReTextsEveryControlAndTheDefaultNames) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    dlg->Worker().Stop();
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    ShowPage(dlg->Frame().Controls().keyPage, L"key_page_1033.png");

    // Profile names in every profile box there is; the macro list's names.
    const std::vector<CString> profileNames = {L"\u914D\u7F6E\u65B9\u6848 2", L"Profile 3", L"Mine"};
    std::vector<MComboBox*> boxes;
    // Some of these boxes belong to pages that may not have built them, so a missing one is passed
    // over. Those found are remembered, and the check of the new names runs over exactly these.
    for (UINT id : {49u, 75u, 110u, 135u, 212u, 262u, 335u}) {
        auto* box = dynamic_cast<MComboBox*>(dlg->GetControl(id));
        if (!box) continue;
        // The entries the window loaded are replaced, so that each box holds the same three names
        // in a known order.
        box->DelAllItems();
        int data = 1;
        for (const CString& name : profileNames) box->AddItem(name, data++);
        boxes.push_back(box);
    }
    // With fewer than two boxes the test could not show that the renaming reaches beyond a single
    // one.
    ASSERT_GE(boxes.size(), 2u);
    auto* macros = dynamic_cast<MListBox*>(dlg->GetControl(233));
    ASSERT_NE(macros, nullptr);
    // The default name in English and in two Chinese spellings, and a name the user chose. The
    // numbers differ, so the check can tell that each entry has kept its own.
    const std::vector<CString> macroNames = {L"New Macro 3", L"\u65B0\u5EFA\u5DE8\u96C6 4", L"\u65B0\u5EFA\u5B8F 5", L"My macro"};
    macros->DeleteAllItems();
    for (const CString& name : macroNames) macros->AddString(name, 0);

    // Light rows of a profile of the test's own; lists 152 and 153 are made when the
    // lighting page has not made them.
    ProfileRecord profile;
    profile.type = 1;
    profile.name = L"Lights";
    // Stored in the fixture's member and not in a local, because the lighting host answers with
    // that member when the window asks for the selected profile.
    lightProfile = database.Profiles().InsertProfile(profile);
    ASSERT_GT(lightProfile, 0);
    // The names are text ids kept as strings: the row "663" is later expected to show Dialog(663).
    // The modes lie around the range of the second list: 15 is inside 13 to 17, 1 and 20 are
    // outside it, and 0 and 255 must appear in neither list.
    for (auto [name, mode] : {std::pair{L"662", 0}, {L"0", 255}, {L"663", 1}, {L"677", 15}, {L"682", 20}}) {
        LightRecord light;
        light.profile = lightProfile;
        light.name = name;
        light.mode = mode;
        ASSERT_GT(database.Lighting().InsertLight(light), 0);
    }
    auto* lightingPage = dynamic_cast<MPanel*>(dlg->Frame().Controls().lightingPage);
    ASSERT_NE(lightingPage, nullptr);
    for (UINT id : {152u, 153u}) {
        if (!dlg->GetControl(id)) lightingPage->CreateControl(L"MListBoxEx", id, CRect(), L"", TRUE, TRUE);
    }
    auto* firstList = dynamic_cast<MListBoxEx*>(dlg->GetControl(152));
    auto* secondList = dynamic_cast<MListBoxEx*>(dlg->GetControl(153));
    ASSERT_TRUE(firstList && secondList);

    // The second case sends the language that is already current. The close button's tooltip must
    // follow the exit mode even then: text 17 for "2", then text 16 for "1".
    const struct {
        const char* name;
        const wchar_t* exitMode;
        int closeText;
    } closeCases[] = {{"exit mode 2", L"2", 17}, {"exit mode 1", L"1", 16}};
    for (const auto& c : closeCases) {
        SCOPED_TRACE(c.name);
        WriteRegistryString(L"exit_mode", c.exitMode);
        // SendMessage returns only after the window has handled the message, so the results can be
        // read at once without pumping. The exit mode has to be stored before it, as the tooltip
        // is chosen while the texts are being set.
        EXPECT_EQ(::SendMessageW(window, WM_SETTING_LANGUAGE, 2052, 0), 1);
        EXPECT_EQ(dlg->GetControl(kIdCloseButton)->GetTooltip(), Dialog(c.closeText));
    }
    EXPECT_EQ(g_nLanguageId, 2052);
    EXPECT_EQ(ReadRegistryLcid(), 2052);

    // Every control of the window's re-text tables that is built shows its 2052 text.
    const Expected expected[] = {
        {36, Read::kTooltip, 0, 3}, {38, Read::kTooltip, 0, 1300}, {42, Read::kTooltip, 0, 60}, {43, Read::kTooltip, 0, 61},
        {44, Read::kTooltip, 0, 62}, {45, Read::kTooltip, 0, 63}, {46, Read::kTooltip, 0, 64}, {48, Read::kTitle, 0, 100},
        {52, Read::kTooltip, 0, 106}, {51, Read::kTooltip, 0, 107}, {50, Read::kTooltip, 0, 38}, {69, Read::kTitle, 0, 820},
        {53, Read::kComboItem, 0, 70}, {53, Read::kComboItem, 2, 72}, {54, Read::kComboItem, 3, 78},
        {55, Read::kComboItem, 0, 80}, {55, Read::kComboItem, 3, 83}, {56, Read::kComboItem, 1, 86},
        {57, Read::kTabById, 1, 51}, {57, Read::kTabById, 7, 52}, {57, Read::kTabById, 2, 53},
        {57, Read::kTabById, 3, 54}, {57, Read::kTabById, 4, 55},
        // Performance page.
        {263, Read::kTooltip, 0, 38}, {264, Read::kTooltip, 0, 102}, {292, Read::kTitle, 0, 500},
        {290, Read::kTitle, 0, 500}, {268, Read::kTooltip, 0, 106}, {267, Read::kTooltip, 0, 107},
        {269, Read::kTitle, 0, 501}, {270, Read::kComboItem, 1, 503}, {271, Read::kTitle, 0, 505},
        {278, Read::kTitle, 0, 508}, {282, Read::kTitle, 0, 510}, {285, Read::kTitle, 0, 512}, {294, Read::kTitle, 0, 515},
        {301, Read::kTooltip, 0, 516}, {300, Read::kTitle, 0, 517}, {311, Read::kTitle, 0, 522}, {314, Read::kTitle, 0, 524},
        {279, Read::kTitle, 0, 526}, {317, Read::kTitle, 0, 1053}, {318, Read::kTitle, 0, 1054},
        {312, Read::kTooltip, 0, 523}, {273, Read::kTabById, 0, 1050}, {273, Read::kTabById, 2, 1052},
        // Settings page.
        {325, Read::kTitle, 0, 550}, {327, Read::kTitle, 0, 551}, {329, Read::kTitle, 0, 590}, {330, Read::kTitle, 0, 591},
        {332, Read::kTitle, 0, 590}, {339, Read::kTitle, 0, 552}, {347, Read::kTitle, 0, 557}, {348, Read::kTitle, 0, 558},
        {351, Read::kTitle, 0, 561}, {352, Read::kTitle, 0, 562}, {354, Read::kTitle, 0, 563}, {355, Read::kComboItem, 0, 580},
        {356, Read::kTitle, 0, 564}, {357, Read::kTitle, 0, 565}, {358, Read::kTitle, 0, 566}, {361, Read::kTitle, 0, 567},
        {362, Read::kTitle, 0, 568}, {363, Read::kTitle, 0, 569}, {365, Read::kTitle, 0, 570}, {367, Read::kTitle, 0, 570},
        {368, Read::kTitle, 0, 571}, {371, Read::kTitle, 0, 574}, {373, Read::kTitle, 0, 575}, {375, Read::kTitle, 0, 576},
        {376, Read::kTitle, 0, 577}, {377, Read::kTitle, 0, 578}, {378, Read::kTitle, 0, 579}, {379, Read::kTitle, 0, 581},
        {381, Read::kTitle, 0, 582},
        // Macro page.
        {232, Read::kTitle, 0, 300}, {234, Read::kTitle, 0, 301}, {235, Read::kComboItem, 1, 303},
        {236, Read::kTitle, 0, 304}, {238, Read::kTitle, 0, 306}, {241, Read::kComboItem, 2, 309},
        {242, Read::kTitle, 0, 310}, {245, Read::kTitle, 0, 31}, {248, Read::kTitle, 0, 343}, {249, Read::kTitle, 0, 342},
        {251, Read::kTitle, 0, 316}, {254, Read::kTitle, 0, 319}, {256, Read::kTitle, 0, 320}, {258, Read::kTitle, 0, 322},
        {217, Read::kTitle, 0, 323}, {218, Read::kTooltip, 0, 326}, {221, Read::kTooltip, 0, 324},
        {259, Read::kTitle, 0, 329}, {225, Read::kTitle, 0, 337},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "control " << e.id << " text " << e.textId);
        // ReadText uses the control without looking, so a missing one must stop the test here.
        ASSERT_NE(dlg->GetControl(e.id), nullptr);
        const CString text = Dialog(e.textId);
        // An id without a text would give an empty string, and a control left empty would then
        // match it.
        EXPECT_FALSE(text.IsEmpty());
        EXPECT_EQ(ReadText(*dlg, e), text);
    }
    EXPECT_EQ(Title(kHeading), GetLanguageText(L"CAPTION", 2));
    CString calibrationTip;
    // This tooltip is put together from two texts with a comma and a line break between them, so
    // the table above, with one text id per row, cannot hold it. The casts are there because
    // Format takes variable arguments, which should be plain pointers for %s.
    calibrationTip.Format(L"%s,\n%s", static_cast<const wchar_t*>(Dialog(506)), static_cast<const wchar_t*>(Dialog(507)));
    EXPECT_EQ(dlg->GetControl(271)->GetTooltip(), calibrationTip);

    // Default names take the new prefix text in every box; other names stay.
    const std::vector<CString> renamed = {Dialog(101) + L" 2", Dialog(101) + L" 3", L"Mine"};
    for (MComboBox* box : boxes) {
        SCOPED_TRACE(box->GetControlID());
        // The count shows that names were changed in place and none added or lost. It also keeps
        // the loop below within the box.
        ASSERT_EQ(box->GetItemCount(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(box->GetItemText(i), renamed[i]);
    }
    // The three spellings of the default name all become text 331 in the new language, and what
    // follows the prefix is kept: "New Macro 3" becomes that text with " 3".
    const std::vector<CString> macroRenamed = {Dialog(331) + L" 3", Dialog(331) + L" 4", Dialog(331) + L" 5", L"My macro"};
    ASSERT_EQ(macros->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(macros->GetItemText(i), macroRenamed[i]);

    // Lighting rows: off and music in neither list, 13 to 17 in the second.
    ASSERT_EQ(firstList->GetLightCount(), 2);
    // These are the rows with the modes 1 and 20, in the order in which they were inserted.
    EXPECT_EQ(firstList->GetItemText(0), Dialog(663));
    EXPECT_EQ(firstList->GetItemText(1), Dialog(682));
    ASSERT_EQ(secondList->GetLightCount(), 1);
    EXPECT_EQ(secondList->GetItemText(0), Dialog(677));

    ShowPage(dlg->Frame().Controls().keyPage, L"key_page_2052.png");
    ShowPage(dlg->Frame().Controls().settingsPage, L"settings_page_2052.png");
}

TEST_F(SettingsPageTest, ChoosingALanguageInTheSettingsDialogReTextsTheMainWindowAtOnce) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dlg->Frame().Controls().pageTabs, nullptr);
    // A function and not a stored text, as it is called both before the change and from within the
    // script while the dialog is open.
    auto firstTab = [&] { return dlg->Frame().Controls().pageTabs->GetItemInfo(0)->strText; };
    EXPECT_EQ(firstTab(), Dialog(51));
    CString chinese;
    bool chosen = false;
    // The steps run one after the other, each tried again until it returns true. They must be
    // ready before the click on the settings button, as they have to work while the dialog is
    // open.
    UiScript script({[&] {
                         auto* settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
                         if (!settings) return false;
                         // Entry 0 is the Chinese one. The step is done whether or not the choice
                         // succeeded; the result is kept in chosen and checked at the end, so a
                         // failed choice is reported by name.
                         chosen = ChooseEntry(settings, settings->FindControl(SettingDlg::kLanguageList), 0);
                         return true;
                     },
                     [&] {
                         // The main window follows while the dialog is still open.
                         if (g_nLanguageId != 2052) return false;
                         // Kept now, while the dialog is open. Reading it after the dialog has
                         // closed would also pass if the texts changed only on closing.
                         chinese = firstTab();
                         return true;
                     },
                     [&] {
                         auto* settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
                         if (!settings) return false;
                         ClickControl(settings, settings->FindControl(SettingDlg::kCloseButton));
                         return true;
                     }});
    // The user's click on the frame's settings button opens the dialog.
    ClickControl(dlg.get(), kIdSettingsButton);
    PumpUntil([&] { return script.Finished(); }, 30000);
    EXPECT_TRUE(chosen);
    // Compared with the characters themselves and not with Dialog(51), so that the test does not
    // rely on the lookup the window uses too.
    EXPECT_EQ(chinese, L"\u6309\u952E\u8BBE\u7F6E");   // text 51 of the 2052 file
    EXPECT_EQ(ReadRegistryLcid(), 2052);
    EXPECT_EQ(dlg->GetControl(kIdMinButton)->GetTooltip(), Dialog(3));
}

// Takes a sample from the frame and from each page, checks it in English, changes the language
// through the dialog as a user would and checks the same samples again.
TEST_F(SettingsPageTest, ChoosingALanguageInTheSettingsDialogReTextsACaptionOfTheFrameAndOfEveryPage) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    const FrameControls& frame = dlg->Frame().Controls();
    // A caption or tooltip of each page, read on the page's own panel, and of the frame.
    const struct {
        const char* name;
        // Null means that the control is searched for in the whole window, as for the frame's
        // button. Otherwise the search starts at the page's panel, which also proves that the
        // control sits on that page.
        MControl* panel;
        UINT id;
        bool tooltip;
        int textId;
    } cases[] = {
        {"frame: maximize button", nullptr, kIdMaxButton, true, 2},
        {"key page: capture caption", frame.keyPage, key_page::kIdCaptureCaption, false, 1000},
        {"advanced keys: caption", frame.advancedKeyPage, adv_page::kCaption, false, 130},
        {"lighting: effect label", frame.lightingPage, kIdLightEffectLabel, false, 601},
        {"performance: actuation label", frame.performancePage, perf_page::kActuationLabel, false, 508},
        {"performance: bottom dead zone's information", frame.performancePage, perf_page::kBottomInfo, true, 525},
        {"macros: list title", frame.macroPage, kIdMacroListTitle, false, 300},
        {"settings page: device caption", frame.settingsPage, kDeviceCaption, false, 550},
    };
    auto control = [&](const auto& c) { return c.panel ? c.panel->GetControl(c.id) : dlg->GetControl(c.id); };
    // Looks the control up again at each call, so the second round sees the control as it is after
    // the change and no pointer from before is used.
    auto shown = [&](const auto& c) { return c.tooltip ? control(c)->GetTooltip() : TitleOf(control(c)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(control(c), nullptr);
        EXPECT_EQ(shown(c), Dialog(c.textId));
    }
    // Copied before the language changes, because from then on Dialog gives the Chinese texts for
    // the same ids.
    const std::vector<CString> english = [&] {
        std::vector<CString> texts;
        for (const auto& c : cases) texts.push_back(Dialog(c.textId));
        return texts;
    }();

    // The user opens the settings dialog, chooses Chinese and closes it.
    UiScript script({[&] {
                         auto* settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
                         // Returns the result of the choice itself, so a choice that did not
                         // succeed is tried again.
                         return settings && ChooseEntry(settings, settings->FindControl(SettingDlg::kLanguageList), 0);
                     },
                     [&] {
                         auto* settings = dynamic_cast<SettingDlg*>(DialogOf(FindDialogWindow(L"SettingDlg")));
                         // Closes the dialog only once the new language is current; closing it
                         // earlier could cut the choice short.
                         if (!settings || g_nLanguageId != 2052) return false;
                         ClickControl(settings, settings->FindControl(SettingDlg::kCloseButton));
                         return true;
                     }});
    ClickControl(dlg.get(), kIdSettingsButton);
    PumpUntil([&] { return script.Finished(); }, 30000);
    // The checks below compare against Chinese texts and would all fail without the change, so the
    // test ends here with the actual cause.
    ASSERT_EQ(g_nLanguageId, 2052);

    size_t row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString chinese = Dialog(c.textId);
        // The two languages must differ for the sample to mean anything: with equal texts, a
        // caption that was never set again would pass the next check. The row counter runs in step
        // with the cases, in the order in which the English texts were copied.
        EXPECT_NE(chinese, english[row++]);
        EXPECT_EQ(shown(c), chinese);
    }
    frame.pageTabs->SetSelectItem(1);   // the performance page
    // The page may appear some time after the tab is selected, so messages are pumped for up to 5
    // seconds before the picture is saved.
    EXPECT_TRUE(PumpUntil([&] { return frame.performancePage->IsVisible() == TRUE; }, 5000));
    SaveWindowPicture(window, L"performance_page_2052.png");
}
