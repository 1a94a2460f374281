// What the image and help buttons ask of the window's balloon while the mouse moves over
// them: the text, the anchor in screen coordinates, the kind and mode, and the key.
#include "ButtonTestSupport.h"
#include "CColorButton.h"
#include "MButton.h"

namespace {

class BalloonButtonTest : public ButtonTest {
protected:
    POINT ScreenOf(int x, int y) {
        POINT pt{x, y};
        ::ClientToScreen(dialog.Hwnd(), &pt);
        return pt;
    }
    BalloonRecorder recorder;
};

struct ModeCase {
    int mode;
    bool shows;
    int anchorX;  // client x of the anchor
};

}  // namespace

TEST_F(BalloonButtonTest, ImageButtonShowsItsTitleAtTheEdgeOfItsMode) {
    const ModeCase cases[] = {{0, false, 0}, {1, true, 120}, {2, true, 20}};
    for (const ModeCase& row : cases) {
        SCOPED_TRACE(row.mode);
        auto* button = static_cast<CImageButton*>(
            dialog.CreateControl(L"CImageButton", 80, CRect(20, 20, 120, 60), L"Reset", TRUE, TRUE));
        ASSERT_NE(nullptr, button);
        button->SetAlrBladderMode(static_cast<AIRBLADDER_MODE>(row.mode));
        BalloonRecorder::Calls().clear();
        Mouse(WM_MOUSEMOVE, 50, 30);
        Mouse(WM_MOUSEMOVE, 55, 35);  // no change of state: nothing more
        Mouse(WM_MOUSEMOVE, 300, 200);
        const auto& calls = BalloonRecorder::Calls();
        if (!row.shows) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(2u, calls.size());
            EXPECT_TRUE(calls[0].show);
            EXPECT_EQ(L"Reset", calls[0].text);
            const POINT anchor = ScreenOf(row.anchorX, 40);
            EXPECT_EQ(anchor.x, calls[0].pt.x);
            EXPECT_EQ(anchor.y, calls[0].pt.y);
            EXPECT_EQ(5, calls[0].type);
            EXPECT_EQ(row.mode, calls[0].mode);
            EXPECT_EQ(0, calls[0].key);
            EXPECT_FALSE(calls[1].show);
            EXPECT_EQ(0, calls[1].key);
        }
        dialog.Manager().RemoveControl(button);
    }
}

TEST_F(BalloonButtonTest, ImageButtonWithoutTitleShowsNoBalloon) {
    auto* button =
        static_cast<CImageButton*>(dialog.CreateControl(L"CImageButton", 81, CRect(20, 20, 120, 60), L"", TRUE, TRUE));
    ASSERT_NE(nullptr, button);
    button->SetAlrBladderMode(static_cast<AIRBLADDER_MODE>(1));
    Mouse(WM_MOUSEMOVE, 50, 30);
    EXPECT_TRUE(BalloonRecorder::Calls().empty());
}

TEST_F(BalloonButtonTest, TwoHelpButtonsHandTheBalloonOverByTheirIds) {
    auto* first = static_cast<CHelpButton*>(
        dialog.CreateControl(L"CHelpButton", 74, CRect(100, 20, 120, 40), L"First help", TRUE, TRUE));
    auto* second = static_cast<CHelpButton*>(
        dialog.CreateControl(L"CHelpButton", 75, CRect(140, 20, 160, 40), L"Second help", TRUE, TRUE));
    ASSERT_TRUE(first && second);
    second->SetAirbladderMode(static_cast<AIRBLADDER_MODE>(1));

    Mouse(WM_MOUSEMOVE, 110, 30);
    Mouse(WM_MOUSEMOVE, 150, 30);
    const auto& calls = BalloonRecorder::Calls();
    // Onto the first: shown under its id, left of it (mode 2 by default).
    ASSERT_GE(calls.size(), 3u);
    EXPECT_TRUE(calls[0].show);
    EXPECT_EQ(74, calls[0].key);
    EXPECT_EQ(L"First help", calls[0].text);
    EXPECT_EQ(ScreenOf(98, 20).x, calls[0].pt.x);
    EXPECT_EQ(ScreenOf(98, 20).y, calls[0].pt.y);
    EXPECT_EQ(5, calls[0].type);
    EXPECT_EQ(2, calls[0].mode);
    // Onto the second: the first hides only under its own id, the second takes over.
    bool firstHidden = false;
    bool secondShown = false;
    for (size_t i = 1; i < calls.size(); ++i) {
        if (!calls[i].show && calls[i].key == 74) firstHidden = true;
        if (calls[i].show) {
            EXPECT_TRUE(firstHidden) << "the second shows after the first hid";
            EXPECT_EQ(75, calls[i].key);
            EXPECT_EQ(L"Second help", calls[i].text);
            EXPECT_EQ(ScreenOf(160, 20).x, calls[i].pt.x);
            EXPECT_EQ(1, calls[i].mode);
            secondShown = true;
        }
    }
    EXPECT_TRUE(firstHidden);
    EXPECT_TRUE(secondShown);

    // Disabled, it neither shows nor hides.
    BalloonRecorder::Calls().clear();
    Mouse(WM_MOUSEMOVE, 300, 200);
    first->SetEnabled(FALSE);
    second->SetEnabled(FALSE);
    BalloonRecorder::Calls().clear();
    Mouse(WM_MOUSEMOVE, 110, 30);
    EXPECT_TRUE(BalloonRecorder::Calls().empty());
}
