#include "CGifPicture.h"

#include <vector>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "ImagePlacement.h"
#include "MPanel.h"

namespace {

MControl* CreateGifPicture(const ControlCreateArgs& a) {
    return new CGifPicture(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowGifPicture(ControlFactory::Window(), L"CGifPicture", &CreateGifPicture);
const ControlRegistration kPanelGifPicture(MPanel::Factory(), L"CGifPicture", &CreateGifPicture);

// The cache entry of the animation is asked for with this cell count.
constexpr int kCacheCells = 4;
constexpr int kTicksPerFrame = 5;

}  // namespace

CGifPicture::CGifPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE), m_frameDimension(Gdiplus::FrameDimensionTime) {
    m_nImageCount = 1;
    // Ticks reach the picture once its owner registers it, or through a ticked parent.
    SetRunTimer(1);
}

// The image belongs to the window's image cache.
CGifPicture::~CGifPicture() = default;

BOOL CGifPicture::SetImage(const wchar_t* file, int) {
    if (!MControlFont::SetImage(file, kCacheCells)) return FALSE;
    int frames = 0;
    if (const UINT dimensions = m_pImage->GetFrameDimensionsCount()) {
        std::vector<GUID> list(dimensions);
        m_pImage->GetFrameDimensionsList(list.data(), dimensions);
        frames = static_cast<int>(m_pImage->GetFrameCount(&list[0]));
    } else {
        m_pImage = nullptr;
    }
    ScopedLock lock(m_playLock);
    m_nFrameCount = frames;
    return TRUE;
}

BOOL CGifPicture::SetRunState(BOOL run, int frame) {
    if (m_nFrameCount <= 1) return 0;
    Play(run, frame);
    return 1;
}

void CGifPicture::Play(BOOL run, int frame) {
    {
        ScopedLock lock(m_playLock);
        m_nShownFrame = frame;
        m_nRun = run ? 1 : 0;
        m_nTick = 0;
    }
    if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(m_rect, FALSE, this);
}

int CGifPicture::GetShownFrame() {
    ScopedLock lock(m_playLock);
    return m_nShownFrame;
}

BOOL CGifPicture::IsRunning() {
    ScopedLock lock(m_playLock);
    return m_nRun;
}

void CGifPicture::SelectActiveFrame(int index) {
    if (m_pImage && m_nFrameCount > 1 && index >= 0 && index < m_nFrameCount)
        m_pImage->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(index));
}

void CGifPicture::ActiveNextFrame() {
    if (!m_pImage || m_nFrameCount < 2) return;
    m_nActiveFrame = (m_nActiveFrame + 1) % m_nFrameCount;
    m_pImage->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_nActiveFrame));
}

// May run on the multimedia-timer thread: counts, and asks for a repaint when the
// shown frame moved on. The image is selected and drawn on the window's thread.
BOOL CGifPicture::OnControlTimer() {
    if (!m_bVisible) return 0;
    {
        ScopedLock lock(m_playLock);
        // Without an image there are no frames.
        if (!m_nRun || m_nFrameCount <= 0) return 0;
        if (++m_nTick < kTicksPerFrame) return 0;
        m_nTick = 0;
        if (m_nShownFrame > m_nFrameCount) return 0;
        m_nShownFrame = m_nShownFrame + 1 >= m_nFrameCount ? 0 : m_nShownFrame + 1;
    }
    InvalidateRect(nullptr, FALSE);
    return 1;
}

BOOL CGifPicture::OnControlMouseMove(UINT flags, CPoint pt) {
    if (!m_bMouseMoveActive || !m_bEnabled || ((flags & MK_LBUTTON) && m_bPressed)) return 0;
    if (m_rect.PtInRect(pt)) {
        if (m_nFrameCount > 1) Play(TRUE, 0);
    } else if (IsRunning() || GetShownFrame() != 0) {
        Play(FALSE, 0);
    }
    return 0;
}

void CGifPicture::DrawControl(HDC& dc, CRect) {
    const int shown = GetShownFrame();
    // A frame moved on by a tick: the cached picture is redrawn.
    if (shown != m_nDrawnFrame) m_bUpdate = 0;
    DrawThroughCache(*this, m_memSurface, dc, [&](HDC memory, int w, int h) {
        m_nDrawnFrame = shown;
        if (!m_pImage) return;
        if (m_nFrameCount > 1 && shown >= 0 && shown < m_nFrameCount)
            m_pImage->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(shown));
        Gdiplus::Graphics graphics(memory);
        DrawStretched(graphics, m_pImage, Gdiplus::Rect(0, 0, w, h), 0, 0, static_cast<int>(m_pImage->GetWidth()),
                      static_cast<int>(m_pImage->GetHeight()));
    });
}
