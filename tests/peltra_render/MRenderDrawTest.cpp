// Geometry and pixels of the drawing functions, on memory bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "MRender.h"
#include "RenderTestSupport.h"

namespace {

// Paints into small memory bitmaps and device contexts, then reads pixels back and compares them
// with values the tests compute or with what msimg32 draws. Geometry tests check returned points
// and where the pieces of a frame land. The blend and gradient tests can swap the routines MRender
// draws with; that choice is shared by the whole process, so tests that switch it use a fixture
// that puts it back. GDI may leave the alpha byte of a surface undefined, so surface pixels are
// mostly compared without it, while pixels of GDI+ bitmaps are compared in full ARGB.
BYTE Red(DWORD p) { return static_cast<BYTE>(p >> 16); }
BYTE Green(DWORD p) { return static_cast<BYTE>(p >> 8); }
BYTE Blue(DWORD p) { return static_cast<BYTE>(p); }

// Restores msimg32's routines whatever a test switched to.
class BlendRoutines : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a test that stops halfway cannot leave its own routines
    // in place for the next one.
    void TearDown() override { MRender::ResetBlendFunctions(); }
};

// Returns the full ARGB value, so expected values must carry their alpha byte: opaque red is
// 0xFFFF0000, not 0xFF0000.
DWORD GdipPixel(Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetValue();
}

}  // namespace

// Expected positions come from the free space of the box. Centred, the item starts at (100 - 20) /
// 2 = 40 and (50 - 10) / 2 = 20; aligned right and bottom it starts at 100 - 20 = 80 and 50 - 10 =
// 40.
TEST(MRenderGeometry, OriginPointPlacesAnItemInItsBox) {
    struct Case {
        UINT halign, valign;
        int x, y;
    };
    // A 20 x 10 item in a 100 x 50 box.
    const Case cases[] = {
        {0, 0, 0, 0},  {1, 4, 40, 20}, {2, 8, 80, 40}, {1, 0, 40, 0},
        {2, 4, 80, 20}, {0, 8, 0, 40},  {3, 5, 0, 0},   // unknown values align left and top
    };
    for (const Case& c : cases) {
        CPoint p = MRender::GetOriginPoint(100, 50, 20, 10, c.halign, c.valign);
        EXPECT_EQ(c.x, p.x) << c.halign << "," << c.valign;
        EXPECT_EQ(c.y, p.y) << c.halign << "," << c.valign;
        // The rectangle form adds the box's corner and 2 pixels down.
        CPoint q = MRender::GetOriginPoint(CRect(10, 10, 110, 60), 20, 10, c.halign, c.valign);
        // The rectangle is again 100 x 50, so the same table serves both forms. For alignment 1, 4
        // the point (40, 20) becomes (50, 32).
        EXPECT_EQ(c.x + 10, q.x);
        EXPECT_EQ(c.y + 12, q.y);
    }
}

// The test is on the three colour channels and ignores alpha: 0x80000000 counts as black too and
// becomes 0x80000001. The alpha byte must come through unchanged.
TEST(MRenderGeometry, CheckAlphaColorMakesPureBlackNonZero) {
    const DWORD cases[][2] = {
        {0xFF000000, 0xFF000001}, {0x00000000, 0x00000001}, {0x80000000, 0x80000001},
        {0xFF00FF00, 0xFF00FF00}, {0xFF000001, 0xFF000001}, {0x12345678, 0x12345678},
    };
    for (const auto& c : cases) {
        // The function changes its argument in place, so it gets a copy and the table row stays
        // intact for the message.
        DWORD value = c[0];
        MRender::CheckAlphaColor(value);
        EXPECT_EQ(c[1], value) << std::hex << c[0];
    }
}

