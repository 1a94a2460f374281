// The part of a window one paint draws again: the update region (or the whole client
// area), kept to the parts whose picture changed since they were drawn into the window's
// kept surface, and grown by the whole rect of every control the update region meets
// whose drawing cache is stale (a cache is rebuilt from the pixels beneath the whole
// control, so those must be drawn afresh too). The background is filled only in its
// rectangles, and only the controls meeting it are drawn; the pixels outside it keep the
// last paint.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "CRect.h"
#include "UniqueHandle.h"

class PaintArea {
public:
    // The update region of the window, clipped to the client rect; false when there is
    // none. Without a region object (no GDI memory) the area is the update rectangle.
    bool TakeUpdateRegion(HWND window, const CRect& client) {
        m_region.Reset(::CreateRectRgn(0, 0, 0, 0));
        if (m_region) {
            const int kind = ::GetUpdateRgn(window, m_region.Get(), FALSE);
            if (kind == NULLREGION) return false;
            if (kind == SIMPLEREGION) {
                // One rectangle (a whole repaint among them): kept as a rectangle, so the
                // tests of every control against it need no call into GDI.
                RECT box;
                ::GetRgnBox(m_region.Get(), &box);
                m_region.Reset();
                m_bounds = CRect(box);
                m_bounds &= client;
                return true;
            }
            if (kind != ERROR) {
                GdiObject<HRGN> inside(::CreateRectRgnIndirect(&client));
                if (inside) ::CombineRgn(m_region.Get(), m_region.Get(), inside.Get(), RGN_AND);
                return true;
            }
            m_region.Reset();
        }
        RECT pending;
        if (!::GetUpdateRect(window, &pending, FALSE)) return false;
        m_bounds = CRect(pending);
        m_bounds &= client;
        return true;
    }

    // The whole client area (a layered window has no partial update).
    void TakeAll(const CRect& client) {
        m_region.Reset();
        m_bounds = client;
    }

    // Whether `rect` has pixels in the area.
    bool Meets(const RECT& rect) const {
        if (m_region) return ::RectInRegion(m_region.Get(), &rect) != FALSE;
        RECT common;
        return ::IntersectRect(&common, &m_bounds, &rect) != FALSE;
    }

    // Adds `rect` to the area.
    void Add(const CRect& rect) {
        if (rect.IsRectEmpty()) return;
        if (!m_region) {
            CRect common;
            if (common.IntersectRect(&m_bounds, &rect) && common == rect) return;
            // A rectangle grows into a region of both; only without GDI memory for one
            // does it grow to the rectangle around both.
            m_region.Reset(::CreateRectRgnIndirect(&m_bounds));
            if (!m_region) {
                m_bounds |= rect;
                return;
            }
        }
        GdiObject<HRGN> more(::CreateRectRgnIndirect(&rect));
        if (more) ::CombineRgn(m_region.Get(), m_region.Get(), more.Get(), RGN_OR);
    }

    // The area's rectangles, clipped to `client`.
    std::vector<CRect> Rects(const CRect& client) const {
        std::vector<CRect> rects;
        if (m_region) {
            const DWORD size = ::GetRegionData(m_region.Get(), 0, nullptr);
            std::vector<BYTE> data(size);
            if (size && ::GetRegionData(m_region.Get(), size, reinterpret_cast<RGNDATA*>(data.data())) == size) {
                const RGNDATA* header = reinterpret_cast<const RGNDATA*>(data.data());
                const RECT* rect = reinterpret_cast<const RECT*>(header->Buffer);
                for (DWORD i = 0; i < header->rdh.nCount; ++i) rects.push_back(Clipped(rect[i], client));
                return rects;
            }
            RECT box;
            ::GetRgnBox(m_region.Get(), &box);
            rects.push_back(Clipped(box, client));
            return rects;
        }
        rects.push_back(Clipped(m_bounds, client));
        return rects;
    }

    // The area as a region, NULL when it is a plain rectangle.
    HRGN Region() const { return m_region.Get(); }

    // The rectangle around the area.
    CRect Bounds() const {
        if (!m_region) return m_bounds;
        RECT box;
        if (::GetRgnBox(m_region.Get(), &box) == NULLREGION) return CRect();
        return CRect(box);
    }

    bool IsEmpty() const { return Bounds().IsRectEmpty(); }

    // Keeps only the part of the area inside `other`; false when that cannot be worked
    // out (no GDI memory), the area then left as it was.
    bool Intersect(HRGN other) {
        if (!other) return true;
        if (!m_region) {
            GdiObject<HRGN> region(::CreateRectRgnIndirect(&m_bounds));
            if (!region) return false;
            m_region = std::move(region);
        }
        if (::CombineRgn(m_region.Get(), m_region.Get(), other, RGN_AND) == ERROR) return false;
        RECT box;
        if (::GetRgnBox(m_region.Get(), &box) == SIMPLEREGION) {
            // One rectangle again: kept as a rectangle (see TakeUpdateRegion).
            m_bounds = CRect(box);
            m_region.Reset();
        }
        return true;
    }

    // No pixels at all.
    void Clear() {
        m_region.Reset();
        m_bounds = CRect();
    }

    // A region of the area's own; empty without GDI memory.
    GdiObject<HRGN> NewRegion() const {
        if (!m_region) return GdiObject<HRGN>(::CreateRectRgnIndirect(&m_bounds));
        GdiObject<HRGN> copy(::CreateRectRgn(0, 0, 0, 0));
        if (copy && ::CombineRgn(copy.Get(), m_region.Get(), nullptr, RGN_COPY) == ERROR) copy.Reset();
        return copy;
    }

private:
    static CRect Clipped(const RECT& rect, const CRect& client) {
        CRect out(rect);
        out &= client;
        return out;
    }

    GdiObject<HRGN> m_region;
    CRect m_bounds;
};
