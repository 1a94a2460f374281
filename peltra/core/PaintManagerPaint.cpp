// Paint manager: repaint requests, the double-buffered paint of the whole window (an
// ordinary window or a per-pixel-alpha layered one), the message and progress overlay,
// the drawn caret and the rendering of a single control into a bitmap.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
// Every processor the supported Windows versions run on has SSE2, but the 32-bit build's
// default target predates it: the pixel row loops ask for it themselves.
#define PIXEL_ROWS_SSE2 1
#define PIXEL_ROWS __attribute__((target("sse2")))
#else
#define PIXEL_ROWS
#endif

#include "CaretOwner.h"
#include "ChangedParts.h"
#include "GdiScope.h"
#include "LayeredSurface.h"
#include "MControl.h"
#include "MRender.h"
#include "PaintArea.h"
#include "PaintManager.h"
#include "ShownPicture.h"

namespace {

std::atomic<PaintManager::PaintObserver> g_paintObserver{nullptr};

Gdiplus::Color Opaque(COLORREF colour) {
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The pixels of an update rectangle in a bottom-up surface of cx x cy: client row y is
// surface row cy - 1 - y.
template <class Visit>
void ForEachPixel(BYTE* bits, int cx, int cy, const CRect& area, Visit visit) {
    DWORD* pixels = reinterpret_cast<DWORD*>(bits);
    for (int y = area.top; y < area.bottom; ++y) {
        DWORD* row = pixels + static_cast<size_t>(cy - 1 - y) * static_cast<size_t>(cx);
        for (int x = area.left; x < area.right; ++x) visit(row[x]);
    }
}

// One row of `count` pixels set to `colour`. The background of a whole window is
// millions of pixels a paint: four at a store where the processor has 16-byte stores
// (the compiler keeps the plain loop one pixel at a time).
PIXEL_ROWS inline void FillRow(DWORD* row, int count, DWORD colour) {
    int done = 0;
#if defined(PIXEL_ROWS_SSE2)
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; done + 4 <= count; done += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + done), four);
#endif
    std::fill(row + done, row + count, colour);
}

// One row of `count` pixels copied, four at a time where the processor has 16-byte
// loads and stores (faster than the C library's memcpy for rows of a control's width).
PIXEL_ROWS inline void CopyRow(DWORD* to, const DWORD* from, int count) {
    int done = 0;
#if defined(PIXEL_ROWS_SSE2)
    for (; done + 4 <= count; done += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done)));
    }
#endif
    std::copy(from + done, from + count, to + done);
}

// The same runs of columns (first, last + 1) filled in rows top to bottom - 1 of a
// bottom-up surface of cx x cy.
PIXEL_ROWS void FillRuns(BYTE* bits, int cx, int cy, int top, int bottom, const std::vector<std::pair<int, int>>& runs,
                         DWORD colour) {
    DWORD* pixels = reinterpret_cast<DWORD*>(bits);
    for (int y = top; y < bottom; ++y) {
        DWORD* row = pixels + static_cast<size_t>(cy - 1 - y) * static_cast<size_t>(cx);
        for (const auto& run : runs) FillRow(row + run.first, run.second - run.first, colour);
    }
}

// `rows` rows of `count` pixels copied; each next row `toStep` and `fromStep` pixels on.
PIXEL_ROWS void CopyRows(DWORD* to, ptrdiff_t toStep, const DWORD* from, ptrdiff_t fromStep, int count, int rows) {
    for (int row = 0; row < rows; ++row, to += toStep, from += fromStep) CopyRow(to, from, count);
}

void FillPixels(BYTE* bits, int cx, int cy, CRect area, Gdiplus::ARGB colour) {
    area &= CRect(0, 0, cx, cy);
    if (area.IsRectEmpty()) return;
    DWORD* pixels = reinterpret_cast<DWORD*>(bits);
    for (int y = area.top; y < area.bottom; ++y) {
        DWORD* row = pixels + static_cast<size_t>(cy - 1 - y) * static_cast<size_t>(cx);
        FillRow(row + area.left, area.Width(), static_cast<DWORD>(colour));
    }
}

// FillPixels of `area` except where `holes` lie (rectangles apart from one another).
void FillPixelsAround(BYTE* bits, int cx, int cy, CRect area, Gdiplus::ARGB colour, const std::vector<CRect>& holes) {
    area &= CRect(0, 0, cx, cy);
    if (area.IsRectEmpty()) return;
    std::vector<CRect> inside;
    for (const CRect& hole : holes) {
        if (hole.left < area.right && area.left < hole.right && hole.top < area.bottom && area.top < hole.bottom)
            inside.push_back(hole & area);
    }
    if (inside.empty()) return FillPixels(bits, cx, cy, area, colour);
    std::sort(inside.begin(), inside.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
    // Bands of rows that the same holes cross; in each, the runs between them are filled.
    std::vector<int> edges = {area.top, area.bottom};
    for (const CRect& hole : inside) edges.insert(edges.end(), {hole.top, hole.bottom});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> runs;
    for (size_t band = 0; band + 1 < edges.size(); ++band) {
        const int top = edges[band], bottom = edges[band + 1];
        runs.clear();
        int x = area.left;
        for (const CRect& hole : inside) {
            if (hole.top > top || hole.bottom < bottom) continue;
            if (hole.left > x) runs.emplace_back(x, hole.left);
            x = std::max(x, static_cast<int>(hole.right));
        }
        if (x < area.right) runs.emplace_back(x, area.right);
        FillRuns(bits, cx, cy, top, bottom, runs, static_cast<DWORD>(colour));
    }
}

}  // namespace

