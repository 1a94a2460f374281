// The window's off-screen surface is kept from one paint to the next: a repaint the
// system asks for copies it and draws only what changed, what is drawn is every pixel a
// whole paint gives, a new client size is drawn in full, and its GDI objects go with the
// window and with a size change.
#include <string>
#include <vector>

#include "CArea.h"
#include "MTabLayout.h"
#include "GdiScope.h"
#include "Manager.h"
#include "PaintTestSupport.h"

namespace {

const COLORREF kFill = 0x3C3C3C;
const COLORREF kFrame = 0x120F0A;
const COLORREF kCorner = RGB(0, 160, 220);

// The first pixel of the captured paint that differs from the default background (a
// frame around the fill) with a solid control at `control`; empty when all match.
std::string FirstWrongPixel(const PaintCapture& shot, const CRect& control) {
    for (int y = 0; y < shot.cy; ++y) {
        for (int x = 0; x < shot.cx; ++x) {
            const bool edge = x == 0 || y == 0 || x == shot.cx - 1 || y == shot.cy - 1;
            const COLORREF want = control.PtInRect(CPoint(x, y)) ? kCorner : edge ? kFrame : kFill;
            if (shot.Rgb(x, y) != PixelOf(want))
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") of " + std::to_string(shot.cx) + "x" +
                       std::to_string(shot.cy);
        }
    }
    return "";
}

// The client rect of a control kept 10 pixels inside the bottom-right corner.
CRect CornerRect(int cx, int cy) { return CRect(cx - 40, cy - 30, cx - 10, cy - 10); }

// The GDI objects the paint manager paints a window through, as every paint hands them
// to the observer: its surface's DC and the bitmap selected into it.
struct SurfaceObjects {
    HGDIOBJ dc;
    HGDIOBJ bitmap;
};
std::vector<SurfaceObjects>& PaintedSurfaces() {
    static std::vector<SurfaceObjects> surfaces;
    return surfaces;
}

void RecordSurface(PaintManager*, HDC surface, const BYTE*, int, int, const CRect&) {
    PaintedSurfaces().push_back({surface, ::GetCurrentObject(surface, OBJ_BITMAP)});
}

class ScopedSurfaceRecorder {
public:
    ScopedSurfaceRecorder() {
        PaintedSurfaces().clear();
        PaintManager::SetPaintObserver(&RecordSurface);
    }
    ~ScopedSurfaceRecorder() { PaintManager::SetPaintObserver(nullptr); }
    ScopedSurfaceRecorder(const ScopedSurfaceRecorder&) = delete;
    ScopedSurfaceRecorder& operator=(const ScopedSurfaceRecorder&) = delete;
};

bool Gone(const SurfaceObjects& objects) {
    return ::GetObjectType(objects.dc) == 0 && ::GetObjectType(objects.bitmap) == 0;
}

}  // namespace

TEST_F(PaintTest, EveryNewClientSizeIsPaintedInFull) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 400, 300)));
    auto* corner = new SolidControl(&host, 1, CornerRect(400, 300), kCorner);
    host.manager.AddControl(corner);
    // Grows, shrinks below the first size, grows past every size before, and paints the
    // same size again: the old edges and corner control must never show through.
    const SIZE sizes[] = {{400, 300}, {520, 360}, {200, 150}, {640, 480}, {640, 480}, {639, 481}};
    for (const SIZE size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        corner->SetRect(CornerRect(size.cx, size.cy));
        corner->SetUpdate(0, 0);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        const PaintCapture& shot = Captured();
        ASSERT_EQ(size.cx, shot.cx);
        ASSERT_EQ(size.cy, shot.cy);
        EXPECT_EQ(CRect(0, 0, size.cx, size.cy), shot.update);
        EXPECT_EQ("", FirstWrongPixel(shot, CornerRect(size.cx, size.cy)));
    }
}

TEST_F(PaintTest, PartOfAGrownWindowIsPaintedOverTheKeptSurface) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 300, 200)));
    host.manager.AddControl(new SolidControl(&host, 1, CRect(20, 20, 60, 60), kCorner));
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ValidateRect(host.Hwnd(), nullptr);
    // Only the band the growth uncovered, then only a small part inside it.
    for (const CRect part : {CRect(300, 0, 360, 260), CRect(100, 200, 140, 230)}) {
        const RECT invalid = part;
        ::InvalidateRect(host.Hwnd(), &invalid, FALSE);
        PaintNow(host.Hwnd());
        const PaintCapture& shot = Captured();
        ASSERT_EQ(360, shot.cx);
        EXPECT_EQ(part, shot.update);
        EXPECT_EQ(PixelOf(kFrame), shot.Rgb(359, 100));
        EXPECT_EQ(PixelOf(kFrame), shot.Rgb(120, 259));
        EXPECT_EQ(PixelOf(kFill), shot.Rgb(358, 258));
        EXPECT_EQ(PixelOf(kFill), shot.Rgb(299, 199));  // the old corner is inside now
        EXPECT_EQ(PixelOf(kFill), shot.Rgb(120, 199));  // and so is the old bottom edge
    }
}

