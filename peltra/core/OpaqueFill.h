// Opaque fills written straight into a 32-bit surface. Under Wine, GDI+ fills a 32-bit
// DIB section pixel by pixel in software: a panel of a million pixels takes it tens of
// milliseconds, the same pixels written here a fraction of one. The results are the
// pixels GDI+ writes for the same fill (an opaque colour replaces what is there).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"

// The pixels of the 32-bit DIB section selected into a DC, for writing, inside the DC's
// clip region as GDI's own drawing would be. GDI's pending drawing is flushed first.
class DcPixels {
public:
    explicit DcPixels(HDC dc);
    bool Ok() const { return m_bits != nullptr; }
    // Sets every pixel of rect (clipped to the surface and the DC's clip region) to argb.
    void Fill(CRect rect, DWORD argb);

private:
    void FillInside(const CRect& rect, DWORD argb);

    std::vector<CRect> m_clip;  // the DC's clip region, when it has one
    bool m_clipped = false;
    BYTE* m_bits = nullptr;
    int m_cx = 0;
    int m_cy = 0;
    size_t m_stride = 0;
    bool m_bottomUp = true;
};

// Fills rect of dc's surface, only within clip, with an opaque colour, as
// Graphics::FillRectangle does. False, with nothing drawn, when the colour is not opaque
// or dc holds no 32-bit DIB section: the caller then draws with GDI+.
bool FillOpaqueRect(HDC dc, const CRect& rect, const CRect& clip, Gdiplus::Color colour);

// Fills the rounded rectangle rect of the given corner radius, only within clip, with an
// opaque colour, as MRender::DrawRoundRectange fills it with GDI+'s high-quality
// smoothing on a surface of rect's size: the straight parts written directly, only the
// four corner squares drawn by GDI+. False, with nothing drawn, as FillOpaqueRect, and
// also when rect has no room for two corners across or down.
bool FillOpaqueRoundRect(HDC dc, const CRect& rect, const CRect& clip, float radius, Gdiplus::Color colour);