void PaintManager::SetPaintObserver(PaintObserver observer) { g_paintObserver = observer; }

// ---- Repaint requests ----

bool PaintManager::OnWindowThread() const {
    return !m_hWnd || ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId();
}

void PaintManager::MarkControlsAbove(MControl* control, const CRect& rect, CRect& area) {
    bool found = false;
    auto walk = [&](std::vector<MControl*>& list) {
        for (MControl* entry : list) {
            if (entry == control) {
                found = true;
                continue;
            }
            if (!found || !entry || !entry->IsVisible()) continue;
            const CRect entryRect = entry->GetRect();
            CRect common;
            if (entryRect.IsRectEmpty() || !common.IntersectRect(&entryRect, &rect)) continue;
            entry->SetUpdate(0, m_clrFill);
            area |= entryRect;
        }
    };
    {
        ScopedLock lock(m_areasLock);
        walk(m_areas);
    }
    ScopedLock lock(m_controlsLock);
    walk(m_controls);
}

LRESULT PaintManager::OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) {
    if (!control) return 0;
    if (rebuild) control->SetUpdate(0, m_clrFill);
    if (!OnWindowThread()) {
        // A fast-timer tick: the lists are walked on the UI thread before the next paint,
        // so the timer thread never waits for a list the UI thread holds.
        if (m_bInit) {
            ScopedLock lock(m_pendingLock);
            m_pendingUpdates.push_back({control, rect});
        }
        InvalidateRect(rect, FALSE);
        return 0;
    }
    CRect area = rect;
    if (m_bInit) MarkControlsAbove(control, rect, area);
    InvalidateRect(area, FALSE);
    return 0;
}

void PaintManager::ApplyPendingUpdates() {
    std::vector<PendingUpdate> pending;
    {
        ScopedLock lock(m_pendingLock);
        pending.swap(m_pendingUpdates);
    }
    for (const PendingUpdate& update : pending) {
        CRect area = update.rect;
        MarkControlsAbove(update.control, update.rect, area);
        if (area != update.rect) InvalidateRect(area, FALSE);
    }
}