// Each of the nine destination pieces shows its own source piece, for one corner size
// and for separate margins, with and without a source offset.
TEST(MRenderGeometry, NineGridPiecesLandWhereTheyBelong) {
    // The source rectangle is sx, sy, sw, sh. With oneCorner set, left alone is passed as the
    // corner size, so such a row needs four equal margins.
    struct Case {
        CRect dst;
        int sx, sy, sw, sh;
        int left, top, right, bottom;
        bool oneCorner;
    };
    const Case cases[] = {
        {CRect(0, 0, 100, 60), 0, 0, 30, 30, 10, 10, 10, 10, true},
        {CRect(7, 5, 87, 55), 10, 4, 30, 30, 10, 10, 10, 10, true},
        {CRect(0, 0, 120, 70), 0, 0, 40, 36, 6, 8, 12, 10, false},
        {CRect(3, 9, 93, 79), 5, 6, 40, 36, 6, 8, 12, 10, false},
    };
    for (const Case& c : cases) {
        // Source: the piece (column, row) has its own colour; outside the source rect magenta.
        const int srcW = c.sx + c.sw + 5, srcH = c.sy + c.sh + 5;
        // Five spare pixels to the right and below, plus the offset to the left and above,
        // surround the source rectangle. Any sampling beyond its edges then brings magenta into
        // the target.
        Gdiplus::Bitmap source(srcW, srcH, PixelFormat32bppARGB);
        // Column goes into red and row into green, so each piece is unique. Column 1, row 2 gives
        // red 120 and green 200, that is 0xFF78C811. The fixed blue of 0x11 keeps every piece
        // apart from the black background and from magenta.
        auto pieceColour = [](int col, int row) { return 0xFF000011u | ((col * 80 + 40) << 16) | ((row * 80 + 40) << 8); };
        // Returns 0 for the leading margin, 1 for the middle and 2 for the trailing margin. With
        // start 0, size 40, lead 6 and trail 12, the values 0 to 5 give 0, 6 to 27 give 1 and 28
        // to 39 give 2.
        auto band = [](int v, int start, int size, int lead, int trail) {
            return v < start + lead ? 0 : v < start + size - trail ? 1 : 2;
        };
        for (int x = 0; x < srcW; ++x) {
            for (int y = 0; y < srcH; ++y) {
                bool inside = x >= c.sx && x < c.sx + c.sw && y >= c.sy && y < c.sy + c.sh;
                DWORD colour = inside ? pieceColour(band(x, c.sx, c.sw, c.left, c.right), band(y, c.sy, c.sh, c.top, c.bottom))
                                      : 0xFFFF00FF;
                source.SetPixel(x, y, Gdiplus::Color(colour));
            }
        }
        // Larger than every destination in the table (the farthest edges are 120 and 79), so the
        // checks one pixel outside still read inside the bitmap.
        Gdiplus::Bitmap target(140, 100, PixelFormat32bppARGB);
        {
            // The inner block ends the Graphics before the pixels are read, so its drawing is
            // complete by then.
            Gdiplus::Graphics g(&target);
            g.Clear(Gdiplus::Color(0xFF000000));
            // Nearest neighbour keeps the piece colours unmixed. Smoothing would blend neighbours
            // where a piece is stretched, and the exact comparisons below could not hold.
            g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            if (c.oneCorner) {
                MRender::DrawImageFrame(g, &source, c.dst, c.sx, c.sy, c.sw, c.sh, c.left);
            } else {
                MRender::DrawImageFrameMID(g, &source, c.dst, c.sx, c.sy, c.sw, c.sh, c.left, c.top, c.right, c.bottom);
            }
        }
        // One sample near the centre of each column. For the first case these are 5, 50 and 95:
        // half the left margin, the middle of the stretched part, and half the right margin in
        // from the edge.
        const int xs[3] = {c.dst.left + c.left / 2, (c.dst.left + c.left + c.dst.right - c.right) / 2,
                           c.dst.right - (c.right + 1) / 2};
        const int ys[3] = {c.dst.top + c.top / 2, (c.dst.top + c.top + c.dst.bottom - c.bottom) / 2,
                           c.dst.bottom - (c.bottom + 1) / 2};
        for (int col = 0; col < 3; ++col) {
            for (int row = 0; row < 3; ++row) {
                // Reading a neighbour's colour here means a piece was swapped or misplaced;
                // magenta means the source offset or size was applied wrongly.
                EXPECT_EQ(pieceColour(col, row), GdipPixel(target, xs[col], ys[row]))
                    << "piece " << col << "," << row << " of case at " << c.dst.left << "," << c.dst.top;
            }
        }
        // Nothing lands outside the destination.
        EXPECT_EQ(0xFF000000u, GdipPixel(target, c.dst.right + 1, c.dst.top + 1));
        // Just below the lower left corner; the background must still be there, which catches a
        // bottom row that is drawn too tall.
        EXPECT_EQ(0xFF000000u, GdipPixel(target, c.dst.left + 1, c.dst.bottom + 1));
    }
    // No image: nothing drawn and no crash.
    Gdiplus::Bitmap target(10, 10, PixelFormat32bppARGB);
    // The rectangle and source sizes are valid here, so the null image is the one thing that can
    // stop the drawing.
    Gdiplus::Graphics g(&target);
    MRender::DrawImageFrame(g, nullptr, CRect(0, 0, 10, 10), 0, 0, 4, 4, 1);
}

