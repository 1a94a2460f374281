// Painting of a real window: repaint requests with the controls stacked above, the
// background, the layered window, the message and progress overlay with its timers, the
// caret blink and a control rendered into a bitmap. Pixels are read from the surface the
// paint manager draws into.
#include <shlobj.h>

#include <string>
#include <vector>

#include "GdiScope.h"
#include "Manager.h"
#include "PaintTestSupport.h"

namespace {

const COLORREF kRed = RGB(200, 0, 0);
const COLORREF kGreen = RGB(0, 200, 0);
const COLORREF kBlue = RGB(0, 0, 200);
const COLORREF kYellow = RGB(220, 220, 0);

// A control whose pixel at (x, y) of its own rect is RGB(x, y, 0x40).
class PatternControl : public MControl {
public:
    PatternControl(MObject* parent, CRect rect) : MControl(parent, 7, rect, TRUE, TRUE, TRUE) {}
    void DrawControl(HDC& dc, CRect) override {
        for (int y = 0; y < m_rect.Height(); ++y) {
            for (int x = 0; x < m_rect.Width(); ++x) ::SetPixelV(dc, m_rect.left + x, m_rect.top + y, RGB(x, y, 0x40));
        }
    }
};

// The pixel (x, y), counted from the top, of a bottom-up 32-bit DIB section.
DWORD DibPixel(HBITMAP bitmap, int x, int y) {
    DIBSECTION dib = {};
    if (::GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib)) return 0xDEADBEEF;
    const DWORD* bits = static_cast<const DWORD*>(dib.dsBm.bmBits);
    return bits[static_cast<size_t>(dib.dsBm.bmHeight - 1 - y) * dib.dsBm.bmWidth + x];
}

CRect UpdateRectOf(HWND window) {
    RECT rect = {};
    ::GetUpdateRect(window, &rect, FALSE);
    return rect;
}

}  // namespace

TEST_F(PaintTest, RebuildRepaintsTheControlAndEveryLaterControlOverIt) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* area = new SolidControl(&host, 9, CRect(40, 140, 60, 160), kBlue);
    auto* earlier = new SolidControl(&host, 1, CRect(0, 0, 100, 100), kRed);
    auto* target = new SolidControl(&host, 2, CRect(50, 50, 150, 150), kGreen);
    auto* later = new SolidControl(&host, 3, CRect(100, 100, 200, 200), kBlue);  // a frame: shows what lies below
    auto* apart = new SolidControl(&host, 4, CRect(300, 0, 350, 50), kRed);
    auto* hidden = new SolidControl(&host, 5, CRect(120, 120, 140, 140), kRed, FALSE);
    later->frameOnly = true;
    host.manager.AddControl(area, true);
    for (SolidControl* control : {earlier, target, later, apart, hidden}) host.manager.AddControl(control);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    ASSERT_GE(Captured().paints, 1);
    EXPECT_EQ(PixelOf(kGreen), Captured().Rgb(120, 120));

    SolidControl* all[] = {area, earlier, target, later, apart, hidden};
    for (SolidControl* control : all) control->staleMarks = 0;
    const int earlierRebuilds = earlier->rebuilds;
    const int apartDraws = apart->draws;
    target->SetColour(kYellow);
    target->UpdateControl(TRUE, FALSE);

    EXPECT_EQ(CRect(50, 50, 200, 200), UpdateRectOf(host.Hwnd()));
    EXPECT_EQ(1, target->staleMarks);
    EXPECT_EQ(1, later->staleMarks);
    EXPECT_EQ(0, earlier->staleMarks);
    EXPECT_EQ(0, area->staleMarks);
    EXPECT_EQ(0, apart->staleMarks);
    EXPECT_EQ(0, hidden->staleMarks);

    PaintNow(host.Hwnd());
    EXPECT_EQ(CRect(50, 50, 200, 200), Captured().update);
    EXPECT_EQ(PixelOf(kYellow), Captured().Rgb(75, 75));    // drawn over the earlier control
    EXPECT_EQ(PixelOf(kYellow), Captured().Rgb(120, 120));  // seen through the later control's frame
    EXPECT_EQ(PixelOf(kBlue), Captured().Rgb(100, 100));
    EXPECT_EQ(earlierRebuilds, earlier->rebuilds);
    EXPECT_EQ(apartDraws, apart->draws);

    // A request of the last control covers only its own rect.
    later->UpdateControl(TRUE, FALSE);
    EXPECT_EQ(CRect(100, 100, 200, 200), UpdateRectOf(host.Hwnd()));
    EXPECT_EQ(1, target->staleMarks);
}

