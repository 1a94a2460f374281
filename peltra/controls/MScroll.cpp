/*
 * Scroll bars that keep a position within a range and a thumb rectangle, and convert each into the
 * other. Most setters change the numbers and lay the thumb out again through SetRange; mouse input
 * moves the thumb by pixels through MoveRange, which derives the position from it and tells the
 * parent. The shared code takes a direction flag, and the vertical and horizontal classes pass
 * their own. A page as large as the range makes the bar inactive: it then ignores the mouse and
 * draws no thumb.
 */
#include "MScroll.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "ControlCache.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

// The vertical bar's track: the thumb's colour at this opacity.
constexpr BYTE kTrackAlpha = 0x40;

// These three let the same geometry serve both bars: near means top or left, far means bottom or
// right.
int NearEnd(const CRect& r, bool vertical) { return vertical ? r.top : r.left; }
int FarEnd(const CRect& r, bool vertical) { return vertical ? r.bottom : r.right; }
int Along(POINT p, bool vertical) { return vertical ? p.y : p.x; }

// Truncation of a real value to an int; values outside the int range are clamped and
// a value that is not a number gives 0 (a degenerate range must not fail).
int Truncate(double value) {
    // Tested first, because every comparison with such a value is false and it would reach the
    // cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// a * b / c in integer arithmetic without overflow; fallback when c is 0.
int MulDivTruncate(long long a, long long b, long long c, int fallback) {
    if (c == 0) return fallback;
    // Multiplying first keeps the fraction: 200 * 1200 / 300 is 800, while dividing first would
    // give 0.
    const long long value = a * b / c;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// ---- MScroll ----

MScroll::MScroll(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {}

MScroll::~MScroll() = default;

void MScroll::DrawControl(HDC&, CRect) {}

LRESULT MScroll::OnMessage(UINT ctrlId, UINT, WPARAM, LPARAM lParam) {
    if (lParam != 2) return 0;
    if (ctrlId == 1 || ctrlId == 3)
        MoveRange(-m_nRowStep);
    else if (ctrlId == 2 || ctrlId == 4)
        MoveRange(m_nRowStep);
    return 0;
}

void MScroll::SetControlRect(CRect rect) {
    m_rect = rect;
    // Laid out before the children are visited, because the layout sets m_bActive, which decides
    // whether they show.
    SetRange();
    const int b = m_nButtonSize;
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (!child->IsVisible() != !m_bActive) {
            child->SetControlVisible(m_bActive);
            child->UpdateControl(TRUE, TRUE);
        }
        CRect place;
        switch (child->GetControlID()) {
        case 6: place = CRect(rect.left, rect.top, rect.right, rect.top + b); break;
        case 7: place = CRect(rect.left, rect.bottom - b, rect.right, rect.bottom); break;
        case 4: place = CRect(rect.left, rect.top, rect.left + b, rect.bottom); break;
        case 5: place = CRect(rect.right - b, rect.top, rect.right, rect.bottom); break;
        default: continue;
        }
        const CRect old = child->GetRect();
        CRect both;
        // The repaint covers the old and the new place, or the area left behind would keep the old
        // picture.
        both.UnionRect(&old, &place);
        child->SetControlRect(place);
        if (child->IsVisible()) child->UpdateControl(both, FALSE, TRUE);
    }
}

// The base class has no direction of its own, so these do nothing and the derived classes supply
// the work.
int MScroll::MoveRange(int) { return 0; }
int MScroll::SetRange() { return 0; }
int MScroll::SetRangeEx() { return 0; }

// ---- Setters ----

BOOL MScroll::SetScrollCurrentPos(int pos) {
    m_nPos = pos;
    SetRange();
    return 1;
}

BOOL MScroll::SetScrollCurrentPosEx(int pos) {
    m_nPos = pos;
    SetRangeEx();
    return 1;
}

BOOL MScroll::SetScrollBeginPos() {
    m_nPos = 0;
    SetRange();
    return 1;
}

BOOL MScroll::SetScrollFinalPos() {
    // The end value is measured along the vertical axis for both bars; a thumb that
    // fills the whole track puts the position at the end of the range.
    const int g = ThumbLength(true);
    m_nPos = MulDivTruncate(m_rect.Height() - g, m_nRange, Track(true) - g, m_nRange);
    return 1;
}

BOOL MScroll::SetScrollMaxRange(int range) {
    m_nRange = range;
    // A page that was computed depends on the range; zero makes the layout compute it anew, while
    // a page set by the caller stays.
    if (m_bAutoPage) m_nPage = 0;
    SetRange();
    return 1;
}

BOOL MScroll::SetScrollSize(int page, int step) {
    m_nPage = page;
    if (page != 0) m_bAutoPage = 0;
    if (step != 0) m_nRowStep = step;
    SetRange();
    return 1;
}

BOOL MScroll::SetScrollInfo(int range, int pos, int page, int step) {
    m_nRange = range;
    m_nPos = pos;
    // A page of 0 keeps the current page here, whereas SetScrollSize hands it back to the
    // automatic rule.
    if (page != 0) {
        m_nPage = page;
        m_bAutoPage = 0;
    }
    if (step != 0) m_nRowStep = step;
    SetRange();
    return 1;
}

BOOL MScroll::ScrollRow(int rows) {
    // The sum is formed in 64 bits so that it cannot overflow before it is limited. At position 95
    // with a step of 10 and a range of 100, one row gives 105 and ends at 100.
    const long long wanted = static_cast<long long>(m_nPos) + static_cast<long long>(rows) * m_nRowStep;
    const int pos = static_cast<int>(std::clamp<long long>(wanted, 0, std::max(m_nRange, 0)));
    const BOOL changed = pos != m_nPos ? 1 : 0;
    m_nPos = pos;
    SetRange();
    return changed;
}

// ---- Geometry ----

int MScroll::Length(bool vertical) const { return vertical ? m_rect.Height() : m_rect.Width(); }

int MScroll::Track(bool vertical) const { return Length(vertical) - 2 * m_nButtonSize; }

// The thumb is the page's share of the track, adjusted when it falls under 100: with page 300 and
// range 1200, a track of 300 gives 75 and so 100, while a track of 120 gives 30 and so 70.
int MScroll::ThumbLength(bool vertical) const {
    const int t = Track(vertical);
    const double share = m_nRange > 0 ? static_cast<double>(m_nPage) / m_nRange * t : static_cast<double>(t);
    int g = std::max(m_nButtonSize / 2, Truncate(share));
    if (g < 100) g = t - 50 > 100 ? 100 : t - 50;
    return g;
}

void MScroll::ComputeAutoPage(bool vertical) {
    if (m_nPage != 0) return;
    const int length = Length(vertical);
    m_nPage = length;
    // The page is the bar's length, but at least a tenth of a long range: for a length of 200,
    // range 1000 gives 200 and range 5000 gives 500.
    if (static_cast<long long>(length) * 10 < m_nRange) m_nPage = m_nRange / 10;
    m_bAutoPage = 1;
}

// Turns the position into a thumb rectangle. With a bar from 0 to 340, buttons of 20, a thumb of
// 100 and range 1200, position 600 gives 20 + 600 / 1200 * 200 = 120, so the thumb runs from 120
// to 220.
int MScroll::LayOutThumb(bool vertical, double scale) {
    ComputeAutoPage(vertical);
    const int b = m_nButtonSize;
    const int t = Track(vertical);
    const int g = ThumbLength(vertical);
    const int nearEnd = NearEnd(m_rect, vertical);
    const int farEnd = FarEnd(m_rect, vertical);
    double start = nearEnd + b;
    // A scale of 0 or less, as with an empty range, leaves the thumb right behind the near button.
    if (scale > 0) start = std::max(start, nearEnd + b + m_nPos / scale * (t - g));
    const int s = std::min(Truncate(start), farEnd - b / 2 - b);
    if (vertical)
        m_rcThumb = RECT{m_rect.left, s, m_rect.right, s + g};
    else
        m_rcThumb = RECT{s, m_rect.top, s + g, m_rect.bottom};
    // A vertical thumb that would hang over the bottom edge is pushed back, and the position is
    // derived again from its new place so that both agree.
    if (vertical && m_rcThumb.bottom > m_rect.bottom) {
        const int excess = m_rcThumb.bottom - m_rect.bottom;
        m_rcThumb.top -= excess;
        m_rcThumb.bottom -= excess;
        const long long scaleInt = static_cast<long long>(scale);
        m_nPos = MulDivTruncate(m_rcThumb.top - m_rect.top - b, scaleInt, t - g, static_cast<int>(scaleInt));
    }
    m_bActive = m_nPage < m_nRange ? 1 : 0;
    return m_nPos;
}

// Moves the thumb by pixels and answers the distance it really went, which the drag code relies
// on. With the thumb at 120 to 220 in a bar of 340 with buttons of 20, a move of 150 is cut to
// 100.
int MScroll::MoveAlong(bool vertical, int delta) {
    if (delta == 0) return 0;
    const int b = m_nButtonSize;
    const int thumbNear = vertical ? m_rcThumb.top : m_rcThumb.left;
    const int thumbFar = vertical ? m_rcThumb.bottom : m_rcThumb.right;
    if (delta < 0) {
        delta = std::max(delta, NearEnd(m_rect, vertical) + b - thumbNear);
        if (delta >= 0) return 0;
    } else {
        delta = std::min(delta, FarEnd(m_rect, vertical) - b - thumbFar);
        if (delta <= 0) return 0;
    }
    if (vertical)
        ::OffsetRect(&m_rcThumb, 0, delta);
    else
        ::OffsetRect(&m_rcThumb, delta, 0);
    const int g = ThumbLength(vertical);
    const int movedNear = vertical ? m_rcThumb.top : m_rcThumb.left;
    m_bChanging = 1;
    // The reverse of the placement in LayOutThumb: a thumb top of 220 gives (220 - 20) * 1200 /
    // 200 = 1200, the end of the range. A thumb without room to move gives the range itself.
    m_nPos = MulDivTruncate(movedNear - NearEnd(m_rect, vertical) - b, m_nRange, Track(vertical) - g, m_nRange);
    if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(m_rect, TRUE, this);
    if (m_pParent) m_pParent->OnBaseMessage(m_nID, BMC_POSITION_DRAG, static_cast<WPARAM>(m_nPos), 0);
    m_bChanging = 0;
    return delta;
}

// ---- Mouse ----

BOOL MScroll::PointOnThumb(CPoint pt) const { return ::PtInRect(&m_rcThumb, pt) ? 1 : 0; }

BOOL MScroll::RepaintOnStateChange(int oldState) {
    if (m_nThumbState == oldState || !m_bVisible) return 0;
    if (m_pParent) m_pParent->OnControlUpdate(m_rect, FALSE, this);
    return 1;
}

BOOL MScroll::PressAlong(bool vertical, int& anchor, CPoint pt) {
    if (!m_bActive || !m_bEnabled) return 0;
    if (!PointOnThumb(pt)) {
        // One page: the track length times the page share of the range.
        const int page = MulDivTruncate(Track(vertical), m_nPage, m_nRange, 0);
        // A press beside the thumb moves it one page towards the pointer, in pixels: a track of
        // 300, page 300 and range 1200 give 75.
        const bool before = Along(pt, vertical) < (vertical ? m_rcThumb.top : m_rcThumb.left);
        return MoveRange(before ? -page : page) != 0 ? 1 : 0;
    }
    const int oldState = m_nThumbState;
    m_nThumbState = 2;
    anchor = Along(pt, vertical);
    return RepaintOnStateChange(oldState);
}

BOOL MScroll::MouseMoveAlong(bool vertical, int& anchor, CPoint pt) {
    if (!m_bActive || !m_bEnabled) return 0;
    if (m_nThumbState == 2) {
        // The anchor advances only by the distance the thumb really went. If the pointer runs past
        // the end, the thumb stays there until the pointer has come back to the spot where the
        // thumb stopped following.
        anchor += MoveRange(Along(pt, vertical) - anchor);
        return 1;
    }
    const int oldState = m_nThumbState;
    const BOOL oldHover = m_bHover;
    if (!m_bPressed) {
        m_bHover = m_rect.PtInRect(pt) ? 1 : 0;
        m_nThumbState = m_bHover && PointOnThumb(pt) ? 1 : 0;
    }
    // With m_bUpdate clear the repaint is asked for even when neither the state nor the hover
    // changed.
    if (m_nThumbState == oldState && m_bHover == oldHover && m_bUpdate) return 0;
    SetUpdate(0, 0);
    if (m_pParent) m_pParent->OnControlUpdate(m_rect, FALSE, this);
    return 1;
}

BOOL MScroll::ReleaseAlong(bool, int& anchor, CPoint pt) {
    if (!m_bActive || !m_bEnabled) return 0;
    anchor = -1;
    const int oldState = m_nThumbState;
    m_nThumbState = PointOnThumb(pt) ? 1 : 0;
    return RepaintOnStateChange(oldState);
}

// ---- Images and drawing ----

BOOL MScroll::TakeThumbImage(ImgResInfo* info, int count, int columns, int rows) {
    if (!info || !info->image) return 0;
    // Only the pointer is kept, so the image has to live as long as the bar draws with it.
    m_pImage = info->image;
    m_nImageWidth = static_cast<int>(info->image->GetWidth()) / columns;
    m_nImageHeight = static_cast<int>(info->image->GetHeight()) / rows;
    m_nImageCount = count;
    return 1;
}

// The two ends of 6 pixels keep their size along the bar and only the middle is stretched, so the
// ends do not distort with the thumb's length. offset picks the cell, across for the vertical bar
// and down for the horizontal one.
void MScroll::DrawSlices(HDC& dc, CRect thumb, int offset, bool vertical) {
    if (!m_pImage || m_nImageWidth <= 0 || m_nImageHeight <= 0) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    const int cw = m_nImageWidth;
    const int ch = m_nImageHeight;
    const int w = thumb.Width();
    const int h = thumb.Height();
    auto slice = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
        const Gdiplus::Rect dest(dx, dy, dw, dh);
        graphics.DrawImage(m_pImage, dest, sx, sy, sw, sh, Gdiplus::UnitPixel);
    };
    if (vertical) {
        slice(thumb.left, thumb.top, w, 6, offset, 0, cw, 6);
        slice(thumb.left, thumb.top + 6, w, h - 12, offset, 6, cw, ch - 12);
        slice(thumb.left, thumb.bottom - 6, w, 6, offset, ch - 6, cw, 6);
    } else {
        slice(thumb.left, thumb.top, 6, h, 0, offset, 6, ch);
        slice(thumb.left + 6, thumb.top, w - 12, h, 6, offset, cw - 12, ch);
        slice(thumb.right - 6, thumb.top, 6, h, cw - 6, offset, 6, ch);
    }
}

void MScroll::DrawBar(HDC& dc, bool vertical) {
    DrawThroughCache(*this, m_memSurface, dc, [this, vertical](HDC memory, int w, int h) {
        if (!m_bActive) return;
        CRect thumb(m_rcThumb);
        thumb.OffsetRect(-m_rect.left, -m_rect.top);
        if (vertical) {
            // The track faint, the thumb solid: the thumb shows where the view is and, by
            // its length, how much of the content it shows.
            Gdiplus::Graphics graphics(memory);
            const Gdiplus::Color ink = Manager::m_normal_color;
            Gdiplus::SolidBrush track(Gdiplus::Color(kTrackAlpha, ink.GetR(), ink.GetG(), ink.GetB()));
            graphics.FillRectangle(&track, static_cast<INT>(thumb.left), 0, thumb.Width(), h);
            Gdiplus::SolidBrush knob(Manager::m_down_color);
            graphics.FillRectangle(&knob, static_cast<INT>(thumb.left), static_cast<INT>(thumb.top), thumb.Width(),
                                   thumb.Height());
            return;
        }
        {
            // The inner block ends this Graphics before DrawSlices opens its own on the same
            // device context.
            Gdiplus::Graphics graphics(memory);
            Gdiplus::Pen line(Gdiplus::Color(0xC8141414), 1.0f);
            graphics.DrawLine(&line, 0, h / 2, w, h / 2);
        }
        // States 0, 1 and 2 use rows 1, 2 and 3; with cells 16 high, the hover state 1 reads from
        // 32.
        const int row = m_nThumbState == 1 ? 2 : m_nThumbState == 2 ? 3 : 1;
        HDC target = memory;
        DrawSlices(target, thumb, m_nImageHeight * row, false);
    });
}

// ---- CScrollVertical ----

CScrollVertical::CScrollVertical(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MScroll(parent, id, rect, visible) {
    // Called here because virtual calls made while the base is being constructed do not reach this
    // class.
    SetRange();
}

CScrollVertical::~CScrollVertical() = default;

void CScrollVertical::InitControl(PaintManager* manager) {
    const UINT id = manager ? manager->GetScrollVID() : 0;
    if (id)
        SetImage(id, L"PNG", 4);
    else
        SetImage(L"img_scroll_v.png", 1);
}

void CScrollVertical::DrawControl(HDC& dc, CRect) { DrawBar(dc, true); }
BOOL CScrollVertical::OnControlMouseMove(UINT, CPoint pt) { return MouseMoveAlong(true, m_nAnchor, pt); }
BOOL CScrollVertical::OnControlLButtonDown(UINT, CPoint pt) { return PressAlong(true, m_nAnchor, pt); }
BOOL CScrollVertical::OnControlLButtonUp(UINT, CPoint pt) { return ReleaseAlong(true, m_nAnchor, pt); }

// The library's own thumb images: three columns side by side.
BOOL CScrollVertical::SetImage(UINT resId, CString type, int count) {
    if (!m_pManager || resId == 0) return 0;
    return TakeThumbImage(m_pManager->AddImgResInfo(resId, type, count, FALSE), count, 3, 1);
}

BOOL CScrollVertical::SetImage(const wchar_t* file, int count) {
    if (!m_pManager) return 0;
    if (!TakeThumbImage(m_pManager->AddImgResInfo(file, count), count, 3, 1)) return 0;
    m_strImagePath = file;
    return 1;
}

int CScrollVertical::MoveRange(int delta) { return MoveAlong(true, delta); }
int CScrollVertical::SetRange() { return LayOutThumb(true, m_nRange); }
// The position after a pull-back is measured on the same scale as the placement.
int CScrollVertical::SetRangeEx() { return LayOutThumb(true, static_cast<double>(m_nRange) - Length(true)); }
void CScrollVertical::DrawRange(HDC& dc, CRect thumb, int offset) { DrawSlices(dc, thumb, offset, true); }

// ---- CScrollHorizontal ----

CScrollHorizontal::CScrollHorizontal(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MScroll(parent, id, rect, visible) {
    SetRange();
}

CScrollHorizontal::~CScrollHorizontal() = default;

void CScrollHorizontal::InitControl(PaintManager* manager) {
    const UINT id = manager ? manager->GetScrollHID() : 0;
    if (id)
        SetImage(id, L"PNG", 4);
    else
        SetImage(L"img_scroll_h.png", 1);
}

void CScrollHorizontal::DrawControl(HDC& dc, CRect) { DrawBar(dc, false); }
BOOL CScrollHorizontal::OnControlMouseMove(UINT, CPoint pt) { return MouseMoveAlong(false, m_nAnchor, pt); }
// The press sets m_nAnchor, the drag advances it and the release resets it to -1.
BOOL CScrollHorizontal::OnControlLButtonDown(UINT, CPoint pt) { return PressAlong(false, m_nAnchor, pt); }
BOOL CScrollHorizontal::OnControlLButtonUp(UINT, CPoint pt) { return ReleaseAlong(false, m_nAnchor, pt); }

// The library's own strip has four rows of the image's full width; a skin file has
// three columns as well.
BOOL CScrollHorizontal::SetImage(UINT resId, CString type, int count) {
    if (!m_pManager || resId == 0) return 0;
    return TakeThumbImage(m_pManager->AddImgResInfo(resId, type, count, FALSE), count, 1, 4);
}

BOOL CScrollHorizontal::SetImage(const wchar_t* file, int count) {
    if (!m_pManager) return 0;
    if (!TakeThumbImage(m_pManager->AddImgResInfo(file, count), count, 3, 4)) return 0;
    m_strImagePath = file;
    return 1;
}

int CScrollHorizontal::MoveRange(int delta) { return MoveAlong(false, delta); }
int CScrollHorizontal::SetRange() { return LayOutThumb(false, m_nRange); }
void CScrollHorizontal::DrawRange(HDC& dc, CRect thumb, int offset) { DrawSlices(dc, thumb, offset, false); }
