// The balloon message window of a library window, driven through its paint manager as
// the dialogs and buttons drive it: placement against the anchor, the picture it pushes
// to its layered window, the hide timer and showing and hiding by key.
//
// The balloon hides when it loses the focus unless it sits right of its point (mode 5),
// and other test programs on the same screen can take the focus at any time: tests that
// need it to stay visible use mode 5.
#include "MAirBladder.h"
#include "PaintTestSupport.h"
#include "PictureTestSupport.h"

namespace {

constexpr int kTimed = AIRBLADDER_TYPE_TIMED;
constexpr int kStays = AIRBLADDER_TYPE_STAY;

// A library window with the balloon of its paint manager.
struct BalloonHost {
    PaintHost host;

    BalloonHost() { host.Open(CRect(0, 0, 200, 100)); }
    int Say(const wchar_t* text, POINT anchor, int type, int mode) {
        return host.manager.SetAirBladderMsg(text, anchor, static_cast<AIRBLADDER_TYPE>(type),
                                             static_cast<AIRBLADDER_MODE>(mode));
    }
    HWND Balloon() const { return host.manager.Balloon() ? host.manager.Balloon()->GetSafeHwnd() : nullptr; }
    CRect Rect() const {
        RECT rect = {};
        ::GetWindowRect(Balloon(), &rect);
        return rect;
    }
    const Picture& Shown() const { return ScopedPictureCapture::Last(Balloon()); }
};

class BalloonTest : public PaintTest {
protected:
    ScopedPictureCapture capture;
};

// The text's width and the height of one line, as the balloon measured them: mode 1
// makes the window (W + 40) x (lines x H + 20).
struct TextSize {
    int w, h;
};

TextSize Measure(BalloonHost& b, const wchar_t* text, int lines) {
    b.Say(text, POINT{100, 200}, kTimed, AIRBLADDER_MODE_BELOW_RIGHT);
    const CRect rect = b.Rect();
    EXPECT_EQ(0, (rect.Height() - 20) % lines) << "height " << rect.Height();
    return {rect.Width() - 40, (rect.Height() - 20) / lines};
}

}  // namespace

TEST_F(BalloonTest, WindowIsPlacedAgainstTheAnchorByMode) {
    const wchar_t* oneLine = L"Saved to the keyboard";
    const wchar_t* twoLines = L"Profile 2\nSaved to the keyboard";
    const wchar_t* threeLines = L"Profile 2\nSaved to the keyboard\nLayer 1";
    const struct {
        const char* name;
        int mode;
        const wchar_t* text;
        int lines;
        POINT at;
        CRect (*expected)(POINT a, int w, int h, int lines);
    } cases[] = {
        {"below right", 1, oneLine, 1, {100, 200},
         [](POINT a, int w, int h, int n) { return CRect(a.x, a.y, a.x + w + 40, a.y + n * h + 20); }},
        {"left", 2, oneLine, 1, {600, 300},
         [](POINT a, int w, int h, int n) { return CRect(a.x - w - 40, a.y - 27, a.x, a.y - 7 + n * h); }},
        {"below, two lines", 3, twoLines, 2, {400, 300},
         [](POINT a, int w, int h, int n) { return CRect(a.x - 25, a.y, a.x + w + 15, a.y + n * h + 30); }},
        {"centred above", 4, oneLine, 1, {500, 400},
         [](POINT a, int w, int h, int n) {
             const int left = a.x - (w + 30) / 2;
             return CRect(left, a.y - n * h - 20, left + w + 30, a.y);
         }},
        // Right of the point with fewer than three lines: the room of one line.
        {"right, one line", 5, oneLine, 1, {300, 200},
         [](POINT a, int w, int h, int) { return CRect(a.x, a.y - 10, a.x + w + 40, a.y + 10 + h); }},
        {"right, two lines", 5, twoLines, 2, {300, 200},
         [](POINT a, int w, int h, int) { return CRect(a.x, a.y - 10, a.x + w + 40, a.y + 10 + h); }},
        {"right, three lines", 5, threeLines, 3, {300, 200},
         [](POINT a, int w, int h, int n) { return CRect(a.x, a.y - 10, a.x + w + 40, a.y + n * h - 45); }},
        {"mode 0", 0, oneLine, 1, {300, 200}, [](POINT, int, int, int) { return CRect(0, 0, 0, 0); }},
        {"mode 6", 6, oneLine, 1, {300, 200}, [](POINT, int, int, int) { return CRect(0, 0, 0, 0); }},
    };
    BalloonHost b;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextSize size = Measure(b, c.text, c.lines);
        EXPECT_GT(size.w, 40);
        EXPECT_GE(size.h, 14);
        EXPECT_LE(size.h, 30);
        EXPECT_EQ(1, b.Say(c.text, c.at, kTimed, c.mode));
        EXPECT_EQ(c.expected(c.at, size.w, size.h, c.lines), b.Rect());
    }
}

