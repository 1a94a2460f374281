// The parts of a window whose picture changed since they were last drawn into the
// window's kept surface. Every repaint request of the library marks its part here; the
// system's own requests (the window uncovered or shown again) mark nothing. A paint
// draws again only the changed parts of its update region (and the controls whose
// caches are stale) and copies the rest from the kept surface as it is.
// Marked from any thread (a fast-timer tick asks for repaints on its own thread).
#pragma once

#include <windows.h>

#include <utility>

#include "CRect.h"
#include "PaintArea.h"
#include "ScopedLock.h"
#include "UniqueHandle.h"

class ChangedParts {
public:
    // The whole window changed (a new surface, another background).
    void MarkAll() {
        ScopedLock lock(m_lock);
        m_all = true;
        m_region.Reset();
    }

    void Mark(const RECT& rect) {
        if (::IsRectEmpty(&rect)) return;
        ScopedLock lock(m_lock);
        if (m_all) return;
        GdiObject<HRGN> more(::CreateRectRgnIndirect(&rect));
        if (!more) return MarkAllLocked();
        if (!m_region) {
            m_region = std::move(more);
            return;
        }
        if (::CombineRgn(m_region.Get(), m_region.Get(), more.Get(), RGN_OR) == ERROR) MarkAllLocked();
    }

    // Leaves `area` (inside `client`) as its changed part and takes that part out: the
    // paint about to draw it brings the surface up to date there. A change marked while
    // that paint draws stays marked for the next one.
    void TakeChanged(PaintArea& area, const CRect& client) {
        ScopedLock lock(m_lock);
        if (m_all) {
            GdiObject<HRGN> rest(::CreateRectRgnIndirect(&client));
            GdiObject<HRGN> drawn = area.NewRegion();
            if (!rest || !drawn) return;
            const int kind = ::CombineRgn(rest.Get(), rest.Get(), drawn.Get(), RGN_DIFF);
            if (kind == ERROR) return;
            m_all = false;
            if (kind != NULLREGION) m_region = std::move(rest);
            return;
        }
        if (!m_region) {
            area.Clear();
            return;
        }
        if (!area.Intersect(m_region.Get())) return;  // drawn whole; the marks stay
        GdiObject<HRGN> drawn = area.NewRegion();
        if (!drawn) return;
        const int kind = ::CombineRgn(m_region.Get(), m_region.Get(), drawn.Get(), RGN_DIFF);
        if (kind == ERROR) return MarkAllLocked();
        if (kind == NULLREGION) m_region.Reset();
    }

private:
    void MarkAllLocked() {
        m_all = true;
        m_region.Reset();
    }

    CriticalSection m_lock;
    bool m_all = true;
    GdiObject<HRGN> m_region;  // the changed parts when not all; null: none
};
