#include "LoadingWnd.h"

#include <atomic>
#include <vector>

#include "GdiScope.h"
#include "ImagePlacement.h"
#include "MRender.h"
#include "Manager.h"
#include "SurfaceGraphics.h"
#include "WindowHandlers.h"

namespace {

std::atomic<LoadingWnd::PaintObserver> g_paintObserver{nullptr};

constexpr UINT kAnimationTimer = 100;
constexpr UINT kAnimationPeriodMs = 18;
constexpr int kStripWidth = 232;
constexpr int kStripHeight = 58;
constexpr int kLogoGap = 20;             // between the logo's bottom and the strip
constexpr int kCloseFromRight = 39;
constexpr int kCloseTop = 10;
constexpr int kCloseCells = 4;
constexpr int kBackgroundCorner = 10;
constexpr Gdiplus::ARGB kPlate = 0xF0FFFFFF;  // white, alpha 240

enum CloseLook { LOOK_NORMAL = 0, LOOK_HOVER = 1, LOOK_PRESSED = 2 };

}  // namespace

// ---- Held images ----

bool LoadingWnd::HeldImage::Take(Gdiplus::Image* loaded) {
    Free();
    if (!loaded) return false;
    image = loaded;
    width = static_cast<int>(loaded->GetWidth());
    height = static_cast<int>(loaded->GetHeight());
    return true;
}

void LoadingWnd::HeldImage::Free() {
    delete image;
    image = nullptr;
    width = height = 0;
}

// ---- Life cycle ----

LoadingWnd::LoadingWnd() : m_frameDimension(Gdiplus::FrameDimensionTime) {
    m_pStringFormat = new Gdiplus::StringFormat();
    m_pStringFormat->SetAlignment(Gdiplus::StringAlignmentCenter);
    m_pStringFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    m_pStringFormat->SetFormatFlags(0x1800);
}

LoadingWnd::~LoadingWnd() {
    if (HasWindow()) ::KillTimer(m_hWnd, kAnimationTimer);
    delete m_pGif;
    m_pGif = nullptr;
    delete m_pStringFormat;
    m_pStringFormat = nullptr;
}

void LoadingWnd::SetPaintObserver(PaintObserver observer) { g_paintObserver = observer; }

HWND LoadingWnd::CreateDlg(HWND parent, CRect rect) {
    LoadGifImage(L"loading\\loading.gif");
    m_logo.Take(MRender::LoadImageFromFile(GetSkinFolder() + L"logo\\logo_loading.png"));
    return Create(parent, L"Loading Window", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, rect,
                  nullptr);
}

BOOL LoadingWnd::OnInitDialog() {
    if (!HasWindow()) return 0;
    ::SetTimer(m_hWnd, kAnimationTimer, kAnimationPeriodMs, nullptr);
    m_bRunning = 1;
    if (m_close.Take(MRender::LoadImageFromFile(GetSkinFolder() + L"img_sys_close.png"))) m_close.width /= kCloseCells;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int left = client.right - kCloseFromRight;
    m_rcClose = CRect(left, kCloseTop, left + m_close.width, kCloseTop + m_close.height);
    return 1;
}

// ---- Images ----

BOOL LoadingWnd::LoadBKImage(CString file) {
    return m_background.Take(MRender::LoadImageFromFile(GetSkinFolder() + file)) ? TRUE : FALSE;
}

BOOL LoadingWnd::LoadBKImage(UINT id, CString type) {
    return m_background.Take(MRender::LoadImageFromIDResource(id, type, Manager::m_hInstance)) ? TRUE : FALSE;
}

void LoadingWnd::SetBackMode(enumBackMode mode, int corner) {
    m_backMode = mode;
    m_nCorner = corner;
}

BOOL LoadingWnd::LoadAnimateImage(CString file, int index) {
    if (index < 0 || index >= kSlotCount) return FALSE;
    return m_slots[index].Take(MRender::LoadImageFromFile(GetSkinFolder() + file)) ? TRUE : FALSE;
}