// A stretched nine-grid drawn on a device context covers its whole destination: no
// column or row is left where two pieces meet (a seam through a button or a dialog), and
// the picture's one-pixel frame stays on the destination's edges.
TEST(MRenderGeometry, NineGridOnADeviceContextLeavesNoSeam) {
    // A strip of two 100 x 36 cells of one colour in a one-pixel frame; either is drawn.
    constexpr DWORD kFrame = 0xFF202020;
    // The second cell begins at x = 100, right beside the first cell's frame column at x = 99, so
    // smoothing across the cell border is possible if the source is not kept within its cell.
    Gdiplus::Bitmap strip(200, 36, PixelFormat32bppARGB);
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 36; ++y) {
            const bool edge = x % 100 == 0 || x % 100 == 99 || y == 0 || y == 35;
            strip.SetPixel(x, y, Gdiplus::Color(edge ? kFrame : 0xFF5180CA));
        }
    }
    // The sizes are 300 x 30, 200 x 40, 141 x 80 and 398 x 58. The first is lower than the
    // 36-pixel source, so its middle shrinks from 20 to 14 rows while its width grows; the third
    // has an odd width.
    const CRect places[] = {CRect(0, 0, 300, 30), CRect(5, 3, 205, 43), CRect(20, 10, 161, 90), CRect(1, 1, 399, 59)};
    for (const CRect& place : places) {
        for (int cell : {0, 1}) {
            // The background colour 0xEBEBEB does not occur in the strip, so a pixel that still
            // has it was not painted. Each place and cell gets a fresh surface, or an earlier
            // drawing could hide a gap.
            TestSurface surface(400, 100, 0xFFEBEBEB);
            {
                // No interpolation mode is set, unlike in the test above, so this runs with the
                // default smoothing, where seams between stretched pieces can show. The block ends
                // the Graphics before the GDI flush and the reads.
                Gdiplus::Graphics g(surface.dc());
                MRender::DrawImageFrame(g, &strip, place, cell * 100, 0, 100, 36, 8);
            }
            ::GdiFlush();
            int gaps = 0;
            for (int y = place.top; y < place.bottom; ++y) {
                // Counts the unpainted pixels instead of asserting on each one, so a seam gives
                // one message with its size and not hundreds.
                for (int x = place.left; x < place.right; ++x) gaps += (surface.Pixel(x, y) & 0xFFFFFF) == 0xEBEBEB;
            }
            EXPECT_EQ(gaps, 0) << place.left << "," << place.top << " cell " << cell;
            const CPoint middle = place.CenterPoint();
            // The right and bottom edges of a rectangle are exclusive, so the last painted column
            // and row are at right - 1 and bottom - 1.
            for (const POINT edge : {POINT{middle.x, place.top}, POINT{middle.x, place.bottom - 1},
                                     POINT{place.left, middle.y}, POINT{place.right - 1, middle.y}}) {
                EXPECT_EQ(surface.Pixel(edge.x, edge.y) & 0xFFFFFF, kFrame & 0xFFFFFF) << edge.x << "," << edge.y;
            }
            // This column is exclusive and must stay background. It lies on the surface in every
            // case, since the largest right edge is 399 and the surface is 400 wide.
            EXPECT_EQ(surface.Pixel(place.right, place.top) & 0xFFFFFF, 0xEBEBEBu);   // nothing beyond it
        }
    }
}

