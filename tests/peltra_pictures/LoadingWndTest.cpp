// The busy window on a real layered window: where the logo, the animation strip and the
// close button are drawn (read through the popup windows' picture observer), the close button's
// looks and the message it posts to the parent, the animation timer, and the requests
// that must not close it.
#include <algorithm>
#include <vector>

#include "LoadingWnd.h"
#include "Manager.h"
#include "PictureFiles.h"
#include "WindowPicture.h"
#include "WindowScale.h"

namespace {

// The last drawing of any loading window, top-down, and the number of drawings.
struct Drawn {
    std::vector<DWORD> pixels;
    int cx = 0;
    int cy = 0;
    int count = 0;
};
Drawn g_drawn;

void Observe(MWindow*, const BYTE* bits, int cx, int cy) {
    g_drawn.cx = cx;
    g_drawn.cy = cy;
    g_drawn.pixels.assign(static_cast<size_t>(cx) * cy, 0);
    const auto* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y)
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, g_drawn.pixels.begin() + static_cast<size_t>(y) * cx);
    ++g_drawn.count;
}

// Premultiplied ARGB at client (x, y) of the last drawing.
DWORD Pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= g_drawn.cx || y >= g_drawn.cy) return 0;
    return g_drawn.pixels[static_cast<size_t>(y) * g_drawn.cx + x];
}

constexpr DWORD kPlate = 0xF0F0F0F0;  // white at alpha 240, premultiplied

// Saves the last drawing over a dark grey ground, as a person would see the window.
void SaveDrawn(const wchar_t* name) {
    Gdiplus::Bitmap bitmap(g_drawn.cx, g_drawn.cy, PixelFormat32bppRGB);
    for (int y = 0; y < g_drawn.cy; ++y) {
        for (int x = 0; x < g_drawn.cx; ++x) {
            const DWORD p = Pixel(x, y);
            const int keep = 255 - static_cast<int>(p >> 24);
            auto over = [&](int shift) { return static_cast<BYTE>(((p >> shift) & 0xFF) + 0x40 * keep / 255); };
            bitmap.SetPixel(x, y, Gdiplus::Color(255, over(16), over(8), over(0)));
        }
    }
    EXPECT_TRUE(SavePng(bitmap, TestOutputFile(name)));
}

// Gives the test the window's own drawing step.
class TestLoadingWnd : public LoadingWnd {
public:
    using LoadingWnd::DrawWindow;
};

class LoadingWndTest : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        ASSERT_NE(nullptr, host.Open(120, 80));
        MFloatWindow::SetPictureObserver(&Observe);
        g_drawn = Drawn();
        ASSERT_NE(nullptr, busy.CreateDlg(host.Hwnd(), CRect(600, 300, 900, 500)));
    }
    void TearDown() override {
        MFloatWindow::SetPictureObserver(nullptr);
        busy.DestroyWindow();
        host.DestroyWindow();
        GdiplusTest::TearDown();
    }
    LRESULT Mouse(UINT msg, int x, int y, WPARAM flags = 0) {
        return ::SendMessageW(busy.GetSafeHwnd(), msg, flags, MAKELPARAM(x, y));
    }
    // The close messages waiting for the parent, taken from its queue.
    int TakeCloseMessages() {
        int count = 0;
        MSG msg;
        while (::PeekMessageW(&msg, host.Hwnd(), WM_LOADING_CLOSE, WM_LOADING_CLOSE, PM_REMOVE)) ++count;
        return count;
    }

    HostDialog host;
    TestLoadingWnd busy;
};