void PaintManager::Invalidate() {
    MarkChanged(nullptr);
    if (m_hWnd && ::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PaintManager::InvalidateRect(CRect rect, BOOL erase) {
    MarkChanged(m_bLayered ? nullptr : &rect);
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    if (m_bLayered) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    } else if (const DisplayScale scale = ScaleOf(m_hWnd); scale.Scaled()) {
        const CRect shown = scale.ShownCover(rect);
        ::InvalidateRect(m_hWnd, &shown, erase);
    } else {
        ::InvalidateRect(m_hWnd, &rect, erase);
    }
}

void PaintManager::MarkChanged(const RECT* rect) {
    if (rect)
        m_changed->Mark(*rect);
    else
        m_changed->MarkAll();
}

// ---- Painting ----

BOOL PaintManager::OnPaint() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return 0;
    if (::IsIconic(m_hWnd)) return 1;
    ApplyPendingUpdates();
    // The composed client area: the window's own unless it is shown scaled.
    CRect client;
    GetClientRect(client);
    const int cx = client.Width();
    const int cy = client.Height();
    // The update region itself, not only its bounding rectangle: a control between two
    // invalidated places is left as it is on the screen (the paint DC is clipped to the
    // region, so nothing outside it is copied to the screen). A layered window has no
    // partial update: it is drawn whole. A scaled window draws the composed pixels the
    // shown update rectangle is made of.
    PaintArea area;
    const DisplayScale scale = ScaleOf(m_hWnd);
    const bool scaled = scale.Scaled();
    if (m_bLayered) {
        RECT pending;
        if (!::GetUpdateRect(m_hWnd, &pending, FALSE)) return 0;
        area.TakeAll(client);
    } else if (scaled) {
        RECT pending;
        if (!::GetUpdateRect(m_hWnd, &pending, FALSE)) return 0;
        CRect composed = scale.ComposedCover(pending);
        composed &= client;
        area.TakeAll(composed);
    } else if (!area.TakeUpdateRegion(m_hWnd, client)) {
        return 0;
    }
    // Controls whose caches are stale are drawn whole wherever the update region meets
    // them, changed or not: their caches are rebuilt from the pixels beneath them.
    const std::vector<CRect> stale = m_bLayered ? std::vector<CRect>() : StaleControlRects(area);

    PaintScope paint(m_hWnd);
    // The window's own DC only where the layered push needs it; an ordinary window's
    // surface is made compatible with the paint DC.
    std::unique_ptr<WindowDc> windowDc;
    if (m_bLayered) windowDc = std::make_unique<WindowDc>(m_hWnd);
    HDC reference = windowDc ? windowDc->Dc() : paint.Dc();
    if (!m_surface) m_surface = std::make_unique<BitmapDc>();
    CRect update = scaled ? scale.ComposedCover(paint.Update()) : CRect(paint.Update());
    update &= client;
    // A new surface (first paint, another size) is drawn whole: later paints copy from it
    // and the controls' caches take their pixels from it. One let go while the window was
    // idle gets what this paint must show; its other parts stay marked changed and are
    // drawn by the paints that need them (the window still shows them). A part the
    // lighting picture paints whole needs none: without a kept surface it goes straight
    // to the window and leaves the surface unmade.
    if (!m_surface->Holds(cx, cy)) {
        if (!m_bLayered && !scaled && PaintKeptPictureStraight(paint.Dc(), area, update)) return 1;
        if (!m_surfaceLetGo) area.TakeAll(client);
        m_changed->MarkAll();
        m_plainBackground.known = false;
    }
    bool surfaceMade = false;
    if (!m_surface->Holds(cx, cy)) {
        if (!m_surface->MakeDib(reference, cx, cy, BitmapDc::Rows::BottomUp)) {
            m_changed->MarkAll();
            return 1;
        }
        m_surfaceLetGo = false;
        surfaceMade = true;
    }
    // What did not change since it was drawn into the kept surface is copied as it is
    // (the window uncovered, shown again): only the changed parts are drawn. A layered
    // window is drawn whole at every paint.
    if (!m_bLayered) {
        m_changed->TakeChanged(area, client);
        AddStaleRects(area, stale);
    }
    BYTE* bits = m_surface->Bits();
    HDC dc = m_surface->Dc();
    // The surface's idle time counts from the last paint that used it: a part the
    // lighting picture paints straight leaves it untouched (an animated effect's frames
    // would otherwise keep it, and set the window's timer again at every frame, a call
    // into the window system each).
    const bool straight = !m_bLayered && !scaled && PaintKeptPictureStraight(paint.Dc(), area, update);
    if (!m_bLayered && (!straight || surfaceMade)) StartWindowTimer(TIMER_SURFACE_IDLE, kSurfaceIdleMs);
    if (straight) return 1;
    if (!area.IsEmpty()) DrawArea(dc, bits, cx, cy, area, client);
    ::GdiFlush();
    // A layered window is pushed to the screen whole, whatever part the system asked to
    // paint (Wine gives such a window's later paints an update rectangle of 1 x 1).
    if (PaintObserver observer = g_paintObserver) observer(this, dc, bits, cx, cy, m_bLayered ? client : update);

    if (m_bLayered && scaled) {
        // The scaled copy is pushed whole, at the shown size.
        const CSize shown(scale.ShownLength(cx), scale.ShownLength(cy));
        if (HDC shownDc = ScaleIntoShown(m_hWnd, reference, bits, cx, cy, CRect(0, 0, shown.cx, shown.cy)))
            PushLayeredSurface(m_hWnd, windowDc->Dc(), shownDc, shown.cx, shown.cy);
    } else if (m_bLayered) {
        PushLayeredSurface(m_hWnd, windowDc->Dc(), dc, cx, cy);
    } else if (scaled) {
        // The part of the window the system asked for, scaled from the composed surface.
        CRect shown;
        ::GetClientRect(m_hWnd, &shown);
        shown &= CRect(paint.Update());
        if (HDC shownDc = ScaleIntoShown(m_hWnd, reference, bits, cx, cy, shown)) {
            ::BitBlt(paint.Dc(), shown.left, shown.top, shown.Width(), shown.Height(), shownDc, shown.left, shown.top,
                     SRCCOPY);
        }
    } else {
        ::BitBlt(paint.Dc(), update.left, update.top, update.Width(), update.Height(), dc, update.left, update.top,
                 SRCCOPY);
    }
    return 1;
}

bool PaintManager::PaintKeptPictureStraight(HDC windowDc, const PaintArea& area, const CRect& update) {
    // Whoever watches the paints reads the surface: it is kept up to date for them.
    if (g_paintObserver.load() || area.Region() || area.IsEmpty()) return false;
    const CRect part = area.Bounds();
    // Nothing of the update comes from the kept surface, and neither the caret nor the
    // message overlay is drawn over the picture there.
    if (part != update) return false;
    CRect common;
    if (common.IntersectRect(&m_rcCaret, &part)) return false;
    if (m_nMsgAlpha > 10 && !m_strMsgText.IsEmpty() && common.IntersectRect(&m_rcMsg, &part)) return false;
    MControl* cover = TopControlAt(part);
    if (!cover || !cover->CoversFromKeptPicture(part)) return false;
    cover->Draw(windowDc, part);
    // The kept surface no longer holds what the window shows there: the next paint that
    // needs the part draws it again (the picture copies its kept drawing).
    m_changed->Mark(part);
    m_straightPainted |= part;
    return true;
}