// Gradient bands (no GradientFill): 2^m solid bands from the bottom (or right) edge,
// band t = (c2 x (N - t) + c1 x t) >> m per channel.
TEST_F(BlendRoutines, GradientBandsWithoutGradientFill) {
    // The extent is the length along the gradient; the other side is fixed at 3 pixels and sampled
    // in its middle.
    struct Case {
        int extent, steps;
        bool vertical;
    };
    // Covers step counts that are powers of two and others, an extent that does not divide evenly,
    // a count above the largest number of bands, and an extent of 7 with 32 bands, where many
    // bands are empty.
    const Case cases[] = {{64, 4, true}, {64, 3, false}, {10, 5, true}, {64, 10, true}, {64, 100, false}, {7, 40, true}};
    const DWORD c1 = 0xFF10E040, c2 = 0xFFF02080;
    for (const Case& c : cases) {
        // A null gradient routine selects the band drawing; the blend routine stays the one in
        // use.
        MRender::SetBlendFunctions(MRender::GetAlphaBlend(), nullptr);
        const int w = c.vertical ? 3 : c.extent, h = c.vertical ? c.extent : 3;
        TestSurface surface(w, h, 0xFF000000);
        MRender::DrawGradient(surface.dc(), RECT{0, 0, w, h}, c1, c2, c.vertical, c.steps);
        // The exponent is the step count rounded down to a power of two, held between 1 and 6. Ten
        // steps give 3 and so 8 bands; 100 steps give 6 and so 64 bands.
        const int m = c.steps < 4 ? 1 : c.steps < 8 ? 2 : c.steps < 16 ? 3 : c.steps < 32 ? 4 : c.steps < 64 ? 5 : 6;
        const int n = 1 << m;
        for (int t = 0; t < n; ++t) {
            // Shifting each edge from the whole product spreads the rounding, so neighbouring
            // bands always meet. With extent 10 and 4 bands the edges are 0, 2, 5, 7 and 10.
            int nearEdge = (c.extent * t) >> m, farEdge = (c.extent * (t + 1)) >> m;
            // A band without any pixels has nothing to compare. This happens when there are more
            // bands than pixels.
            if (nearEdge == farEdge) continue;
            // Takes one channel at a time. For red with 4 bands, band 1 gives (240 x 3 + 16 x 1)
            // >> 2 = 184. Band 0 is exactly the second colour, but the first colour is never quite
            // reached.
            auto mix = [&](int shift) { return ((((c2 >> shift) & 0xFF) * (n - t) + ((c1 >> shift) & 0xFF) * t) >> m); };
            DWORD expected = (mix(16) << 16) | (mix(8) << 8) | mix(0);
            // Bands are counted from the far edge, so distances are turned into coordinates here.
            // With extent 10 and 4 bands, band 0 covers positions 8 and 9.
            for (int pos = c.extent - farEdge; pos < c.extent - nearEdge; ++pos) {
                DWORD got = c.vertical ? surface.Pixel(1, pos) : surface.Pixel(pos, 1);
                EXPECT_EQ(expected, Rgb(got)) << "band " << t << " at " << pos << ", extent " << c.extent
                                              << ", steps " << c.steps;
            }
        }
    }
}

TEST_F(BlendRoutines, GradientFillRunsFromFirstToSecondColour) {
    // Without GradientFill the test would quietly measure the bands, so it stops here instead.
    ASSERT_NE(nullptr, MRender::GetGradientFill()) << "msimg32 is linked, so GradientFill is found";
    for (bool vertical : {true, false}) {
        TestSurface surface(64, 64, 0xFF000000);
        MRender::DrawGradient(surface.dc(), RECT{0, 0, 64, 64}, 0xFFFF0000, 0xFF0000FF, vertical, 8);
        DWORD first = surface.Pixel(0, 0);
        DWORD last = vertical ? surface.Pixel(0, 63) : surface.Pixel(63, 0);
        // The end pixels are allowed a small tolerance, because the interpolation need not reach
        // the exact end colours on the first and last pixel.
        EXPECT_GE(Red(first), 250);
        EXPECT_LE(Blue(first), 5);
        EXPECT_GE(Blue(last), 250);
        EXPECT_LE(Red(last), 5);
        DWORD middle = vertical ? surface.Pixel(0, 32) : surface.Pixel(32, 0);
        EXPECT_NEAR(128, Red(middle), 6);
    }
}

TEST_F(BlendRoutines, GradientAlphaDecidesWhetherAndHowItIsDrawn) {
    // Alpha 0 on average: nothing is drawn.
    TestSurface untouched(8, 8, 0xFF336699);
    // Both colours have alpha 0, although their channels are strong, so any change of the surface
    // means the alpha was ignored.
    MRender::DrawGradient(untouched.dc(), RECT{0, 0, 8, 8}, 0x00FF0000, 0x000000FF, true, 8);
    EXPECT_EQ(0xFF336699u, untouched.Pixel(4, 4));

    // Half alpha over white, solid red: both routines, with GradientFill and with bands,
    // give the same pixels.
    std::vector<DWORD> reference;
    // Both system routines are fetched before the loop begins to switch them, so every path in the
    // table gets the real ones.
    const MRender::AlphaBlendProc system = MRender::GetAlphaBlend();
    const MRender::GradientFillProc gradient = MRender::GetGradientFill();
    const struct {
        MRender::AlphaBlendProc blend;
        MRender::GradientFillProc fill;
    } paths[] = {{system, gradient}, {&MRender::OwnAlphaBlend, gradient}, {system, nullptr}, {&MRender::OwnAlphaBlend, nullptr}};
    for (const auto& path : paths) {
        MRender::SetBlendFunctions(path.blend, path.fill);
        TestSurface surface(8, 8, 0xFFFFFFFF);
        // Equal colours at both ends make the gradient flat, so the blending is compared and not
        // the interpolation. Alpha 0x80 over white leaves red at 255 and lowers green to about 255
        // x 127 / 255 = 127.
        MRender::DrawGradient(surface.dc(), RECT{2, 2, 6, 6}, 0x80FF0000, 0x80FF0000, true, 8);
        std::vector<DWORD> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pixels.push_back(Rgb(surface.Pixel(x, y)));
        // The first path sets the reference and is checked against absolute values. The other
        // three must match all 64 of its pixels, including the untouched border around the
        // rectangle.
        if (reference.empty()) {
            reference = pixels;
            EXPECT_EQ(0xFFFFFFu, pixels[0]);          // outside the rect
            EXPECT_EQ(255, Red(pixels[3 * 8 + 3]));    // inside: half red over white
            EXPECT_NEAR(127, Green(pixels[3 * 8 + 3]), 1);
        } else {
            EXPECT_EQ(reference, pixels);
        }
    }
}

