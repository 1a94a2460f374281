// The main window on work areas smaller than its 1600 x 850: shown whole, scaled down to
// the largest factor that fits, its pointer positions mapped to what it shows, kept on
// the screen when dragged or when the screen changes; unchanged where it fits.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>

#include "FrameControls.h"
#include "KeyboardDlg.h"
#include "MTabCtrl.h"
#include "MainWindowFixture.h"
#include "PaintManager.h"
#include "TestOutput.h"
#include "WindowPicture.h"
#include "WindowScale.h"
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

}  // namespace
