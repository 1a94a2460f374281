// Window drop shadow: the picture. A generated shadow is the parent's window region,
// eroded by the sharpness, stamped with a round blur kernel along its border, filled
// solid inside and cut out where the parent itself covers it. An image shadow is the
// caller's image drawn as a nine-grid frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "LayeredSurface.h"
#include "MRender.h"
#include "MShadow.h"
#include "UniqueHandle.h"

namespace {

// One row of the region: columns [start, end). An empty span has start > end.
struct Span {
    int start;
    int end;
};


}  // namespace

bool MShadow::RenderShadow(UINT32* bits, int cx, int cy, HWND parent, RECT* parentRect) {
    if (!bits || !parentRect || cx <= 0 || cy <= 0) return false;
    if (m_bImageMode) {
        if (!m_pImage) return false;
        SurfaceGraphics canvas(reinterpret_cast<BYTE*>(bits), cx, cy);
        MRender::DrawImageFrameMID(canvas.Get(), m_pImage, CRect(0, 0, cx, cy), 0, 0, m_nImageWidth, m_nImageHeight,
                                   m_rcCorner.left, m_rcCorner.top, m_rcCorner.right, m_rcCorner.bottom);
        return true;
    }
    const SIZE expected = ShadowExtent(*parentRect);
    if (m_nSize == 0 || expected.cx != cx || expected.cy != cy) return false;
    MakeShadow(bits, parent, parentRect);
    return true;
}

void MShadow::MakeShadow(UINT32* bits, HWND parent, RECT* parentRect) {
    if (!bits || !parentRect) return;
    const int S = m_nSize, Sh = m_nSharpness, D = m_nDarkness;
    const int pw = parentRect->right - parentRect->left, ph = parentRect->bottom - parentRect->top;
    const int sw = pw + 2 * S, sh = ph + 2 * S;
    if (pw <= 0 || ph <= 0 || sw <= 0 || sh <= 0) return;

    // 1. The parent's window region; without one the shadow stays transparent (and the
    // pixel-by-pixel scan of an empty region is skipped).
    const GdiObject<HRGN> region(::CreateRectRgn(0, 0, 0, 0));
    if (!region.Get()) return;
    const int kind = ::GetWindowRgn(parent, region.Get());
    if (kind == ERROR || kind == NULLREGION) return;

    // 2. Spans of the region's rows, placed S rows down in A (the shadow's rows) and
    // as they are in O (the parent's rows).
    const Span empty = {pw, 0};
    const int N = std::max(ph, sh);
    std::vector<Span> A(N + 2, empty), T(N + 2, empty), O(ph, empty);
    for (int y = 0; y < ph; ++y) {
        int first = 0;
        while (first < pw && !::PtInRegion(region.Get(), first, y)) ++first;
        if (first == pw) continue;
        int last = pw - 1;
        while (last > first && !::PtInRegion(region.Get(), last, y)) --last;
        Span& a = A[(S > 0 ? S : 0) + y + 1];
        a = {first + S, last + 1 + S};
        O[y] = {first, last + 1};
    }

    // 3. Erosion: the region shrinks by one pixel on every side per round.
    for (int round = 0; round < Sh - S; ++round) {
        for (int j = 1; j <= N; ++j) {
            T[j].start = std::max({A[j - 1].start, A[j].start, A[j + 1].start}) + 1;
            T[j].end = std::min({A[j - 1].end, A[j].end, A[j + 1].end}) - 1;
        }
        T[0] = T[N + 1] = empty;
        std::swap(A, T);
    }

    // 4. Row i of the shadow is row i + shift of A.
    const int shift = (S < 0 ? -S : 0) + 1;
    auto row = [&](int i) -> const Span& { return A[i + shift]; };

    // 5. The kernel: solid within C of its centre, fading out to K.
    const int K = std::max(Sh, S), C = std::max(S - Sh, 0), side = 2 * K + 1;
    const UINT32 solid = (static_cast<UINT32>(D) << 24) | PreMultiply(m_Color, static_cast<BYTE>(D));
    std::vector<UINT32> kernel(static_cast<size_t>(side) * side, 0);
    for (int u = -K; u <= K; ++u) {
        for (int v = -K; v <= K; ++v) {
            const double d = std::sqrt(static_cast<double>(u * u + v * v));
            UINT32 pixel = 0;
            if (d < C) {
                pixel = solid;
            } else if (d <= K) {
                const auto f = static_cast<unsigned>((1.0 - (d - C) / (Sh + 1)) * D);
                pixel = (static_cast<UINT32>(f) << 24) | PreMultiply(m_Color, static_cast<BYTE>(f));
            }
            kernel[static_cast<size_t>(u + K) * side + (v + K)] = pixel;
        }
    }
    auto put = [&](int i, int column, UINT32 pixel, bool keepLarger) {
        if (i < 0 || i >= sh || column < 0 || column >= sw) return;
        UINT32& target = bits[static_cast<size_t>(sh - 1 - i) * sw + column];
        target = keepLarger ? std::max(target, pixel) : pixel;
    };
    auto stamp = [&](int i, int j) {
        for (int k = 0; k < side; ++k)
            for (int l = 0; l < side; ++l) put(i - K + k, j - K + l, kernel[static_cast<size_t>(k) * side + l], true);
    };

    // 6. The blurred border: the kernel along both ends of every row that its
    // neighbours do not cover.
    for (int i = K; i < sh - K; ++i) {
        const Span &above = row(i - 1), &here = row(i), &below = row(i + 1);
        if (here.start >= here.end) continue;
        int j = here.start;
        for (; j < std::min(std::max(above.start, below.start) + 1, here.end); ++j) stamp(i, j);
        for (j = std::max(j, std::min(above.end, below.end) - 1); j < here.end; ++j) stamp(i, j);
    }

    // 7. The solid core, cut out where the parent itself lies over the shadow.
    const int firstRow = std::min(K, std::max(S - m_nyOffset, 0));
    const int endRow = std::max(sh - K, std::min(ph + S - m_nyOffset, ph + 2 * S));
    for (int i = firstRow; i < endRow; ++i) {
        const Span& here = row(i);
        const int r = i - S + m_nyOffset;
        if (r < 0 || r >= ph) {
            for (int j = here.start; j < here.end; ++j) put(i, j, solid, false);
            continue;
        }
        const int o1 = O[r].start + S - m_nxOffset, o2 = O[r].end + S - m_nxOffset;
        for (int j = here.start; j < std::min(o1, here.end); ++j) put(i, j, solid, false);
        for (int j = std::max(o1, 0); j < std::min(o2, sw); ++j) put(i, j, 0, false);
        for (int j = std::max(o2, here.start); j < here.end; ++j) put(i, j, solid, false);
    }
}
