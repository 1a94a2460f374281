// The main window on work areas smaller than its 1600 x 850: shown whole, scaled down to
// the largest factor that fits, its pointer positions mapped to what it shows, kept on
// the screen when dragged or when the screen changes; unchanged where it fits.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "AppMessage.h"
#include "DialogTestSupport.h"
#include "FrameControls.h"
#include "RealInput.h"
#include "TestKeyboardDlg.h"
#include "MTabCtrl.h"
#include "MText.h"
#include "MainWindowFixture.h"
#include "PaintManager.h"
#include "LanguageText.h"
#include "RecordList.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "TestOutput.h"
#include "UIMessageBox.h"
#include "WindowPicture.h"
#include "RectText.h"
#include "WindowScale.h"

namespace {

struct ScreenCase {
    const char* name;
    RECT work;
    double factor;   // the largest at which 1600 x 850 fits
    SIZE shown;      // the window's size on the screen
};

const ScreenCase kScreens[] = {
    {"1366x768", {0, 0, 1366, 768}, 1366.0 / 1600, {1366, 726}},
    {"1366x768 less its taskbar", {0, 0, 1366, 728}, 1366.0 / 1600, {1366, 726}},
    {"1536x864 (1920x1080 at 125%)", {0, 0, 1536, 864}, 1536.0 / 1600, {1536, 816}},
    {"1280x720", {0, 0, 1280, 720}, 1280.0 / 1600, {1280, 680}},
    {"1280x720 with the taskbar at the top", {0, 40, 1280, 720}, 680.0 / 850, {1280, 680}},
    {"1920x1080", {0, 0, 1920, 1080}, 1.0, {1600, 850}},
    {"1920x1080 less its taskbar", {0, 0, 1920, 1040}, 1.0, {1600, 850}},
};

class SmallScreenTest : public MainWindowFixture<> {
protected:
    void TearDown() override {
        WindowScale::SetWorkAreaOverride(nullptr);
        MainWindowFixture::TearDown();
    }
    // The point of the window's client area where a composed point is shown.
    POINT Shown(POINT composed) {
        POINT at = composed;
        WindowScale::ComposedToScreen(window, &at);
        ::ScreenToClient(window, &at);
        return at;
    }
    // A left click at a point of the client area as shown, as real messages.
    void ClickShown(POINT shown) {
        const LPARAM at = MAKELPARAM(shown.x, shown.y);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
    }
    static bool Inside(const RECT& inner, const RECT& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
    // The control's rectangle on the screen, as shown.
    RECT OnScreen(MControl* control) {
        const CRect rect = control->GetRect();
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        for (POINT& corner : corners) WindowScale::ComposedToScreen(window, &corner);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
};

// The window opens whole inside the work area, at the largest factor that fits (1 where
// the window fits), centred, with its title buttons and its page list on the screen; the
// same holds each time it is placed in another work area.
TEST_F(SmallScreenTest, OpensWholeInsideEveryWorkAreaAtTheLargestFactorThatFits) {
    WindowScale::SetWorkAreaOverride(&kScreens[0].work);
    ASSERT_NE(Open(), nullptr);
    bool opening = true;
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        if (!opening) dlg->PlaceInWorkArea(c.work);
        opening = false;
        EXPECT_NEAR(WindowScale::Factor(window), c.factor, 1.0 / 65536);
        RECT placed{};
        ::GetWindowRect(window, &placed);
        EXPECT_EQ(placed.right - placed.left, c.shown.cx);
        EXPECT_EQ(placed.bottom - placed.top, c.shown.cy);
        EXPECT_TRUE(Inside(placed, c.work));
        const int width = c.work.right - c.work.left, height = c.work.bottom - c.work.top;
        EXPECT_EQ(placed.left, c.work.left + (width - c.shown.cx) / 2);
        EXPECT_EQ(placed.top, c.work.top + (height - c.shown.cy) / 2);
        // The controls keep their composed places.
        CRect client;
        dlg->Frame().Controls().background->GetManager()->GetClientRect(client);
        EXPECT_EQ(client, CRect(0, 0, 1600, 850));
        for (UINT id : {kIdSettingsButton, kIdMinButton, kIdCloseButton}) {
            EXPECT_TRUE(Inside(OnScreen(dlg->GetControl(id)), c.work)) << id;
        }
        EXPECT_TRUE(Inside(OnScreen(dlg->Frame().Controls().pageTabs), c.work));
    }
}

// A click sent where a page tab is shown selects that tab, at every factor.
TEST_F(SmallScreenTest, AClickWhereAPageTabIsShownSelectsThatTab) {
    ASSERT_NE(Open(), nullptr);
    MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
    dlg->Frame().Controls().homePanel->SetVisible(FALSE);
    tabs->SetVisible(TRUE);
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        dlg->PlaceInWorkArea(c.work);
        for (int tab : {3, 1, 4, 0}) {
            // The tabs are 60 high from y = 95.
            ClickShown(Shown(POINT{115, 125 + 60 * tab}));
            EXPECT_EQ(tabs->GetSelectItem(), tab);
        }
    }
}

// Where the window fits its picture is the one it shows at its own size, pixel for
// pixel, also after it was shown scaled.
TEST_F(SmallScreenTest, WhereTheWindowFitsItsPictureIsUnchanged) {
    ASSERT_NE(Open(), nullptr);
    const RECT full{0, 0, 1920, 1080};
    dlg->PlaceInWorkArea(full);
    const WindowPicture before = PaintWindowPicture(window);
    ASSERT_FALSE(before.Empty());
    EXPECT_TRUE(PaintShownPicture(window).Empty());   // no scaled copy is made
    dlg->PlaceInWorkArea(kScreens[0].work);
    const WindowPicture scaled = PaintShownPicture(window);
    EXPECT_EQ(scaled.cx, 1366);
    EXPECT_EQ(scaled.cy, 726);
    dlg->PlaceInWorkArea(full);
    RECT placed{};
    ::GetWindowRect(window, &placed);
    EXPECT_EQ(placed.right - placed.left, 1600);
    EXPECT_EQ(placed.bottom - placed.top, 850);
    const WindowPicture after = PaintWindowPicture(window);
    ASSERT_EQ(after.cx, before.cx);
    ASSERT_EQ(after.cy, before.cy);
    EXPECT_TRUE(after.pixels == before.pixels);
}

// A drag keeps the whole window inside the work area (its title buttons and its page
// list with it), and a change of the screen fits and places it again.
TEST_F(SmallScreenTest, DragsAndScreenChangesKeepTheWholeWindowOnTheScreen) {
    const RECT work{0, 0, 1366, 728};
    WindowScale::SetWorkAreaOverride(&work);
    ASSERT_NE(Open(), nullptr);
    const struct {
        RECT dragged;
        POINT kept;
    } drags[] = {
        {{-234, 0, 1132, 726}, {0, 0}},
        {{300, 100, 1666, 826}, {0, 2}},
        {{-50, -40, 1316, 686}, {0, 0}},
        {{0, 1, 1366, 727}, {0, 1}},
    };
    for (const auto& d : drags) {
        RECT place = d.dragged;
        SendMessageW(window, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&place));
        EXPECT_EQ(place.left, d.kept.x) << d.dragged.left;
        EXPECT_EQ(place.top, d.kept.y) << d.dragged.left;
        EXPECT_EQ(place.right - place.left, 1366);
        EXPECT_EQ(place.bottom - place.top, 726);
    }
    // The screen grows: the window is shown whole at its own size.
    const RECT larger{0, 0, 1920, 1040};
    WindowScale::SetWorkAreaOverride(&larger);
    SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
    RECT placed{};
    ::GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, 160);
    EXPECT_EQ(placed.top, 95);
    EXPECT_EQ(placed.right - placed.left, 1600);
    EXPECT_EQ(WindowScale::Factor(window), 1.0);
    // And shrinks again.
    const RECT smaller{0, 0, 1280, 720};
    WindowScale::SetWorkAreaOverride(&smaller);
    SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 720));
    ::GetWindowRect(window, &placed);
    EXPECT_TRUE(Inside(placed, smaller));
    EXPECT_EQ(placed.right - placed.left, 1280);
}