TEST_F(LoadingWndTest, DrawsLogoAboveTheStripAndTheCloseButtonAtTheRight) {
    ASSERT_GT(busy.GetGifFrameCount(), 1) << "the skin's animation";
    busy.DrawWindow();
    SaveDrawn(L"loading_window.png");
    const std::vector<DWORD> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    ASSERT_EQ(0, busy.LoadGifImage(WriteSolidGif(L"busy_anim", colours).c_str()));
    ASSERT_EQ(4, busy.GetGifFrameCount());
    busy.DrawWindow();
    ASSERT_EQ(300, g_drawn.cx);
    auto isFrameColour = [&](DWORD p) {
        return std::find(colours.begin(), colours.end(), p & 0xFFFFFF) != colours.end() && (p >> 24) == 0xFF;
    };
    // The strip: 232 x 58 at (34, 71), so from (34, 71) to (265, 128). Wine's GDI+ leaves
    // the first column and row of a stretched image out: the corners are probed one
    // pixel inside.
    for (POINT corner : {POINT{35, 72}, POINT{264, 72}, POINT{35, 127}, POINT{265, 128}, POINT{150, 100}})
        EXPECT_TRUE(isFrameColour(Pixel(corner.x, corner.y))) << corner.x << "," << corner.y << " " << std::hex
                                                               << Pixel(corner.x, corner.y);
    for (POINT outside : {POINT{33, 100}, POINT{266, 100}, POINT{150, 129}, POINT{150, 70}})
        EXPECT_EQ(kPlate, Pixel(outside.x, outside.y)) << outside.x << "," << outside.y;
    // The logo ends 20 pixels above the strip: its last row is 50.
    EXPECT_NE(kPlate, Pixel(150, 50));
    EXPECT_EQ(kPlate, Pixel(150, 51));
    // The close button's first cell at (261, 10).
    EXPECT_EQ(CRect(261, 10, 285, 34), busy.GetCloseRect());
    EXPECT_NE(kPlate, Pixel(273, 22));
    EXPECT_EQ(kPlate, Pixel(260, 22));
}

// A background image replaces the white plate, drawn as a nine-grid over the window.
TEST_F(LoadingWndTest, BackgroundImageReplacesThePlate) {
    ASSERT_TRUE(busy.LoadBKImage(WriteFramePng(L"busy_back", 30, 30, {0x3060A0}).c_str()));
    busy.DrawWindow();
    EXPECT_EQ(0xFF3060A0, Pixel(1, 100));
    EXPECT_EQ(0xFF3060A0, Pixel(298, 198));
    EXPECT_EQ(0u, Pixel(20, 180));  // the frame's clear middle
    EXPECT_FALSE(busy.LoadBKImage(L"no_such_back.png"));
    busy.DrawWindow();
    EXPECT_EQ(kPlate, Pixel(1, 100));
}

