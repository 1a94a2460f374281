/*
 * Shows a loading window with a logo, an animated GIF below it and a close button, all redrawn
 * together as one picture. CreateDlg loads the GIF and logo and creates the window; OnInitDialog
 * starts the timer that steps the frames and places the button. Mouse handlers only record the
 * button's look in m_nCloseLook, which DrawWindow reads. A click on the button does not close
 * anything here: it posts WM_LOADING_CLOSE to the parent, which decides.
 */
#include "LoadingWnd.h"

#include <vector>

#include "ImagePlacement.h"
#include "LayeredSurface.h"
#include "MRender.h"
#include "Manager.h"

namespace {

constexpr UINT kAnimationTimer = 100;
// One tick, not one frame: with m_nTicksPerFrame at 3, a frame would last about 54 ms.
constexpr UINT kAnimationPeriodMs = 18;
constexpr int kStripWidth = 232;
constexpr int kStripHeight = 58;
constexpr int kLogoGap = 20;  // between the logo's bottom and the strip
constexpr int kCloseFromRight = 39;
constexpr int kCloseTop = 10;
// The close picture is cut into this many equal cells side by side, of which the looks below use
// the first three.
constexpr int kCloseCells = 4;
constexpr int kBackgroundCorner = 10;
constexpr Gdiplus::ARGB kPlate = 0xF0FFFFFF;  // white, alpha 240

// The values are cell indexes: DrawWindow multiplies them by the cell width to find the source
// column.
enum CloseLook { LOOK_NORMAL = 0, LOOK_HOVER = 1, LOOK_PRESSED = 2 };

}  // namespace

// ---- Life cycle ----

LoadingWnd::LoadingWnd() : m_frameDimension(Gdiplus::FrameDimensionTime) {
    m_pStringFormat = new Gdiplus::StringFormat();
    m_pStringFormat->SetAlignment(Gdiplus::StringAlignmentCenter);
    m_pStringFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    m_pStringFormat->SetFormatFlags(0x1800);
}

LoadingWnd::~LoadingWnd() {
    if (HasWindow()) KillTimer(kAnimationTimer);
    delete m_pGif;
    m_pGif = nullptr;
    delete m_pStringFormat;
    m_pStringFormat = nullptr;
}

HWND LoadingWnd::CreateDlg(HWND parent, CRect rect) {
    // Loaded before Create because the window is created visible and may paint at once. A missing
    // GIF does not stop the window from opening.
    LoadGifImage(L"loading\\loading.gif");
    m_logo.LoadSkinFile(L"logo\\logo_loading.png");
    return Create(parent, L"Loading Window", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, rect,
                  nullptr);
}

BOOL LoadingWnd::OnInitDialog() {
    if (!HasWindow()) return 0;
    SetTimer(kAnimationTimer, kAnimationPeriodMs);
    m_bRunning = 1;
    m_close.LoadSkinFile(L"img_sys_close.png");
    m_nCloseCellWidth = m_close.width / kCloseCells;
    CRect client;
    GetClientRect(&client);
    const int left = client.right - kCloseFromRight;
    // The hit area for the mouse handlers and the place where the button is drawn. With a client
    // 400 wide and a picture 96 wide, a cell is 24 and the button spans 361 to 385.
    m_rcClose = CRect(left, kCloseTop, left + m_nCloseCellWidth, kCloseTop + m_close.height);
    return 1;
}

// ---- Images ----

BOOL LoadingWnd::LoadBKImage(CString file) { return m_background.LoadSkinFile(file); }

BOOL LoadingWnd::LoadBKImage(UINT id, CString type) { return m_background.LoadResource(id, type); }

void LoadingWnd::SetBackMode(enumBackMode mode, int corner) {
    m_backMode = mode;
    m_nCorner = corner;
}

BOOL LoadingWnd::LoadAnimateImage(CString file, int index) {
    // Only slots 0 to kSlotCount - 1 exist; other indexes are refused before the array is touched.
    if (index < 0 || index >= kSlotCount) return FALSE;
    return m_slots[index].LoadSkinFile(file);
}

// Replaces any earlier GIF, which this object owns. The result is 0 whether or not loading worked,
// so callers cannot use it as a success test.
int LoadingWnd::LoadGifImage(CString file) {
    delete m_pGif;
    m_pGif = MRender::LoadImageFromFile(GetSkinFolder() + file);
    m_nGifFrameCount = 0;
    const UINT dimensions = m_pGif ? m_pGif->GetFrameDimensionsCount() : 0;
    // An image that reports no frame dimension cannot be animated; it is dropped, and DrawWindow
    // then skips the strip.
    if (dimensions == 0) {
        delete m_pGif;
        m_pGif = nullptr;
        return 0;
    }
    std::vector<GUID> list(dimensions);
    m_pGif->GetFrameDimensionsList(list.data(), dimensions);
    // Counts the frames of the first dimension only; an animated GIF has just one, time.
    m_nGifFrameCount = static_cast<int>(m_pGif->GetFrameCount(&list[0]));
    m_nFrameCount = m_nGifFrameCount;
    return 0;
}