// Two places invalidated apart: the controls meeting them are drawn, a control between
// them (inside the bounding rectangle, outside the region) is not, and the screen still
// shows it.
TEST_F(PaintTest, OnlyControlsMeetingTheUpdateRegionAreDrawn) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* left = new SolidControl(&host, 1, CRect(10, 10, 50, 50), kRed);
    auto* between = new SolidControl(&host, 2, CRect(100, 10, 140, 50), kGreen);
    auto* right = new SolidControl(&host, 3, CRect(190, 10, 230, 50), kBlue);
    auto* overlapping = new SolidControl(&host, 4, CRect(40, 40, 70, 70), kYellow);
    for (SolidControl* control : {left, between, right, overlapping}) host.manager.AddControl(control);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    const int betweenDraws = between->draws, leftDraws = left->draws, rightDraws = right->draws,
              overlappingDraws = overlapping->draws;

    const RECT first = {20, 20, 30, 30}, second = {200, 20, 210, 30}, corner = {45, 45, 48, 48};
    for (const RECT& place : {first, second, corner}) host.manager.InvalidateRect(CRect(place), FALSE);
    PaintNow(host.Hwnd());

    EXPECT_EQ(CRect(20, 20, 210, 48), Captured().update);
    EXPECT_EQ(leftDraws + 1, left->draws);
    EXPECT_EQ(rightDraws + 1, right->draws);
    EXPECT_EQ(overlappingDraws + 1, overlapping->draws);
    EXPECT_EQ(betweenDraws, between->draws);
    EXPECT_EQ(PixelOf(kRed), Captured().Rgb(25, 25));
    EXPECT_EQ(PixelOf(kBlue), Captured().Rgb(205, 25));
    EXPECT_EQ(PixelOf(kYellow), Captured().Rgb(46, 46));
    // What the screen shows: the window's pixels read back from its DC.
    WindowDc screen(host.Hwnd());
    EXPECT_EQ(kGreen, ::GetPixel(screen.Dc(), 120, 30));
    std::vector<DWORD> shown;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 240; ++x) {
            const COLORREF c = ::GetPixel(screen.Dc(), x, y);
            shown.push_back(0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    EXPECT_TRUE(SaveTestOutput(L"paint_update_region.png", shown.data(), 240, 80));
}

TEST_F(PaintTest, BackgroundIsAFrameAroundTheFillColour) {
    ScopedPaintCapture capture;
    const struct {
        bool custom;
        COLORREF fill, frame;
    } cases[] = {{false, 0x3C3C3C, 0x120F0A}, {true, RGB(10, 20, 30), RGB(200, 100, 50)}};
    for (const auto& c : cases) {
        PaintHost host;
        ASSERT_NE(nullptr, host.Open(CRect(0, 0, 120, 80)));
        if (c.custom) host.manager.SetBackColor(c.fill, c.frame);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        const PaintCapture& shot = Captured();
        ASSERT_EQ(120, shot.cx);
        for (POINT edge : {POINT{0, 0}, POINT{119, 0}, POINT{0, 79}, POINT{119, 79}, POINT{60, 0}, POINT{0, 40}})
            EXPECT_EQ(PixelOf(c.frame), shot.Rgb(edge.x, edge.y)) << edge.x << "," << edge.y;
        for (POINT inside : {POINT{1, 1}, POINT{118, 78}, POINT{60, 40}})
            EXPECT_EQ(PixelOf(c.fill), shot.Rgb(inside.x, inside.y)) << inside.x << "," << inside.y;
    }
}

TEST_F(PaintTest, BackgroundImageAtItsSizeOrAsAFrame) {
    ScopedPaintCapture capture;
    const std::wstring file = WriteSkinPng(L"paint_bk_", 20, 10, 0xFF00C000);
    for (int mode : {BACK_MODE_IMAGE, BACK_MODE_FRAME}) {
        PaintHost host;
        ASSERT_NE(nullptr, host.Open(CRect(0, 0, 100, 60)));
        ASSERT_TRUE(host.manager.LoadBKImage(CString(file.c_str())));
        host.manager.SetBackMode(static_cast<enumBackMode>(mode), 4);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        EXPECT_EQ(0x00C000u, Captured().Rgb(10, 5)) << mode;
        // The image at its own size leaves the rest undrawn; the frame covers the client area.
        EXPECT_EQ(mode == BACK_MODE_FRAME, Captured().Rgb(90, 50) == 0x00C000u) << mode;
    }
    ::DeleteFileW((GetSkinFolder().str() + file).c_str());
}

TEST_F(PaintTest, LayeredWindowIsDrawnWholeWithOpaqueDrawing) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 200, 100)));
    host.manager.SetLayeredWindow(TRUE);
    auto* red = new SolidControl(&host, 1, CRect(10, 10, 50, 50), kRed);
    auto* black = new SolidControl(&host, 2, CRect(60, 10, 100, 50), RGB(0, 0, 0));
    host.manager.AddControl(red);
    host.manager.AddControl(black);

    // A repaint request of a layered window covers the whole window.
    ::ValidateRect(host.Hwnd(), nullptr);
    red->UpdateControl(TRUE, FALSE);
    EXPECT_EQ(CRect(0, 0, 200, 100), UpdateRectOf(host.Hwnd()));
    PaintNow(host.Hwnd());
    ASSERT_GE(Captured().paints, 1);
    EXPECT_TRUE(::GetWindowLongPtrW(host.Hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(CRect(0, 0, 200, 100), Captured().update);
    EXPECT_EQ(0xFF000000u | PixelOf(kRed), Captured().At(20, 20));  // GDI drawing made opaque
    EXPECT_EQ(0u, Captured().At(70, 20));                           // black stays see-through
    EXPECT_EQ(0xFF3C3C3Cu, Captured().At(150, 50));
    EXPECT_EQ(CRect(), UpdateRectOf(host.Hwnd()));

    // Painted again once layered.
    const int paints = Captured().paints;
    red->SetColour(kGreen);
    red->UpdateControl(TRUE, FALSE);
    PaintNow(host.Hwnd());
    EXPECT_EQ(paints + 1, Captured().paints);
    EXPECT_EQ(0xFF000000u | PixelOf(kGreen), Captured().At(20, 20));
}

TEST_F(PaintTest, MessageOverlayShowsHoldsAndFadesWithItsTimers) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    const CRect box(20, 200, 380, 260);
    host.manager.SetMessage(L"Saved", box, MsgLevel(0));
    EXPECT_EQ(255, host.manager.MsgAlpha());
    PaintNow(host.Hwnd());
    EXPECT_EQ(0xB4B4B4u, Captured().Rgb(box.left, box.top));
    EXPECT_EQ(0xD2D2D2u, Captured().Rgb(box.left + 3, box.bottom - 3));

    // The overlay's ticks (the window's surface, left alone during the hold, may be let
    // go by its own timer meanwhile).
    const auto overlayTicks = [&] {
        std::vector<UINT_PTR> ticks;
        for (UINT_PTR id : host.timerIds)
            if (id != TestPaintManager::kSurfaceIdleTimerId) ticks.push_back(id);
        return ticks;
    };
    // Held for two seconds, then faded in steps of 10 every 50 ms down to nothing.
    ASSERT_TRUE(PumpUntil(&host.manager, 30000, [&] { return host.manager.MsgAlpha() < 255; }));
    ASSERT_FALSE(overlayTicks().empty());
    EXPECT_EQ(66u, overlayTicks().front());
    EXPECT_EQ(5, host.manager.MsgAlpha() % 10);  // lowered in steps of 10
    ASSERT_TRUE(PumpUntil(&host.manager, 30000, [&] { return host.manager.MsgAlpha() == 0; }));
    for (UINT_PTR id : overlayTicks()) EXPECT_TRUE(id == 66 || id == 88) << id;
    PaintNow(host.Hwnd());
    EXPECT_EQ(0x3C3C3Cu, Captured().Rgb(box.left + 3, box.bottom - 3));

    // The fade stops with the last step: no more ticks arrive.
    host.timerIds.clear();
    Pump(&host.manager, 200);
    EXPECT_TRUE(overlayTicks().empty());
}

