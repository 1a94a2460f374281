// The key tip above a key of the keyboard picture, and the blank second tip window: real
// windows created as the keyboard picture creates its tip, their pictures read through
// the library's observer and back from the windows.
#include <functional>

#include "CKeyboardTips.h"
#include "KBToolTips.h"
#include "PaintTestSupport.h"
#include "PictureTestSupport.h"

namespace {

constexpr DWORD kFrame = 0x505050;
constexpr DWORD kFill = 0x141414;
constexpr DWORD kHeading = 0xE6E6E6;
constexpr DWORD kWhite = 0xFFFFFF;
const CRect kHeadingRect(10, 10, 170, 23);
const CRect kMiddleRect(10, 39, 170, 59);
const CRect kBottomRect(10, 67, 170, 87);

class KeyTipTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        ASSERT_NE(nullptr, owner.Open(CRect(0, 0, 200, 100)));
        ASSERT_NE(nullptr, tip.Create(owner.Hwnd(), L"KeyboardTip Window", 0x96000080, 0, CRect(), nullptr));
        EXPECT_TRUE(tip.LoadBKImage(L"img_tip_bk.png"));
    }
    void TearDown() override {
        tip.DestroyWindow();
        PaintTest::TearDown();
    }
    HWND Tip() const { return tip.GetSafeHwnd(); }
    // The tip as it shows on the screen. The tip hides when another program takes the
    // focus; it is then shown again without the focus and repaints itself.
    Picture Showing() {
        if (!::IsWindowVisible(Tip())) ::ShowWindow(Tip(), SW_SHOWNOACTIVATE);
        ::UpdateWindow(Tip());
        return ReadWindow(Tip());
    }

    ScopedPictureCapture capture;
    PaintHost owner;
    CKeyboardTips tip;
};

bool IsBackground(DWORD rgb) { return rgb == kFrame || rgb == kFill; }

}  // namespace

TEST_F(KeyTipTest, TipSitsCentredAboveItsAnchor) {
    const struct {
        POINT anchor;
        CRect expected;
    } cases[] = {{{500, 300}, CRect(405, 200, 595, 300)}, {{95, 100}, CRect(0, 0, 190, 100)}};
    for (const auto& c : cases) {
        ASSERT_EQ(1, tip.SetAirBladderMsg(L"Esc", L"Actuation 1.20 mm", L"Layer 1", c.anchor));
        RECT placed = {};
        ::GetWindowRect(Tip(), &placed);
        EXPECT_EQ(c.expected, CRect(placed)) << c.anchor.x;
    }
}

TEST_F(KeyTipTest, ThreeLinesAreDrawnInsideTheirRectangles) {
    ASSERT_EQ(1, tip.SetAirBladderMsg(L"Left Shift", L"Actuation 1.20 mm", L"RT 0.30 mm", POINT{500, 300}));
    const Picture& drawn = ScopedPictureCapture::Last(Tip());
    ASSERT_EQ(190, drawn.cx);
    ASSERT_EQ(100, drawn.cy);
    // One pixel of frame at the left and top, two at the right and bottom.
    EXPECT_EQ(kFrame, drawn.Rgb(0, 50));
    EXPECT_EQ(kFill, drawn.Rgb(1, 50));
    EXPECT_EQ(kFrame, drawn.Rgb(188, 50));
    EXPECT_EQ(kFill, drawn.Rgb(187, 50));
    EXPECT_EQ(kFrame, drawn.Rgb(95, 98));
    EXPECT_EQ(kFill, drawn.Rgb(5, 97));

    const struct {
        const char* line;
        DWORD colour;
        CRect rect;
    } lines[] = {{"heading", kHeading, kHeadingRect}, {"middle", kWhite, kMiddleRect}, {"bottom", kWhite, kBottomRect}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.line);
        const DWORD colour = line.colour;
        const CRect ink = drawn.Bounds([colour](DWORD p) { return (p & 0xFFFFFF) == colour; });
        ASSERT_FALSE(ink.IsRectEmpty());
        // Centred: the line's own ink lies in its rectangle, around its middle.
        const CRect own = drawn.Bounds([](DWORD p) { return !IsBackground(p & 0xFFFFFF); }, line.rect);
        EXPECT_NEAR(own.left - line.rect.left, line.rect.right - own.right, 5);
    }
    // Nothing is drawn outside the three rectangles.
    for (int y = 0; y < drawn.cy; ++y) {
        for (int x = 0; x < drawn.cx; ++x) {
            const POINT p = {x, y};
            if (kHeadingRect.PtInRect(p) || kMiddleRect.PtInRect(p) || kBottomRect.PtInRect(p)) continue;
            ASSERT_TRUE(IsBackground(drawn.Rgb(x, y))) << x << "," << y;
        }
    }
    // The window shows that picture (its region rounds the outermost corners off).
    Picture shown = Showing();
    ASSERT_EQ(drawn.cx, shown.cx);
    for (int y = 2; y < shown.cy - 2; ++y) {
        for (int x = 2; x < shown.cx - 2; ++x) ASSERT_EQ(drawn.Rgb(x, y), shown.Rgb(x, y)) << x << "," << y;
    }
    for (DWORD& p : shown.pixels) p |= 0xFF000000;
    EXPECT_TRUE(SaveTestOutput(L"key_tip.png", shown.pixels.data(), shown.cx, shown.cy));
}