void PaintManager::DrawArea(HDC dc, BYTE* bits, int cx, int cy, const PaintArea& area, const CRect& client) {
    const std::vector<CRect> parts = area.Rects(client);
    const CRect clip = area.Bounds();
    SavedDcState saved(dc);
    // Nothing drawn through GDI leaves the area: the pixels around it stay as the kept
    // surface has them, up to date. (The whole client area needs no clip: every GDI call
    // clipped costs more.)
    if (HRGN region = area.Region())
        ::SelectClipRgn(dc, region);
    else if (clip != client)
        ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    // The kept surface still holds the last paint. A background image may leave pixels
    // uncovered or blend over them, so what is drawn starts from transparent pixels as
    // on a new surface; the plain background covers all.
    // A part that one control paints whole from the picture it keeps (the keyboard
    // picture's changed keys) needs nothing beneath it drawn.
    MControl* cover = m_bLayered ? nullptr : TopControlAt(clip);
    if (cover && cover->CoversFromKeptPicture(clip)) {
        m_plainBackground.known = false;
        cover->Draw(dc, clip);
    } else {
        if (m_bLayered || m_pBkImage) {
            for (const CRect& part : parts) FillPixels(bits, cx, cy, part, 0);
        }
        // Caches are copied into the surface row by row where the clip is one rectangle
        // (an update region of one rectangle included); a clip of several leaves the
        // copies to GDI.
        RECT box;
        const HRGN region = area.Region();
        if (!region || ::GetRgnBox(region, &box) == SIMPLEREGION) {
            DrawDirect(dc, bits, cx, cy, parts, clip, area);
        } else {
            m_plainBackground.known = false;
            DrawBackground(bits, cx, cy, parts, region);
            DrawControlsIn(dc, clip, m_bLayered ? nullptr : &area);
        }
    }
    DrawCaret(dc, clip);
    ::GdiFlush();
    if (m_bLayered) {
        // GDI leaves alpha 0 where it draws; such pixels would vanish on the screen.
        ForEachPixel(bits, cx, cy, clip, [](DWORD& pixel) {
            if ((pixel & 0xFF000000) == 0 && (pixel & 0x00FFFFFF) != 0) pixel |= 0xFF000000;
        });
    }
    if (m_nMsgAlpha > 10 && !m_strMsgText.IsEmpty()) {
        SurfaceGraphics graphics(bits, cx, cy);
        if (HRGN region = area.Region()) {
            Gdiplus::Region inside(region);
            graphics.Get().SetClip(&inside);
        } else {
            graphics.Get().SetClip(Gdiplus::Rect(clip.left, clip.top, clip.Width(), clip.Height()));
        }
        DrawMessageOverlay(graphics.Get());
    }
}

void PaintManager::DrawDirect(HDC& dc, BYTE* bits, int cx, int cy, const std::vector<CRect>& parts,
                              const CRect& clip, const PaintArea& area) {
    // The plain background is left out where a control copies its whole cache before
    // anything else is drawn there (most of a window of opaque controls), and where the
    // surface holds it already: outside every place a control, the caret or the message
    // overlay may draw in, unchanged since a paint of the whole client area drew the
    // background there. (A control that draws outside its own rect and the rects of the
    // controls in it leaves its pixels there.) A layered window and a background image
    // are drawn whole.
    const PaintArea* meeting = m_bLayered ? nullptr : &area;
    const bool plain = !m_bLayered && !m_pBkImage;
    std::vector<CRect> drawn, beneath;
    const std::vector<MControl*> expected =
        plain ? ExpectWholeCaches(clip, drawn, beneath) : std::vector<MControl*>();
    for (const CRect& overlay : {m_rcCaret, m_rcMsg}) {
        drawn.push_back(overlay);
        const CRect part = overlay & clip;
        if (!part.IsRectEmpty()) beneath.push_back(part);
    }
    const PlainBackground& known = m_plainBackground;
    const bool keptOutside = plain && known.known && known.cx == cx && known.cy == cy && known.fill == m_clrFill &&
                             known.frame == m_clrFrame && known.drawn == drawn;
    std::vector<CRect> holes;
    for (MControl* entry : expected) holes.push_back(entry->GetRect() & clip);
    DrawBackground(bits, cx, cy, keptOutside ? beneath : parts, keptOutside ? nullptr : area.Region(), holes);
    m_direct = {dc, bits, cx, cy, clip};
    DrawControlsIn(dc, clip, meeting);
    if (!ConfirmWholeCaches(expected)) {
        // A control drew otherwise than at its last paint: all drawn again over the whole
        // background.
        DrawBackground(bits, cx, cy, parts, area.Region());
        DrawControlsIn(dc, clip, meeting);
    }
    m_direct = {};
    if (plain && clip == CRect(0, 0, cx, cy))
        m_plainBackground = {true, cx, cy, m_clrFill, m_clrFrame, std::move(drawn)};
    else if (!keptOutside)
        m_plainBackground.known = false;
}