TEST_F(PaintTest, ProgressOverlayAnimatesInStepsAndJumpsBack) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 400, 300)));
    host.manager.SetProgress(50, L"Flashing", CRect());
    EXPECT_EQ(CRect(0, 240, 400, 298), host.manager.MsgRect());
    EXPECT_EQ(0, host.manager.MsgProgress());
    for (int step = 1; step <= 25; ++step) {
        ::SendMessageW(host.Hwnd(), WM_TIMER, 99, 0);
        EXPECT_EQ(2 * step, host.manager.MsgProgress());
    }
    // At the target the animation stops.
    host.timerIds.clear();
    Pump(&host.manager, 100);
    for (UINT_PTR id : host.timerIds) EXPECT_NE(99u, id);

    PaintNow(host.Hwnd());
    // The bar: 50 % of the box width less 20, 3 pixels high, 16 above the bottom.
    const DWORD bar = Captured().Rgb(190, 298 - 15);
    EXPECT_GE(bar >> 16, 0xF0u);
    EXPECT_LE(bar & 0xFF, 0x10u);
    EXPECT_LT(Captured().Rgb(215, 298 - 15) >> 16, 0xF0u);  // beyond the bar

    // A lower value is shown at once.
    host.manager.SetProgress(3, L"Flashing", CRect());
    EXPECT_EQ(3, host.manager.MsgProgress());
    // Done: the overlay fades out.
    host.manager.SetProgress(100, L"Done", CRect());
    ASSERT_TRUE(PumpUntil(&host.manager, 30000, [&] { return host.manager.MsgAlpha() == 0; }));
    EXPECT_EQ(0, host.manager.MsgProgress());
}

