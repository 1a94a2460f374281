// The off-screen surface a window is painted into: a bottom-up 32-bit DIB section
// selected into a memory DC. The paint manager keeps it from one paint to the next and
// makes it again only for another client size; the first touch of fresh surface memory
// costs more than a whole paint into a kept one.
#pragma once

#include <windows.h>

#include "MRender.h"
#include "UniqueHandle.h"

class WindowSurface {
public:
    WindowSurface() = default;
    ~WindowSurface() { Release(); }
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // A surface of cx x cy compatible with dc: the kept one when it has that size,
    // otherwise a new one. False when none can be made.
    bool Prepare(HDC dc, int cx, int cy) {
        if (m_bits && cx == m_cx && cy == m_cy) return true;
        Release();
        if (cx <= 0 || cy <= 0) return false;
        m_dc.Reset(::CreateCompatibleDC(dc));
        if (m_dc) m_bitmap.Reset(MRender::CreateARGB32Bitmap(dc, cx, cy, &m_bits));
        if (m_bitmap) m_previous = ::SelectObject(m_dc.Get(), m_bitmap.Get());
        if (!m_previous) {
            Release();
            return false;
        }
        m_cx = cx;
        m_cy = cy;
        return true;
    }
    // Frees the surface and its DC.
    void Release() {
        if (m_dc && m_previous) ::SelectObject(m_dc.Get(), m_previous);
        m_dc.Reset();
        m_bitmap.Reset();
        m_previous = nullptr;
        m_bits = nullptr;
        m_cx = m_cy = 0;
    }
    // Whether a kept surface has another size than cx x cy.
    bool Differs(int cx, int cy) const { return m_bits && (cx != m_cx || cy != m_cy); }

    HDC Dc() const { return m_dc.Get(); }
    BYTE* Bits() const { return m_bits; }

private:
    OwnedDc m_dc;
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous = nullptr;
    BYTE* m_bits = nullptr;
    int m_cx = 0;
    int m_cy = 0;
};