// A partial paint fills the background and draws the controls only in the update
// region (two separate places here): inside it every pixel is the one a whole repaint
// gives, with the plain background and with a background image, and outside it the kept
// surface still holds the last paint (a control away from the region is not filled over).
TEST_F(PaintTest, PartialPaintRedrawsOnlyTheUpdateRegionAsAWholePaintDoes) {
    for (bool image : {false, true}) {
        ScopedPaintCapture capture;
        PaintHost host;
        ASSERT_NE(nullptr, host.Open(CRect(0, 0, 300, 200)));
        if (image) {
            const std::wstring file = WriteSkinPng(L"paint_partial_", 120, 90, 0xC0336699);
            ASSERT_TRUE(host.manager.LoadBKImage(CString(file.c_str())));
        }
        auto* away = new SolidControl(&host, 1, CRect(20, 20, 60, 60), kCorner);
        auto* crossed = new SolidControl(&host, 2, CRect(200, 20, 260, 80), RGB(10, 200, 30));
        host.manager.AddControl(away);
        host.manager.AddControl(crossed);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        const std::vector<DWORD> whole = Captured().pixels;
        const int awayDraws = away->draws;
        for (const CRect place : {CRect(190, 10, 230, 50), CRect(100, 120, 140, 160)})
            host.manager.InvalidateRect(place, FALSE);
        PaintNow(host.Hwnd());
        const PaintCapture& shot = Captured();
        ASSERT_EQ(whole.size(), shot.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != shot.pixels[i];
        EXPECT_EQ(0u, differing) << (image ? "background image" : "plain background");
        EXPECT_EQ(awayDraws, away->draws);
        EXPECT_EQ(PixelOf(kCorner), shot.Rgb(40, 40));
    }
}

// What the screen shows at (x, y), read back from the window's DC.
COLORREF Shown(HWND window, int x, int y) {
    WindowDc screen(window);
    return ::GetPixel(screen.Dc(), x, y);
}

// A repaint the system asks for (the window uncovered, shown again) copies the kept
// surface and draws no control; a control that asked for its repaint through the library
// is drawn again in the same paint, a change made while the window was hidden shows when
// it is shown, and a control taken away leaves no picture behind.
TEST_F(PaintTest, RepaintTheSystemAsksForCopiesTheKeptSurfaceAndDrawsOnlyWhatChanged) {
    ScopedPaintCapture capture;
    PaintHost host;
    ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 300, 200)));
    const COLORREF kGreen = RGB(10, 200, 30), kRed = RGB(220, 20, 40), kBlue = RGB(20, 40, 230);
    auto* left = new SolidControl(&host, 1, CRect(20, 20, 60, 60), kCorner);
    auto* right = new SolidControl(&host, 2, CRect(200, 20, 260, 80), kGreen);
    host.manager.AddControl(left);
    host.manager.AddControl(right);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    const std::vector<DWORD> whole = Captured().pixels;
    const int leftDraws = left->draws, rightDraws = right->draws;

    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    EXPECT_EQ(CRect(0, 0, 300, 200), Captured().update);
    EXPECT_EQ(leftDraws, left->draws);
    EXPECT_EQ(rightDraws, right->draws);
    EXPECT_EQ(whole, Captured().pixels);
    EXPECT_EQ(kCorner, Shown(host.Hwnd(), 40, 40));
    EXPECT_EQ(kGreen, Shown(host.Hwnd(), 230, 50));
    EXPECT_EQ(kFill, Shown(host.Hwnd(), 150, 150));

    right->SetColour(kRed);
    right->UpdateControl(TRUE, FALSE);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    EXPECT_EQ(leftDraws, left->draws);
    EXPECT_EQ(rightDraws + 1, right->draws);
    EXPECT_EQ(kRed, Shown(host.Hwnd(), 230, 50));
    EXPECT_EQ(kCorner, Shown(host.Hwnd(), 40, 40));

    ::ShowWindow(host.Hwnd(), SW_HIDE);
    left->SetColour(kBlue);
    left->UpdateControl(TRUE, FALSE);
    ::ShowWindow(host.Hwnd(), SW_SHOWNOACTIVATE);
    PaintNow(host.Hwnd());
    EXPECT_EQ(kBlue, Shown(host.Hwnd(), 40, 40));
    EXPECT_EQ(kRed, Shown(host.Hwnd(), 230, 50));
    EXPECT_EQ(rightDraws + 1, right->draws);

    host.manager.RemoveControl(right);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    EXPECT_EQ(kFill, Shown(host.Hwnd(), 230, 50));
    EXPECT_EQ(kBlue, Shown(host.Hwnd(), 40, 40));
    std::vector<DWORD> shown;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const COLORREF c = Shown(host.Hwnd(), x, y);
            shown.push_back(0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    EXPECT_TRUE(SaveTestOutput(L"paint_system_repaint_kept_surface.png", shown.data(), 300, 200));
}