std::vector<MControl*> PaintManager::ExpectWholeCaches(const CRect& clip, std::vector<CRect>& drawn,
                                                       std::vector<CRect>& beneath) {
    std::vector<MControl*> expected;
    // An entry drawn first at its rect meets none of the rects drawn before it.
    const auto meet = [](const CRect& a, const CRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const auto visit = [&](MControl* entry) {
        if (!entry || !entry->m_bVisible) return;
        const CRect rect = entry->m_rect;
        const CRect bounds = entry->BoundsWithChildren();
        const bool first = meet(rect, clip) && std::none_of(drawn.begin(), drawn.end(), [&](const CRect& other) {
                               return meet(other, rect);
                           });
        bool bare = false;  // no areas drawn beneath it
        if (first && entry->m_bUpdate && entry->m_wholeCacheShown == MControl::WholeCacheShown::Yes) {
            ScopedLock lock(entry->m_areasLock);
            bare = entry->m_areas.empty();
        }
        if (bare) {
            entry->m_wholeCacheShown = MControl::WholeCacheShown::Expected;
            expected.push_back(entry);
        }
        if (!bare || bounds != rect) {
            const CRect part = bounds & clip;
            if (!part.IsRectEmpty()) beneath.push_back(part);
        }
        drawn.push_back(bounds);
    };
    {
        ScopedLock lock(m_areasLock);
        for (MControl* entry : m_areas) visit(entry);
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* entry : m_controls) visit(entry);
    return expected;
}

bool PaintManager::ConfirmWholeCaches(const std::vector<MControl*>& expected) {
    bool all = true;
    for (MControl* entry : expected) {
        switch (entry->m_wholeCacheShown) {
        case MControl::WholeCacheShown::Again:
            entry->m_wholeCacheShown = MControl::WholeCacheShown::Yes;
            break;
        case MControl::WholeCacheShown::Rebuilt:
            entry->m_wholeCacheShown = MControl::WholeCacheShown::Unknown;
            entry->SetUpdate(0, m_clrFill);
            all = false;
            break;
        default:
            entry->m_wholeCacheShown = MControl::WholeCacheShown::Unknown;
            all = false;
            break;
        }
    }
    return all;
}

void PaintManager::AddStaleRects(PaintArea& area, const std::vector<CRect>& stale) {
    // Many separate rects make a region every control and every clipped GDI call is
    // tested against, one rect at a time: past a few the rect around them all is drawn
    // instead (more pixels, far fewer tests).
    constexpr size_t kMostSeparateRects = 16;
    if (stale.size() <= kMostSeparateRects) {
        for (const CRect& rect : stale) area.Add(rect);
        return;
    }
    CRect around = stale.front();
    for (const CRect& rect : stale) around |= rect;
    area.Add(around);
}

std::vector<CRect> PaintManager::StaleControlRects(const PaintArea& area) {
    std::vector<CRect> stale;
    const std::function<bool(const CRect&)> meets = [&](const CRect& rect) { return area.Meets(rect); };
    const auto collect = [&](const std::vector<MControl*>& list) {
        for (MControl* entry : list) {
            if (entry) entry->CollectStaleRects(meets, stale);
        }
    };
    {
        ScopedLock lock(m_areasLock);
        collect(m_areas);
    }
    {
        ScopedLock lock(m_controlsLock);
        collect(m_controls);
    }
    return stale;
}

void PaintManager::DrawBackground(BYTE* bits, int cx, int cy, const std::vector<CRect>& parts, HRGN region,
                                  const std::vector<CRect>& holes) {
    if (m_pBkImage) {
        SurfaceGraphics graphics(bits, cx, cy);
        if (region) {
            Gdiplus::Region clip(region);
            graphics.Get().SetClip(&clip);
            DrawBackImage(graphics.Get(), CRect(0, 0, cx, cy));
        } else {
            for (const CRect& part : parts) {
                graphics.Get().SetClip(Gdiplus::Rect(part.left, part.top, part.Width(), part.Height()));
                DrawBackImage(graphics.Get(), CRect(0, 0, cx, cy));
            }
        }
        return;
    }
    // A 1-pixel frame around the fill; each pixel is written once, and only inside the
    // parts.
    const Gdiplus::ARGB frame = Opaque(m_clrFrame).GetValue();
    const Gdiplus::ARGB fill = Opaque(m_clrFill).GetValue();
    const struct {
        CRect piece;
        Gdiplus::ARGB colour;
    } pieces[] = {{CRect(0, 0, cx, 1), frame},
                  {CRect(0, cy - 1, cx, cy), frame},
                  {CRect(0, 1, 1, cy - 1), frame},
                  {CRect(cx - 1, 1, cx, cy - 1), frame},
                  {CRect(1, 1, cx - 1, cy - 1), fill}};
    for (const CRect& part : parts) {
        for (const auto& piece : pieces) {
            CRect inside = piece.piece;
            inside &= part;
            FillPixelsAround(bits, cx, cy, inside, piece.colour, holes);
        }
    }
}

void PaintManager::ReleaseSurfaceOfOtherSize() {
    if (!m_surface || !m_hWnd || !::IsWindow(m_hWnd)) return;
    CRect client;
    GetClientRect(client);
    if (m_surface->Ok() && !m_surface->Holds(client.Width(), client.Height())) m_surface->Reset();
    // Another size is drawn whole, whether or not the surface had been let go before.
    if (!m_surface->Holds(client.Width(), client.Height())) m_surfaceLetGo = false;
}

void PaintManager::ReleaseIdleSurface() {
    StopWindowTimer(TIMER_SURFACE_IDLE);
    if (m_surface && m_surface->Ok() && !m_bLayered) {
        m_surface->Reset();
        m_surfaceLetGo = true;
        // Nothing painted straight is older than a surface drawn anew.
        m_straightPainted.SetRectEmpty();
    }
    // The pictures of pages out of view are kept compactly while the window is idle
    // (packed once the surface has gone: packing needs memory of its own for a while).
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) area->PackDrawingsOutOfView();
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* control : m_controls) control->PackDrawingsOutOfView();
}