// The library's own blend gives msimg32's pixels: constant alpha alone, and a
// premultiplied source with and without constant alpha.
TEST(MRenderBlend, OwnBlendEqualsMsimg32) {
    const MRender::AlphaBlendProc system = MRender::GetAlphaBlend();
    // If the system routine were missing, the library's own blend would be compared with itself
    // and prove nothing.
    ASSERT_NE(&MRender::OwnAlphaBlend, system) << "msimg32's AlphaBlend is found";
    // No colour channel exceeds its alpha byte, which AC_SRC_ALPHA needs, because that format
    // expects premultiplied pixels. With format 0 the alpha byte plays no part in the blend.
    const DWORD sources[] = {0x80402010, 0xFF112233, 0x00000000, 0x40404040, 0xFFFFFFFF, 0x10080402, 0xC0C00060};
    const DWORD targets[] = {0xFF808080, 0xFF000000, 0xFFFFFFFF, 0x00123456, 0x80FF0000, 0xFF00FF00, 0xFF204060};
    const int n = 7;
    struct Case {
        BYTE constant, format;
    };
    const Case cases[] = {{255, AC_SRC_ALPHA}, {128, AC_SRC_ALPHA}, {1, AC_SRC_ALPHA}, {255, 0}, {128, 0}, {0, 0}, {77, 0}};
    for (const Case& c : cases) {
        TestSurface source(n, 1);
        for (int i = 0; i < n; ++i) source.SetPixel(i, 0, sources[i]);
        // Blending reads its destination as well as writing it, so each routine needs its own
        // surface with the same starting pixels.
        TestSurface a(n, 1), b(n, 1);
        for (int i = 0; i < n; ++i) {
            a.SetPixel(i, 0, targets[i]);
            b.SetPixel(i, 0, targets[i]);
        }
        // The fields are operation, flags, constant alpha and alpha format. A constant of 255 adds
        // no further fading.
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, c.constant, c.format};
        ASSERT_TRUE(system(a.dc(), 0, 0, n, 1, source.dc(), 0, 0, n, 1, bf));
        ASSERT_TRUE(MRender::OwnAlphaBlend(b.dc(), 0, 0, n, 1, source.dc(), 0, 0, n, 1, bf));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(Rgb(a.Pixel(i, 0)), Rgb(b.Pixel(i, 0)))
                << "pixel " << i << " constant " << int(c.constant) << " format " << int(c.format);
        }
    }
    // Stretching: a 2 x 1 source over 4 x 1.
    TestSurface source(2, 1);
    source.SetPixel(0, 0, 0xFF0000FF);
    source.SetPixel(1, 0, 0xFFFF0000);
    TestSurface a(4, 1, 0xFF000000), b(4, 1, 0xFF000000);
    // Constant alpha 255 with format 0 is an opaque copy, so a difference here comes from which
    // source pixel was chosen and not from blending.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, 0};
    system(a.dc(), 0, 0, 4, 1, source.dc(), 0, 0, 2, 1, bf);
    MRender::OwnAlphaBlend(b.dc(), 0, 0, 4, 1, source.dc(), 0, 0, 2, 1, bf);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Rgb(a.Pixel(i, 0)), Rgb(b.Pixel(i, 0))) << "stretched pixel " << i;
    // Bad sizes fail.
    EXPECT_FALSE(MRender::OwnAlphaBlend(b.dc(), 0, 0, 0, 1, source.dc(), 0, 0, 2, 1, bf));
}