// A window no paint needs for a while lets its surface go: paints in a row keep it, the
// next paint after draws its part into a new one and the window shows the same pixels,
// and a control's picture made meanwhile (a drag picture) still takes the window's pixels
// beneath the control.
TEST_F(PaintTest, AWindowLeftAloneLetsItsSurfaceGoAndLooksTheSameAfter) {
    PaintHost host;
    ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 300, 200)));
    const COLORREF kGreen = RGB(10, 200, 30);
    auto* beneath = new SolidControl(&host, 1, CRect(20, 20, 140, 120), kCorner);
    auto* frame = new SolidControl(&host, 2, CRect(40, 40, 100, 80), kGreen);
    frame->frameOnly = true;
    host.manager.AddControl(beneath);
    host.manager.AddControl(frame);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    const UINT idle = TestPaintManager::kSurfaceIdleMs;
    ASSERT_TRUE(host.manager.KeepsSurface());

    // Paints closer together than the idle time keep the surface.
    Pump(&host.manager, idle / 2);
    beneath->UpdateControl(TRUE, FALSE);
    PaintNow(host.Hwnd());
    Pump(&host.manager, idle * 2 / 3);
    EXPECT_TRUE(host.manager.KeepsSurface()) << "the surface went while the window was still being painted";

    ASSERT_TRUE(PumpUntil(&host.manager, idle * 4, [&] { return !host.manager.KeepsSurface(); }))
        << "the surface of a window left alone was kept";
    // The window still shows its picture.
    EXPECT_EQ(kCorner, Shown(host.Hwnd(), 60, 60));
    EXPECT_EQ(kGreen, Shown(host.Hwnd(), 40, 40));

    // The frame's drag picture, drawn anew, shows the window's pixels inside the frame.
    frame->SetUpdate(0, 0);
    HBITMAP picture = host.manager.GetDropBitmap(frame, CRect(0, 0, 60, 40), 0);
    ASSERT_NE(nullptr, picture);
    const BitmapDc reader(nullptr, picture);   // deletes the picture
    ASSERT_NE(nullptr, reader.Dc());
    EXPECT_EQ(kGreen, ::GetPixel(reader.Dc(), 0, 0));
    EXPECT_EQ(kCorner, ::GetPixel(reader.Dc(), 30, 20)) << "the picture took no window pixels beneath the frame";

    // A paint of one control after: the same pixels everywhere.
    ::InvalidateRect(host.Hwnd(), CRect(40, 40, 100, 80), FALSE);
    PaintNow(host.Hwnd());
    EXPECT_TRUE(host.manager.KeepsSurface());
    std::vector<DWORD> shown;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const COLORREF want = CRect(40, 40, 100, 80).PtInRect(CPoint(x, y)) &&
                                          !CRect(42, 42, 98, 78).PtInRect(CPoint(x, y))
                                      ? kGreen
                                  : CRect(20, 20, 140, 120).PtInRect(CPoint(x, y)) ? kCorner
                                  : x == 0 || y == 0 || x == 299 || y == 199       ? kFrame
                                                                                   : kFill;
            const COLORREF got = Shown(host.Hwnd(), x, y);
            shown.push_back(0xFF000000 | (GetRValue(got) << 16) | (GetGValue(got) << 8) | GetBValue(got));
            if (got != want) {
                ADD_FAILURE() << "pixel (" << x << "," << y << ") after the surface came back";
                x = 300, y = 200;
            }
        }
    }
    EXPECT_TRUE(SaveTestOutput(L"paint_surface_let_go_and_back.png", shown.data(), 300, 200));
}

// The host's window opened with one control and painted (null when it did not open).
SolidControl* OpenWithOneControlPainted(PaintHost& host) {
    if (!host.OpenInactive(CRect(0, 0, 300, 200))) return nullptr;
    auto* control = new SolidControl(&host, 1, CRect(20, 20, 140, 120), kCorner);
    host.manager.AddControl(control);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    return control;
}

