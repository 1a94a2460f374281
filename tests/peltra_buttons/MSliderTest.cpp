// The slider in a real dialog: the range and clamping of the position, the value a press
// picks and where the thumb lands, snapping by the precision, wheel steps, a slider
// without a range, and its label.
#include "ButtonTestSupport.h"
#include "MSlider.h"

namespace {

// The slider sits at (20, 40); points are relative to it.
constexpr int kLeft = 20;
constexpr int kTop = 40;

class MSliderTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        slider = static_cast<MSlider*>(
            dialog.CreateControl(L"MSlider", 70, CRect(kLeft, kTop, kLeft + 216, kTop + 40), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, slider);
        slider->SetFont(L"Arial", 14, Gdiplus::FontStyleRegular);
        slider->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    }
    void Press(int x) {
        Mouse(WM_MOUSEMOVE, kLeft + x, kTop + 8);
        Mouse(WM_LBUTTONDOWN, kLeft + x, kTop + 8, MK_LBUTTON);
    }
    void Drag(int x) { Mouse(WM_MOUSEMOVE, kLeft + x, kTop + 8, MK_LBUTTON); }
    void Release(int x) { Mouse(WM_LBUTTONUP, kLeft + x, kTop + 8); }
    void Wheel(short delta) {
        POINT pt{kLeft + 50, kTop + 8};
        ::ClientToScreen(dialog.Hwnd(), &pt);
        ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(pt.x, pt.y));
    }
    // Whether the column at x (relative) shows the thumb's colour below the track.
    bool ThumbAt(int x) {
        const COLORREF c = PixelAt(kLeft + x, kTop + 13);
        return GetRValue(c) < 0x28 && GetGValue(c) < 0x28 && GetBValue(c) < 0x28;
    }

    MSlider* slider = nullptr;
};

}  // namespace

TEST_F(MSliderTest, PositionIsClampedToTheRange) {
    EXPECT_EQ(0, slider->GetMinProgress());
    EXPECT_EQ(10, slider->GetMaxProgress());
    EXPECT_EQ(0, slider->GetProgress());
    EXPECT_EQ(10, slider->SetProgress(15));
    EXPECT_EQ(10, slider->SetProgress(-1));
    EXPECT_EQ(10, slider->GetProgress());
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(MSliderTest, PressPicksTheValueUnderThePointerAndReleaseCommits) {
    Mouse(WM_MOUSEMOVE, kLeft + 100, kTop + 8);
    Press(100);
    EXPECT_EQ(5, slider->GetProgress());
    ASSERT_FALSE(dialog.messages.empty());
    EXPECT_EQ(BMC_POSITION_DRAG, dialog.messages[0].code);
    EXPECT_EQ(70u, dialog.messages[0].id);
    EXPECT_EQ(5u, dialog.messages[0].wParam);
    Release(100);
    EXPECT_EQ(BMC_CLICK, dialog.messages.back().code);
    EXPECT_EQ(0u, dialog.messages.back().wParam);
    // The thumb's left edge is at 100: its middle column is dark, the column before the
    // filled track's end is not the thumb.
    EXPECT_TRUE(ThumbAt(108));
    EXPECT_FALSE(ThumbAt(60));
    SaveScreenshot("slider_at_5");
}

TEST_F(MSliderTest, DragsSnapToThePrecisionStep) {
    PRECISION precision;
    precision[1] = 2;
    precision[2] = 2;
    slider->SetPrecision(precision);
    struct Case {
        int x, position;
    };
    // x = 130 gives the raw value 7, x = 170 gives 9.
    const Case cases[] = {{130, 6}, {170, 8}, {10, 0}};
    Press(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Drag(c.x);
        EXPECT_EQ(c.position, slider->GetProgress());
    }
    Release(10);
}

TEST_F(MSliderTest, WheelStepsWithinTheRange) {
    PRECISION precision;
    precision[2] = 1;
    slider->SetPrecision(precision);
    Mouse(WM_MOUSEMOVE, kLeft + 50, kTop + 8);
    dialog.messages.clear();
    Wheel(-WHEEL_DELTA);  // towards the user at the minimum
    EXPECT_EQ(0, slider->GetProgress());
    EXPECT_TRUE(dialog.messages.empty());
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(1, slider->GetProgress());
    ASSERT_EQ(1u, dialog.messages.size());
    EXPECT_EQ(BMC_CLICK, dialog.messages[0].code);
}

TEST_F(MSliderTest, SliderWithoutRangeOrTravelKeepsTheThumbLeft) {
    slider->SetMinProgress(3);
    slider->SetMaxProgress(3);
    EXPECT_EQ(3, slider->MoveThumbPos(CPoint(kLeft + 150, kTop + 8)));
    Press(150);
    Release(150);
    EXPECT_FALSE(ThumbAt(158));
    // No travel at all: narrower than the thumb.
    slider->SetMaxProgress(10);
    slider->SetControlRect(CRect(kLeft, kTop, kLeft + 12, kTop + 40));
    EXPECT_EQ(3, slider->MoveThumbPos(CPoint(kLeft + 6, kTop + 8)));
    PixelAt(0, 0);
}

TEST_F(MSliderTest, LabelShowsPercentOnlyForARangeOf100) {
    MSlider* percent = static_cast<MSlider*>(
        dialog.CreateControl(L"MSlider", 71, CRect(20, 120, 236, 160), nullptr, TRUE, TRUE));
    ASSERT_NE(nullptr, percent);
    percent->SetFont(L"Arial", 14, Gdiplus::FontStyleRegular);
    percent->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    percent->SetMaxProgress(100);
    percent->SetProgress(42);
    slider->SetProgress(4);
    SaveScreenshot("slider_labels");
    // Text pixels in the label line of each: the percent label is wider than "4".
    auto inkWidth = [this](int top) {
        int first = -1, last = -1;
        for (int x = 96; x < 160; ++x) {
            for (int y = top + 24; y < top + 38; y += 2) {
                const COLORREF c = PixelAt(x, y);
                if (GetRValue(c) > 0xA0 && GetGValue(c) > 0xA0) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        return first < 0 ? 0 : last - first + 1;
    };
    const int four = inkWidth(kTop);
    const int fortyTwoPercent = inkWidth(120);
    EXPECT_GT(four, 0);
    EXPECT_GT(fortyTwoPercent, 2 * four);
}
