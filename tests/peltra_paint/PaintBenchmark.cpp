// Measurement, not a test (disabled; tools/bench.sh runs it): full repaints of a 1600 x 850 window with 200
// simple controls: asked for by the system with nothing changed (the kept surface is
// copied to the screen), asked for by the library for the whole window (every control
// drawn from its valid cache), and with every cache rebuilt; the floor is the system's
// full repaint of the same window without controls, measured first in the same run. A
// bare window that only copies a kept bitmap of the same size to the screen gives the
// system's own share, and what the library adds to it for the requested repaint.
#include "BenchmarkFigure.h"
#include "GdiScope.h"
#include "PaintTestSupport.h"

namespace {

// A bare window of the same size whose paint copies a kept 1600 x 850 memory bitmap to
// the screen and does nothing else: what the system itself costs for a full repaint.
class ScreenCopyWindow {
public:
    ScreenCopyWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &ScreenCopyWindow::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PeltraScreenCopyOnly";
        ::RegisterClassW(&wc);
        m_window = ::CreateWindowExW(0, wc.lpszClassName, L"Screen copy", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 850,
                                     nullptr, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ScreenCopyWindow() {
        if (m_window) ::DestroyWindow(m_window);
    }
    HWND Hwnd() const { return m_window; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<ScreenCopyWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (msg == WM_ERASEBKGND) return 1;
        if (msg != WM_PAINT || !self) return ::DefWindowProcW(window, msg, wParam, lParam);
        PaintScope paint(window);
        if (!self->m_picture.Ok()) {
            self->m_picture.MakeDib(paint.Dc(), 1600, 850, BitmapDc::Rows::BottomUp);
            RECT all = {0, 0, 1600, 850};
            ::FillRect(self->m_picture.Dc(), &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        }
        const RECT& update = paint.Update();
        ::BitBlt(paint.Dc(), update.left, update.top, update.right - update.left, update.bottom - update.top,
                 self->m_picture.Dc(), update.left, update.top, SRCCOPY);
        return 0;
    }

    HWND m_window = nullptr;
    BitmapDc m_picture;
};

// The mean time of one full repaint of `window` asked for by `invalidate`, over `rounds`.
template <class Invalidate>
double MeanRepaintMs(HWND window, int rounds, Invalidate invalidate) {
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    for (int round = 0; round < rounds; ++round) {
        invalidate();
        PaintNow(window);
    }
    ::QueryPerformanceCounter(&end);
    return (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart / rounds;
}

}  // namespace

TEST_F(PaintTest, DISABLED_PaintBenchmarkFullRepaint1600x850With200Controls) {
    const int rounds = 200;
    // The system's own copy to the screen, before and after the library's window (never
    // both at once: a window over the other would clip its copy).
    const auto screenCopyOnly = [&] {
        ScreenCopyWindow bare;
        EXPECT_NE(nullptr, bare.Hwnd());
        const auto invalidate = [&] { ::InvalidateRect(bare.Hwnd(), nullptr, FALSE); };
        MeanRepaintMs(bare.Hwnd(), 1, invalidate);
        return MeanRepaintMs(bare.Hwnd(), rounds, invalidate);
    };
    const double screenBefore = screenCopyOnly();
    double requested = 0;
    {
        PaintHost host;
        ASSERT_NE(nullptr, host.Open(CRect(0, 0, 1600, 850)));
        const auto systemAsks = [&] { ::InvalidateRect(host.Hwnd(), nullptr, FALSE); };
        MeanRepaintMs(host.Hwnd(), 1, systemAsks);
        ReportFigure("paint_full_repaint_floor_no_controls", MeanRepaintMs(host.Hwnd(), rounds, systemAsks), "ms");

        std::vector<SolidControl*> controls;
        for (int i = 0; i < 200; ++i) {
            const int column = i % 20, row = i / 20;
            const CRect rect(column * 80 + 4, row * 85 + 4, column * 80 + 76, row * 85 + 80);
            auto* control = new SolidControl(&host, static_cast<UINT>(i + 1), rect, RGB(i, 255 - i, (i * 7) & 0xFF));
            host.manager.AddControl(control);
            controls.push_back(control);
        }
        MeanRepaintMs(host.Hwnd(), 1, systemAsks);

        enum class Kind { kSystem, kRequested, kRebuilt };
        const struct {
            Kind kind;
            const char* figure;
        } kinds[] = {{Kind::kSystem, "paint_full_repaint_caches_valid"},
                     {Kind::kRequested, "paint_full_repaint_requested_caches_valid"},
                     {Kind::kRebuilt, "paint_full_repaint_caches_rebuilt"}};
        for (const auto& k : kinds) {
            const int draws = controls.front()->draws;
            const double ms = MeanRepaintMs(host.Hwnd(), rounds, [&] {
                if (k.kind == Kind::kRebuilt) {
                    for (SolidControl* control : controls) control->SetUpdate(0, 0);
                }
                if (k.kind == Kind::kRequested)
                    host.manager.Invalidate();
                else
                    systemAsks();
            });
            ReportFigure(k.figure, ms, "ms");
            if (k.kind == Kind::kRequested) requested = ms;
            EXPECT_EQ(k.kind == Kind::kSystem ? draws : draws + rounds, controls.front()->draws);
        }
        EXPECT_EQ(rounds + 1, controls.front()->rebuilds);

        // A repaint the library asks for gives the pixels of one with every cache rebuilt.
        ScopedPaintCapture capture;
        host.manager.Invalidate();
        PaintNow(host.Hwnd());
        std::vector<DWORD> shown = Captured().pixels;
        for (SolidControl* control : controls) control->SetUpdate(0, 0);
        systemAsks();
        PaintNow(host.Hwnd());
        EXPECT_EQ(shown, Captured().pixels);
        for (DWORD& pixel : shown) pixel |= 0xFF000000;  // GDI's fills leave alpha 0
        EXPECT_TRUE(SaveTestOutput(L"paint_benchmark_200_controls.png", shown.data(), 1600, 850));
    }
    const double screen = (screenBefore + screenCopyOnly()) / 2;
    ReportFigure("paint_screen_copy_only", screen, "ms");
    // What the library itself adds to the system's copy when it draws the whole window
    // again from 200 valid caches.
    ReportFigure("paint_requested_library_cost_above_screen_copy", requested - screen, "ms");
}