bool PaintManager::HoldSurface(HDC reference) {
    CRect client;
    GetClientRect(client);
    const int cx = client.Width();
    const int cy = client.Height();
    if (cx <= 0 || cy <= 0) return false;
    if (!m_surface) m_surface = std::make_unique<BitmapDc>();
    if (!m_surface->Holds(cx, cy)) {
        m_changed->MarkAll();
        m_plainBackground.known = false;
        if (!m_surface->MakeDib(reference, cx, cy, BitmapDc::Rows::BottomUp)) return false;
        m_surfaceLetGo = false;
        m_straightPainted.SetRectEmpty();
    }
    // The parts no paint has drawn since they changed (all of a new surface).
    PaintArea area;
    area.TakeAll(client);
    m_changed->TakeChanged(area, client);
    if (!area.IsEmpty()) DrawArea(m_surface->Dc(), m_surface->Bits(), cx, cy, area, client);
    if (!m_bLayered) StartWindowTimer(TIMER_SURFACE_IDLE, kSurfaceIdleMs);
    return true;
}

void PaintManager::DrawBackImage(Gdiplus::Graphics& graphics, CRect rect) {
    if (!m_pBkImage) return;
    if (m_backMode == BACK_MODE_IMAGE)
        graphics.DrawImage(m_pBkImage, 0, 0, m_nBkWidth, m_nBkHeight);
    else if (m_backMode == BACK_MODE_FRAME)
        MRender::DrawImageFrame(graphics, m_pBkImage, rect, 0, 0, m_nBkWidth, m_nBkHeight, m_nCorner);
}

void PaintManager::DrawControl(HDC& dc, CRect clip) { DrawControlsIn(dc, clip, nullptr); }

MControl* PaintManager::TopControlAt(const CRect& area) {
    {
        ScopedLock lock(m_controlsLock);
        for (auto control = m_controls.rbegin(); control != m_controls.rend(); ++control) {
            if (MControl* top = (*control)->TopControlAt(area)) return top;
        }
    }
    ScopedLock lock(m_areasLock);
    for (auto entry = m_areas.rbegin(); entry != m_areas.rend(); ++entry) {
        if (MControl* top = (*entry)->TopControlAt(area)) return top;
    }
    return nullptr;
}

bool PaintManager::CopyIntoSurface(HDC target, const CRect& dest, const BitmapDc& source, int sourceX,
                                   int sourceY) {
    if (!target || target != m_direct.dc || !source.Bits() || source.RowOrder() != BitmapDc::Rows::BottomUp) return false;
    const int w = dest.Width(), h = dest.Height();
    if (w <= 0 || h <= 0) return true;
    // A copy reaching past the source is left to GDI, which clips it there.
    if (sourceX < 0 || sourceY < 0 || sourceX + w > source.Width() || sourceY + h > source.Height()) return false;
    CRect copy = dest;
    copy &= m_direct.clip;
    copy &= CRect(0, 0, m_direct.cx, m_direct.cy);
    if (copy.IsRectEmpty()) return true;
    // GDI may still hold drawing into either bitmap in its batch.
    ::GdiFlush();
    // Both bottom-up: the copy's top row is the highest row in memory of each.
    const DWORD* from = reinterpret_cast<const DWORD*>(source.Bits()) +
                        static_cast<size_t>(source.Height() - 1 - (sourceY + (copy.top - dest.top))) *
                            static_cast<size_t>(source.Width()) +
                        (sourceX + (copy.left - dest.left));
    DWORD* to = reinterpret_cast<DWORD*>(m_direct.bits) +
                static_cast<size_t>(m_direct.cy - 1 - copy.top) * static_cast<size_t>(m_direct.cx) + copy.left;
    CopyRows(to, -static_cast<ptrdiff_t>(m_direct.cx), from, -static_cast<ptrdiff_t>(source.Width()), copy.Width(),
             copy.Height());
    return true;
}

