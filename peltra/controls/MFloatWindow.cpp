#include "MFloatWindow.h"

#include <atomic>

#include "GdiScope.h"
#include "LayeredSurface.h"
#include "LibraryModule.h"
#include "MDialog.h"
#include "MRender.h"
#include "Manager.h"
#include "ShownPicture.h"
#include "WindowDispatch.h"

namespace {

std::atomic<MFloatWindow::PictureObserver> g_pictureObserver{nullptr};

// The library's own face: resource 106 of type "ttf".
constexpr UINT kLibraryFontId = 106;

CPoint PointOf(LPARAM lParam) { return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); }

}  // namespace

// ---- FloatImage ----

FloatImage::~FloatImage() { Reset(); }

void FloatImage::Reset() {
    delete image;
    image = nullptr;
    width = height = 0;
}

BOOL FloatImage::Take(Gdiplus::Image* loaded) {
    Reset();
    image = loaded;
    if (!image) return 0;
    width = static_cast<int>(image->GetWidth());
    height = static_cast<int>(image->GetHeight());
    return 1;
}

BOOL FloatImage::LoadSkinFile(const CString& file) { return Take(MRender::LoadImageFromFile(GetSkinFolder() + file)); }

BOOL FloatImage::LoadResource(UINT id, const CString& type) {
    return Take(MRender::LoadImageFromIDResource(id, type, Manager::m_hInstance));
}

bool FloatImage::Usable() const { return image && image->GetLastStatus() == Gdiplus::Ok && width > 0 && height > 0; }

// ---- LibraryFontFamily ----

LibraryFontFamily::~LibraryFontFamily() { Reset(); }

void LibraryFontFamily::Reset() {
    // The family before the collection its face lives in.
    delete m_family;
    m_family = nullptr;
    m_fonts.reset();
}

bool LibraryFontFamily::Load() {
    Reset();
    const void* data = nullptr;
    DWORD size = 0;
    if (!LibraryFontResource(kLibraryFontId, data, size)) return false;
    auto fonts = std::make_unique<Gdiplus::PrivateFontCollection>();
    if (fonts->AddMemoryFont(data, static_cast<INT>(size)) != Gdiplus::Ok || fonts->GetFamilyCount() < 1) return false;
    auto family = std::make_unique<Gdiplus::FontFamily>();
    INT found = 0;
    if (fonts->GetFamilies(1, family.get(), &found) != Gdiplus::Ok || found < 1) return false;
    m_fonts = std::move(fonts);
    m_family = family.release();
    return true;
}

// ---- MFloatWindow ----

MFloatWindow::MFloatWindow() = default;

MFloatWindow::~MFloatWindow() = default;

void MFloatWindow::SetPictureObserver(PictureObserver observer) { g_pictureObserver = observer; }

// The focus and wheel messages go to this table's own handlers; the rest of the message
// set is the one every library window routes alike. No paint manager: every message
// then reaches the saved window procedure. Opened from a window shown scaled, the window
// is shown at the same factor like every window the library opens: its pointer positions
// reach the handlers in composed pixels, sizes it is given are composed ones, and it
// keeps inside the work area.
LRESULT MFloatWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    lParam = ComposedPointParam(m_hWnd, msg, lParam);
    switch (msg) {
    case WM_CREATE: TakeOpenerScale(m_hWnd); break;
    case WM_WINDOWPOSCHANGING:
        if (lParam) FitShownPlacement(m_hWnd, *reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_DESTROY: ForgetDisplayScale(m_hWnd); break;
    default: break;
    }
    switch (msg) {
    case WM_SETFOCUS: OnSetFocus(nullptr); break;
    case WM_KILLFOCUS: OnKillFocus(nullptr); break;
    case WM_MOUSEWHEEL: OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam)); break;
    default: {
        LRESULT answer = 0;
        if (DispatchToHandler(*this, msg, wParam, lParam, WM_USERCLOSEWINDOW, answer)) return answer;
        break;
    }
    }
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void MFloatWindow::OnDestroyMessage(HWND) { PostNcDestroy(); }

LRESULT MFloatWindow::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    return PostWindowClose(m_hWnd, wParam, lParam);
}

void MFloatWindow::CloseWindow() { PostWindowClose(m_hWnd, 0, 0); }

void MFloatWindow::ApplyPopupStyle(HWND window) { ApplyToolWindowStyle(window); }

BOOL MFloatWindow::OnCreate(CREATESTRUCTW*) {
    ApplyPopupStyle(m_hWnd);
    return 0;
}

BOOL MFloatWindow::OnSize(UINT type, int, int) {
    if (type != SIZE_MINIMIZED) SetupRegion(type == SIZE_MAXIMIZED ? 0 : 3);
    CRect client;
    GetClientRect(&client);
    InvalidateRect(client, FALSE);
    return 0;
}