TEST_F(PaintTest, CaretBlinksWhileShown) {
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    EXPECT_TRUE(host.manager.CreateCaret(nullptr, 2, 16));
    EXPECT_TRUE(host.manager.ShowCaret(TRUE));
    EXPECT_TRUE(host.manager.CaretDrawn());
    ::SendMessageW(host.Hwnd(), WM_TIMER, 6553, 0);
    EXPECT_FALSE(host.manager.CaretDrawn());
    ASSERT_TRUE(PumpUntil(&host.manager, 5000, [&] { return host.manager.CaretDrawn() != 0; }));
    EXPECT_TRUE(host.Saw(WM_TIMER));
    EXPECT_TRUE(host.manager.ShowCaret(FALSE));
    EXPECT_FALSE(host.manager.CaretDrawn());
    EXPECT_FALSE(::KillTimer(host.Hwnd(), 6553));  // the blink timer is gone
}

TEST_F(PaintTest, ControlPartIsRenderedIntoABitmap) {
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* pattern = new PatternControl(&host, CRect(100, 50, 140, 70));
    host.manager.AddControl(pattern);
    const struct {
        CRect part;
    } cases[] = {{CRect(0, 0, 20, 10)}, {CRect(5, 4, 25, 14)}, {CRect(30, 15, 40, 20)}};
    for (const auto& c : cases) {
        HBITMAP bitmap = host.manager.GetDropBitmap(pattern, c.part, 0);
        ASSERT_NE(nullptr, bitmap);
        BITMAP info = {};
        ::GetObjectW(bitmap, sizeof(info), &info);
        EXPECT_EQ(c.part.Width(), info.bmWidth);
        EXPECT_EQ(c.part.Height(), info.bmHeight);
        EXPECT_EQ(32, info.bmBitsPixel);
        for (POINT p : {POINT{0, 0}, POINT{c.part.Width() - 1, c.part.Height() - 1}}) {
            const DWORD expected = PixelOf(RGB(c.part.left + p.x, c.part.top + p.y, 0x40));
            EXPECT_EQ(expected, DibPixel(bitmap, p.x, p.y) & 0x00FFFFFF) << c.part.left << "," << p.x;
        }
        ::DeleteObject(bitmap);
    }
    EXPECT_EQ(nullptr, host.manager.GetDropBitmap(nullptr, CRect(0, 0, 5, 5), 0));
}