// A picture of the client area made to draw controls ahead of being shown lets the
// window's own surface go (the two, each as large as the client area, are not held at
// once); the window's next paint makes it again and shows what it showed.
TEST_F(PaintTest, APictureOfTheClientMadeToDrawAheadLetsTheWindowsSurfaceGo) {
    PaintHost host;
    SolidControl* control = OpenWithOneControlPainted(host);
    ASSERT_NE(nullptr, control);
    ASSERT_TRUE(host.manager.KeepsSurface());
    {
        BitmapDc canvas;
        CRect client;
        ASSERT_TRUE(host.manager.MakeClientCanvas(canvas, client));
        EXPECT_EQ(CRect(0, 0, 300, 200), client);
        EXPECT_FALSE(host.manager.KeepsSurface()) << "two pictures of the whole client held at once";
    }
    ::InvalidateRect(host.Hwnd(), CRect(100, 100, 200, 150), FALSE);
    PaintNow(host.Hwnd());
    EXPECT_TRUE(host.manager.KeepsSurface());
    for (const POINT at : {POINT{30, 30}, POINT{130, 110}, POINT{150, 130}, POINT{0, 0}}) {
        const COLORREF want = CRect(20, 20, 140, 120).PtInRect(CPoint(at)) ? kCorner : at.x == 0 ? kFrame : kFill;
        EXPECT_EQ(want, Shown(host.Hwnd(), at.x, at.y)) << at.x << "," << at.y;
    }
}

// Such a picture handed back when its drawing is over serves as the window's surface
// again (its memory taken once more by the next drawing ahead, no new picture made); its
// pixels, the drawing's, never show: every part of the window is drawn anew by the paint
// that next shows it.
TEST_F(PaintTest, APictureOfTheClientHandedBackServesAsTheSurfaceAndShowsNothingOfItsDrawing) {
    PaintHost host;
    SolidControl* control = OpenWithOneControlPainted(host);
    ASSERT_NE(nullptr, control);
    BitmapDc canvas;
    CRect client;
    ASSERT_TRUE(host.manager.MakeClientCanvas(canvas, client));
    const BYTE* memory = canvas.Bits();
    // The drawing ahead covers the whole picture.
    GdiObject<HBRUSH> scribble(::CreateSolidBrush(RGB(255, 0, 255)));
    ::FillRect(canvas.Dc(), &client, scribble.Get());
    ::GdiFlush();
    host.manager.ReturnClientCanvas(canvas);
    EXPECT_TRUE(host.manager.KeepsSurface());
    EXPECT_FALSE(canvas.Ok());
    // A part, then the whole window (as the system asks when it is uncovered).
    for (const CRect part : {CRect(100, 100, 200, 150), client}) {
        ::InvalidateRect(host.Hwnd(), part, FALSE);
        PaintNow(host.Hwnd());
        for (const POINT at : {POINT{30, 30}, POINT{130, 110}, POINT{150, 130}, POINT{0, 0}, POINT{250, 180}}) {
            if (!part.PtInRect(at)) continue;
            const COLORREF want = CRect(20, 20, 140, 120).PtInRect(CPoint(at)) ? kCorner : at.x == 0 ? kFrame : kFill;
            EXPECT_EQ(want, Shown(host.Hwnd(), at.x, at.y)) << at.x << "," << at.y;
        }
    }
    ASSERT_TRUE(host.manager.MakeClientCanvas(canvas, client));
    EXPECT_EQ(memory, canvas.Bits()) << "a new picture made where the surface could serve";
}

namespace {
// A picture that paints its part of the window whole from a drawing it keeps (as the
// lighting picture does with its frames): one colour, drawn straight into whatever DC.
class KeptPictureControl : public MControl {
public:
    KeptPictureControl(MObject* parent, UINT id, CRect rect, COLORREF colour)
        : MControl(parent, id, rect, TRUE, TRUE, TRUE), m_colour(colour) {}
    void DrawControl(HDC& dc, CRect) override {
        ++draws;
        GdiObject<HBRUSH> brush(::CreateSolidBrush(m_colour));
        ::FillRect(dc, &m_rect, brush.Get());
    }
    bool CoversFromKeptPicture(const CRect& area) override {
        CRect inside;
        return inside.IntersectRect(&m_rect, &area) && inside == area;
    }
    void SetColour(COLORREF colour) { m_colour = colour; }
    int draws = 0;

private:
    COLORREF m_colour;
};
}  // namespace

