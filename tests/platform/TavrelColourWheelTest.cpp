// The real Tavrel.exe against the simulated keyboard, started as a user starts it: what
// the colour wheel of the lighting page shows on the screen at the page's first show
// after the start, driven by clicks on its window from this separate process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ProgramCpuShare.h"
#include "ProgramFolder.h"
#include "WindowPicture.h"

namespace {

using namespace program_cpu;

// The wheel's place in the window's client area (the lighting page's layout) and its
// radius.
constexpr RECT kWheel{1220, 555, 1380, 715};
constexpr int kWheelRadius = 80;

class TavrelColourWheelTest : public ProgramFolderTest {
protected:
    const wchar_t* SourceFolder() const override { return L"bin-sim"; }
};

int Top(DWORD rgb) { return std::max({rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF}); }
int Spread(DWORD rgb) { return Top(rgb) - std::min({rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF}); }

// Where the wheel's ring stands in a picture of the wheel, and the wheel's colour there
// (0xRRGGBB). Every point of the wheel has a channel at full brightness, and its rim,
// smoothed over the page, keeps its full hue: the mid grey of the ring's shade is found
// nowhere else. Nothing while the picture holds no wheel or no ring.
struct Ring {
    POINT centre;
    DWORD colour;
};
std::optional<Ring> RingOnWheel(const WindowPicture& wheel) {
    const int cx = wheel.cx / 2, cy = wheel.cy / 2;
    long sumX = 0, sumY = 0, ringPixels = 0, brightPixels = 0;
    for (int y = 0; y < wheel.cy; ++y) {
        for (int x = 0; x < wheel.cx; ++x) {
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > kWheelRadius * kWheelRadius) continue;
            const DWORD rgb = wheel.Rgb(x, y);
            if (Top(rgb) >= 0xF0) {
                ++brightPixels;
            } else if (Spread(rgb) <= 0x10 && Top(rgb) >= 0x60 && Top(rgb) <= 0xA0) {
                sumX += x;
                sumY += y;
                ++ringPixels;
            }
        }
    }
    // A wheel is drawn (most of it bright) with one ring on it (a few dozen grey points).
    if (brightPixels < 15000 || ringPixels < 8 || ringPixels > 80) return std::nullopt;
    const POINT centre{static_cast<LONG>(sumX / ringPixels), static_cast<LONG>(sumY / ringPixels)};
    // The colour inside the ring: its bright points around the centre.
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = centre.y - 2; y <= centre.y + 2; ++y) {
        for (int x = centre.x - 2; x <= centre.x + 2; ++x) {
            if (x < 0 || y < 0 || x >= wheel.cx || y >= wheel.cy || Top(wheel.Rgb(x, y)) < 0xF0) continue;
            r += wheel.Rgb(x, y) >> 16 & 0xFF;
            g += wheel.Rgb(x, y) >> 8 & 0xFF;
            b += wheel.Rgb(x, y) & 0xFF;
            ++n;
        }
    }
    if (n == 0) return std::nullopt;
    return Ring{centre, static_cast<DWORD>((r / n) << 16 | (g / n) << 8 | (b / n))};
}

CRect ClientOnScreen(HWND window, RECT rect) {
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    MapWindowPoints(window, nullptr, corners, 2);
    return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

}  // namespace

// The edits of a fresh start read 255, 0, 0 (the keyboard's colourful effect): the ring
// stands on red from the first time the wheel shows, as the user first opens the page.
TEST_F(TavrelColourWheelTest, FromThePagesFirstShowAfterAStartTheRingStandsOnTheEditsColour) {
    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    HWND window = runner.WaitForWindow(60000);
    ASSERT_NE(window, nullptr) << "no window";
    ULONGLONG deadline = GetTickCount64() + 60000;
    while (!GetPropW(window, deviceName.c_str()) && GetTickCount64() < deadline) Sleep(20);
    ASSERT_NE(GetPropW(window, deviceName.c_str()), nullptr) << "the window was not made";

    // The page tab, clicked again until the page shows (a click while the window still
    // builds its pages may find no page yet); the first ring the screen shows is kept.
    std::optional<Ring> first;
    deadline = GetTickCount64() + 60000;
    for (ULONGLONG nextClick = 0; !first && GetTickCount64() < deadline; Sleep(10)) {
        if (GetTickCount64() >= nextClick) {
            Click(window, PageTab(kLightingPageTab));
            nextClick = GetTickCount64() + 3000;
        }
        first = RingOnWheel(ScreenPicture(ClientOnScreen(window, kWheel)));
    }
    RECT client{};
    GetClientRect(window, &client);
    SavePicturePng(ScreenPicture(ClientOnScreen(window, client)), L"real_program_wheel_first_show.png");
    ASSERT_TRUE(first.has_value()) << "the wheel with its ring never showed";
    SCOPED_TRACE(::testing::Message() << "the ring at (" << first->centre.x << ", " << first->centre.y
                                      << ") of the wheel, on " << std::hex << first->colour);
    EXPECT_GE(first->colour >> 16 & 0xFF, 0xC0u);
    EXPECT_LE(first->colour >> 8 & 0xFF, 0x60u);
    EXPECT_LE(first->colour & 0xFF, 0x60u);
    // Near the wheel's rim, where full red is.
    const long dx = first->centre.x - kWheelRadius, dy = first->centre.y - kWheelRadius;
    EXPECT_GT(dx * dx + dy * dy, 60L * 60L);

    PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
    DWORD exitCode = 99;
    EXPECT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
}