void PaintManager::DrawControlsIn(HDC& dc, const CRect& clip, const PaintArea* area) {
    const auto draw = [&](MControl* entry) {
        if (area && !area->Meets(entry->GetRect())) return;
        entry->Draw(dc, clip);
    };
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) draw(area);
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* control : m_controls) draw(control);
}

// ---- Message and progress overlay ----

void PaintManager::DrawMessageOverlay(Gdiplus::Graphics& graphics) {
    const Gdiplus::ARGB alpha = static_cast<Gdiplus::ARGB>(m_nMsgAlpha & 0xFF) << 24;
    const int l = m_rcMsg.left, t = m_rcMsg.top, r = m_rcMsg.right, b = m_rcMsg.bottom;
    Gdiplus::SolidBrush border{Gdiplus::Color(alpha | 0xB4B4B4)};
    graphics.FillRectangle(&border, l, t, r - l, b - t);
    Gdiplus::SolidBrush inside{Gdiplus::Color(alpha | 0xD2D2D2)};
    graphics.FillRectangle(&inside, l + 2, t + 2, r - l - 4, b - t - 4);

    Gdiplus::FontFamily* family = FindTempFont(m_strMsgFont);
    if (family) {
        Gdiplus::Font font(family, 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        Gdiplus::SolidBrush text{Gdiplus::Color(alpha | 0x050505)};
        const Gdiplus::REAL height = m_nMsgProgress > 0 ? 30.0f : 50.0f;
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(l + 5), static_cast<Gdiplus::REAL>(t + 5),
                                    static_cast<Gdiplus::REAL>((r - l) - 10), height);
        graphics.DrawString(m_strMsgText, -1, &font, layout, &format, &text);
    }
    if (m_nMsgProgress > 0) {
        Gdiplus::Pen line(Gdiplus::Color(0xC8C8C8C8), 1);
        graphics.DrawLine(&line, l + 10, b - 15, r - 20, b - 15);
        Gdiplus::SolidBrush bar{Gdiplus::Color(0xFEFFE100)};
        graphics.FillRectangle(&bar, l + 10, b - 16, m_nMsgProgress * (r - l - 20) / 100, 3);
    }
}

void PaintManager::StartWindowTimer(UINT id, UINT elapse) {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::SetTimer(m_hWnd, id, elapse, nullptr);
}

void PaintManager::StopWindowTimer(UINT id) {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::KillTimer(m_hWnd, id);
}

void PaintManager::SetMessage(CString text, CRect rect, MsgLevel level) {
    StopWindowTimer(TIMER_MSG_HOLD);
    StopWindowTimer(TIMER_MSG_FADE);
    m_nMsgAlpha = 255;
    m_strMsgText = text;
    m_msgLevel = level;
    m_rcMsg = rect;
    m_nMsgProgress = 0;
    InvalidateRect(m_rcMsg, FALSE);
    StartWindowTimer(TIMER_MSG_HOLD, 2000);
}

void PaintManager::SetProgress(int percent, CString text, CRect rect) {
    if (percent == m_nMsgProgressTarget) return;
    if (percent < 5) StopWindowTimer(TIMER_MSG_FADE);
    m_nMsgAlpha = 255;
    m_strMsgText = text;
    m_nMsgProgressTarget = percent;
    if (rect.IsRectEmpty()) {
        GetClientRect(m_rcMsg);
        m_rcMsg.top = m_rcMsg.bottom - 60;
        m_rcMsg.bottom -= 2;
    } else {
        m_rcMsg = rect;
    }
    if (m_nMsgProgressTarget - m_nMsgProgress < 6) {
        m_nMsgProgress = m_nMsgProgressTarget;
        InvalidateRect(m_rcMsg, FALSE);
        if (m_nMsgProgress > 99) StartWindowTimer(TIMER_MSG_FADE, 50);
    } else {
        StartWindowTimer(TIMER_PROGRESS, 10);
    }
}

// The overlay's timers: the hold ends in the fade, the fade lowers the alpha, the
// progress animation moves the bar towards its target.
void PaintManager::OnMessageTimer(UINT id) {
    switch (id) {
    case TIMER_MSG_HOLD:
        StopWindowTimer(TIMER_MSG_HOLD);
        StartWindowTimer(TIMER_MSG_FADE, 50);
        break;
    case TIMER_MSG_FADE:
        m_nMsgAlpha -= 10;
        if (m_nMsgAlpha < 20) {
            m_nMsgAlpha = 0;
            m_nMsgProgress = 0;
            StopWindowTimer(TIMER_MSG_FADE);
        }
        InvalidateRect(m_rcMsg, FALSE);
        break;
    case TIMER_PROGRESS:
        m_nMsgProgress += 2;
        if (m_nMsgProgress >= m_nMsgProgressTarget) StopWindowTimer(TIMER_PROGRESS);
        InvalidateRect(m_rcMsg, FALSE);
        if (m_nMsgProgress >= 100) StartWindowTimer(TIMER_MSG_FADE, 50);
        break;
    default:
        break;
    }
}