// Row (or column) i of a transition over black from white shows its constant alpha.
TEST_F(BlendRoutines, TransitionsRampTheAlphaRowByRow) {
    // The two values are transparencies in percent at the start and the end of the ramp: 0 is
    // opaque and 100 is invisible.
    struct Case {
        int a, b;
        bool vertical;
        bool own;
    };
    const Case cases[] = {{0, 100, true, false}, {0, 100, true, true}, {100, 0, true, false},
                          {0, 0, false, false},  {20, 70, false, true}, {70, 20, true, true}};
    for (const Case& c : cases) {
        if (c.own) MRender::SetBlendFunctions(&MRender::OwnAlphaBlend, MRender::GetGradientFill());
        const int n = 256;
        const int w = c.vertical ? 2 : n, h = c.vertical ? n : 2;
        // White drawn over black leaves exactly the applied alpha in each channel, so reading
        // green gives the alpha of that row or column.
        TestSurface src(w, h, 0xFFFFFFFF), dst(w, h, 0xFF000000);
        HDC d = dst.dc(), s = src.dc();
        int last = c.vertical ? MRender::DrawVerticalTransition(d, s, CRect(0, 0, w, h), CRect(0, 0, w, h), c.a, c.b)
                              : MRender::DrawHorizontalTransition(d, s, CRect(0, 0, w, h), CRect(0, 0, w, h), c.a, c.b);
        // Both ends are cut to whole numbers before the step is computed, and the result depends
        // on that. For 20 to 70 the high end is 255 - 51 = 204, the low end is 76.5 cut to 76, and
        // the step is 128 / 256 = 0.5.
        double hi = static_cast<int>(255 - std::min(c.a, c.b) * 255.0 / 100);
        double lo = static_cast<int>((100 - std::max(c.a, c.b)) * 255.0 / 100);
        double step = (hi - lo) / n;
        int expectedAlpha = 0;
        for (int i = 0; i < n; ++i) {
            // A rising transparency falls from the high end: row 100 of 20 to 70 has alpha 204 -
            // 50 = 154. Otherwise the ramp climbs from the low end. Equal values take this second
            // branch with step 0, so 0 to 0 stays at 255.
            expectedAlpha = static_cast<int>(c.a < c.b ? hi - i * step : lo + i * step) & 0xFF;
            DWORD pixel = c.vertical ? dst.Pixel(1, i) : dst.Pixel(i, 1);
            // Stops at the first wrong row, since one shifted ramp would otherwise report up to
            // 256 failures.
            ASSERT_EQ(expectedAlpha, Green(pixel)) << "row " << i << " of " << c.a << "->" << c.b;
        }
        // The function returns the alpha of the last row or column it drew.
        EXPECT_EQ(expectedAlpha, last);
        // The next case may want the system routine, so the switch must not carry over within the
        // loop.
        MRender::ResetBlendFunctions();
    }
    // A = 0, b = 100: the first row is opaque and the ramp falls one step per row.
    TestSurface src(1, 256, 0xFFFFFFFF), dst(1, 256, 0xFF000000);
    HDC d = dst.dc(), s = src.dc();
    // The step is 255 / 256, just under 1. Row 1 has 254.004, cut to 254, and row 255 has 0.996,
    // cut to 0.
    MRender::DrawVerticalTransition(d, s, CRect(0, 0, 1, 256), CRect(0, 0, 1, 256), 0, 100);
    EXPECT_EQ(255, Green(dst.Pixel(0, 0)));
    EXPECT_EQ(254, Green(dst.Pixel(0, 1)));
    EXPECT_EQ(0, Green(dst.Pixel(0, 255)));
    // An empty rectangle draws nothing and answers 255.
    EXPECT_EQ(255, MRender::DrawVerticalTransition(d, s, CRect(0, 0, 1, 0), CRect(0, 0, 1, 0), 0, 100));
}

TEST(MRenderBlend, RightBottomTransitionFadesTheCorner) {
    TestSurface src(20, 20, 0xFFFFFFFF), dst(20, 20, 0xFF000000);
    HDC d = dst.dc(), s = src.dc();
    // With radius 10 the corner square starts at (10, 10), and the alpha falls with the distance
    // from that point. At (15, 10) it is half of 255, cut to 127; (19, 19) is about 12.7 away and
    // gets nothing.
    MRender::DrawRightBottomTransition(d, s, CRect(0, 0, 20, 20), 10, 0);
    EXPECT_EQ(255, Green(dst.Pixel(10, 10)));  // distance 0: copied
    EXPECT_EQ(127, Green(dst.Pixel(15, 10)));  // distance 5 of 10
    EXPECT_EQ(0, Green(dst.Pixel(19, 19)));    // beyond the radius
    EXPECT_EQ(0, Green(dst.Pixel(5, 5)));      // outside the corner
}

