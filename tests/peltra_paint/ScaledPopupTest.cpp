// The balloon and the key tip of a window shown scaled (a small screen): shown at the
// window's factor like every window it opens, next to their anchor on the screen and
// inside the work area; they compose their picture at its own size and show it scaled.
#include <cmath>
#include <functional>

#include "CKeyboardTips.h"
#include "MAirBladder.h"
#include "PaintTestSupport.h"
#include "PictureTestSupport.h"
#include "WindowPicture.h"
#include "WindowScale.h"

namespace {

constexpr double kFactor = 0.75;

// A composed length or offset as shown (rounded to the nearest pixel).
LONG ShownLength(int composed) { return static_cast<LONG>(std::floor(composed * kFactor + 0.5)); }

class ScaledPopupTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        ASSERT_NE(nullptr, owner.Open(CRect(0, 0, 400, 300)));
        WindowScale::SetFactor(owner.Hwnd(), kFactor);
    }
    void TearDown() override {
        tip.DestroyWindow();
        WindowScale::SetWorkAreaOverride(nullptr);
        PaintTest::TearDown();
    }
    HWND MakeTip() {
        if (!tip.GetSafeHwnd()) tip.Create(owner.Hwnd(), L"KeyboardTip Window", 0x96000080, 0, CRect(), nullptr);
        return tip.GetSafeHwnd();
    }
    HWND Balloon() const { return owner.manager.Balloon() ? owner.manager.Balloon()->GetSafeHwnd() : nullptr; }

    ScopedPictureCapture capture;
    PaintHost owner;
    CKeyboardTips tip;
};

CRect PlacedRect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return CRect(rect);
}

// The rectangle a popup composed as `composed` (screen pixels, around the anchor) is
// shown in at the factor.
CRect ShownAround(const CRect& composed, POINT anchor) {
    const LONG left = anchor.x + ShownLength(composed.left - anchor.x);
    const LONG top = anchor.y + ShownLength(composed.top - anchor.y);
    return CRect(left, top, left + ShownLength(composed.Width()), top + ShownLength(composed.Height()));
}

}  // namespace

// The key tip and the balloon take the owner's factor: drawn at their own size, shown at
// the factor, with their offset from the anchor scaled alike (the tip stays centred above
// its key, the balloon below or above its point), and their text shows in the scaled
// picture. The pictures as shown are saved for a person to look at.
TEST_F(ScaledPopupTest, KeyTipAndBalloonOfAScaledWindowShowAtItsFactorNextToTheirAnchor) {
    const POINT anchor{600, 400};
    const struct {
        const char* name;
        const wchar_t* picture;
        std::function<HWND()> open;
        // The rectangle at the composed size, from the size of the picture it drew.
        std::function<CRect(int cx, int cy)> composed;
    } cases[] = {
        {"key tip", L"scaled_key_tip.png",
         [&] {
             HWND window = MakeTip();
             tip.SetAirBladderMsg(L"Left Shift", L"Actuation 1.20 mm", L"RT 0.30 mm", anchor);
             return window;
         },
         [&](int, int) { return CRect(anchor.x - 95, anchor.y - 100, anchor.x + 95, anchor.y); }},
        {"balloon below", L"scaled_balloon_below.png",
         [&] {
             owner.manager.SetAirBladderMsg(L"Saved to the keyboard", anchor, AIRBLADDER_TYPE_TIMED,
                                            AIRBLADDER_MODE_BELOW);
             return Balloon();
         },
         [&](int cx, int cy) { return CRect(anchor.x - 25, anchor.y, anchor.x - 25 + cx, anchor.y + cy); }},
        {"balloon centred above", L"scaled_balloon_above.png",
         [&] {
             owner.manager.SetAirBladderMsg(L"Profile 2\nSaved to the keyboard", anchor, AIRBLADDER_TYPE_TIMED,
                                            AIRBLADDER_MODE_ABOVE);
             return Balloon();
         },
         [&](int cx, int cy) { return CRect(anchor.x - cx / 2, anchor.y - cy, anchor.x - cx / 2 + cx, anchor.y); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND popup = c.open();
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(kFactor, WindowScale::Factor(popup));
        const Picture& drawn = ScopedPictureCapture::Last(popup);
        ASSERT_GT(drawn.cx, 0);
        const CRect composed = c.composed(drawn.cx, drawn.cy);
        ASSERT_EQ(composed.Width(), drawn.cx);
        EXPECT_EQ(ShownAround(composed, anchor), PlacedRect(popup));
        // Its client area is composed pixels, as the owner's is.
        RECT client{};
        WindowScale::ComposedClientRect(popup, &client);
        EXPECT_EQ(drawn.cx, client.right);
        EXPECT_EQ(drawn.cy, client.bottom);
        // A balloon hides when another program takes the focus: shown again without it.
        if (!::IsWindowVisible(popup)) ::ShowWindow(popup, SW_SHOWNOACTIVATE);
        const WindowPicture shown = PaintShownPicture(popup);
        ASSERT_EQ(ShownLength(drawn.cx), shown.cx);
        ASSERT_EQ(ShownLength(drawn.cy), shown.cy);
        // The text is still there, near white on the dark ground.
        EXPECT_GT(shown.Count(CRect(0, 0, shown.cx, shown.cy),
                              [](DWORD p) { return (p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p >> 16) > 200; }),
                  20u);
        WindowPicture opaque = shown;
        for (DWORD& p : opaque.pixels) p |= 0xFF000000;
        EXPECT_TRUE(SavePicturePng(opaque, c.picture));
    }
}

// Near the edge of the work area the scaled tip is kept inside it, next to its key; when
// the window it belongs to is no longer scaled (a larger screen), the tip kept from before
// shows at its own size again.
TEST_F(ScaledPopupTest, ScaledKeyTipStaysInsideTheWorkAreaAndFollowsItsWindowsFactor) {
    const RECT work{0, 0, 1366, 728};
    WindowScale::SetWorkAreaOverride(&work);
    const struct {
        POINT anchor;
        CRect expected;
    } cases[] = {
        {{700, 400}, CRect(629, 325, 772, 400)},
        {{1360, 400}, CRect(1366 - 143, 325, 1366, 400)},
        {{20, 40}, CRect(0, 0, 143, 75)},
    };
    ASSERT_NE(nullptr, MakeTip());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor.x);
        ASSERT_EQ(1, tip.SetAirBladderMsg(L"Esc", L"Actuation 1.20 mm", L"Layer 1", c.anchor));
        EXPECT_EQ(c.expected, PlacedRect(tip.GetSafeHwnd()));
    }
    WindowScale::SetFactor(owner.Hwnd(), 1.0);
    ASSERT_EQ(1, tip.SetAirBladderMsg(L"Tab", L"Actuation 1.20 mm", L"Layer 1", POINT{700, 400}));
    EXPECT_EQ(1.0, WindowScale::Factor(tip.GetSafeHwnd()));
    EXPECT_EQ(CRect(605, 300, 795, 400), PlacedRect(tip.GetSafeHwnd()));
}
