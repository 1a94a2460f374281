// Scoped owners of the GDI state one paint or one rendering uses: a paint, a window's
// DC, a memory DC with a bitmap, a selected object, a saved DC state.
#pragma once

#include <windows.h>

#include <utility>

#include "UniqueHandle.h"

// BeginPaint .. EndPaint.
class PaintScope {
public:
    explicit PaintScope(HWND window) : m_window(window) { m_dc = ::BeginPaint(window, &m_paint); }
    ~PaintScope() { ::EndPaint(m_window, &m_paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return m_dc; }
    const RECT& Update() const { return m_paint.rcPaint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint = {};
    HDC m_dc = nullptr;
};

// GetDC .. ReleaseDC of a window (NULL: the screen).
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_dc(WindowDcHandle{window, ::GetDC(window)}) {}
    HDC Dc() const { return m_dc.Get().dc; }

private:
    UniqueHandle<WindowDcTraits> m_dc;
};

// Hands a region to the window (SetWindowRgn); the system owns it from then on. When the
// window does not take it, the region is deleted here. False in that case.
inline bool GiveWindowRegion(HWND window, HRGN region) {
    GdiObject<HRGN> owned(region);
    if (!owned || !window || !::SetWindowRgn(window, owned.Get(), TRUE)) return false;
    owned.Release();
    return true;
}

// A memory DC with one bitmap selected into it: the one owner of such a pair in the
// programs. Both are deleted together (the bitmap deselected first) unless the bitmap
// has been handed to the caller. An owner may start empty and be made again, for a
// drawing cache kept from one paint to the next.
class BitmapDc {
public:
    // The order of a 32-bit DIB section's rows in memory.
    enum class Rows { BottomUp, TopDown };

    BitmapDc() = default;
    // Takes the caller's bitmap into a new DC compatible with `compatible`.
    BitmapDc(HDC compatible, HBITMAP bitmap) { Adopt(compatible, bitmap, 0, 0); }
    // A new bitmap of w x h compatible with the given DC.
    BitmapDc(HDC compatible, int w, int h) { MakeCompatible(compatible, w, h); }
    ~BitmapDc() { Reset(); }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;

    // A bitmap of w x h compatible with dc in a DC compatible with it, in place of the
    // present one. False when none can be made (the owner is then empty).
    bool MakeCompatible(HDC dc, int w, int h) {
        Reset();
        if (w <= 0 || h <= 0) return false;
        return Adopt(dc, ::CreateCompatibleBitmap(dc, w, h), w, h);
    }
    // A 32-bit DIB section of w x h (pixels at Bits(), rows in the given order) in a DC
    // compatible with `compatible`, in place of the present one. False when none can be
    // made (the owner is then empty).
    bool MakeDib(HDC compatible, int w, int h, Rows rows) {
        Reset();
        if (w <= 0 || h <= 0) return false;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = rows == Rows::TopDown ? -h : h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!Adopt(compatible, bitmap, w, h) || !bits) {
            Reset();
            return false;
        }
        m_bits = static_cast<BYTE*>(bits);
        m_rows = rows;
        return true;
    }
    // The held bitmap when it is w x h, otherwise a new compatible one as MakeCompatible.
    bool KeepCompatible(HDC dc, int w, int h) { return Holds(w, h) || MakeCompatible(dc, w, h); }
    // Takes the caller's bitmap (of w x h, when known) into a new DC compatible with
    // `compatible`, in place of the present one. False when the DC cannot be made or
    // the bitmap not selected (the owner then holds nothing, the bitmap is deleted).
    bool Adopt(HDC compatible, HBITMAP bitmap, int w, int h) {
        Reset();
        m_bitmap.Reset(bitmap);
        if (!m_bitmap) return false;
        m_dc.Reset(::CreateCompatibleDC(compatible));
        if (m_dc) m_previous = ::SelectObject(m_dc.Get(), m_bitmap.Get());
        if (!m_previous) {
            Reset();
            return false;
        }
        m_width = w;
        m_height = h;
        return true;
    }
    // Deletes the bitmap and the DC; the owner is empty.
    void Reset() {
        Deselect();
        m_bitmap.Reset();
        m_dc.Reset();
        m_bits = nullptr;
        m_width = m_height = 0;
    }
    // Deselects the bitmap and hands it over; the DC is deleted, the owner is empty.
    HBITMAP ReleaseBitmap() {
        Deselect();
        HBITMAP bitmap = m_bitmap.Release();
        Reset();
        return bitmap;
    }

    // Exchanges what the two owners hold (a drawing kept beside the one in use).
    void Swap(BitmapDc& other) noexcept {
        std::swap(m_dc, other.m_dc);
        std::swap(m_bitmap, other.m_bitmap);
        std::swap(m_previous, other.m_previous);
        std::swap(m_bits, other.m_bits);
        std::swap(m_rows, other.m_rows);
        std::swap(m_width, other.m_width);
        std::swap(m_height, other.m_height);
    }

    bool Ok() const { return m_previous != nullptr; }
    // Whether the owner holds a bitmap of w x h.
    bool Holds(int w, int h) const { return Ok() && w == m_width && h == m_height; }
    HDC Dc() const { return m_dc.Get(); }
    HBITMAP Bitmap() const { return m_bitmap.Get(); }
    // A DIB section's pixels; null for a compatible bitmap.
    BYTE* Bits() const { return m_bits; }
    // The order of the rows at Bits().
    Rows RowOrder() const { return m_rows; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void Deselect() {
        if (m_dc && m_previous) ::SelectObject(m_dc.Get(), m_previous);
        m_previous = nullptr;
    }

    // Declared so that the bitmap is deleted before its DC.
    OwnedDc m_dc;
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous = nullptr;
    BYTE* m_bits = nullptr;
    Rows m_rows = Rows::BottomUp;
    int m_width = 0;
    int m_height = 0;
};

// Selects an object into a DC for one scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(object ? ::SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (m_previous) ::SelectObject(m_dc, m_previous);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// SaveDC .. RestoreDC.
class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : m_dc(dc), m_state(::SaveDC(dc)) {}
    ~SavedDcState() { Restore(); }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;
    void Restore() {
        if (m_state) ::RestoreDC(m_dc, m_state);
        m_state = 0;
    }

private:
    HDC m_dc;
    int m_state;
};