TEST(MRenderDraw, DrawColorFillsOnlyWithVisibleAlpha) {
    TestSurface surface(10, 10, 0xFFFFFFFF);
    MRender::DrawColor(surface.dc(), RECT{0, 0, 10, 10}, 0x00FF0000);
    EXPECT_EQ(0xFFFFFFu, Rgb(surface.Pixel(5, 5)));
    // The rectangle is inset by 2 pixels, so (1, 1) can show that the fill stays inside it.
    MRender::DrawColor(surface.dc(), RECT{2, 2, 8, 8}, 0x80FF0000);
    DWORD half = surface.Pixel(5, 5);
    EXPECT_EQ(255, Red(half));
    EXPECT_NEAR(127, Green(half), 2);
    EXPECT_NEAR(127, Blue(half), 2);
    EXPECT_EQ(0xFFFFFFu, Rgb(surface.Pixel(1, 1)));
}

TEST(MRenderDraw, FillSolidRectFillsAndKeepsTheBackgroundColour) {
    TestSurface surface(10, 10, 0xFF000000);
    HDC dc = surface.dc();
    // Takes a position and a size, not two corners: columns 2 to 5 and rows 3 to 7 are filled. The
    // colour is a COLORREF with red in the low byte, yet it must read back as 0x102030 from the
    // surface.
    MRender::FillSolidRect(dc, 2, 3, 4, 5, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(0x102030u, Rgb(surface.Pixel(2, 3)));
    EXPECT_EQ(0x102030u, Rgb(surface.Pixel(5, 7)));
    EXPECT_EQ(0u, Rgb(surface.Pixel(6, 7)));
    EXPECT_EQ(0u, Rgb(surface.Pixel(5, 8)));
    RECT rect = {0, 0, 2, 2};
    MRender::FillSolidRect(dc, &rect, RGB(0xAA, 0, 0));
    EXPECT_EQ(0xAA0000u, Rgb(surface.Pixel(1, 1)));
    // The colour of the last fill remains as the background colour of the device context, so a
    // caller that relies on its own must set it again afterwards.
    EXPECT_EQ(RGB(0xAA, 0, 0), GetBkColor(dc));
}

TEST(MRenderDraw, ShapesFillTheirOutline) {
    Gdiplus::Bitmap target(120, 60, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&target);
    const Gdiplus::Color white(0xFFFFFFFF), red(0xFFFF0000), blue(0xFF0000FF);

    g.Clear(white);
    // The corner circle has its centre at (10, 10) with radius 10. The point (1, 1) is about 12.7
    // away from it and stays white.
    MRender::DrawRoundRectange(g, 0, 0, 40, 40, 10, red);
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 20, 20));
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 20, 2));
    EXPECT_EQ(0xFFFFFFFFu, GdipPixel(target, 1, 1));  // rounded corner
    EXPECT_EQ(0xFFFFFFFFu, GdipPixel(target, 45, 20));

    // Width 0: no outline; otherwise the outline in the border colour.
    g.Clear(white);
    MRender::DrawRoundRectange(g, 10, 10, 40, 40, 5, blue, 0, red);
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 30, 10));
    g.Clear(white);
    // The point (30, 10) lies on the top edge, halfway along, where the border covers the fill;
    // (30, 30) is the middle of the shape.
    MRender::DrawRoundRectange(g, 10, 10, 40, 40, 5, blue, 3, red);
    EXPECT_EQ(0xFF0000FFu, GdipPixel(target, 30, 10));
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 30, 30));

    // Divisor form: radii 100/2/2 = 25 and 40/2/2 = 10 differ by more than 10, so both
    // become 10: (12, 2) lies inside the corner of radius 10, outside the 25 x 10 ellipse.
    g.Clear(white);
    MRender::DrawRoundRectange(g, 0, 0, 100, 40, 2, red, 1, true, red);
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 12, 2));
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 50, 20));
    g.Clear(white);
    // The fill colour is still passed, but the false flag before it must keep it from being used.
    MRender::DrawRoundRectange(g, 0, 0, 100, 40, 2, blue, 1, false, red);
    EXPECT_EQ(0xFFFFFFFFu, GdipPixel(target, 50, 20));  // not filled: outline only

    // Rectangle: fill, then a 1-pixel frame from (x + 1, y + 1).
    g.Clear(white);
    // The frame starts one pixel in, so column 0 shows the fill and column 1 the border.
    MRender::DrawRectange(g, 0, 0, 20, 20, blue, red);
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 0, 10));
    EXPECT_EQ(0xFF0000FFu, GdipPixel(target, 1, 10));
    EXPECT_EQ(0xFFFF0000u, GdipPixel(target, 10, 10));
    EXPECT_EQ(0xFFFFFFFFu, GdipPixel(target, 22, 10));
}

