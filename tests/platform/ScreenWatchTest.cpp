// The screen watch of the click benchmarks reads its area in bands of rows: a change in
// the last, short band is seen as well as one in the first, and a still area reads as
// unchanged. The watched window is the minimal window program's, which fills itself in
// the other colour at each click.
#include <windows.h>

#include <gtest/gtest.h>

#include "ProgramCpuShare.h"
#include "ProgramRunner.h"
#include "ScreenWatch.h"

namespace {

constexpr DWORD kSeenWithinMs = 5000;

// Clicks the window until the watch sees a change (a click can come before the window
// is ready to paint); false when none is seen within kSeenWithinMs.
bool ClickUntilSeen(HWND window, ScreenWatch& watch) {
    const double start = ScreenWatch::NowMs();
    while (ScreenWatch::NowMs() - start < kSeenWithinMs) {
        program_cpu::Click(window, {100, 100});
        const double clicked = ScreenWatch::NowMs();
        while (ScreenWatch::NowMs() - clicked < 500) {
            if (watch.Changed()) return true;
            Sleep(5);
        }
    }
    return false;
}

}  // namespace

TEST(ScreenWatchTest, SeesAChangeInTheFirstOrTheLastBandOfRowsAndNoneInAStillArea) {
    ProgramRunner runner(BuildFolder() + L"tests\\minimal_window_probe.exe");
    ASSERT_TRUE(runner.Start());
    HWND window = runner.WaitForWindow(60000);
    ASSERT_NE(window, nullptr) << "the minimal window did not come";
    // The window 400 rows high from 500 rows down, so areas can reach above and below it
    // on the screen.
    constexpr int kWindowTop = 500, kWindowHeight = 400;
    SetWindowPos(window, HWND_TOP, 0, kWindowTop, 1600, kWindowHeight, SWP_NOACTIVATE);
    Sleep(500);

    constexpr int kRows = 2 * ScreenWatch::kBandRows + 3;
    struct Case {
        const char* what;
        int top;  // the area's first row on the screen: only one of its rows is the window's
    };
    const Case cases[] = {
        {"the window in the last row of the area", kWindowTop - kRows + 1},
        {"the window in the first row of the area", kWindowTop + kWindowHeight - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWatch watch(RECT{10, c.top, 210, c.top + kRows});
        Sleep(300);
        EXPECT_FALSE(watch.Changed()) << "a still area read as changed";
        EXPECT_TRUE(ClickUntilSeen(window, watch)) << "the window's change was not seen";
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 0;
    EXPECT_TRUE(runner.WaitForExit(10000, &code));
}
