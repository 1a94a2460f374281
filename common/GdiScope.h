// Scoped owners of the GDI state one paint or one rendering uses: a paint, a window's
// DC, a memory DC with a bitmap, a selected object, a saved DC state.
#pragma once

#include <windows.h>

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

// A memory DC with one bitmap selected into it; the bitmap is deleted with the DC
// unless it has been released to the caller.
class BitmapDc {
public:
    BitmapDc(HDC compatible, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(compatible)), m_bitmap(bitmap) {
        if (m_dc && m_bitmap) m_previous = ::SelectObject(m_dc.Get(), m_bitmap.Get());
    }
    // A new bitmap of w x h compatible with the given DC.
    BitmapDc(HDC compatible, int w, int h) : BitmapDc(compatible, ::CreateCompatibleBitmap(compatible, w, h)) {}
    ~BitmapDc() { Deselect(); }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    bool Ok() const { return m_dc && m_bitmap && m_previous; }
    HDC Dc() const { return m_dc.Get(); }
    // Deselects the bitmap and hands it over; the DC is still deleted here.
    HBITMAP Release() {
        Deselect();
        return m_bitmap.Release();
    }

private:
    void Deselect() {
        if (m_dc && m_previous) ::SelectObject(m_dc.Get(), m_previous);
        m_previous = nullptr;
    }

    // Declared so that the bitmap is deleted before its DC.
    OwnedDc m_dc;
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous = nullptr;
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