// Once the window is on the screen again (shown, neither minimised nor maximised).
bool BackOnTheScreen(HWND window) {
    return ::IsWindowVisible(window) && !::IsIconic(window) && !::IsZoomed(window);
}

// The pixels where two pictures of one size differ.
size_t DifferingPixels(const WindowPicture& a, const WindowPicture& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) differing += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return differing;
}

// On every screen, small or not, the window goes away and comes back the ways a user has
// (the title's minimise button and the tray icon, the system's minimise and restore, its
// maximise, the close button to the tray, a screen that changes meanwhile) and is then as
// it was: the same rectangle at the same factor, composed at its own size, its page drawn
// as before. The pages whose pictures a factor applied twice left empty, blank or cut
// take turns; what came back is saved on the small screens for a person to look at.
TEST_F(SmallScreenTest, MinimiseRestoreMaximiseAndTheTrayGiveTheWindowBackAsItWas) {
    const ScreenCase* screens[] = {&kScreens[0], &kScreens[2], &kScreens[3], &kScreens[5]};
    const struct {
        int tab;
        const char* name;
    } pages[] = {{0, "key page"}, {2, "advanced-key page"}, {1, "performance page"}};
    const auto clickShown = [&](POINT composed) { ClickShown(Shown(composed)); };
    const auto trayClick = [&] { ::PostMessageW(window, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN); };
    const auto sysCommand = [&](WPARAM command) { ::PostMessageW(window, WM_SYSCOMMAND, command, 0); };
    const auto pumpUntilIconic = [&] { return PumpUntil([&] { return ::IsIconic(window) != FALSE; }, 5000); };
    const RECT larger{0, 0, 1920, 1040};
    const struct {
        const char* name;
        std::function<void()> act;   // ends with the window back on the screen
    } ways[] = {
        {"the title's minimise button, then the tray icon",
         [&] {
             clickShown(dlg->GetControl(kIdMinButton)->GetRect().CenterPoint());
             ASSERT_TRUE(pumpUntilIconic());
             trayClick();
         }},
        {"the system's minimise and restore",
         [&] {
             sysCommand(SC_MINIMIZE);
             ASSERT_TRUE(pumpUntilIconic());
             sysCommand(SC_RESTORE);
         }},
        {"the system's maximise", [&] { sysCommand(SC_MAXIMIZE); }},
        {"the close button to the tray, then the tray icon",
         [&] {
             WriteRegistryString(L"exit_mode", L"1");
             clickShown(dlg->GetControl(kIdCloseButton)->GetRect().CenterPoint());
             ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(window); }, 5000));
             trayClick();
         }},
        {"minimised while the screen grows and shrinks again, then the tray icon",
         [&] {
             sysCommand(SC_MINIMIZE);
             ASSERT_TRUE(pumpUntilIconic());
             const RECT before = WindowScale::WorkAreaOf(window);
             for (const RECT* area : {&larger, &before}) {
                 WindowScale::SetWorkAreaOverride(area);
                 ::SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(area->right, area->bottom));
             }
             trayClick();
         }},
    };
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitConnected());
    int turn = 0;
    for (const ScreenCase* screen : screens) {
        SCOPED_TRACE(screen->name);
        WindowScale::SetWorkAreaOverride(&screen->work);
        ::SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen->work.right, screen->work.bottom));
        for (size_t w = 0; w < std::size(ways); ++w) {
            const auto& way = ways[w];
            SCOPED_TRACE(way.name);
            const auto& page = pages[turn++ % std::size(pages)];
            SCOPED_TRACE(page.name);
            // The screen's pointer rests off the window: a window shown under it would
            // light the key there.
            MoveRealPointer(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
            clickShown(POINT{115, 125 + 60 * page.tab});
            ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().pageTabs->GetSelectItem() == page.tab; }));
            PumpFor(100);
            RECT before{};
            ::GetWindowRect(window, &before);
            const bool scaled = WindowScale::Factor(window) < 1.0;
            const WindowPicture shownBefore = scaled ? PaintShownPicture(window) : PaintWindowPicture(window);
            ASSERT_FALSE(shownBefore.Empty());

            way.act();
            if (HasFatalFailure()) return;
            ASSERT_TRUE(PumpUntil([&] { return BackOnTheScreen(window); }, 5000));
            PumpFor(100);
            RECT after{};
            ::GetWindowRect(window, &after);
            EXPECT_EQ(RectText(after), RectText(before));
            EXPECT_NEAR(WindowScale::Factor(window), screen->factor, 1.0 / 65536);
            CRect client;
            dlg->Frame().Controls().background->GetManager()->GetClientRect(client);
            EXPECT_EQ(RectText(client), "(0, 0)-(1600, 850)");
            const WindowPicture shownAfter = scaled ? PaintShownPicture(window) : PaintWindowPicture(window);
            ASSERT_EQ(shownAfter.cx, shownBefore.cx);
            ASSERT_EQ(shownAfter.cy, shownBefore.cy);
            EXPECT_LT(DifferingPixels(shownBefore, shownAfter), shownBefore.pixels.size() / 100) << "the page is drawn otherwise";
            if (scaled && w == 0) {
                const std::wstring picture = L"small_screen_" + std::wstring(screen->name, screen->name + 8) + L"_restored.png";
                EXPECT_TRUE(SavePicturePng(shownAfter, picture.c_str()));
            }
        }
    }
    // Minimised on the small screen while the screen grows: restored at its own size,
    // centred on the larger screen.
    WindowScale::SetWorkAreaOverride(&kScreens[0].work);
    ::SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1366, 768));
    sysCommand(SC_MINIMIZE);
    ASSERT_TRUE(pumpUntilIconic());
    WindowScale::SetWorkAreaOverride(&larger);
    ::SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
    trayClick();
    ASSERT_TRUE(PumpUntil([&] { return BackOnTheScreen(window); }, 5000));
    RECT placed{};
    ::GetWindowRect(window, &placed);
    EXPECT_EQ(RectText(placed), "(160, 95)-(1760, 945)");
    EXPECT_EQ(WindowScale::Factor(window), 1.0);
}

