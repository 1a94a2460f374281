/*
 * Slides a picture into view over a plain curtain colour and hides the control when the slide
 * ends. SetRun picks the direction and the start and end positions, OnControlTimer moves the
 * position step by step, and DrawControl turns it into the visible share of a cached picture.
 * Ticks may come from another thread, so run flag, mode and position are read and written under
 * m_slideLock. The control's own rectangle and the cache are used without that lock.
 */
#include "CSliderPicture.h"

#include <algorithm>

#include "ControlFactory.h"
#include "ImagePlacement.h"
#include "MPanel.h"
#include "MRender.h"

namespace {

MControl* CreateSliderPicture(const ControlCreateArgs& a) {
    return new CSliderPicture(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowSliderPicture(ControlFactory::Window(), L"CSliderPicture", &CreateSliderPicture);
const ControlRegistration kPanelSliderPicture(MPanel::Factory(), L"CSliderPicture", &CreateSliderPicture);

// The uncovered part of the control.
constexpr COLORREF kCurtainColour = 0xF2F2F2;

}  // namespace

CSliderPicture::CSliderPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE) {
    m_nImageCount = 1;
    // Ticks reach the picture once its owner registers it, or through a ticked parent.
    SetRunTimer(1);
}

CSliderPicture::~CSliderPicture() { m_pImage = nullptr; }

void CSliderPicture::InitControl(PaintManager*) {}

BOOL CSliderPicture::SetImage(const wchar_t* file, int cells) {
    return TakeStrip(LoadSkinStrip(file, cells), {m_ownedImage, m_pImage, m_nImageWidth, m_nImageHeight, &m_nImageCount});
}

BOOL CSliderPicture::SetImage(UINT resId, CString type, int cells) {
    return TakeStrip(LoadResourceStrip(resId, type, cells),
                     {m_ownedImage, m_pImage, m_nImageWidth, m_nImageHeight, &m_nImageCount});
}

int CSliderPicture::SetShowMode(enumShowMode mode, int corner) {
    if (!ChangeShowMode(m_placement, mode, corner)) return 0;
    RequestRepaint();
    return 1;
}

int CSliderPicture::SetShowModeMID(int left, int top, int right, int bottom) {
    SetFrameMargins(m_placement, left, top, right, bottom);
    RequestRepaint();
    return 1;
}

// Restarts the slide from its first position in the given direction and returns the run flag. It
// does not show a hidden control, and ticks are ignored until the control is visible.
BOOL CSliderPicture::SetRun(BOOL run, SLIDER_MODE mode) {
    bool changed = false;
    BOOL running = 0;
    {
        ScopedLock lock(m_slideLock);
        // A disabled picture keeps its slide as it is, and the caller gets the present run flag.
        if (!m_bEnabled) return m_nRun;
        changed = (m_nRun != 0) != (run != 0);
        m_nRun = run ? 1 : 0;
        m_sliderMode = mode;
        switch (mode) {
        case SLIDER_TOP_DOWN:
            // The positions differ in kind: this mode and right-to-left use the coordinates of
            // m_rect, left-to-right counts from 0. DrawControl must convert each mode in the same
            // way.
            m_nPosition = m_rect.top;
            m_nEnd = m_rect.bottom;
            break;
        case SLIDER_LEFT_TO_RIGHT:
            m_nPosition = 0;
            m_nEnd = m_rect.Width();
            break;
        case SLIDER_RIGHT_TO_LEFT:
            m_nPosition = m_rect.right;
            m_nEnd = m_rect.left;
            break;
        default:
            break;
        }
        running = m_nRun;
    }
    // Asked for after the lock is released. A restart of a running slide also resets the position
    // but leaves the repaint to the next step.
    if (changed) RequestRepaint();
    return running;
}

BOOL CSliderPicture::IsRunning() {
    ScopedLock lock(m_slideLock);
    return m_nRun;
}

int CSliderPicture::GetSlidePosition() {
    ScopedLock lock(m_slideLock);
    return m_nPosition;
}

int CSliderPicture::StepSize() const {
    // A width of 350 gives steps of 3 pixels, a width of 80 gives steps of 1. The height counts
    // only for the top-down slide.
    const int span = m_sliderMode == SLIDER_TOP_DOWN ? m_rect.Height() : m_rect.Width();
    // A hundredth of a span below 100 pixels would be 0: the slide would never end.
    return std::max(span / 100, 1);
}

// May run on the multimedia-timer thread: advances the slide and asks for a repaint.
BOOL CSliderPicture::OnControlTimer() {
    if (!m_bVisible) return 0;
    {
        ScopedLock lock(m_slideLock);
        if (!m_nRun) return 0;
        // With m_nTicksPerStep at 3, two calls return 0 and the third moves the slide and clears
        // the counter.
        if (++m_nTick < m_nTicksPerStep) return 0;
        m_nTick = 0;
        const int step = StepSize();
        switch (m_sliderMode) {
        case SLIDER_LEFT_TO_RIGHT:
        case SLIDER_TOP_DOWN:
            m_nPosition += step;
            // The position may pass the end: at width 350 and step 3 it stops at 351. DrawControl
            // clamps it, so the stored value needs no correction here.
            if (m_nPosition >= m_nEnd) m_nRun = 0;
            break;
        case SLIDER_RIGHT_TO_LEFT:
            m_nPosition -= step;
            if (m_nPosition <= m_nEnd) m_nRun = 0;
            break;
        default:
            break;
        }
    }
    // The repaint is requested for the finishing step too, because DrawControl needs that last
    // pass to show the whole picture and hide the control.
    InvalidateRect(nullptr, FALSE);
    return 1;
}

void CSliderPicture::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    if (!m_bUpdate) {
        UpdateMemDC(dc, w, h);
        HDC memory = m_memSurface.Dc();
        if (!memory) return;
        ::BitBlt(memory, 0, 0, w, h, dc, m_rect.left, m_rect.top, SRCCOPY);
        if (m_pImage) {
            Gdiplus::Graphics graphics(memory);
            DrawPlacedImage(graphics, {m_pImage, 0, m_nImageWidth, m_nImageHeight}, w, h, m_placement, m_uAlignment,
                            m_uVAlignment, nullptr);
        }
    }
    SLIDER_MODE mode;
    int position;
    BOOL running;
    {
        // One locked copy of the three values keeps a paint consistent while a tick moves the
        // slide, and the lock is not held during the drawing.
        ScopedLock lock(m_slideLock);
        mode = m_sliderMode;
        position = m_nPosition;
        running = m_nRun;
    }
    HDC memory = m_memSurface.Dc();
    if (memory) {
        switch (mode) {
        case SLIDER_LEFT_TO_RIGHT: {
            // At width 300 and position 120 the picture's right part, from x 180, fills the left
            // 120 pixels, so the picture seems to move in from the left edge.
            const int shown = std::clamp(position, 0, w);
            ::BitBlt(dc, m_rect.left, m_rect.top, shown, h, memory, w - shown, 0, SRCCOPY);
            MRender::FillSolidRect(dc, m_rect.left + shown, m_rect.top, w - shown, h, kCurtainColour);
            break;
        }
        case SLIDER_TOP_DOWN: {
            // With the top at 40, a height of 200 and position 90, the lowest 50 rows of the
            // picture fill the top 50 rows of the control.
            const int shown = std::clamp(position - static_cast<int>(m_rect.top), 0, h);
            ::BitBlt(dc, m_rect.left, m_rect.top, w, shown, memory, 0, h - shown, SRCCOPY);
            MRender::FillSolidRect(dc, m_rect.left, m_rect.top + shown, w, h - shown, kCurtainColour);
            break;
        }
        case SLIDER_RIGHT_TO_LEFT: {
            // With the right edge at 500 and position 420, the picture's first 80 columns appear
            // at the right end.
            const int shown = std::clamp(static_cast<int>(m_rect.right) - position, 0, w);
            ::BitBlt(dc, m_rect.right - shown, m_rect.top, shown, h, memory, 0, 0, SRCCOPY);
            MRender::FillSolidRect(dc, m_rect.left, m_rect.top, w - shown, h, kCurtainColour);
            break;
        }
        default:
            break;
        }
    }
    // Shown only while it slides.
    if (m_bVisible && !running) {
        // Hidden before the parent is told, so the parent's update already finds the picture
        // invisible.
        SetControlVisible(FALSE);
        if (m_pParent) m_pParent->OnControlUpdate(m_rect, TRUE, this);
    }
}
