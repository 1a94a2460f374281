// The progress bar and the level row in a real dialog: the plain bar's filled pixels,
// the foreground image stretched below the cap width, clamping, a disabled bar, the
// running cycle (ticked directly and by the window's fast timer), a bar without a
// maximum, and clicks on every drawn level block.
#include <algorithm>

#include "ButtonTestSupport.h"
#include "MLevelCtrl.h"
#include "MProgress.h"
#include "Manager.h"

namespace {

class ProgressLevelTest : public ButtonTest {
protected:
    MProgress* AddBar(UINT id, CRect rect) {
        return static_cast<MProgress*>(dialog.CreateControl(L"MProgress", id, rect, nullptr, TRUE, TRUE));
    }
    // A running bar that the window's fast timer advances every `interval` ms.
    MProgress* AddRunningBar(UINT id, int interval) {
        MProgress* bar = AddBar(id, CRect(20, 20, 220, 40));
        EXPECT_TRUE(bar->SetRun(TRUE, 0));
        bar->SetRunTimer(TRUE);
        bar->AddMTimer();
        dialog.SetMTimer(interval);
        return bar;
    }
    static bool IsFill(COLORREF c) { return c == RGB(0xFF, 0xE1, 0x00); }
};

}  // namespace

TEST_F(ProgressLevelTest, PlainBarFillsItsShareOfTheWidth) {
    MProgress* bar = AddBar(80, CRect(20, 20, 220, 40));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(50, bar->SetProgress(50));
    EXPECT_EQ(100, bar->SetProgress(150));
    EXPECT_EQ(100, bar->SetProgress(-5));
    bar->SetProgress(50);
    // The fill is (0, h - 3, 100, 3) inside the bar.
    EXPECT_TRUE(IsFill(PixelAt(20, 37)));
    EXPECT_TRUE(IsFill(PixelAt(119, 39)));
    EXPECT_FALSE(IsFill(PixelAt(120, 38)));
    EXPECT_FALSE(IsFill(PixelAt(60, 36)));
    bar->SetControlEnabled(FALSE);
    EXPECT_EQ(50, bar->SetProgress(70));
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(ProgressLevelTest, ForegroundBelowTheCapWidthStretchesItsLeftColumns) {
    MProgress* bar = AddBar(81, CRect(20, 20, 220, 40));
    // Foreground 40 x 20: a red left 8 columns, then blue.
    const std::wstring fore = WriteStrip({RGB(0xFF, 0, 0), RGB(0, 0, 0xFF), RGB(0, 0, 0xFF), RGB(0, 0, 0xFF),
                                          RGB(0, 0, 0xFF)},
                                         8, 20);
    ASSERT_TRUE(bar->SetForeGroundImage(CString(fore.c_str())));
    EXPECT_FALSE(bar->SetBackGroundImage(CString(L"no_such_bar.png")));
    bar->SetProgress(4);  // 200 * 4 / 100 = 8 pixels
    for (int x = 20; x < 28; ++x) EXPECT_EQ(RGB(0xFF, 0, 0), PixelAt(x, 30)) << x;
    EXPECT_NE(RGB(0xFF, 0, 0), PixelAt(28, 30));
    bar->SetProgress(50);  // 100 pixels: the three-part bar ends in blue
    EXPECT_EQ(RGB(0xFF, 0, 0), PixelAt(20, 30));
    EXPECT_EQ(RGB(0, 0, 0xFF), PixelAt(118, 30));
}

TEST_F(ProgressLevelTest, RunningCyclesThePositionAndNoMaximumDrawsNothing) {
    MProgress* bar = AddBar(82, CRect(20, 20, 220, 40));
    EXPECT_TRUE(bar->SetRun(TRUE, 0));
    int wrapped = 0;
    int previous = bar->GetProgress();
    for (int tick = 0; tick < 300; ++tick) {
        bar->OnControlTimer();
        if (bar->GetProgress() < previous) ++wrapped;
        EXPECT_LE(bar->GetProgress(), 99);
        previous = bar->GetProgress();
    }
    EXPECT_EQ(1, wrapped);
    EXPECT_EQ(0, bar->GetProgress());

    MProgress* empty = AddBar(83, CRect(20, 60, 220, 80));
    empty->EnableShowText(TRUE);
    empty->SetMaxProgress(0);
    EXPECT_FALSE(IsFill(PixelAt(20, 77)));
}

TEST_F(ProgressLevelTest, RunningBarGoesRoundOnTheWindowsFastTimer) {
    MProgress* bar = AddRunningBar(86, 5);
    int previous = 0;
    int highest = 0;
    bool backwards = false;
    const bool wrapped = PumpUntil(10000, [&] {
        const int now = bar->GetProgress();
        backwards = now < previous;
        highest = std::max(highest, now);
        previous = now;
        return backwards;
    });
    dialog.Manager().KillMTimer();
    EXPECT_TRUE(wrapped);
    EXPECT_LE(highest, 99);
    EXPECT_TRUE(dialog.messages.empty());
}

// The window's fast timer runs the bar while the UI thread sets its position again and
// again: the ticks never ask the window for a repaint from their own thread, the position
// stays on the bar, and the bar as painted shows the position it has.
TEST_F(ProgressLevelTest, FastTimerTicksAndUiChangesShareThePosition) {
    MProgress* bar = AddRunningBar(87, 1);
    int outside = 0;
    const DWORD start = ::GetTickCount();
    for (int i = 0; ::GetTickCount() - start < 1500; ++i) {
        bar->SetProgress(i % 100);
        const int position = bar->GetProgress();
        if (position < 0 || position > 99) ++outside;
        if (i % 64 == 0) PumpUntil(1, [] { return false; });
    }
    dialog.Manager().KillMTimer();
    EXPECT_EQ(dialog.foreignRepaints.load(), 0);
    EXPECT_EQ(outside, 0);
    // Stopped at a position the ticks chose: the paint shows it.
    bar->SetRun(FALSE, -1);
    const int filled = 200 * bar->GetProgress() / 100;
    if (filled > 1) {
        EXPECT_TRUE(IsFill(PixelAt(20 + filled - 1, 38)));
    }
    EXPECT_FALSE(IsFill(PixelAt(20 + filled + 1, 38)));
}

TEST_F(ProgressLevelTest, ClickOnEveryDrawnBlockSelectsItsLevel) {
    MLevelCtrl* level =
        static_cast<MLevelCtrl*>(dialog.CreateControl(L"MLevelCtrl", 84, CRect(20, 100, 140, 120), nullptr, TRUE, TRUE));
    ASSERT_NE(nullptr, level);
    level->SetRangeValue(0, 5);
    level->SetLevelValue(9);
    EXPECT_EQ(5, level->GetLevelValue());
    // Blocks are 18 wide at 0, 20, 40, ...: their left and right columns both count.
    for (int k : {2, 0, 5, 3, 1, 4}) {
        for (int dx : {0, 17}) {
            SCOPED_TRACE(k * 100 + dx);
            level->SetLevelValue(k == 0 ? 5 : 0);
            dialog.messages.clear();
            Mouse(WM_MOUSEMOVE, 20 + k * 20 + dx, 108);
            Mouse(WM_LBUTTONDOWN, 20 + k * 20 + dx, 108, MK_LBUTTON);
            Mouse(WM_LBUTTONUP, 20 + k * 20 + dx, 108);
            EXPECT_EQ(k, level->GetLevelValue());
            ASSERT_EQ(1u, dialog.messages.size());
            EXPECT_EQ(BMC_CLICK, dialog.messages[0].code);
            EXPECT_EQ(static_cast<WPARAM>(k), dialog.messages[0].wParam);
        }
    }
    // The gap between blocks selects nothing.
    level->SetLevelValue(2);
    dialog.messages.clear();
    Mouse(WM_MOUSEMOVE, 20 + 18, 108);
    Mouse(WM_LBUTTONDOWN, 20 + 18, 108, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 20 + 18, 108);
    EXPECT_EQ(2, level->GetLevelValue());
    EXPECT_TRUE(dialog.messages.empty());
    // Level 2 lights three blocks (light all over); the fourth is dark inside its light
    // frame.
    EXPECT_EQ(RGB(0xE8, 0xE8, 0xE8), PixelAt(20 + 40 + 9, 108));
    EXPECT_EQ(RGB(0x45, 0x45, 0x45), PixelAt(20 + 60 + 9, 108));
    EXPECT_EQ(RGB(0xE8, 0xE8, 0xE8), PixelAt(20 + 60, 108));
    // A labelled bar beside it for the picture.
    MProgress* labelled = AddBar(85, CRect(20, 140, 220, 170));
    labelled->SetFont(L"Arial", 14, Gdiplus::FontStyleRegular);
    labelled->EnableShowText(TRUE);
    labelled->SetProgress(42);
    SaveScreenshot("level_and_progress");
}