TEST_F(BalloonTest, OneLineIsCentredAndSeveralStartTopLeftExceptAbove) {
    const wchar_t* twoLines = L"Short\nA much longer second line";
    const struct {
        const char* name;
        int mode;
        const wchar_t* text;
        bool centred;
    } cases[] = {
        {"one line below", 3, L"Saved to the keyboard", true},
        {"one line right", 5, L"Saved", true},
        {"two lines below right", 1, twoLines, false},
        {"two lines left", 2, twoLines, false},
        {"two lines centred above", 4, twoLines, true},
    };
    BalloonHost b;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, b.Say(c.text, POINT{700, 500}, kTimed, c.mode));
        const Picture& shown = b.Shown();
        ASSERT_EQ(b.Rect().Width(), shown.cx);
        // The first line's ink: the upper half of a two-line text, or the one line.
        const CRect first = shown.Bounds(IsWhiteInk, CRect(0, 0, shown.cx, c.text == twoLines ? shown.cy / 2 : shown.cy));
        ASSERT_FALSE(first.IsRectEmpty());
        if (c.centred) {
            EXPECT_NEAR(first.left, shown.cx - first.right, 3);
        } else {
            EXPECT_GE(first.left, 8);
            EXPECT_LE(first.left, 11);
            const CRect second = shown.Bounds(IsWhiteInk, CRect(0, shown.cy / 2, shown.cx, shown.cy));
            EXPECT_NEAR(first.left, second.left, 2);
        }
    }
}

// The balloon is as wide as its widest line, whichever line that is: a short first line
// over a longer second one is not cut.
TEST_F(BalloonTest, TheWidestLineSetsTheWidthWhereverItStands) {
    BalloonHost b;
    const TextSize alone = Measure(b, L"Saved to the keyboard", 1);
    const TextSize second = Measure(b, L"Profile 2\nSaved to the keyboard", 2);
    const TextSize first = Measure(b, L"Saved to the keyboard\nProfile 2", 2);
    EXPECT_EQ(alone.w, second.w);
    EXPECT_EQ(alone.w, first.w);
    EXPECT_EQ(alone.h, second.h);
    ASSERT_EQ(1, b.Say(L"Profile 2\nSaved to the keyboard", POINT{600, 400}, kTimed, 4));
    EXPECT_TRUE(SaveTestOutput(L"balloon_longer_second_line.png", b.Shown().pixels.data(), b.Shown().cx,
                               b.Shown().cy));
}