TEST(MRenderDraw, DrawTextDrawsAndRestoresTheDc) {
    TestSurface surface(120, 30, 0xFFFFFFFF);
    HDC dc = surface.dc();
    // An unusual text colour, so that a restored value cannot be mistaken for a default one.
    SetTextColor(dc, RGB(1, 2, 3));
    HFONT font = CreateFontW(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Liberation Sans");
    HGDIOBJ previous = GetCurrentObject(dc, OBJ_FONT);
    CRect rect(0, 0, 120, 30);
    MRender::DrawTextW(dc, rect, L"", RGB(0, 0, 0), font, DT_LEFT);
    MRender::DrawTextW(dc, rect, nullptr, RGB(0, 0, 0), font, DT_LEFT);
    // The count is not reset between the two scans. The second check relies on it being 0 after
    // the first.
    int dark = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 30; ++y) dark += Rgb(surface.Pixel(x, y)) != 0xFFFFFF;
    EXPECT_EQ(0, dark) << "no text, nothing drawn";

    MRender::DrawTextW(dc, rect, L"Hello", RGB(0, 0, 0), font, DT_LEFT | DT_TOP | DT_SINGLELINE);
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 30; ++y) dark += Rgb(surface.Pixel(x, y)) != 0xFFFFFF;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(dc));
    EXPECT_EQ(previous, GetCurrentObject(dc, OBJ_FONT));
    // The background mode is expected to be TRANSPARENT after the call, so code that draws opaque
    // text next must set the mode itself.
    EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
    DeleteObject(font);
}

TEST(MRenderDraw, Argb32BitmapIsBottomUp) {
    HDC dc = CreateCompatibleDC(nullptr);
    BYTE* bits = nullptr;
    HBITMAP bitmap = MRender::CreateARGB32Bitmap(dc, 4, 3, &bits);
    ASSERT_TRUE(bitmap);
    ASSERT_TRUE(bits);
    DIBSECTION section = {};
    GetObjectW(bitmap, sizeof(section), &section);
    // A positive height marks a DIB whose rows are stored from the bottom up; a negative one would
    // mean top-down.
    EXPECT_EQ(3, section.dsBmih.biHeight);
    EXPECT_EQ(32, section.dsBmih.biBitCount);
    // The first row in memory is the bottom one, so with height 3 this pixel appears at y = 3 - 1
    // = 2.
    reinterpret_cast<DWORD*>(bits)[0] = 0xFF123456;  // first row in memory
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), GetPixel(dc, 0, 2));  // is the bottom row
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(MRenderText, TextBoundsFollowThePathAndTheLineHeight) {
    Gdiplus::FontFamily family(L"Liberation Sans");
    ASSERT_EQ(Gdiplus::Ok, family.GetLastStatus()) << "fonts-liberation is part of the platform";
    // The size is given in pixels, so the bounds do not change with the resolution of the display.
    Gdiplus::Font font(&family, 20, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    float line = font.GetHeight(0.0f);
    // A whole line height grows by 1, a fractional one by 4 before it is cut. A height of 23.0
    // gives 24, and 22.5 gives 26.
    int expectedHeight = static_cast<int>(line + (line == std::floor(line) ? 1 : 4));

    Gdiplus::Size shortText = MRender::GetTextBounds(font, CString(L"Hello"));
    Gdiplus::Size longText = MRender::GetTextBounds(font, CString(L"Hello Hello"));
    // Widths are checked loosely because they follow the glyph outlines; the height follows from
    // the font's line height and can be compared exactly.
    EXPECT_GT(shortText.Width, 20);
    EXPECT_GT(longText.Width, shortText.Width + 20);
    EXPECT_EQ(expectedHeight, shortText.Height);
    EXPECT_EQ(expectedHeight, longText.Height);

    // Wrapped into a narrow layout the text is no wider than the layout. (Wine's GDI+
    // places every wrapped line of a path on the first one, so the height of several
    // lines cannot be checked here.)
    Gdiplus::StringFormat wrap;
    Gdiplus::Size wrapped = MRender::GetTextBounds(font, wrap, 60, CString(L"Hello Hello Hello"));
    // The layout is far wider than the word, so nothing wraps. This form has its own height rule:
    // line heights of 23.0 and 22.5 both give 25, where the form without a layout gives 24 and 26.
    Gdiplus::Size oneLine = MRender::GetTextBounds(font, wrap, 1000, CString(L"Hello"));
    EXPECT_LE(wrapped.Width, 60);
    EXPECT_GT(wrapped.Width, 20);
    // One line: the path is lower than the rounded line height, which gives the height.
    EXPECT_EQ(static_cast<int>(line + (line == std::floor(line) ? 1 : 2)) + 1, oneLine.Height);
}