int LoadingWnd::LoadGifImage(CString file) {
    delete m_pGif;
    m_pGif = MRender::LoadImageFromFile(GetSkinFolder() + file);
    m_nGifFrameCount = 0;
    const UINT dimensions = m_pGif ? m_pGif->GetFrameDimensionsCount() : 0;
    if (dimensions == 0) {
        delete m_pGif;
        m_pGif = nullptr;
        return 0;
    }
    std::vector<GUID> list(dimensions);
    m_pGif->GetFrameDimensionsList(list.data(), dimensions);
    m_nGifFrameCount = static_cast<int>(m_pGif->GetFrameCount(&list[0]));
    m_nFrameCount = m_nGifFrameCount;
    return 0;
}

// ---- Drawing ----

void LoadingWnd::DrawWindow() {
    if (!HasWindow()) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int cx = client.right;
    const int cy = client.bottom;
    if (cx <= 0 || cy <= 0) return;
    WindowDc screen(nullptr);
    BYTE* bits = nullptr;
    BitmapDc surface(screen.Dc(), MRender::CreateARGB32Bitmap(screen.Dc(), cx, cy, &bits));
    if (!surface.Ok() || !bits) return;
    {
        SurfaceGraphics surfaceGraphics(bits, cx, cy);
        Gdiplus::Graphics& graphics = surfaceGraphics.Get();
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        if (m_background.image) {
            MRender::DrawImageFrame(graphics, m_background.image, CRect(0, 0, cx, cy), 0, 0, m_background.width,
                                    m_background.height, kBackgroundCorner);
        } else {
            Gdiplus::SolidBrush plate{Gdiplus::Color(kPlate)};
            graphics.FillRectangle(&plate, 0, 0, cx, cy);
        }
        const int stripTop = (cy - kStripHeight) / 2;
        if (m_logo.image) {
            graphics.DrawImage(m_logo.image, Gdiplus::Rect((cx - m_logo.width) / 2, stripTop - m_logo.height - kLogoGap,
                                                           m_logo.width, m_logo.height),
                               0, 0, m_logo.width, m_logo.height, Gdiplus::UnitPixel);
        }
        // A GIF of a single frame is no animation: nothing is shown.
        if (m_pGif && m_nGifFrameCount > 1) {
            if (m_nFrameIndex < m_nGifFrameCount)
                m_pGif->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_nFrameIndex));
            DrawStretched(graphics, m_pGif, Gdiplus::Rect((cx - kStripWidth) / 2, stripTop, kStripWidth, kStripHeight),
                          0, 0, static_cast<int>(m_pGif->GetWidth()), static_cast<int>(m_pGif->GetHeight()));
        }
        if (m_close.image) {
            graphics.DrawImage(m_close.image,
                               Gdiplus::Rect(m_rcClose.left, m_rcClose.top, m_close.width, m_close.height),
                               m_close.width * m_nCloseLook, 0, m_close.width, m_close.height, Gdiplus::UnitPixel);
        }
    }
    ::GdiFlush();
    if (PaintObserver observer = g_paintObserver) observer(m_hWnd, bits, cx, cy);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SIZE size = {cx, cy};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_hWnd, screen.Dc(), nullptr, &size, surface.Dc(), &source, 0, &blend, ULW_ALPHA);
}

void LoadingWnd::SetupRegion(int corner) {
    if (!HasWindow()) return;
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    HRGN region = ::CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1, corner,
                                       corner);
    // The window owns the region from here on.
    if (region && !::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
}

// ---- Messages ----

// The library's shared dispatch, plus the focus messages the busy window also hears of;
// every message then goes on to the default window procedure.
LRESULT LoadingWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answered = 0;
    if (CallWindowHandler(*this, msg, wParam, lParam, answered)) return answered;
    if (msg == WM_SETFOCUS) OnSetFocus(nullptr);
    if (msg == WM_KILLFOCUS) OnKillFocus(nullptr);
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

BOOL LoadingWnd::PreTranslateMessage(MSG*) { return 0; }

// WM_NCDESTROY reaches the object only here, after the window procedure unbound it.
void LoadingWnd::OnDestroyMessage(HWND) { PostNcDestroy(); }

LRESULT LoadingWnd::OnUserCloseWindow(WPARAM, LPARAM) { return 1; }