// Frames a picture paints straight from its kept drawing (an animated lighting effect)
// do not use the window's surface: it is let go once the window has not been drawn
// through it for the idle time, however many frames come meanwhile, and each frame
// still shows.
TEST_F(PaintTest, FramesPaintedStraightLetTheIdleSurfaceGo) {
    PaintHost host;
    ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 300, 200)));
    const CRect place(20, 20, 140, 120);
    auto* picture = new KeptPictureControl(&host, 1, place, kCorner);
    host.manager.AddControl(picture);
    host.manager.AddControl(new SolidControl(&host, 2, CRect(200, 20, 260, 80), RGB(10, 200, 30)));
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    ASSERT_TRUE(host.manager.KeepsSurface());

    // Ten frames a second for three times the idle time.
    const UINT idle = TestPaintManager::kSurfaceIdleMs;
    const ULONGLONG end = ::GetTickCount64() + 3 * idle;
    bool letGo = false;
    COLORREF colour = kCorner;
    for (int frame = 0; ::GetTickCount64() < end; ++frame) {
        colour = RGB(frame * 37 % 256, 90, 200);
        picture->SetColour(colour);
        const int drawsBefore = picture->draws;
        picture->UpdateControl(FALSE, FALSE);
        PaintNow(host.Hwnd());
        ASSERT_EQ(picture->draws, drawsBefore + 1) << "frame " << frame << " was not painted";
        ASSERT_EQ(colour, Shown(host.Hwnd(), 60, 60)) << "frame " << frame << " does not show";
        Pump(&host.manager, 100);
        letGo = letGo || !host.manager.KeepsSurface();
    }
    EXPECT_TRUE(letGo) << "the frames kept the surface of a window drawn through it no more";
    // The window still shows the last frame beside the rest of its picture, and a paint of
    // the whole window through a new surface shows the same.
    EXPECT_EQ(RGB(10, 200, 30), Shown(host.Hwnd(), 230, 50));
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    EXPECT_EQ(colour, Shown(host.Hwnd(), 60, 60));
    EXPECT_EQ(RGB(10, 200, 30), Shown(host.Hwnd(), 230, 50));
}

// The window looks the same active or not: an activation change repaints it from the
// kept surface (no control draws), and one whose surface was let go, which still shows
// its pixels, is not repainted (no new surface of the whole client is held for it).
TEST_F(PaintTest, AnActivationChangeDrawsNoControlAnew) {
    PaintHost host;
    SolidControl* control = OpenWithOneControlPainted(host);
    ASSERT_NE(nullptr, control);
    ASSERT_TRUE(host.manager.KeepsSurface());
    for (const BOOL active : {TRUE, FALSE}) {
        SCOPED_TRACE(active ? "activated" : "deactivated");
        const int drawsBefore = control->draws;
        ::SendMessageW(host.Hwnd(), WM_NCACTIVATE, active, 0);
        PaintNow(host.Hwnd());
        EXPECT_EQ(control->draws, drawsBefore) << "the window was drawn anew";
        EXPECT_EQ(kCorner, Shown(host.Hwnd(), 30, 30));
        EXPECT_EQ(kFill, Shown(host.Hwnd(), 200, 150));
    }
    ASSERT_TRUE(PumpUntil(&host.manager, TestPaintManager::kSurfaceIdleMs * 4, [&] { return !host.manager.KeepsSurface(); }));
    ::SendMessageW(host.Hwnd(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(::GetUpdateRect(host.Hwnd(), nullptr, FALSE)) << "a window showing its pixels was asked to paint";
    PaintNow(host.Hwnd());
    EXPECT_FALSE(host.manager.KeepsSurface());
    EXPECT_EQ(kCorner, Shown(host.Hwnd(), 30, 30));
}

namespace {
// A panel of the given kind that takes controls put into it directly.
template <class Panel>
class OpenPanel : public Panel {
public:
    OpenPanel(MObject* parent, UINT id, CRect rect) : Panel(parent, id, rect, TRUE) {}
    void Add(MControl* child) {
        child->SetParent(this);
        if (this->m_pManager) child->SetManager(this->m_pManager);
        ScopedLock lock(this->m_controlsLock);
        this->m_controls.push_back(child);
    }
};

template <class Panel>
void OnlyTheControlThatAskedIsDrawnInItsPanel() {
    PaintHost host;
    ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 400, 300)));
    auto* panel = new OpenPanel<Panel>(&host, 1, CRect(10, 10, 390, 290));
    host.manager.AddControl(panel);
    auto* asking = new SolidControl(panel, 2, CRect(20, 20, 60, 60), kCorner);
    auto* other = new SolidControl(panel, 3, CRect(300, 200, 360, 260), RGB(10, 200, 30));
    panel->Add(asking);
    panel->Add(other);
    ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
    PaintNow(host.Hwnd());
    const int otherDraws = other->draws, askingDraws = asking->draws;
    asking->SetColour(RGB(220, 20, 40));
    asking->UpdateControl(TRUE, FALSE);
    PaintNow(host.Hwnd());
    EXPECT_EQ(askingDraws + 1, asking->draws);
    EXPECT_EQ(otherDraws, other->draws) << "the panel's other control was drawn again";
    EXPECT_EQ(RGB(220, 20, 40), Shown(host.Hwnd(), 40, 40));
    EXPECT_EQ(RGB(10, 200, 30), Shown(host.Hwnd(), 330, 230));
}
}  // namespace

