/*
 * Draws a horizontal bar that fills from 0 to a maximum and can step by itself on a timer.
 * Position, maximum, run flag and tick count are shared between callers and the timer, so they are
 * handled under m_stateLock. A paint copies position and maximum, compares them with the pair
 * drawn last and marks the cached picture stale if they differ. The look comes from a foreground
 * image with an optional background, else from the control's own image, else from a plain line and
 * fill.
 */
#include "MProgress.h"

#include "ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"
#include "PaintManager.h"
#include "ValueLabel.h"

namespace {

MControl* CreateProgress(const ControlCreateArgs& a) {
    return new MProgress(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// Registered under the same name with both factories, so a window and a panel can each create one.
const ControlRegistration kWindowProgress(ControlFactory::Window(), L"MProgress", &CreateProgress);
const ControlRegistration kPanelProgress(MPanel::Factory(), L"MProgress", &CreateProgress);

// Corner of the nine-grid cells of the control's own image, and the label box.
constexpr int kCellCorner = 2;
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 20;

}  // namespace

MProgress::MProgress(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    SetTextColor(Gdiplus::Color(0xFF808080));
    SetAlignment(1, 4);
    // Two cells side by side: DrawBar takes the empty bar from the first and the filled part from
    // the second.
    SetImageCount(2);
}

MProgress::~MProgress() = default;

// Writes through the references only once an image is there, so a failed load leaves the previous
// picture and its size in use.
bool MProgress::TakeBarImage(ImgResInfo* info, Gdiplus::Image*& image, int& width, int& height) {
    if (!info || !info->image) return false;
    image = info->image;
    width = info->width;
    height = info->height;
    RequestRepaint();
    return true;
}

bool MProgress::SetBackGroundImage(CString file) {
    if (!m_pManager) return false;
    return TakeBarImage(m_pManager->AddImgResInfo(file, 1), m_pBackImage, m_nBackWidth, m_nBackHeight);
}

bool MProgress::SetForeGroundImage(CString file) {
    if (!m_pManager) return false;
    return TakeBarImage(m_pManager->AddImgResInfo(file, 1), m_pForeImage, m_nForeWidth, m_nForeHeight);
}

bool MProgress::SetBackGroundImage(UINT id) {
    if (!m_pManager) return false;
    return TakeBarImage(m_pManager->AddImgResInfo(id, L"PNG", 1, TRUE), m_pBackImage, m_nBackWidth, m_nBackHeight);
}

bool MProgress::SetForeGroundImage(UINT id) {
    if (!m_pManager) return false;
    return TakeBarImage(m_pManager->AddImgResInfo(id, L"PNG", 1, TRUE), m_pForeImage, m_nForeWidth, m_nForeHeight);
}

// Returns the position in force afterwards. With a maximum of 100, 150 becomes 100, while -1 is
// ignored and the old position is returned.
int MProgress::SetProgress(int position) {
    {
        ScopedLock lock(m_stateLock);
        if (!m_bEnabled) return m_nPos;
        if (position > m_nMax) position = m_nMax;
        if (position < 0 || position == m_nPos) return m_nPos;
        m_nPos = position;
    }
    // Requested after the lock is released, so no repaint work runs while the timer waits for
    // m_stateLock.
    RequestRepaint();
    return position;
}

// Unlike SetProgress, an out-of-range position is dropped rather than clamped; the run flag is
// still applied.
BOOL MProgress::SetRun(BOOL run, int position) {
    bool changed = false;
    BOOL running = 0;
    {
        ScopedLock lock(m_stateLock);
        if (!m_bEnabled) return m_nRun;
        // Both sides are negated because any nonzero BOOL means true: going from 1 to 2 is no
        // change.
        changed = (!run) != (!m_nRun);
        m_nRun = run;
        if (position >= 0 && position <= m_nMax && position != m_nPos) {
            m_nPos = position;
            changed = true;
        }
        running = m_nRun;
    }
    if (changed) RequestRepaint();
    return running;
}

int MProgress::GetProgress() const {
    ScopedLock lock(m_stateLock);
    return m_nPos;
}

void MProgress::SetMaxProgress(int maximum) {
    ScopedLock lock(m_stateLock);
    m_nMax = maximum;
}

int MProgress::GetMaxProgress() const {
    ScopedLock lock(m_stateLock);
    return m_nMax;
}

// May run on the multimedia-timer thread: advances the position under the lock and
// answers 1, so the paint manager invalidates the bar; the next paint draws it.
BOOL MProgress::OnControlTimer() {
    if (!m_bVisible) return 0;
    ScopedLock lock(m_stateLock);
    if (!m_nRun) return 0;
    // With m_nTicksPerStep at 5, four calls only count and the fifth moves the bar.
    if (++m_nTick < m_nTicksPerStep) return 0;
    m_nTick = 0;
    ++m_nPos;
    // Wraps on reaching the maximum, so with 100 the position goes from 99 to 0.
    if (m_nPos >= m_nMax) m_nPos = 0;
    return 1;
}

int MProgress::FilledWidth(int w, int position, int maximum) {
    // A bar without a maximum fills nothing.
    if (maximum <= 0) return 0;
    // The product is 64-bit because width times position can exceed an int. The division rounds
    // down: width 150 at 1 of 200 gives 0 pixels.
    return static_cast<int>(static_cast<long long>(w) * position / maximum);
}

void MProgress::DrawControl(HDC& dc, CRect) {
    int position = 0, maximum = 0;
    {
        ScopedLock lock(m_stateLock);
        position = m_nPos;
        maximum = m_nMax;
    }
    // A tick moved the position without a rebuild request: the cached bar is drawn again.
    if (position != m_nDrawnPos || maximum != m_nDrawnMax) m_bUpdate = 0;
    m_nDrawnPos = position;
    m_nDrawnMax = maximum;
    // The lambda uses the copied pair, so the picture matches m_nDrawnPos and m_nDrawnMax even if
    // a tick comes meanwhile.
    DrawThroughCache(*this, m_memSurface, dc,
                     [this, position, maximum](HDC memory, int w, int h) { DrawBar(memory, w, h, position, maximum); });
}

void MProgress::DrawBar(HDC dc, int w, int h, int position, int maximum) {
    Gdiplus::Graphics graphics(dc);
    const int filled = FilledWidth(w, position, maximum);
    if (m_pForeImage) {
        if (m_pBackImage) {
            MRender::DrawImageFrameMID(graphics, m_pBackImage, CRect(0, 0, w, h), 0, 0, m_nBackWidth, m_nBackHeight,
                                       m_nCapWidth, 0, m_nCapWidth, 0);
        }
        if (position != 0 && filled > 0) {
            // A fill narrower than one cap cannot hold the frame, so the image's left columns are
            // copied instead: cap 6 and fill 4 take columns 0 to 3.
            if (filled < m_nCapWidth) {
                graphics.DrawImage(m_pForeImage, Gdiplus::Rect(0, 0, filled, h), 0, 0, filled, m_nForeHeight,
                                   Gdiplus::UnitPixel);
            } else {
                MRender::DrawImageFrameMID(graphics, m_pForeImage, CRect(0, 0, filled, h), 0, 0, m_nForeWidth,
                                           m_nForeHeight, m_nCapWidth, 0, m_nCapWidth, 0);
            }
        }
    } else if (m_pImage) {
        MRender::DrawImageFrame(graphics, m_pImage, CRect(0, 0, w, m_nCellBarHeight), 0, 0, m_nImageWidth,
                                m_nImageHeight, kCellCorner);
        if (position != 0 && filled > 0) {
            MRender::DrawImageFrame(graphics, m_pImage, CRect(0, 0, filled, m_nCellBarHeight), m_nImageWidth, 0,
                                    m_nImageWidth, m_nImageHeight, kCellCorner);
        }
    } else {
        const Gdiplus::Pen line(m_lineColor, 1.0f);
        graphics.DrawLine(&line, 1, h - 2, w, h - 2);
        // With h = 20 the fill covers rows 17 to 19, over the line at 18.
        if (position != 0 && filled > 0) {
            const Gdiplus::SolidBrush fill(m_fillColor);
            graphics.FillRectangle(&fill, 0, h - 3, filled, 3);
        }
    }
    if (m_bShowText) {
        // The box is centred: a 200-pixel bar puts its left edge at 70.
        DrawValueLabel(graphics, ValueLabelText(GetControlTitle(), position, maximum), GetFontFamily(m_strFontName),
                       m_nFontWidth, m_fontStyle, m_textHint, m_pTextBrush,
                       Gdiplus::RectF((w - kLabelWidth) / 2.0f, 0.0f, static_cast<Gdiplus::REAL>(kLabelWidth),
                                      static_cast<Gdiplus::REAL>(kLabelHeight)));
    }
}
