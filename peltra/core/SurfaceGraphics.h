// GDI+ drawing straight into the pixels of a bottom-up 32-bit surface (premultiplied, as
// a layered window takes them): far quicker than GDI+ through the surface's DC.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>

class SurfaceGraphics {
public:
    SurfaceGraphics(BYTE* bits, int cx, int cy)
        : m_bitmap(cx, cy, -cx * 4, PixelFormat32bppPARGB, bits + static_cast<size_t>(cy - 1) * cx * 4),
          m_graphics(&m_bitmap) {}
    SurfaceGraphics(const SurfaceGraphics&) = delete;
    SurfaceGraphics& operator=(const SurfaceGraphics&) = delete;
    Gdiplus::Graphics& Get() { return m_graphics; }

private:
    Gdiplus::Bitmap m_bitmap;
    Gdiplus::Graphics m_graphics;
};