// A control in a panel that asks for its repaint is drawn again alone: the panel, which
// draws nothing of its own, is never a stale picture to be drawn whole (a page of the
// main window is such a panel, and every change in it drew the whole page).
TEST_F(PaintTest, AControlInAPanelThatAsksForItsRepaintIsDrawnAlone) {
    {
        SCOPED_TRACE("plain panel");
        OnlyTheControlThatAskedIsDrawnInItsPanel<MPanel>();
    }
    {
        SCOPED_TRACE("tab page");
        OnlyTheControlThatAskedIsDrawnInItsPanel<MTabLayout>();
    }
}

// Controls whose caches went stale without asking for a repaint are drawn again when
// the system asks for their place, a few of them or many (many are drawn as one part
// around them all): the picture is the one a whole repaint gives.
TEST_F(PaintTest, StaleControlsAreDrawnAgainOnARepaintTheSystemAsksFor) {
    for (int count : {3, 20}) {
        SCOPED_TRACE(std::to_string(count) + " stale controls");
        ScopedPaintCapture capture;
        PaintHost host;
        ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 300, 200)));
        std::vector<SolidControl*> controls;
        for (int i = 0; i < count; ++i) {
            const CRect rect(10 + (i % 5) * 55, 10 + (i / 5) * 45, 50 + (i % 5) * 55, 40 + (i / 5) * 45);
            controls.push_back(new SolidControl(&host, static_cast<UINT>(i + 1), rect, kCorner));
            host.manager.AddControl(controls.back());
        }
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        for (SolidControl* control : controls) {
            control->SetColour(RGB(200, 40, 90));
            control->SetUpdate(0, 0);
        }
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        const std::vector<DWORD> repainted = Captured().pixels;
        for (SolidControl* control : controls) {
            const CRect rect = control->GetRect();
            EXPECT_EQ(PixelOf(RGB(200, 40, 90)), Captured().Rgb(rect.left + 5, rect.top + 5));
        }
        host.manager.Invalidate();
        PaintNow(host.Hwnd());
        EXPECT_EQ(repainted, Captured().pixels);
    }
}

// A repaint of the whole window the library asks for, with every cache valid, gives the
// pixels a first paint of the same controls gives: also when a control draws otherwise
// than at its last paint with its cache still valid (it no longer shows its cache, or
// it rebuilds its cache as a frame over the pixels beneath it), and after a control
// moved or was hidden, the background took other colours, or the window was sized
// smaller and back (a new surface), each repainted on its own first. Opaque controls side by side, overlapping ones and one with a child reaching
// out of it.
TEST_F(PaintTest, WholeRepaintTheLibraryAsksForGivesTheFirstPaintsPixels) {
    enum class Change { kNone, kShowsNothing, kRebuildsAFrame, kMoves, kHides, kNewColours, kSizedAndBack };
    const struct {
        Change change;
        const char* name;
    } cases[] = {{Change::kNone, "nothing changed"},
                 {Change::kShowsNothing, "a control no longer shows its cache"},
                 {Change::kRebuildsAFrame, "a control rebuilds its valid cache as a frame"},
                 {Change::kMoves, "a control moved"},
                 {Change::kHides, "a control hidden"},
                 {Change::kNewColours, "other background colours"},
                 {Change::kSizedAndBack, "the window sized smaller and back"}};
    const auto addControls = [](PaintHost& host) {
        std::vector<SolidControl*> controls;
        const CRect rects[] = {CRect(10, 10, 60, 50),   CRect(70, 10, 120, 50),   CRect(130, 10, 180, 50),
                               CRect(100, 30, 150, 90), CRect(200, 100, 280, 180), CRect(10, 100, 90, 180)};
        for (size_t i = 0; i < std::size(rects); ++i) {
            const int step = static_cast<int>(i);
            controls.push_back(
                new SolidControl(&host, static_cast<UINT>(i + 1), rects[i], RGB(40 * step, 200 - 30 * step, 90)));
            host.manager.AddControl(controls.back());
        }
        controls[4]->AddChild(new SolidControl(&host, 20, CRect(250, 150, 295, 195), RGB(250, 250, 0)));
        return controls;
    };
    const auto apply = [](PaintHost& host, const std::vector<SolidControl*>& controls, Change change) {
        switch (change) {
        case Change::kShowsNothing:
            controls[0]->showsCache = false;
            break;
        case Change::kRebuildsAFrame:
            controls[1]->frameOnly = true;
            controls[1]->rebuildsOnlyWhenStale = false;
            break;
        case Change::kMoves:
            controls[5]->SetRect(CRect(120, 120, 170, 160));
            break;
        case Change::kHides:
            controls[3]->SetVisible(FALSE);
            break;
        case Change::kNewColours:
            host.manager.SetBackColor(RGB(10, 20, 30), RGB(200, 100, 50));
            break;
        case Change::kSizedAndBack:
            for (const SIZE size : {SIZE{200, 150}, SIZE{300, 200}})
                ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        case Change::kNone:
            break;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPaintCapture capture;
        std::vector<DWORD> first;
        {
            PaintHost fresh;
            ASSERT_NE(nullptr, fresh.OpenInactive(CRect(0, 0, 300, 200)));
            apply(fresh, addControls(fresh), c.change);
            ::InvalidateRect(fresh.Hwnd(), nullptr, FALSE);
            PaintNow(fresh.Hwnd());
            first = Captured().pixels;
        }
        PaintHost host;
        ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 300, 200)));
        const std::vector<SolidControl*> controls = addControls(host);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        host.manager.Invalidate();
        PaintNow(host.Hwnd());
        const int draws = controls[2]->draws;
        // The change comes with every cache still valid; what it asks to repaint is
        // painted on its own first.
        apply(host, controls, c.change);
        PaintNow(host.Hwnd());
        for (int round = 1; round <= 2; ++round) {
            host.manager.Invalidate();
            PaintNow(host.Hwnd());
            ASSERT_EQ(first.size(), Captured().pixels.size());
            size_t differing = 0;
            for (size_t i = 0; i < first.size(); ++i) differing += first[i] != Captured().pixels[i];
            EXPECT_EQ(0u, differing) << "requested repaint " << round;
        }
        if (c.change == Change::kNone) {
            EXPECT_EQ(draws + 2, controls[2]->draws) << "each control drawn once a paint";
        }
        if (c.change == Change::kRebuildsAFrame) {
            std::vector<DWORD> opaque = Captured().pixels;  // GDI's fills leave alpha 0
            for (DWORD& pixel : opaque) pixel |= 0xFF000000;
            EXPECT_TRUE(SaveTestOutput(L"paint_requested_rebuilt_frame.png", opaque.data(), 300, 200));
        }
    }
}