// A window the main window opens, as the test found it on the screen.
struct OpenedWindow {
    double factor = 0;
    RECT placed{};
    WindowPicture shown;
};

// The point of a window's client area where a composed point of it is shown.
POINT ShownPointOf(HWND window, POINT composed) {
    WindowScale::ComposedToScreen(window, &composed);
    ::ScreenToClient(window, &composed);
    return composed;
}

// Notes how the window shows, saves its picture as shown and clicks the composed point
// where it is shown, with the messages a click gives.
void TakeAndClick(HWND opened, OpenedWindow& seen, POINT composed, const wchar_t* picture) {
    seen.factor = WindowScale::Factor(opened);
    ::GetWindowRect(opened, &seen.placed);
    seen.shown = PaintShownPicture(opened);
    EXPECT_TRUE(SavePicturePng(seen.shown, picture));
    const POINT at = ShownPointOf(opened, composed);
    dialog_test::Click(opened, at.x, at.y);
}

// On a small screen the profile menu and a message box open scaled by the main window's
// factor, whole inside the work area, and a click where one of their rows or buttons is
// shown chooses it. The menu and the box as shown are saved for a person to look at, on
// the laptop screen in Chinese and on the larger one in English.
TEST_F(SmallScreenTest, PopupMenusAndMessageBoxesOpenScaledInsideTheWorkAreaAndTakeClicks) {
    const struct {
        const char* name;
        RECT work;
        int language;
        const wchar_t* menuPicture;
        const wchar_t* boxPicture;
    } screens[] = {
        {"1366x768", {0, 0, 1366, 728}, 2052, L"small_screen_1366x768_profile_menu_zh.png",
         L"small_screen_1366x768_message_box_zh.png"},
        {"1536x864", {0, 0, 1536, 824}, 1033, L"small_screen_1536x864_profile_menu_en.png",
         L"small_screen_1536x864_message_box_en.png"},
    };
    const int savedLanguage = g_nLanguageId;
    WindowScale::SetWorkAreaOverride(&screens[0].work);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0 &&
               !dlg->Frame().Controls().homePanel->IsVisible();
    }));
    const auto profiles = [&] {
        RecordList<ProfileRecord> list;
        return db.Profiles().GetProfiles(list).Rows();
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        WindowScale::SetWorkAreaOverride(&s.work);
        dlg->PlaceInWorkArea(s.work);
        ::SendMessageW(window, WM_SETTING_LANGUAGE, s.language, 0);
        const double factor = WindowScale::Factor(window);
        ASSERT_LT(factor, 1.0);
        const auto shownLength = [factor](int composed) { return static_cast<LONG>(std::floor(composed * factor + 0.5)); };

        // The frame's profile button opens the menu; its first row, clicked where it is
        // shown, makes a profile.
        MControl* button = dlg->GetControl(50);
        ASSERT_NE(button, nullptr);
        const int before = profiles();
        OpenedWindow menu;
        dialog_test::UiScript menuScript({[&] {
            HWND opened = dialog_test::FindDialogWindow(L"Menu Window");
            if (!opened) return false;
            TakeAndClick(opened, menu, POINT{60, 27}, s.menuPicture);
            return true;
        }});
        dlg->OnMessage(50, 2, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return menuScript.Finished(); }, 30000));
        EXPECT_EQ(menu.factor, factor);
        EXPECT_TRUE(Inside(menu.placed, s.work));
        EXPECT_EQ(menu.shown.cx, menu.placed.right - menu.placed.left);
        EXPECT_EQ(menu.shown.cy, menu.placed.bottom - menu.placed.top);
        // Below the button as shown.
        POINT below{button->GetRect().left, button->GetRect().top + 30};
        WindowScale::ComposedToScreen(window, &below);
        EXPECT_EQ(menu.placed.left, below.x);
        EXPECT_EQ(menu.placed.top, below.y);
        EXPECT_TRUE(PumpUntil([&] { return profiles() == before + 1 && dlg->Worker().Tasks().Count() == 0; }, 30000))
            << profiles() << " profiles, " << before << " before";

        // A question over the window: the box is 500 x 260 composed, shown centred over
        // the window; its left button, clicked where it is shown, answers 1.
        OpenedWindow box;
        CRect ok;
        dialog_test::UiScript boxScript({[&] {
            HWND opened = dialog_test::FindDialogWindow(L"MessageBox");
            MDialog* dialog = dialog_test::DialogOf(opened);
            if (!dialog || !dialog->GetControl(CUIMessageBox::kOkButton)) return false;
            ok = dialog->GetControl(CUIMessageBox::kOkButton)->GetRect();
            TakeAndClick(opened, box, ok.CenterPoint(), s.boxPicture);
            return true;
        }});
        EXPECT_EQ(ShowMessageBox(window, GetLanguageText(L"KB.DIALOG", 280), GetLanguageText(L"KB.DIALOG", 281), 4), 1);
        EXPECT_TRUE(boxScript.Finished());
        EXPECT_EQ(box.factor, factor);
        EXPECT_TRUE(Inside(box.placed, s.work));
        EXPECT_EQ(box.placed.right - box.placed.left, shownLength(500));
        EXPECT_EQ(box.placed.bottom - box.placed.top, shownLength(260));
        EXPECT_EQ(box.shown.cx, shownLength(500));
        RECT main{};
        ::GetWindowRect(window, &main);
        EXPECT_NEAR((box.placed.left + box.placed.right) / 2, (main.left + main.right) / 2, 1);
        EXPECT_NEAR((box.placed.top + box.placed.bottom) / 2, (main.top + main.bottom) / 2, 1);
    }
    ::SendMessageW(window, WM_SETTING_LANGUAGE, savedLanguage, 0);
}