TEST_F(BalloonTest, PictureHasAnOpaqueBackgroundAndWhiteTextInTheLibraryFace) {
    BalloonHost b;
    ASSERT_EQ(1, b.Say(L"Saved to the keyboard\nProfile 2 is active", POINT{600, 400}, kTimed, 4));
    const Picture& shown = b.Shown();
    ASSERT_GT(shown.cx, 0);
    // The background image's rounded corner is see-through; its inside is opaque.
    EXPECT_EQ(0u, shown.At(0, 0) >> 24);
    EXPECT_EQ(0xFF2B2D31u, shown.At(4, shown.cy / 2));
    EXPECT_EQ(0xFF5C6066u, shown.At(shown.cx / 2, 0));
    // The text drew (in the face of the library's own font resource), opaque white.
    const CRect text = shown.Bounds([](DWORD p) { return p == 0xFFFFFFFF; });
    EXPECT_FALSE(text.IsRectEmpty());
    EXPECT_TRUE(SaveTestOutput(L"balloon.png", shown.pixels.data(), shown.cx, shown.cy));

    ASSERT_EQ(1, b.Say(L"Saved to the keyboard", POINT{600, 400}, kTimed, 3));
    EXPECT_TRUE(SaveTestOutput(L"balloon_one_line.png", b.Shown().pixels.data(), b.Shown().cx, b.Shown().cy));

    // A borderless tool window whose picture is its per-pixel-alpha layered picture.
    EXPECT_EQ(static_cast<LONG>(WS_EX_TOOLWINDOW | WS_EX_LAYERED), ::GetWindowLongW(b.Balloon(), GWL_EXSTYLE));
    const LONG style = ::GetWindowLongW(b.Balloon(), GWL_STYLE);
    EXPECT_EQ(static_cast<LONG>(WS_POPUP), style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME));
}

TEST_F(BalloonTest, MissingBackgroundLeavesTheTextOnClearPixels) {
    BalloonHost b;
    ASSERT_EQ(1, b.Say(L"Saved", POINT{300, 300}, kTimed, 5));
    MAirBladder* balloon = b.host.manager.Balloon();
    EXPECT_TRUE(balloon->LoadArrowTImage(L"img_tip_arrow_top.png"));
    EXPECT_FALSE(balloon->LoadBKImage(L"no_such_balloon_background.png"));
    ASSERT_EQ(1, b.Say(L"Saved again", POINT{300, 300}, kTimed, 5));
    const Picture& shown = b.Shown();
    const CRect text = shown.Bounds([](DWORD p) { return p == 0xFFFFFFFF; });
    ASSERT_FALSE(text.IsRectEmpty());
    // Outside the text nothing is drawn: the pixels stay see-through.
    EXPECT_TRUE(shown.Bounds([](DWORD p) { return p != 0; }, CRect(0, 0, shown.cx, text.top - 3)).IsRectEmpty());
    EXPECT_TRUE(shown.Bounds([](DWORD p) { return p != 0; }, CRect(0, 0, text.left - 3, shown.cy)).IsRectEmpty());
}

TEST_F(BalloonTest, HideTimerStartsForTimedKindsAndNotForTheSameMessage) {
    BalloonHost b;
    const POINT at = {300, 300};
    // KillTimer answers whether the timer was running, and stops it.
    ASSERT_EQ(1, b.Say(L"Saved", at, kTimed, 5));
    EXPECT_TRUE(::KillTimer(b.Balloon(), MFloatWindow::kHideTimer));
    const int pictures = ScopedPictureCapture::Count(b.Balloon());
    ASSERT_EQ(1, b.Say(L"Saved", at, kTimed, 5));
    EXPECT_FALSE(::KillTimer(b.Balloon(), MFloatWindow::kHideTimer));
    EXPECT_EQ(pictures, ScopedPictureCapture::Count(b.Balloon()));
    ASSERT_EQ(1, b.Say(L"Saved", POINT{301, 300}, kTimed, 5));
    EXPECT_TRUE(::KillTimer(b.Balloon(), MFloatWindow::kHideTimer));
    // A balloon that stays also stops the timer an earlier message started.
    ASSERT_EQ(1, b.Say(L"Saved", at, kTimed, 5));
    ASSERT_EQ(1, b.Say(L"Stays", at, kStays, 5));
    EXPECT_FALSE(::KillTimer(b.Balloon(), MFloatWindow::kHideTimer));
}