// ---- Drawing ----

void LoadingWnd::DrawWindow() {
    PaintPicture(true, [this](HDC, BYTE* bits, int cx, int cy) {
        SurfaceGraphics surface(bits, cx, cy);
        Gdiplus::Graphics& graphics = surface.Get();
        if (m_background.Usable()) {
            MRender::DrawImageFrame(graphics, m_background.image, CRect(0, 0, cx, cy), 0, 0, m_background.width,
                                    m_background.height, kBackgroundCorner);
        } else {
            Gdiplus::SolidBrush plate{Gdiplus::Color(kPlate)};
            graphics.FillRectangle(&plate, 0, 0, cx, cy);
        }
        // The strip is centred and the logo hangs above it: with cy 300 the strip starts at 121,
        // and a logo 60 high runs from 41 to 101.
        const int stripTop = (cy - kStripHeight) / 2;
        if (m_logo.image) {
            graphics.DrawImage(m_logo.image,
                               Gdiplus::Rect((cx - m_logo.width) / 2, stripTop - m_logo.height - kLogoGap, m_logo.width,
                                             m_logo.height),
                               0, 0, m_logo.width, m_logo.height, Gdiplus::UnitPixel);
        }
        // A GIF of a single frame is no animation: nothing is shown.
        if (m_pGif && m_nGifFrameCount > 1) {
            // An index past the last frame leaves the previously selected frame showing.
            if (m_nFrameIndex < m_nGifFrameCount)
                m_pGif->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_nFrameIndex));
            DrawStretched(graphics, m_pGif, Gdiplus::Rect((cx - kStripWidth) / 2, stripTop, kStripWidth, kStripHeight),
                          0, 0, static_cast<int>(m_pGif->GetWidth()), static_cast<int>(m_pGif->GetHeight()));
        }
        if (m_close.image) {
            // The source column follows the look: with cells 24 wide, LOOK_PRESSED copies from x =
            // 48.
            graphics.DrawImage(m_close.image,
                               Gdiplus::Rect(m_rcClose.left, m_rcClose.top, m_nCloseCellWidth, m_close.height),
                               m_nCloseCellWidth * m_nCloseLook, 0, m_nCloseCellWidth, m_close.height,
                               Gdiplus::UnitPixel);
        }
    });
}

BOOL LoadingWnd::OnPaint() {
    DrawWindow();
    return 1;
}

void LoadingWnd::OnTimer(UINT id) {
    // Ticks that arrive after the window has begun to end are ignored.
    if (id != kAnimationTimer || !m_bRunning) return;
    if (++m_nTick < m_nTicksPerFrame) return;
    m_nTick = 0;
    // With no frames the index falls back to 0 each time, yet the redraw still happens and keeps
    // the close button's look current.
    if (++m_nFrameIndex >= m_nFrameCount) m_nFrameIndex = 0;
    DrawWindow();
}

// ---- Close button ----
// Its look changes here; the next timer tick shows it.

BOOL LoadingWnd::OnMouseMove(UINT, CPoint pt) {
    if (!m_bTracking) {
        // Windows cancels the request once it reports the leave, so OnMouseLeave clears
        // m_bTracking and the next move asks again.
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 400};
        m_bTracking = ::TrackMouseEvent(&track) ? 1 : 0;
        // Without tracking no leave message would come to undo a hover look, so the look is not
        // changed.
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
    // Releasing outside the button cancels the click, so a press can be dragged off without
    // effect.
    if (!m_rcClose.PtInRect(pt)) {
        m_nCloseLook = LOOK_NORMAL;
        return 0;
    }
    m_nCloseLook = LOOK_HOVER;
    // Posted rather than sent, so this handler has returned before the parent acts, even if it
    // destroys this window.
    if (m_hParent && ::IsWindow(m_hParent)) ::PostMessageW(m_hParent, WM_LOADING_CLOSE, 0, 0);
    return 0;
}

// ---- Closing: only the owner closes the window ----

LRESULT LoadingWnd::OnUserCloseWindow(WPARAM, LPARAM) { return 1; }

void LoadingWnd::CloseWindow() {}

BOOL LoadingWnd::OnClose() {
    // Cleared in each of the ending handlers, so it does not matter which of them runs first.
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