void LoadingWnd::CloseWindow() {}

BOOL LoadingWnd::OnCreate(CREATESTRUCTW*) {
    // No caption or sizing frame; a tool window, so it stays out of the task bar.
    const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & 0xFF3BFFFF) | 0x06000008);
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    return 0;
}

BOOL LoadingWnd::OnSize(UINT type, int, int) {
    if (type != SIZE_MINIMIZED) SetupRegion(type == SIZE_MAXIMIZED ? 0 : 3);
    if (HasWindow()) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

// The close button's look changes here; the next timer tick shows it.
BOOL LoadingWnd::OnMouseMove(UINT, CPoint pt) {
    if (!m_bTracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 400};
        m_bTracking = ::TrackMouseEvent(&track) ? 1 : 0;
        if (!m_bTracking) return 0;
    }
    m_nCloseLook = m_rcClose.PtInRect(pt) ? LOOK_HOVER : LOOK_NORMAL;
    return 0;
}

BOOL LoadingWnd::OnMouseLeave(UINT, LPARAM) {
    m_nCloseLook = LOOK_NORMAL;
    m_bTracking = 0;
    return 0;
}

BOOL LoadingWnd::OnLButtonDown(UINT, CPoint pt) {
    m_nCloseLook = m_rcClose.PtInRect(pt) ? LOOK_PRESSED : LOOK_NORMAL;
    return 0;
}

BOOL LoadingWnd::OnLButtonUp(UINT, CPoint pt) {
    if (!m_rcClose.PtInRect(pt)) {
        m_nCloseLook = LOOK_NORMAL;
        return 0;
    }
    m_nCloseLook = LOOK_HOVER;
    if (m_hParent && ::IsWindow(m_hParent)) ::PostMessageW(m_hParent, WM_LOADING_CLOSE, 0, 0);
    return 0;
}

BOOL LoadingWnd::OnTimer(UINT id) {
    if (id != kAnimationTimer || !m_bRunning) return 0;
    if (++m_nTick < m_nTicksPerFrame) return 0;
    m_nTick = 0;
    if (++m_nFrameIndex >= m_nFrameCount) m_nFrameIndex = 0;
    DrawWindow();
    return 1;
}

BOOL LoadingWnd::OnPaint() {
    if (!HasWindow()) return 0;
    PaintScope paint(m_hWnd);
    if (!::IsIconic(m_hWnd)) DrawWindow();
    return 1;
}

BOOL LoadingWnd::OnClose() {
    m_bRunning = 0;
    return 1;
}

BOOL LoadingWnd::PostNcDestroy() {
    m_bRunning = 0;
    return 0;
}

BOOL LoadingWnd::OnDestroy() {
    m_bRunning = 0;
    return 0;
}

BOOL LoadingWnd::OnKillFocus(HWND) { return 1; }
BOOL LoadingWnd::OnNcActivate(BOOL) { return 1; }
BOOL LoadingWnd::OnSetFocus(HWND) { return 1; }
BOOL LoadingWnd::OnWindowPosChanged(WINDOWPOS*) { return 1; }

// Handlers the busy window leaves to the default window procedure.
BOOL LoadingWnd::OnMouseHover(UINT, LPARAM) { return 0; }
BOOL LoadingWnd::OnMouseWheel(UINT, short, CPoint) { return 0; }
BOOL LoadingWnd::OnLButtonDblClk(UINT, CPoint) { return 0; }
BOOL LoadingWnd::OnRButtonDown(UINT, CPoint) { return 0; }
BOOL LoadingWnd::OnRButtonUp(UINT, CPoint) { return 0; }
BOOL LoadingWnd::OnRButtonDblClk(UINT, CPoint) { return 0; }
BOOL LoadingWnd::OnKeyDown(UINT, UINT, UINT) { return 0; }
BOOL LoadingWnd::OnNcHitTest(CPoint) { return 0; }
BOOL LoadingWnd::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
BOOL LoadingWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { return 0; }
BOOL LoadingWnd::OnWindowPosChanging(WINDOWPOS*) { return 0; }
BOOL LoadingWnd::OnNcPaint(HRGN) { return 0; }
