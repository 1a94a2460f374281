/*
 * Draws a horizontal slider and turns drags, track clicks and wheel steps into a position between
 * m_nMin and m_nMax. ThumbOffset derives the thumb's shift from m_nPos; PlaceThumb stores it in
 * m_rcThumb for hit tests, and DrawSlider works it out again for painting. Code that changes
 * m_nPos or m_rect must therefore run PlaceThumb, or the mouse would hit the old place. A drag
 * sends BMC_POSITION_DRAG, while a release or a wheel step sends BMC_CLICK.
 */
#include "MSlider.h"

#include <algorithm>

#include "ButtonStrip.h"
#include "ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "Manager.h"
#include "ValueLabel.h"

namespace {

MControl* CreateSlider(const ControlCreateArgs& a) { return new MSlider(a.parent, a.id, a.rect, a.visible, a.enabled); }

const ControlRegistration kWindowSlider(ControlFactory::Window(), L"MSlider", &CreateSlider);
const ControlRegistration kPanelSlider(MPanel::Factory(), L"MSlider", &CreateSlider);

// The track and the filled part: 3 pixels high, 7 from the top, 3 from the left.
constexpr int kTrackLeft = 3;
constexpr int kTrackTop = 7;
constexpr int kTrackHeight = 3;
// The label line under the thumb.
constexpr int kLabelHeight = 20;

}  // namespace

MSlider::MSlider(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1), m_selectColor(Manager::m_select_color) {
    SetAlignment(1, 4);
    SetProgress(0);
    SetControlRect(rect);
}

MSlider::~MSlider() = default;

// Scales the position to the free width: 220 pixels with a 20 pixel thumb leave a travel of 200,
// so position 25 in 0 to 100 gives 200 * 25 / 100 = 50.
int MSlider::ThumbOffset() const {
    const int travel = m_rect.Width() - m_nThumbWidth;
    const int span = m_nMax - m_nMin;
    // Without a range or without room for the thumb to move it stays at the left.
    if (span <= 0 || travel <= 0) return 0;
    const long long e = static_cast<long long>(travel) * (m_nPos - m_nMin) / span;
    return static_cast<int>(std::clamp<long long>(e, 0, travel));
}

void MSlider::PlaceThumb() {
    const int e = ThumbOffset();
    m_rcThumb = {m_rect.left + e, m_rect.top, m_rect.left + e + m_nThumbWidth, m_rect.top + m_nThumbHeight};
}

void MSlider::SetControlRect(CRect rect) {
    m_rect = rect;
    PlaceThumb();
}

// Sends no message. A value above m_nMax is lowered to it, a negative one is ignored, and the
// result is the position in force.
int MSlider::SetProgress(int position) {
    if (position > m_nMax) position = m_nMax;
    if (position < 0 || position == m_nPos) return m_nPos;
    m_nPos = position;
    SetControlRect(m_rect);
    RequestRepaint();
    return m_nPos;
}

void MSlider::SetSelectColor(Gdiplus::Color colour) {
    m_selectColor = colour;
    RequestRepaint();
}

int MSlider::MoveThumbPos(CPoint pt) {
    const int travel = m_rect.Width() - m_nThumbWidth;
    if (m_nMax <= m_nMin || travel <= 0) return m_nMin;
    // The + 1 gives the last value its own stretch of the travel: with a travel of 200 and 0 to
    // 100, an offset of 199 gives 199 * 101 / 200 = 100.
    const long long raw = m_nMin + static_cast<long long>(pt.x - m_rect.left) * (m_nMax - m_nMin + 1) / travel;
    const int v = static_cast<int>(std::clamp<long long>(raw, m_nMin, m_nMax));
    if (v == m_nPos) return v;
    int snapped = v;
    // Rounds toward zero to a multiple of the step, 47 with step 10 becoming 40. The clamp below
    // matters when that multiple lies under m_nMin.
    if (m_precision[2] != 1 && m_precision[1] != 0) snapped = v - v % m_precision[1];
    m_nPos = std::clamp(snapped, m_nMin, m_nMax);
    PlaceThumb();
    RequestRepaint();
    SendMessageW(BMC_POSITION_DRAG, static_cast<WPARAM>(m_nPos), 0);
    return v;
}

BOOL MSlider::ChangeState(int state) { return button_strip::ShowState(*this, m_nThumbState, state, true); }

BOOL MSlider::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    // State 2 is a drag, which follows the pointer even after it leaves the thumb.
    if (m_nThumbState == 2) {
        MoveThumbPos(pt);
        return 1;
    }
    if (m_bPressed) return 0;
    return ChangeState(::PtInRect(&m_rcThumb, pt) ? 1 : 0);
}

BOOL MSlider::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int before = m_nThumbState;
    if (::PtInRect(&m_rcThumb, pt)) {
        m_nThumbState = 2;
        MoveThumbPos(pt);
    } else {
        MoveThumbPos(pt);
        // A press beside the thumb moves it first, and starts a drag only if the thumb now lies
        // under the pointer.
        if (::PtInRect(&m_rcThumb, pt)) m_nThumbState = 2;
    }
    if (before == m_nThumbState) return 0;
    RequestRepaint();
    return 1;
}

BOOL MSlider::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int before = m_nThumbState;
    m_nThumbState = ::PtInRect(&m_rcThumb, pt) ? 1 : 0;
    SendMessageW(BMC_CLICK, 0, 0);
    if (before == m_nThumbState) return 0;
    RequestRepaint();
    return 1;
}

BOOL MSlider::OnControlScroll(int, UINT direction, CPoint) {
    const int step = direction == 1 ? -m_precision[2] : m_precision[2];
    // std::clamp needs ordered bounds, so a maximum below m_nMin is replaced by m_nMin.
    const int target = std::clamp(m_nPos + step, m_nMin, std::max(m_nMin, m_nMax));
    if (target != m_nPos) {
        SetProgress(target);
        SendMessageW(BMC_CLICK, 0, 0);
    }
    return 1;
}

void MSlider::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) { DrawSlider(memory, w, h); });
}

void MSlider::DrawSlider(HDC dc, int w, int h) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::SolidBrush track(Manager::m_normal_color);
    graphics.FillRectangle(&track, kTrackLeft, kTrackTop, w - 6, kTrackHeight);
    if (m_nMin < m_nMax) {
        // The drawing surface starts at 0, so the offset is used without m_rect.left, unlike in
        // m_rcThumb.
        const int e = ThumbOffset();
        const Gdiplus::SolidBrush select(m_selectColor);
        graphics.FillRectangle(&select, kTrackLeft, kTrackTop, e + 10, kTrackHeight);
        graphics.FillEllipse(&select, e, 0, m_nThumbWidth, m_nThumbHeight);
    }
    if (m_bShowText) {
        DrawValueLabel(graphics, ValueLabelText(GetControlTitle(), m_nPos, m_nMax), GetFontFamily(m_strFontName),
                       m_nFontWidth, m_fontStyle, Gdiplus::TextRenderingHintAntiAlias, m_pTextBrush,
                       Gdiplus::RectF(0.0f, static_cast<Gdiplus::REAL>(h - kLabelHeight), static_cast<Gdiplus::REAL>(w),
                                      static_cast<Gdiplus::REAL>(kLabelHeight)));
    }
}