// ---- Caret ----

BOOL PaintManager::CreateCaret(HBITMAP bitmap, int width, int height) {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::CreateCaret(m_hWnd, bitmap, width, height);
    m_rcCaret.right = m_rcCaret.left + width;
    m_rcCaret.bottom = m_rcCaret.top + height;
    return 1;
}

BOOL PaintManager::SetCaretPos(MRichEdit* owner, int x, int y) {
    if (!::SetCaretPos(x, y)) return 0;
    m_pCaretOwner = owner;
    const CRect old = m_rcCaret;
    m_rcCaret.MoveToXY(x, y);
    InvalidateRect(old, FALSE);
    InvalidateRect(m_rcCaret, FALSE);
    return 1;
}

BOOL PaintManager::ShowCaret(BOOL show) {
    if (!show == !m_bCaretShown) return 1;
    m_bCaretShown = show;
    if (show) {
        StartWindowTimer(TIMER_CARET, ::GetCaretBlinkTime());
        if (!m_bCaretDrawn) {
            InvalidateRect(m_rcCaret, FALSE);
            m_bCaretDrawn = 1;
        }
    } else {
        StopWindowTimer(TIMER_CARET);
        if (m_bCaretDrawn) InvalidateRect(m_rcCaret, FALSE);
        m_bCaretDrawn = 0;
    }
    return 1;
}

void PaintManager::DrawCaret(HDC dc, const CRect& clip) {
    if (m_pCaretOwner && (!CaretOwnerFocused(m_pCaretOwner) || ::GetFocus() != m_hWnd)) {
        StopWindowTimer(TIMER_CARET);
        if (m_bCaretDrawn) InvalidateRect(m_rcCaret, FALSE);
        m_bCaretDrawn = 0;
        return;
    }
    CRect common;
    if (!m_bCaretDrawn || !m_bCaretShown || !m_pCaretOwner || !common.IntersectRect(&m_rcCaret, &clip)) return;
    MRender::DrawColor(dc, common, 0xFE000000 | (CaretOwnerTextColor(m_pCaretOwner) & 0x00FFFFFF));
}

// ---- A control rendered into a bitmap ----

// Draws the control with `clip` into a canvas as large as `canvas` (the control at its
// window position) and copies `copy` out of it into a new 32-bit DIB section; a colour
// with alpha is then painted over the whole result.
HBITMAP PaintManager::RenderControlPart(MControl* control, const CRect& clip, CSize canvas, const CRect& copy,
                                        DWORD color) {
    if (!control || canvas.cx <= 0 || canvas.cy <= 0 || copy.IsRectEmpty()) return nullptr;
    WindowDc screen(nullptr);
    HDC reference = m_hDC ? m_hDC : screen.Dc();
    BitmapDc canvasDc(reference, canvas.cx, canvas.cy);
    if (!canvasDc.Ok()) return nullptr;
    HDC dc = canvasDc.Dc();
    // Controls without a background of their own take the pixels beneath them: the
    // canvas starts as the window's picture (drawn again when its surface was let go).
    if (HoldSurface(reference) && m_surface->Dc())
        ::BitBlt(dc, 0, 0, canvas.cx, canvas.cy, m_surface->Dc(), 0, 0, SRCCOPY);
    // Where a picture was painted straight to the window, the surface may be older.
    if (!m_straightPainted.IsRectEmpty()) {
        MControl* cover = TopControlAt(m_straightPainted);
        if (cover && cover != control && cover->CoversFromKeptPicture(m_straightPainted)) cover->Draw(dc, m_straightPainted);
    }
    // A drawing cache rebuilt here holds the canvas, not the window: the next paint of
    // the window builds it again.
    const BOOL cacheWasStale = !control->GetUpdate();
    control->Draw(dc, clip);
    if (cacheWasStale) control->SetUpdate(0, m_clrFill);

    BitmapDc part;
    if (!part.MakeDib(reference, copy.Width(), copy.Height(), BitmapDc::Rows::BottomUp)) return nullptr;
    ::BitBlt(part.Dc(), 0, 0, copy.Width(), copy.Height(), dc, copy.left, copy.top, SRCCOPY);
    if (color > 0xFFFFFF) MRender::DrawColor(part.Dc(), CRect(0, 0, copy.Width(), copy.Height()), color);
    ::GdiFlush();
    return part.ReleaseBitmap();
}

HBITMAP PaintManager::GetDropBitmap(MControl* control, const CRect& part, DWORD) {
    if (!control) return nullptr;
    const CRect rect = control->GetRect();
    CRect copy = part;
    copy.OffsetRect(rect.left, rect.top);
    return RenderControlPart(control, rect, CSize(rect.right, rect.bottom), copy, 0);
}

HBITMAP PaintManager::GenerateBitmap(MControl* control, const CRect& rect, DWORD color) {
    return RenderControlPart(control, rect, CSize(rect.right, rect.bottom), rect, color);
}