// A repaint of two places far apart draws the controls meeting them, and nothing leaves
// the two places: a large opaque panel (written straight into the surface, plain and
// rounded) leaves a control between them as it was, in the kept surface too, so a later
// repaint the system asks for still shows that control.
TEST_F(PaintTest, RepaintOfTwoPlacesLeavesTheControlBetweenThemInTheKeptSurface) {
    const COLORREF kBetween = RGB(10, 200, 30);
    for (BOOL round : {FALSE, TRUE}) {
        SCOPED_TRACE(round ? "rounded panel" : "plain panel");
        ScopedPaintCapture capture;
        PaintHost host;
        ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 300, 200)));
        auto* panel = new CRoundArea(&host, 1, CRect(4, 4, 296, 196), TRUE, TRUE);
        panel->SetColor(Gdiplus::Color(255, 40, 44, 52));
        panel->SetRound(round);
        host.manager.AddControl(panel, true);
        auto* between = new SolidControl(&host, 2, CRect(120, 60, 180, 120), kBetween);
        host.manager.AddControl(between);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        const int betweenDraws = between->draws;

        host.manager.InvalidateRect(CRect(10, 10, 30, 30), FALSE);
        host.manager.InvalidateRect(CRect(260, 160, 290, 190), FALSE);
        PaintNow(host.Hwnd());
        EXPECT_EQ(betweenDraws, between->draws);
        EXPECT_EQ(PixelOf(kBetween), Captured().Rgb(150, 90)) << "the kept surface";
        EXPECT_EQ(PixelOf(RGB(40, 44, 52)), Captured().Rgb(20, 20));

        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        EXPECT_EQ(kBetween, Shown(host.Hwnd(), 150, 90));
        EXPECT_EQ(RGB(40, 44, 52), Shown(host.Hwnd(), 275, 175));
    }
}