TEST_F(LoadingWndTest, KeepsSlotImagesOnlyInItsNineteenSlots) {
    const std::wstring file = WriteQuadrantPng(L"busy_slot", 8, 8);
    struct Case {
        const wchar_t* file;
        int index;
        BOOL loaded;
    };
    const Case cases[] = {
        {file.c_str(), 0, TRUE}, {file.c_str(), 18, TRUE}, {file.c_str(), 19, FALSE},
        {file.c_str(), -1, FALSE}, {L"no_such_slot.png", 3, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.loaded, busy.LoadAnimateImage(c.file, c.index)) << c.index;
}

TEST_F(LoadingWndTest, GifOfOneFrameIsNotDrawn) {
    busy.LoadGifImage(WriteSolidGif(L"busy_still", {0x00FF00}).c_str());
    EXPECT_EQ(1, busy.GetGifFrameCount());
    busy.DrawWindow();
    EXPECT_EQ(kPlate, Pixel(150, 100));
    EXPECT_EQ(kPlate, Pixel(40, 75));
}

TEST_F(LoadingWndTest, ClickOnCloseButtonPostsOneMessageToTheParent) {
    Mouse(WM_MOUSEMOVE, 270, 20);
    EXPECT_EQ(1, busy.GetCloseLook());
    Mouse(WM_LBUTTONDOWN, 270, 20, MK_LBUTTON);
    EXPECT_EQ(2, busy.GetCloseLook());
    Mouse(WM_LBUTTONUP, 270, 20);
    EXPECT_EQ(1, busy.GetCloseLook());
    EXPECT_EQ(1, TakeCloseMessages());

    Mouse(WM_LBUTTONDOWN, 270, 20, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 150, 150, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 150, 150);
    EXPECT_EQ(0, busy.GetCloseLook());
    EXPECT_EQ(0, TakeCloseMessages());
}

// Opened over a window shown scaled (a small screen), the busy window is shown at the
// same factor: drawn at its own 300 x 200, shown at 225 x 150, and a click where its close
// button is shown reaches the button.
TEST_F(LoadingWndTest, OverAScaledWindowItIsShownAtItsFactorAndItsCloseButtonTakesClicks) {
    WindowScale::SetFactor(host.Hwnd(), 0.75);
    TestLoadingWnd scaled;
    ASSERT_NE(nullptr, scaled.CreateDlg(host.Hwnd(), CRect(600, 300, 900, 500)));
    HWND window = scaled.GetSafeHwnd();
    EXPECT_EQ(0.75, WindowScale::Factor(window));
    RECT placed{};
    ::GetWindowRect(window, &placed);
    EXPECT_EQ(CRect(600, 300, 825, 450), CRect(placed));
    EXPECT_EQ(CRect(261, 10, 285, 34), scaled.GetCloseRect());
    const WindowPicture shown = PaintShownPicture(window);
    EXPECT_EQ(225, shown.cx);
    EXPECT_EQ(150, shown.cy);
    EXPECT_EQ(300, g_drawn.cx);
    WindowPicture opaque = shown;
    for (DWORD& p : opaque.pixels) p |= 0xFF000000;
    EXPECT_TRUE(SavePicturePng(opaque, L"loading_window_scaled.png"));

    // The close button's middle (273, 22) is shown at (205, 17).
    const auto mouse = [&](UINT msg, int x, int y, WPARAM flags = 0) {
        ::SendMessageW(window, msg, flags, MAKELPARAM(x, y));
    };
    mouse(WM_MOUSEMOVE, 205, 17);
    EXPECT_EQ(1, scaled.GetCloseLook());
    mouse(WM_LBUTTONDOWN, 205, 17, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 205, 17);
    EXPECT_EQ(1, TakeCloseMessages());
    // Left of the button as shown (at 195 it is 260 composed): no click on it.
    mouse(WM_MOUSEMOVE, 195, 17);
    EXPECT_EQ(0, scaled.GetCloseLook());
    mouse(WM_LBUTTONDOWN, 195, 17, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 195, 17);
    EXPECT_EQ(0, TakeCloseMessages());
    scaled.DestroyWindow();
}

TEST_F(LoadingWndTest, HoverLookShowsAgainAfterThePointerCameBack) {
    // A point of the button's round face, off its cross.
    const int x = 273, y = 13;
    Mouse(WM_MOUSEMOVE, 270, 20);
    busy.DrawWindow();
    const DWORD hover = Pixel(x, y);
    EXPECT_NE(kPlate, hover);

    Mouse(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(0, busy.GetCloseLook());
    busy.DrawWindow();
    EXPECT_EQ(kPlate, Pixel(x, y));

    Mouse(WM_MOUSEMOVE, 270, 20);
    EXPECT_EQ(1, busy.GetCloseLook());
    busy.DrawWindow();
    EXPECT_EQ(hover, Pixel(x, y));
}

TEST_F(LoadingWndTest, AnimatesOnItsOwnTimerANewFrameEverySecondTick) {
    ASSERT_TRUE(busy.IsRunning());
    // Its own timer runs: frames keep coming while the loop runs.
    ASSERT_TRUE(PumpUntil([] { return g_drawn.count >= 5; }, 30000));
    // Tick by tick, with the loop not running (the system timer's own ticks wait in the queue):
    // after the tick that draws a frame, the next tick draws nothing and the one after draws one.
    const HWND window = busy.GetSafeHwnd();
    const auto tick = [&](UINT_PTR timer = 100) {
        const int before = g_drawn.count;
        ::SendMessageW(window, WM_TIMER, timer, 0);
        return g_drawn.count - before;
    };
    if (tick() == 0) {
        ASSERT_EQ(1, tick());
    }
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_EQ(0, tick()) << frame;
        EXPECT_EQ(1, tick()) << frame;
    }
    // Another timer's ticks neither draw nor count.
    EXPECT_EQ(0, tick(101));
    EXPECT_EQ(0, tick(101));
    EXPECT_EQ(0, tick());
    EXPECT_EQ(1, tick());
}

TEST_F(LoadingWndTest, CloseRequestsLeaveTheWindowUpAndClosingStopsTheAnimation) {
    const HWND window = busy.GetSafeHwnd();
    EXPECT_EQ(1, ::SendMessageW(window, 1090, 0, 0));
    busy.CloseWindow();
    PumpFor(50);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(busy.IsRunning());

    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(busy.IsRunning());
    EXPECT_FALSE(::IsWindow(window));
    // The object outlives its window.
    EXPECT_EQ(nullptr, busy.GetSafeHwnd());
}

}  // namespace
