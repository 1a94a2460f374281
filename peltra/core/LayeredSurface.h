// Per-pixel-alpha surfaces: GDI+ drawing straight into the pixels of a 32-bit DIB, and
// the push of such a surface to a layered window. The paint manager's layered windows
// and the library's popup windows (balloon, loading window) share them.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

// GDI+ drawing straight into a bottom-up 32-bit surface's pixels (premultiplied, as a
// layered window takes them): far quicker than GDI+ through the surface's DC, and the
// alpha it writes is kept.
class SurfaceGraphics {
public:
    SurfaceGraphics(BYTE* bits, int cx, int cy)
        : m_bitmap(cx, cy, -cx * 4, PixelFormat32bppPARGB, bits + static_cast<size_t>(cy - 1) * cx * 4),
          m_graphics(&m_bitmap) {}
    Gdiplus::Graphics& Get() { return m_graphics; }

private:
    Gdiplus::Bitmap m_bitmap;
    Gdiplus::Graphics m_graphics;
};

// Adds WS_EX_LAYERED to the window when it lacks it, then hands it the surface (cx x cy,
// from (0, 0)) with per-pixel alpha at full constant alpha. screen may be NULL.
BOOL PushLayeredSurface(HWND window, HDC screen, HDC surface, int cx, int cy);