// A repaint of one rectangle takes the new background colour in exactly that rectangle,
// whatever its width and position in the row, and draws again only the controls it
// meets; a control whose picture is stale grows the repainted part to its whole rect.
TEST_F(PaintTest, OneRectangleRepaintFillsExactlyItsPixelsAndTheControlsItMeets) {
    const COLORREF newFill = RGB(200, 30, 90);
    const CRect control(100, 10, 140, 50);
    const struct {
        RECT place;
        bool stale;  // the control's picture is stale before the repaint
        CRect filled;
    } cases[] = {
        {{1, 1, 2, 199}, false, CRect(1, 1, 2, 199)},
        {{7, 20, 10, 21}, false, CRect(7, 20, 10, 21)},
        {{13, 3, 18, 9}, false, CRect(13, 3, 18, 9)},
        {{1, 100, 299, 107}, false, CRect(1, 100, 299, 107)},
        {{95, 30, 105, 60}, false, CRect(95, 30, 105, 60)},
        {{95, 30, 105, 60}, true, CRect(95, 30, 105, 60)},
    };
    for (const auto& c : cases) {
        const CRect place(c.place);
        ScopedPaintCapture capture;
        PaintHost host;
        ASSERT_NE(nullptr, host.Open(CRect(0, 0, 300, 200)));
        auto* solid = new SolidControl(&host, 1, control, kCorner);
        host.manager.AddControl(solid);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        const std::vector<DWORD> before = Captured().pixels;
        const int draws = solid->draws;
        host.manager.SetBackColor(newFill, kFrame);
        if (c.stale) solid->SetUpdate(0, 0);
        ::InvalidateRect(host.Hwnd(), &c.place, FALSE);
        PaintNow(host.Hwnd());
        const PaintCapture& shot = Captured();
        ASSERT_EQ(before.size(), shot.pixels.size());
        // Beneath a stale control the new background shows through its rebuilt picture
        // only where the control does not cover it: the solid control covers all.
        std::string wrong;
        for (int y = 0; y < shot.cy && wrong.empty(); ++y) {
            for (int x = 0; x < shot.cx; ++x) {
                const CPoint at(x, y);
                const DWORD want = control.PtInRect(at)         ? PixelOf(kCorner)
                                   : c.filled.PtInRect(at)       ? PixelOf(newFill)
                                                                 : before[static_cast<size_t>(y) * shot.cx + x] & 0xFFFFFF;
                if (shot.Rgb(x, y) != want) {
                    wrong = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
                    break;
                }
            }
        }
        EXPECT_EQ("", wrong) << "repaint of " << place.left << "," << place.top << "," << place.right << ","
                             << place.bottom << (c.stale ? " with a stale control" : "");
        const bool meets = CRect().IntersectRect(&control, &place);
        EXPECT_EQ(draws + (meets ? 1 : 0), solid->draws) << place.left << "," << place.top;
        if (c.stale) {
            EXPECT_EQ(2, solid->rebuilds);
        }
    }
}

TEST_F(PaintTest, TranslucentBackgroundOfALayeredWindowIsTheSameAtEveryPaint) {
    ScopedPaintCapture capture;
    const std::wstring file = WriteSkinPng(L"paint_glass_", 60, 40, 0x80204060);
    PaintHost host;
    ASSERT_NE(nullptr, host.Open(CRect(0, 0, 100, 80)));
    host.manager.SetLayeredWindow(TRUE);
    ASSERT_TRUE(host.manager.LoadBKImage(CString(file.c_str())));
    auto* control = new SolidControl(&host, 1, CRect(70, 50, 90, 70), kCorner);
    host.manager.AddControl(control);
    auto paint = [&] {
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        return Captured().pixels;
    };
    const std::vector<DWORD> first = paint();
    EXPECT_EQ(first, paint());
    // Half-transparent image over transparent pixels; nothing where the image ends.
    EXPECT_EQ(0x80u, Captured().At(30, 20) >> 24);
    EXPECT_EQ(0u, Captured().At(65, 45));
    EXPECT_EQ(0xFF000000u | PixelOf(kCorner), Captured().At(80, 60));
    // A control that leaves must not stay behind on the kept surface.
    control->SetVisible(FALSE);
    paint();
    EXPECT_EQ(0u, Captured().At(80, 60));
    EXPECT_EQ(first[20 * 100 + 30], Captured().At(30, 20));
    ::DeleteFileW((GetSkinFolder().str() + file).c_str());
}

// Each window's surface objects are checked after its resize and after it has gone, so
// a leak shows at the first window it happens to; twenty windows of twenty sizes also
// show one that comes only at some sizes or only after a run of windows.
TEST_F(PaintTest, NoGdiObjectOfAPaintOutlivesTwentyWindows) {
    ScopedSurfaceRecorder recorder;
    const DWORD before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 20; ++i) {
        PaintHost host;
        ASSERT_NE(nullptr, host.OpenInactive(CRect(0, 0, 200 + i, 120)));
        host.manager.AddControl(new SolidControl(&host, 1, CRect(10, 10, 50, 50), kCorner));
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        ASSERT_FALSE(PaintedSurfaces().empty());
        const SurfaceObjects first = PaintedSurfaces().back();
        ASSERT_FALSE(Gone(first));
        // Another size: the window is painted through a new surface, the old one is gone.
        ::SetWindowPos(host.Hwnd(), nullptr, 0, 0, 150, 100 + i, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(host.Hwnd(), nullptr, FALSE);
        PaintNow(host.Hwnd());
        EXPECT_TRUE(Gone(first)) << i;
    }
    // Wine answers 0 here; the surface objects below are the check that works under it.
    EXPECT_EQ(before, ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS));
    for (const SurfaceObjects& objects : PaintedSurfaces()) EXPECT_TRUE(Gone(objects)) << objects.dc;
}
