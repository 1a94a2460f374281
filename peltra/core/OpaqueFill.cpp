#include "OpaqueFill.h"

#include <algorithm>
#include <cmath>

#include "MRender.h"
#include "UniqueHandle.h"

namespace {

// Whether the rows of the section selected into dc run from the bottom up in memory.
// GetObject answers a positive height for both kinds, so one pixel is drawn through GDI
// at the top left (with no clip or origin of the caller's in the way) and looked for in
// the memory, then put back as it was.
bool RowsRunBottomUp(HDC dc, BYTE* bits, int cy, size_t stride) {
    if (cy < 2) return false;
    auto* first = reinterpret_cast<DWORD*>(bits);
    auto* last = reinterpret_cast<DWORD*>(bits + static_cast<size_t>(cy - 1) * stride);
    const DWORD keptFirst = *first, keptLast = *last;
    COLORREF marker = RGB(1, 2, 3);
    while ((keptFirst & 0xFFFFFF) == (marker & 0xFFFFFF) || (keptLast & 0xFFFFFF) == (marker & 0xFFFFFF)) ++marker;
    const int saved = ::SaveDC(dc);
    ::SelectClipRgn(dc, nullptr);
    ::SetViewportOrgEx(dc, 0, 0, nullptr);
    ::SetWindowOrgEx(dc, 0, 0, nullptr);
    ::SetPixelV(dc, 0, 0, marker);
    ::GdiFlush();
    const bool bottomUp = (*last & 0xFFFFFF) != (keptLast & 0xFFFFFF);
    *first = keptFirst;
    *last = keptLast;
    ::RestoreDC(dc, saved);
    return bottomUp;
}

}  // namespace

DcPixels::DcPixels(HDC dc) {
    if (!dc) return;
    auto* bitmap = static_cast<HBITMAP>(::GetCurrentObject(dc, OBJ_BITMAP));
    DIBSECTION section{};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return;
    if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits) return;
    ::GdiFlush();
    m_bits = static_cast<BYTE*>(section.dsBm.bmBits);
    m_cx = section.dsBm.bmWidth;
    m_cy = section.dsBm.bmHeight;
    m_stride = static_cast<size_t>(section.dsBm.bmWidthBytes);
    m_bottomUp = RowsRunBottomUp(dc, m_bits, m_cy, m_stride);
    // The clip region is in device units, which are the surface's pixels (the callers
    // draw with no origin or mapping of their own).
    GdiObject<HRGN> clip(::CreateRectRgn(0, 0, 0, 0));
    if (!clip || ::GetClipRgn(dc, clip.Get()) != 1) return;
    m_clipped = true;
    const DWORD size = ::GetRegionData(clip.Get(), 0, nullptr);
    std::vector<BYTE> data(size);
    if (!size || ::GetRegionData(clip.Get(), size, reinterpret_cast<RGNDATA*>(data.data())) != size) {
        RECT box;
        ::GetRgnBox(clip.Get(), &box);
        m_clip.emplace_back(box);
        return;
    }
    const auto* header = reinterpret_cast<const RGNDATA*>(data.data());
    const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
    m_clip.assign(rects, rects + header->rdh.nCount);
}

void DcPixels::Fill(CRect rect, DWORD argb) {
    if (!m_clipped) return FillInside(rect, argb);
    for (const CRect& inside : m_clip) {
        CRect part = rect;
        part &= inside;
        FillInside(part, argb);
    }
}

void DcPixels::FillInside(const CRect& area, DWORD argb) {
    CRect rect = area;
    rect &= CRect(0, 0, m_cx, m_cy);
    if (!m_bits || rect.IsRectEmpty()) return;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const int row = m_bottomUp ? m_cy - 1 - y : y;
        DWORD* pixels = reinterpret_cast<DWORD*>(m_bits + static_cast<size_t>(row) * m_stride);
        std::fill(pixels + rect.left, pixels + rect.right, argb);
    }
}

