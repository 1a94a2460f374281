// Measurement, not a test (disabled; tools/bench.sh runs it): full repaints of a 1600 x 850 window with 200
// simple controls: asked for by the system with nothing changed (the kept surface is
// copied to the screen), asked for by the library for the whole window (every control
// drawn from its valid cache), and with every cache rebuilt; the floor is the system's
// full repaint of the same window without controls, measured first in the same run.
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

    enum class Kind { kSystem, kRequested, kRebuilt };
    const struct {
        Kind kind;
        const char* figure;
    } kinds[] = {{Kind::kSystem, "paint_full_repaint_caches_valid"},
                 {Kind::kRequested, "paint_full_repaint_requested_caches_valid"},
                 {Kind::kRebuilt, "paint_full_repaint_caches_rebuilt"}};
    for (const auto& k : kinds) {
        const int draws = controls.front()->draws;
        ::QueryPerformanceCounter(&start);
        for (int round = 0; round < rounds; ++round) {
            if (k.kind == Kind::kRebuilt) {
                for (SolidControl* control : controls) control->SetUpdate(0, 0);
            }
            if (k.kind == Kind::kRequested)
                host.manager.Invalidate();
            else
                ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
            PaintNow(host.Hwnd());
        }
        ::QueryPerformanceCounter(&end);
        const double ms = (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart / rounds;
        ReportFigure(k.figure, ms, "ms");
        EXPECT_EQ(k.kind == Kind::kSystem ? draws : draws + rounds, controls.front()->draws);
    }
    EXPECT_EQ(rounds + 1, controls.front()->rebuilds);
}