// A drag image renders the control off the window. A control that takes the pixels
// beneath it into its drawing cache must not keep what it found there: the window shows
// it on its own background afterwards, and the image shows the window's background too.
TEST_F(PaintTest, DragImageLeavesTheControlOnTheWindowsBackground) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open());
    auto* frame = new SolidControl(&host, 1, CRect(100, 100, 200, 200), kRed);
    frame->frameOnly = true;   // the inside shows what lay beneath when the cache was built
    host.manager.AddControl(frame);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    const DWORD fill = Captured().Rgb(150, 150);
    ASSERT_EQ(PixelOf(RGB(0x3C, 0x3C, 0x3C)), fill);

    // A hover change asked for a new drawing; the press takes the drag image first.
    frame->UpdateControl(TRUE, FALSE);
    HBITMAP image = host.manager.GetDropBitmap(frame, CRect(0, 0, 100, 100), 0);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(fill, DibPixel(image, 50, 50) & 0x00FFFFFF);
    EXPECT_EQ(PixelOf(kRed), DibPixel(image, 0, 0) & 0x00FFFFFF);
    ::DeleteObject(image);
    PaintNow(host.Hwnd());
    EXPECT_EQ(fill, Captured().Rgb(150, 150));
    EXPECT_EQ(PixelOf(kRed), Captured().Rgb(100, 100));
}

// Without a window manager the system does not repaint what a window uncovers: a library
// window that is hidden, moved or destroyed has the windows beneath it repaint that
// area, and a window enabled again (a modal window of any kind ends over it) repaints
// what the modal window still covers, or whole when no window of the process covers it.
TEST_F(PaintTest, WindowsBeneathRepaintWhatALibraryWindowUncovers) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.OpenInactive(CRect(300, 200, 700, 500)));
    host.manager.AddControl(new SolidControl(&host, 1, CRect(0, 0, 400, 300), kGreen));
    auto validated = [&] {
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        return UpdateRectOf(host.Hwnd()).IsRectEmpty();
    };
    const struct {
        const char* name;
        std::function<void(HWND)> change;
        CRect uncovered;   // in the host's client coordinates
    } cases[] = {
        {"hidden", [](HWND over) { ::ShowWindow(over, SW_HIDE); }, CRect(50, 40, 250, 190)},
        {"moved", [](HWND over) { ::SetWindowPos(over, nullptr, 900, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         CRect(50, 40, 250, 190)},
        {"destroyed", [](HWND over) { ::DestroyWindow(over); }, CRect(50, 40, 250, 190)},
        {"kept in place", [](HWND over) { ::SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
         CRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintHost over;
        ASSERT_NE(nullptr, over.OpenInactive(CRect(350, 240, 550, 390)));
        ASSERT_TRUE(validated());
        c.change(over.Hwnd());
        EXPECT_EQ(c.uncovered, UpdateRectOf(host.Hwnd()));
        if (c.uncovered.IsRectEmpty()) continue;
        const int paints = Captured().paints;
        PaintNow(host.Hwnd());
        EXPECT_GT(Captured().paints, paints);
        EXPECT_EQ(PixelOf(kGreen), Captured().Rgb(100, 100));
    }

    ASSERT_TRUE(validated());
    ::EnableWindow(host.Hwnd(), FALSE);
    ::EnableWindow(host.Hwnd(), TRUE);
    EXPECT_EQ(CRect(0, 0, 400, 300), UpdateRectOf(host.Hwnd()));

    // Enabled while the modal window is still shown (as its end enables the owner before
    // it goes): only what it covers is drawn again, and a window made let go of its
    // surface makes it for that part only.
    {
        PaintHost modal;
        ASSERT_NE(nullptr, modal.OpenInactive(CRect(350, 240, 550, 390)));
        ASSERT_TRUE(validated());
        ::EnableWindow(host.Hwnd(), FALSE);
        ::EnableWindow(host.Hwnd(), TRUE);
        EXPECT_EQ(CRect(50, 40, 250, 190), UpdateRectOf(host.Hwnd()));
    }
}
