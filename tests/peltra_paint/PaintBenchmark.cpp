// Measurement, not a test (disabled; tools/bench.sh runs it): full repaints of a 1600 x 850 window with 200
// simple controls into its off-screen surface, with the controls' drawing caches valid
// and with every cache rebuilt; the floor is a full repaint of the same window without
// controls, measured first in the same run.
#include "BenchmarkFigure.h"
#include "PaintTestSupport.h"

TEST_F(PaintTest, DISABLED_PaintBenchmarkFullRepaint1600x850With200Controls) {
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 1600, 850)));
    const int rounds = 50;
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    ::QueryPerformanceCounter(&start);
    for (int round = 0; round < rounds; ++round) {
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
    }
    ::QueryPerformanceCounter(&end);
    ReportFigure("paint_full_repaint_floor_no_controls",
                 (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart / rounds, "ms");

    std::vector<SolidControl*> controls;
    for (int i = 0; i < 200; ++i) {
        const int column = i % 20, row = i / 20;
        const CRect rect(column * 80 + 4, row * 85 + 4, column * 80 + 76, row * 85 + 80);
        auto* control = new SolidControl(&host, static_cast<UINT>(i + 1), rect, RGB(i, 255 - i, (i * 7) & 0xFF));
        host.manager.AddControl(control);
        controls.push_back(control);
    }
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());

    for (bool rebuild : {false, true}) {
        ::QueryPerformanceCounter(&start);
        for (int round = 0; round < rounds; ++round) {
            if (rebuild) {
                for (SolidControl* control : controls) control->SetUpdate(0, 0);
            }
            ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
            PaintNow(host.Hwnd());
        }
        ::QueryPerformanceCounter(&end);
        const double ms = (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart / rounds;
        ReportFigure(rebuild ? "paint_full_repaint_caches_rebuilt" : "paint_full_repaint_caches_valid", ms, "ms");
        EXPECT_EQ(rebuild ? rounds + 1 : 1, controls.front()->rebuilds);
    }
}