TEST_F(BalloonTest, TimedBalloonHidesAfterFiveSecondsWhileAStayingOneStays) {
    BalloonHost timed;
    BalloonHost staying;
    ASSERT_EQ(1, timed.Say(L"First", POINT{300, 300}, kStays, 5));
    ASSERT_EQ(1, staying.Say(L"Stays", POINT{300, 500}, kStays, 5));
    // The timed balloon must not hold the focus: losing it would stop its timer. When
    // another test program's active window closes, the window manager hands the
    // activation to the next window on the screen, which can be this balloon, and the
    // next program's window then takes it away: a disabled window is never handed it.
    ::SetFocus(timed.host.Hwnd());
    ASSERT_NE(timed.Balloon(), ::GetFocus());
    ::EnableWindow(timed.Balloon(), FALSE);

    const DWORD start = ::GetTickCount();
    ASSERT_EQ(1, timed.Say(L"Hides", POINT{300, 300}, kTimed, 5));
    ASSERT_TRUE(::IsWindowVisible(timed.Balloon()));
    const bool hidden = PumpUntil(nullptr, 30000, [&] { return !::IsWindowVisible(timed.Balloon()); });
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_TRUE(hidden);
    EXPECT_GE(elapsed, 4500u);
    EXPECT_TRUE(::IsWindowVisible(staying.Balloon()));
}

TEST_F(BalloonTest, HidingWithAKeyActsOnlyForTheKeyThatShowedIt) {
    BalloonHost b;
    ASSERT_EQ(1, b.Say(L"Help", POINT{300, 300}, kTimed, 5));
    PaintManager& pm = b.host.manager;
    EXPECT_NE(0, pm.ShowAirBladder(SW_SHOW, 3));
    EXPECT_EQ(0, pm.ShowAirBladder(SW_HIDE, 5));
    EXPECT_TRUE(::IsWindowVisible(b.Balloon()));
    EXPECT_NE(0, pm.ShowAirBladder(SW_HIDE, 3));
    EXPECT_FALSE(::IsWindowVisible(b.Balloon()));
    // Key 0 hides it whoever showed it.
    EXPECT_EQ(0, pm.ShowAirBladder(SW_SHOW, 7));
    EXPECT_TRUE(::IsWindowVisible(b.Balloon()));
    EXPECT_NE(0, pm.ShowAirBladder(SW_HIDE, 0));
    EXPECT_FALSE(::IsWindowVisible(b.Balloon()));
}

TEST_F(BalloonTest, NullTextIsRefusedAndChangesNothing) {
    BalloonHost b;
    ASSERT_EQ(1, b.Say(L"Saved", POINT{300, 300}, kTimed, 5));
    ASSERT_TRUE(::KillTimer(b.Balloon(), MFloatWindow::kHideTimer));
    const CRect before = b.Rect();
    const int pictures = ScopedPictureCapture::Count(b.Balloon());
    EXPECT_EQ(0, b.Say(nullptr, POINT{500, 500}, kTimed, 1));
    EXPECT_EQ(before, b.Rect());
    EXPECT_EQ(pictures, ScopedPictureCapture::Count(b.Balloon()));
    EXPECT_FALSE(::KillTimer(b.Balloon(), MFloatWindow::kHideTimer));
    // The old message is still the current one.
    ASSERT_EQ(1, b.Say(L"Saved", POINT{300, 300}, kTimed, 5));
    EXPECT_FALSE(::KillTimer(b.Balloon(), MFloatWindow::kHideTimer));

    MAirBladder windowless;
    EXPECT_EQ(0, windowless.SetAirBladderMsg(nullptr, POINT{1, 1}, AIRBLADDER_TYPE_TIMED, AIRBLADDER_MODE_BELOW));
    EXPECT_EQ(1, windowless.SetAirBladderMsg(L"", POINT{1, 1}, AIRBLADDER_TYPE_TIMED, AIRBLADDER_MODE_BELOW));
}