TEST_F(KeyTipTest, LongHeadingIsCutWithAnEllipsisOnOneLine) {
    ASSERT_EQ(1, tip.SetAirBladderMsg(L"Heading far too long for the key tip window", L"Second", L"Third",
                                      POINT{500, 300}));
    const Picture& drawn = ScopedPictureCapture::Last(Tip());
    auto heading = [](DWORD p) { return (p & 0xFFFFFF) == kHeading; };
    const CRect ink = drawn.Bounds(heading);
    ASSERT_FALSE(ink.IsRectEmpty());
    // One line, filling the rectangle's width.
    EXPECT_TRUE(kHeadingRect.PtInRect(ink.TopLeft()));
    EXPECT_LE(ink.bottom, kHeadingRect.bottom);
    EXPECT_LE(ink.right, kHeadingRect.right);
    EXPECT_GE(ink.right, kHeadingRect.right - 12);
    // It ends in dots: the last columns hold ink only low on the line.
    const CRect end = drawn.Bounds(heading, CRect(ink.right - 6, ink.top, ink.right, ink.bottom));
    EXPECT_GE(end.top, ink.top + ink.Height() / 2);
    Picture shown = Showing();
    for (DWORD& p : shown.pixels) p |= 0xFF000000;
    EXPECT_TRUE(SaveTestOutput(L"key_tip_long_heading.png", shown.pixels.data(), shown.cx, shown.cy));
}

TEST_F(KeyTipTest, SameTextsAndAnchorRepaintNothing) {
    ASSERT_EQ(1, tip.SetAirBladderMsg(L"Esc", L"Actuation 1.20 mm", L"Layer 1", POINT{500, 300}));
    const int pictures = ScopedPictureCapture::Count(Tip());
    ASSERT_GT(pictures, 0);
    EXPECT_EQ(1, tip.SetAirBladderMsg(L"Esc", L"Actuation 1.20 mm", L"Layer 1", POINT{500, 300}));
    EXPECT_EQ(pictures, ScopedPictureCapture::Count(Tip()));
    // A new third line, at the same place, is painted at once.
    EXPECT_EQ(1, tip.SetAirBladderMsg(L"Esc", L"Actuation 1.20 mm", L"Layer 2", POINT{500, 300}));
    EXPECT_EQ(pictures + 1, ScopedPictureCapture::Count(Tip()));
}

TEST_F(KeyTipTest, NullTextsAreRefusedWithoutAChange) {
    ASSERT_EQ(1, tip.SetAirBladderMsg(L"Esc", L"Second", L"Third", POINT{500, 300}));
    KBToolTips blank;
    const struct {
        const char* name;
        std::function<int()> call;
        int expected;
        int tipPictures;  // pictures the key tip paints
    } cases[] = {
        {"key tip, no first text", [&] { return tip.SetAirBladderMsg(nullptr, L"a", L"b", POINT{1, 1}); }, 0, 0},
        {"key tip, same first, no second", [&] { return tip.SetAirBladderMsg(L"Esc", nullptr, L"b", POINT{1, 1}); },
         0, 0},
        {"key tip, new first, no second or third",
         [&] { return tip.SetAirBladderMsg(L"Tab", nullptr, nullptr, POINT{500, 300}); }, 1, 1},
        {"tool tip, no first text", [&] { return blank.SetAirBladderMsg(nullptr, L"a", L"b", POINT{1, 1}); }, 0, 0},
        {"tool tip, empty first, no second", [&] { return blank.SetAirBladderMsg(L"", nullptr, L"b", POINT{1, 1}); },
         0, 0},
        {"tool tip, texts", [&] { return blank.SetAirBladderMsg(L"a", nullptr, nullptr, POINT{1, 1}); }, 1, 0},
    };
    for (const auto& c : cases) {
        const int pictures = ScopedPictureCapture::Count(Tip());
        EXPECT_EQ(c.expected, c.call()) << c.name;
        EXPECT_EQ(pictures + c.tipPictures, ScopedPictureCapture::Count(Tip())) << c.name;
    }
    // The refused calls left the last accepted texts: the same again paints nothing.
    const int pictures = ScopedPictureCapture::Count(Tip());
    EXPECT_EQ(1, tip.SetAirBladderMsg(L"Tab", L"", L"", POINT{500, 300}));
    EXPECT_EQ(pictures, ScopedPictureCapture::Count(Tip()));
}

TEST_F(KeyTipTest, ToolTipWindowStaysBlank) {
    KBToolTips blank;
    ASSERT_NE(nullptr, blank.Create(owner.Hwnd(), L"ToolTip Window", 0x96000080, 0, CRect(), nullptr));
    EXPECT_TRUE(blank.LoadBKImage(L"img_tip_bk.png"));
    EXPECT_EQ(static_cast<DWORD>(WS_EX_TOOLWINDOW), blank.GetExStyle());
    ::SetWindowPos(blank.GetSafeHwnd(), nullptr, 300, 300, 120, 60, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A marker the window would cover if it painted anything.
    HDC dc = ::GetDC(blank.GetSafeHwnd());
    RECT all = {0, 0, 120, 60};
    HBRUSH marker = ::CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    ::FillRect(dc, &all, marker);
    ::DeleteObject(marker);
    ::ReleaseDC(blank.GetSafeHwnd(), dc);

    EXPECT_EQ(1, blank.SetAirBladderMsg(L"Esc", L"Actuation", L"Layer 1", POINT{360, 360}));
    ::InvalidateRect(blank.GetSafeHwnd(), nullptr, TRUE);
    Pump(nullptr, 100);
    const Picture shown = ReadWindow(blank.GetSafeHwnd());
    ASSERT_EQ(120, shown.cx);
    for (int y = 2; y < shown.cy - 2; ++y) {
        for (int x = 2; x < shown.cx - 2; ++x) ASSERT_EQ(0x123456u, shown.Rgb(x, y)) << x << "," << y;
    }
    EXPECT_EQ(0, ScopedPictureCapture::Count(blank.GetSafeHwnd()));
    blank.DestroyWindow();
}