// Every wrapped label the pages show holds its text: the height its lines take at its
// width, as it lays them out, is no more than its own, in both languages.
TEST_F(SmallScreenTest, EveryWrappedLabelOfThePagesHoldsItsText) {
    ASSERT_NE(Open(), nullptr);
    const int savedLanguage = g_nLanguageId;
    MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
    dlg->Frame().Controls().homePanel->SetVisible(FALSE);
    tabs->SetVisible(TRUE);
    PaintManager* manager = dlg->Frame().Controls().background->GetManager();
    std::function<void(std::vector<MControl*>&)> walk = [&](std::vector<MControl*>& controls) {
        for (MControl* control : controls) {
            if (!control->IsVisible()) continue;
            if (auto* label = dynamic_cast<MText*>(control); label && label->IsMultiLine()) {
                const CRect place = label->GetRect();
                EXPECT_LE(label->TextHeight(place.Width()), place.Height())
                    << testing::PrintToString(std::wstring(label->GetTitle().str())) << " in " << RectText(place);
            }
            walk(*control->GetControls());
        }
    };
    for (int language : {1033, 2052}) {
        SCOPED_TRACE(language);
        ::SendMessageW(window, WM_SETTING_LANGUAGE, language, 0);
        for (int tab = 0; tab < 5; ++tab) {
            SCOPED_TRACE(testing::Message() << "page " << tab);
            ClickShown(Shown(POINT{115, 125 + 60 * tab}));
            ASSERT_EQ(tabs->GetSelectItem(), tab);
            walk(*manager->GetControls());
        }
    }
    ::SendMessageW(window, WM_SETTING_LANGUAGE, savedLanguage, 0);
}

