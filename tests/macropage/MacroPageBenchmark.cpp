// Benchmark (disabled; tools/bench.sh runs it): the macro page with macros of 1 to
// 10,000 steps: choosing the macro until its steps are listed and the window painted,
// and one wheel notch (a step of the list's scroll bar) until the moved list is painted.
// The curve over the lengths says whether the cost stays flat as a user's macro grows.
#include <windows.h>

#include <algorithm>
#include <string>

#include "../support/BenchmarkFigure.h"
#include "MacroListAccess.h"
#include "MacroPageFixture.h"
#include "PageAccess.h"

using macro_page_test::MacroPageTest;

namespace {

double NowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

TEST_F(MacroPageTest, DISABLED_OpeningAndScrollingMacrosOfGrowingLength) {
    const MacroPageControls& page = MacrosOf(*dlg).Controls();
    const int lengths[] = {1, 10, 100, 1000, 10000};
    constexpr int kNotches = 20;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        const int row = static_cast<int>(i) + 1;
        const int steps = lengths[i];
        StoreSteps(macro_list::MacroId(page, row), steps);
        SelectMacroRow(0);
        ::UpdateWindow(window);
        PumpFor(50);

        double start = NowMs();
        SelectMacroRow(row);
        ::UpdateWindow(window);
        const double open = NowMs() - start;
        ASSERT_EQ(page.m_pStepList->GetItemCount(), steps);
        ReportFigure("macro_open_" + std::to_string(steps) + "_steps", open, "ms");

        // The pointer over the list, then notches down (and back up at the end).
        const CPoint centre = page.m_pStepList->GetRect().CenterPoint();
        ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
        POINT screen = centre;
        ::ClientToScreen(window, &screen);
        double total = 0, worst = 0;
        for (int notch = 0; notch < kNotches; ++notch) {
            const short delta = notch < kNotches / 2 ? -WHEEL_DELTA : WHEEL_DELTA;
            start = NowMs();
            ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(screen.x, screen.y));
            ::UpdateWindow(window);
            const double took = NowMs() - start;
            total += took;
            worst = std::max(worst, took);
        }
        ReportFigure("macro_scroll_step_" + std::to_string(steps) + "_steps_mean", total / kNotches, "ms");
        ReportFigure("macro_scroll_step_" + std::to_string(steps) + "_steps_worst", worst, "ms");
    }
}