bool FillOpaqueRect(HDC dc, const CRect& rect, const CRect& clip, Gdiplus::Color colour) {
    if (colour.GetA() != 255) return false;
    DcPixels pixels(dc);
    if (!pixels.Ok()) return false;
    CRect part = rect;
    part &= clip;
    pixels.Fill(part, colour.GetValue());
    return true;
}

bool FillOpaqueRoundRect(HDC dc, const CRect& rect, const CRect& clip, float radius, Gdiplus::Color colour) {
    const int w = rect.Width();
    const int h = rect.Height();
    if (colour.GetA() != 255 || radius <= 0) return false;
    // A corner's arc lies in the square of the radius at the corner; one more pixel takes
    // in any edge pixel the arc's drawing touches.
    const int corner = static_cast<int>(std::ceil(radius)) + 1;
    if (2 * corner > w || 2 * corner > h) return false;
    DcPixels pixels(dc);
    if (!pixels.Ok()) return false;
    const DWORD argb = colour.GetValue();
    const auto fill = [&](CRect part) {
        part.OffsetRect(rect.left, rect.top);
        part &= clip;
        pixels.Fill(part, argb);
    };
    fill(CRect(corner, 0, w - corner, h));
    fill(CRect(0, corner, corner, h - corner));
    fill(CRect(w - corner, corner, w, h - corner));
    CRect drawn = rect;
    drawn &= clip;
    if (drawn.IsRectEmpty()) return true;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetClip(Gdiplus::Rect(drawn.left, drawn.top, drawn.Width(), drawn.Height()));
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top));
    // Each corner square as a path of its own: GDI+ works over a path's whole bounds
    // whatever the clip, so the rounded path clipped to a corner would cost as much as the
    // whole fill. Within its square a corner is the rounded path's arc there, closed along
    // the two edges through the square's inner corner.
    const float r = radius;
    const float right = static_cast<float>(w), bottom = static_cast<float>(h), c = static_cast<float>(corner);
    const struct {
        float centreX, centreY, start;   // the arc's centre and start angle (it turns 90 degrees)
        float innerX, innerY;            // the square's corner inside the shape
    } corners[] = {{r, r, 180, c, c},
                   {right - r, r, 270, right - c, c},
                   {right - r, bottom - r, 0, right - c, bottom - c},
                   {r, bottom - r, 90, c, bottom - c}};
    Gdiplus::SolidBrush brush(colour);
    for (const auto& k : corners) {
        // The arc's ends lie on the outer edges: at 90 and 270 degrees on a top or bottom
        // edge, at 0 and 180 on a side.
        const bool startOnSide = static_cast<int>(k.start) % 180 == 0;
        const Gdiplus::PointF start(k.centreX + (startOnSide ? (k.start == 0 ? r : -r) : 0),
                                    k.centreY + (startOnSide ? 0 : (k.start == 90 ? r : -r)));
        const float endAngle = k.start + 90;
        const bool endOnSide = static_cast<int>(endAngle) % 180 == 0;
        const Gdiplus::PointF end(k.centreX + (endOnSide ? (endAngle == 180 ? -r : r) : 0),
                                  k.centreY + (endOnSide ? 0 : (endAngle == 90 ? r : -r)));
        const Gdiplus::PointF inner(k.innerX, k.innerY);
        const Gdiplus::PointF endEdge = endOnSide ? Gdiplus::PointF(end.X, inner.Y) : Gdiplus::PointF(inner.X, end.Y);
        const Gdiplus::PointF startEdge =
            startOnSide ? Gdiplus::PointF(start.X, inner.Y) : Gdiplus::PointF(inner.X, start.Y);
        Gdiplus::GraphicsPath path;
        path.AddArc(k.centreX - r, k.centreY - r, 2 * r, 2 * r, k.start, 90);
        const Gdiplus::PointF around[] = {end, endEdge, inner, startEdge, start};
        path.AddLines(around, 5);
        path.CloseFigure();
        graphics.FillPath(&brush, &path);
    }
    return true;
}
