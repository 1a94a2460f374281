// Measurement, not a test (disabled; tools/bench.sh runs it): full repaints of a 1600 x 850 window with 200
// simple controls: asked for by the system with nothing changed (the kept surface is
// copied to the screen), asked for by the library for the whole window (every control
// drawn from its valid cache), and with every cache rebuilt; the floor is the system's
// full repaint of the same window without controls, measured first in the same run. A
// bare window that only copies a kept bitmap of the same size to the screen gives the
// system's own share, and what the library adds to it for the requested repaint.
#include <algorithm>
#include <vector>

#include "BenchmarkFigure.h"
#include "GdiScope.h"
#include "PaintTestSupport.h"
#include "WindowScale.h"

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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Repaints are timed in batches; a figure is the median of the batches' means, so that a
// moment when another program takes the processor moves it little.
constexpr int kBatches = 11;
constexpr int kRoundsPerBatch = 20;

template <class Invalidate>
double MedianRepaintMs(HWND window, Invalidate invalidate) {
    std::vector<double> batches;
    for (int batch = 0; batch < kBatches; ++batch) batches.push_back(MeanRepaintMs(window, kRoundsPerBatch, invalidate));
    return Median(batches);
}

}  // namespace

TEST_F(PaintTest, DISABLED_PaintBenchmarkFullRepaint1600x850With200Controls) {
    const int rounds = kBatches * kRoundsPerBatch;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 1600, 850)));
    const auto systemAsks = [&] { ::InvalidateRect(host.Hwnd(), nullptr, FALSE); };
    MeanRepaintMs(host.Hwnd(), 1, systemAsks);
    ReportFigure("paint_full_repaint_floor_no_controls", MedianRepaintMs(host.Hwnd(), systemAsks), "ms");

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
        ReportFigure(k.figure, MedianRepaintMs(host.Hwnd(), [&] {
                         if (k.kind == Kind::kRebuilt) {
                             for (SolidControl* control : controls) control->SetUpdate(0, 0);
                         }
                         if (k.kind == Kind::kRequested)
                             host.manager.Invalidate();
                         else
                             systemAsks();
                     }),
                     "ms");
        EXPECT_EQ(k.kind == Kind::kSystem ? draws : draws + rounds, controls.front()->draws);
    }
    EXPECT_EQ(rounds + 1, controls.front()->rebuilds);

    {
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

    // The system's own share: the bare window's copy to the screen, timed in batches
    // taken in turn with batches of the requested repaint, only one of the two windows
    // shown at a time (the one above would clip the other's copy); what the library
    // adds is the median of the differences of the pairs.
    ScreenCopyWindow bare;
    ASSERT_NE(nullptr, bare.Hwnd());
    const auto bareAsks = [&] { ::InvalidateRect(bare.Hwnd(), nullptr, FALSE); };
    // The first repaints after the other window's find the memory of this one cold.
    const int kWarmRounds = 5;
    std::vector<double> copies, above;
    for (int batch = 0; batch < kBatches; ++batch) {
        ::ShowWindow(host.Hwnd(), SW_HIDE);
        ::ShowWindow(bare.Hwnd(), SW_SHOWNA);
        MeanRepaintMs(bare.Hwnd(), kWarmRounds, bareAsks);
        const double copy = MeanRepaintMs(bare.Hwnd(), kRoundsPerBatch, bareAsks);
        ::ShowWindow(bare.Hwnd(), SW_HIDE);
        ::ShowWindow(host.Hwnd(), SW_SHOWNA);
        const auto libraryAsks = [&] { host.manager.Invalidate(); };
        MeanRepaintMs(host.Hwnd(), kWarmRounds, libraryAsks);
        const double requested = MeanRepaintMs(host.Hwnd(), kRoundsPerBatch, libraryAsks);
        copies.push_back(copy);
        above.push_back(requested - copy);
    }
    ReportFigure("paint_screen_copy_only", Median(copies), "ms");
    // What the library itself adds to the system's copy when it draws the whole window
    // again from 200 valid caches.
    ReportFigure("paint_requested_library_cost_above_screen_copy", Median(above), "ms");
}

// Measurement, not a test: the whole 1600 x 850 window with 200 controls repainted as the
// library asks for it, shown at its own size and shown scaled to 0.85 (the picture
// composed at 1600 x 850, then scaled down to 1360 x 723 for the screen): with every
// control drawn from its valid cache (the same pixels again), and with every control's
// colour changed before each repaint (every pixel of the scaled picture made again).
TEST_F(PaintTest, DISABLED_PaintBenchmarkFullRepaintShownScaled) {
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 1600, 850)));
    std::vector<SolidControl*> controls;
    for (int i = 0; i < 200; ++i) {
        const int column = i % 20, row = i / 20;
        const CRect rect(column * 80 + 4, row * 85 + 4, column * 80 + 76, row * 85 + 80);
        auto* control = new SolidControl(&host, static_cast<UINT>(i + 1), rect, RGB(i, 255 - i, (i * 7) & 0xFF));
        host.manager.AddControl(control);
        controls.push_back(control);
    }
    int round = 0;
    const auto libraryAsks = [&] { host.manager.Invalidate(); };
    const auto everythingChanged = [&] {
        ++round;
        for (size_t i = 0; i < controls.size(); ++i) {
            const int shade = static_cast<int>((i * 7 + round * 13) & 0xFF);
            controls[i]->SetColour(RGB(shade, 255 - shade, (shade * 3) & 0xFF));
            controls[i]->SetUpdate(0, 0);
        }
        host.manager.Invalidate();
    };
    const struct {
        double factor;
        const char* same;
        const char* changed;
        int shownWidth;
    } cases[] = {{1.0, "paint_full_repaint_requested_factor_1", "paint_full_repaint_all_changed_factor_1", 1600},
                 {0.85, "paint_full_repaint_requested_factor_0_85", "paint_full_repaint_all_changed_factor_0_85", 1360}};
    for (const auto& c : cases) {
        WindowScale::SetFactor(host.Hwnd(), c.factor);
        RECT shown{};
        ::GetWindowRect(host.Hwnd(), &shown);
        EXPECT_EQ(shown.right - shown.left, c.shownWidth);
        MeanRepaintMs(host.Hwnd(), 3, libraryAsks);
        ReportFigure(c.same, MedianRepaintMs(host.Hwnd(), libraryAsks), "ms");
        ReportFigure(c.changed, MedianRepaintMs(host.Hwnd(), everythingChanged), "ms");
    }
    WindowScale::SetFactor(host.Hwnd(), 1.0);
}
