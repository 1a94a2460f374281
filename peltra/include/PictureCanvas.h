// A picture that GDI+ draws into as a bitmap and GDI copies from as a DC: a 32-bit
// top-down DIB section in a memory DC (BitmapDc), and a premultiplied-ARGB GDI+ bitmap
// over the same pixels. GDI+ drawing into a bitmap is much cheaper than into a DC (under
// Wine about five times), and the finished picture leaves with one BitBlt.
// Every pixel is kept opaque (alpha 0xFF), so premultiplied drawing over it blends
// exactly as over a DC and the GDI copies stay as they were.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "CRect.h"
#include "GdiScope.h"

class PictureCanvas {
public:
    PictureCanvas() = default;
    PictureCanvas(const PictureCanvas&) = delete;
    PictureCanvas& operator=(const PictureCanvas&) = delete;
    ~PictureCanvas() { Release(); }

    // Makes a canvas of w x h (an existing one of that size is kept); false when it
    // cannot be had (no memory, or an empty size).
    bool Prepare(int w, int h) {
        if (Ready() && w == m_width && h == m_height) return true;
        Release();
        if (w <= 0 || h <= 0) return false;
        // Top-down: row y starts at y * stride.
        if (!m_dib.MakeDib(nullptr, w, h, BitmapDc::Rows::TopDown)) return false;
        BYTE* bits = m_dib.Bits();
        m_pixels = reinterpret_cast<std::uint32_t*>(bits);
        m_width = w;
        m_height = h;
        m_bitmap = std::make_unique<Gdiplus::Bitmap>(w, h, w * 4, PixelFormat32bppPARGB, bits);
        if (m_bitmap->GetLastStatus() != Gdiplus::Ok) {
            Release();
            return false;
        }
        return true;
    }

    void Release() {
        m_bitmap.reset();
        m_dib.Reset();
        m_pixels = nullptr;
        m_width = m_height = 0;
    }

    bool Ready() const { return m_bitmap != nullptr; }
    HDC Dc() const { return m_dib.Dc(); }
    Gdiplus::Bitmap* Bitmap() const { return m_bitmap.get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Row y's pixels (0xAARRGGBB); GdiFlush first when GDI drew since.
    std::uint32_t* Row(int y) const { return m_pixels + static_cast<size_t>(y) * static_cast<size_t>(m_width); }

    // Takes w x h pixels of `source` at (x, y), made opaque.
    void CopyFrom(HDC source, int x = 0, int y = 0) {
        ::BitBlt(m_dib.Dc(), 0, 0, m_width, m_height, source, x, y, SRCCOPY);
        ::GdiFlush();  // GDI's writes are in the pixels before they are read here
        const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
        for (size_t i = 0; i < count; ++i) m_pixels[i] |= 0xFF000000u;
    }

    // Copies the part (clipped to the canvas) of another canvas of the same size.
    void CopyPart(const PictureCanvas& from, CRect part) {
        if (from.m_width != m_width || from.m_height != m_height) return;
        const CRect whole(0, 0, m_width, m_height);
        part &= whole;
        if (part.IsRectEmpty()) return;
        ::GdiFlush();
        const size_t bytes = static_cast<size_t>(part.Width()) * 4;
        for (int y = part.top; y < part.bottom; ++y) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(part.left);
            std::memcpy(m_pixels + at, from.m_pixels + at, bytes);
        }
    }

    void CopyAll(const PictureCanvas& from) { CopyPart(from, CRect(0, 0, m_width, m_height)); }

private:
    BitmapDc m_dib;
    // Over m_dib's pixels: declared after it so that it goes first.
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};