// The rows of the area holding ink: pixels unlike the area's first pixel (the plain
// inside of a box) in any of red, green and blue by more than a quarter.
std::vector<int> InkRows(const WindowPicture& picture, const CRect& area) {
    const DWORD back = picture.Rgb(area.left, area.top);
    const auto unlike = [back](DWORD rgb) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((back >> shift) & 0xFF)) > 64)
                return true;
        }
        return false;
    };
    std::vector<int> rows;
    for (int y = area.top; y < area.bottom; ++y) {
        if (picture.Count(CRect(area.left, y, area.right, y + 1), unlike) > 0) rows.push_back(y);
    }
    return rows;
}

// The runs of consecutive rows: the lines of text drawn.
int RunsOf(const std::vector<int>& rows) {
    int runs = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i] != rows[i - 1] + 1) ++runs;
    }
    return runs;
}

// A notice over the window holds every line of its message, at every screen size: the
// box grows to the height its message label lays its lines out in (also when a shown
// notice is given a longer message), the label draws as many lines as it measured and
// none is cut at the label's top or bottom, and the box stays inside the work area. The
// long notices of the settings file (read-only, damaged) and of changes the keyboard did
// not take, and a question; the box as shown is saved for a person to look at.
TEST_F(SmallScreenTest, NoticesHoldEveryLineOfTheirMessageAtEveryScreenSize) {
    const struct {
        const char* name;
        RECT work;
        const wchar_t* picture;
    } screens[] = {
        {"1920x1080", {0, 0, 1920, 1040}, L"small_screen_1920x1080_notice_en.png"},
        {"1366x768", {0, 0, 1366, 728}, L"small_screen_1366x768_notice_en.png"},
        {"1280x720", {0, 0, 1280, 680}, L"small_screen_1280x720_notice_en.png"},
    };
    const int savedLanguage = g_nLanguageId;
    WindowScale::SetWorkAreaOverride(&screens[0].work);
    ASSERT_NE(Open(), nullptr);
    ::SendMessageW(window, WM_SETTING_LANGUAGE, 1033, 0);
    const auto formatted = [](int id, const wchar_t* part) {
        CString text;
        text.Format(GetLanguageText(L"KB.DIALOG", id), part);
        return text;
    };
    const CString file = L"C:\\Users\\Someone\\AppData\\Roaming\\Tavrel\\Koru\\settings.db";
    // In the order they are shown: a shown notice takes the next one's texts.
    const struct {
        const char* name;
        CString message;
    } messages[] = {
        {"question", GetLanguageText(L"KB.DIALOG", 280)},
        {"settings file read-only", formatted(1775, file)},
        {"settings file damaged", formatted(1750, file + L".damaged")},
        {"changes not taken", formatted(1761, L"key travel settings, keyboard settings")},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        WindowScale::SetWorkAreaOverride(&s.work);
        dlg->PlaceInWorkArea(s.work);
        for (const auto& m : messages) {
            SCOPED_TRACE(m.name);
            ShowNotice(window, m.message, GetLanguageText(L"KB.DIALOG", 1774));
            HWND notice = ShownNotice();
            MDialog* box = dialog_test::DialogOf(notice);
            ASSERT_NE(box, nullptr);
            auto* label = dynamic_cast<MText*>(box->GetControl(CUIMessageBox::kMessageText));
            ASSERT_NE(label, nullptr);
            ASSERT_EQ(dialog_test::TitleOf(label), m.message);
            const CRect place = label->GetRect();
            const int height = label->TextHeight(place.Width());
            const int lineHeight = label->TextHeight(100000);   // the message on one line
            ASSERT_GT(lineHeight, 0);
            EXPECT_LE(height, place.Height()) << "label " << RectText(place);
            const int lines = (height + lineHeight / 2) / lineHeight;
            EXPECT_GT(lines, 1);
            const WindowPicture drawn = PaintWindowPicture(notice);
            ASSERT_FALSE(drawn.Empty());
            const std::vector<int> rows = InkRows(drawn, place);
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(RunsOf(rows), lines);
            EXPECT_GT(rows.front(), place.top) << "the first line is cut";
            EXPECT_LT(rows.back(), place.bottom - 1) << "the last line is cut";
            RECT placed{};
            ::GetWindowRect(notice, &placed);
            EXPECT_TRUE(Inside(placed, s.work)) << RectText(placed);
            if (m.message == messages[1].message) {
                const bool scaled = WindowScale::Factor(notice) < 1.0;
                EXPECT_TRUE(SavePicturePng(scaled ? PaintShownPicture(notice) : drawn, s.picture));
            }
        }
        // OK, clicked where it is shown.
        HWND notice = ShownNotice();
        MDialog* box = dialog_test::DialogOf(notice);
        ASSERT_TRUE(box && box->GetControl(CUIMessageBox::kOkButton));
        POINT ok = box->GetControl(CUIMessageBox::kOkButton)->GetRect().CenterPoint();
        WindowScale::ComposedToScreen(notice, &ok);
        ::ScreenToClient(notice, &ok);
        dialog_test::Click(notice, ok.x, ok.y);
        EXPECT_TRUE(PumpUntil([] { return ShownNotice() == nullptr; }, 5000));
    }
    ::SendMessageW(window, WM_SETTING_LANGUAGE, savedLanguage, 0);
}

}  // namespace