BOOL MFloatWindow::OnMouseMove(UINT, CPoint) { return 0; }
BOOL MFloatWindow::OnMouseLeave(UINT, LPARAM) { return 0; }
BOOL MFloatWindow::OnMouseHover(UINT, LPARAM) { return 0; }
BOOL MFloatWindow::OnMouseWheel(UINT, short, CPoint) { return 0; }
BOOL MFloatWindow::OnLButtonDown(UINT, CPoint) { return 0; }
BOOL MFloatWindow::OnLButtonUp(UINT, CPoint) { return 0; }
BOOL MFloatWindow::OnLButtonDblClk(UINT, CPoint) { return 0; }
BOOL MFloatWindow::OnRButtonDown(UINT, CPoint) { return 0; }
BOOL MFloatWindow::OnRButtonUp(UINT, CPoint) { return 0; }
BOOL MFloatWindow::OnRButtonDblClk(UINT, CPoint) { return 0; }
BOOL MFloatWindow::OnKeyDown(UINT, UINT, UINT) { return 0; }
BOOL MFloatWindow::OnNcHitTest(CPoint) { return 0; }
BOOL MFloatWindow::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
BOOL MFloatWindow::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { return 0; }
BOOL MFloatWindow::OnNcActivate(BOOL) { return 1; }
BOOL MFloatWindow::OnSetFocus(HWND) { return 1; }
BOOL MFloatWindow::OnKillFocus(HWND) { return 1; }
BOOL MFloatWindow::OnWindowPosChanging(WINDOWPOS*) { return 0; }
BOOL MFloatWindow::OnWindowPosChanged(WINDOWPOS*) { return 1; }
BOOL MFloatWindow::OnPaint() { return 0; }

void MFloatWindow::OnTimer(UINT id) {
    if (id != kHideTimer) return;
    KillTimer(kHideTimer);
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

BOOL MFloatWindow::OnNcPaint() { return 0; }
BOOL MFloatWindow::OnClose() { return 1; }
BOOL MFloatWindow::PostNcDestroy() { return 0; }
BOOL MFloatWindow::OnDestroy() { return 0; }

// ---- Helpers of the derived windows ----

void MFloatWindow::SetupRegion(int corner) {
    RECT window;
    if (!GetWindowRect(&window)) return;
    // A region's right and bottom edges lie outside it: one more pixel covers the window.
    HRGN region = ::CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1, corner,
                                       corner);
    if (region && !::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
}

BOOL MFloatWindow::HideOnFocusLoss(bool stays) {
    if (!stays) ShowWindow(SW_HIDE);
    KillTimer(kHideTimer);
    return 1;
}

BOOL MFloatWindow::PaintPicture(bool layered, const DrawPicture& draw) {
    if (NothingToPaint()) return 0;
    PaintScope paint(m_hWnd);
    // Drawn at the composed size; a window shown scaled shows the picture scaled down.
    CRect client;
    GetClientRect(&client);
    const int cx = client.Width();
    const int cy = client.Height();
    if (cx <= 0 || cy <= 0) return 1;
    // A DC of the whole client area: a new message paints outside WM_PAINT, with no
    // update region.
    WindowDc window(m_hWnd);
    BitmapDc surface;
    if (!surface.MakeDib(window.Dc(), cx, cy, BitmapDc::Rows::BottomUp)) return 1;
    BYTE* bits = surface.Bits();
    draw(surface.Dc(), bits, cx, cy);
    ::GdiFlush();
    if (PictureObserver observer = g_pictureObserver) observer(this, bits, cx, cy);
    HDC shown = surface.Dc();
    int shownCx = cx, shownCy = cy;
    if (const DisplayScale scale = ScaleOf(m_hWnd); scale.Scaled()) {
        shownCx = scale.ShownLength(cx);
        shownCy = scale.ShownLength(cy);
        shown = ScaleIntoShown(m_hWnd, window.Dc(), bits, cx, cy, CRect(0, 0, shownCx, shownCy));
        if (!shown) return 1;
    }
    if (layered)
        PushLayeredSurface(m_hWnd, nullptr, shown, shownCx, shownCy);
    else
        ::BitBlt(window.Dc(), 0, 0, shownCx, shownCy, shown, 0, 0, SRCCOPY);
    return 1;
}

void MFloatWindow::PlaceAround(const CRect& rect, POINT anchor) {
    if (HasWindow()) PlaceAroundAnchor(m_hWnd, rect, anchor);
}

bool MFloatWindow::NothingToPaint() { return !HasWindow() || IsIconic(); }
