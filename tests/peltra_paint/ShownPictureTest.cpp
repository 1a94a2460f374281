// The filter that shows a window's picture scaled down: every shown pixel is the average
// of the composed pixels it covers, weighted by how much of each it covers, channel by
// channel (alpha too); a part scaled alone gives the same pixels as the whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "ShownPicture.h"

namespace {

// A source picture of random premultiplied pixels, bottom-up as the surfaces are.
std::vector<DWORD> RandomPicture(int cx, int cy, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(static_cast<size_t>(cx) * cy);
    for (DWORD& p : pixels) {
        const DWORD alpha = random() & 0xFF;
        const auto channel = [&] { return static_cast<DWORD>(random() % (alpha + 1)); };
        p = (alpha << 24) | (channel() << 16) | (channel() << 8) | channel();
    }
    return pixels;
}

// The shown pixel (x, y) (top-down) by the definition: the area average over the square
// [x / f, (x + 1) / f) x [y / f, (y + 1) / f) of the source.
double Expected(const std::vector<DWORD>& source, int cx, int cy, double f, int x, int y, int shift) {
    const double left = x / f, right = std::min((x + 1) / f, static_cast<double>(cx));
    const double top = y / f, bottom = std::min((y + 1) / f, static_cast<double>(cy));
    double sum = 0, area = 0;
    for (int sy = static_cast<int>(top); sy < bottom; ++sy) {
        const double h = std::min<double>(sy + 1, bottom) - std::max<double>(sy, top);
        for (int sx = static_cast<int>(left); sx < right; ++sx) {
            const double w = std::min<double>(sx + 1, right) - std::max<double>(sx, left);
            const DWORD p = source[static_cast<size_t>(cy - 1 - sy) * cx + sx];
            sum += w * h * ((p >> shift) & 0xFF);
            area += w * h;
        }
    }
    return sum / area;
}

}  // namespace

TEST(ShownPictureTest, EachShownPixelIsTheAreaAverageOfWhatItCoversAndPartsAgreeWithTheWhole) {
    const int cx = 97, cy = 61;
    const std::vector<DWORD> source = RandomPicture(cx, cy, 7);
    for (double factor : {0.85, 1366.0 / 1600, 0.5, 0.3, 0.26}) {
        SCOPED_TRACE(factor);
        const DisplayScale scale{factor};
        ShownPicture picture;
        picture.Prepare(cx, cy, scale);
        const int sx = picture.ShownCx(), sy = picture.ShownCy();
        ASSERT_EQ(scale.ShownLength(cx), sx);
        ASSERT_EQ(scale.ShownLength(cy), sy);
        std::vector<DWORD> whole(static_cast<size_t>(sx) * sy, 0);
        picture.Scale(source.data(), whole.data(), CRect(0, 0, sx, sy));
        // Weights in 1/256 leave each channel at most a little off the exact average.
        for (int y = 0; y < sy; ++y) {
            for (int x = 0; x < sx; ++x) {
                const DWORD p = whole[static_cast<size_t>(sy - 1 - y) * sx + x];
                for (int shift : {0, 8, 16, 24}) {
                    ASSERT_NEAR(static_cast<double>((p >> shift) & 0xFF), Expected(source, cx, cy, factor, x, y, shift), 1.5)
                        << x << "," << y << " channel " << shift / 8;
                }
            }
        }
        // Parts scaled one after the other (rows and columns split unevenly) give the
        // whole picture's pixels.
        std::vector<DWORD> inParts(whole.size(), 0xDEADBEEF);
        for (const CRect& part : {CRect(0, 0, sx / 3, sy), CRect(sx / 3, 0, sx, sy / 2 + 1),
                                  CRect(sx / 3, sy / 2 + 1, sx - 1, sy), CRect(sx - 1, sy / 2, sx + 5, sy + 5)}) {
            picture.Scale(source.data(), inParts.data(), part);
        }
        EXPECT_TRUE(inParts == whole);
    }
}

// The shown picture kept between paints: each repaint scales what its part needs, rows
// whose source is unchanged are left as they are, and after every repaint that covers
// what changed the whole shown picture is the one made afresh from the source as it is.
TEST(ShownPictureTest, APictureKeptBetweenRepaintsIsTheOneMadeAfreshFromTheSourceAsItIs) {
    const int cx = 97, cy = 61;
    const double factor = 0.85;
    const DisplayScale scale{factor};
    std::vector<DWORD> source = RandomPicture(cx, cy, 11);
    const std::vector<DWORD> other = RandomPicture(cx, cy, 12);
    ShownPicture kept;
    kept.Prepare(cx, cy, scale);
    const int sx = kept.ShownCx(), sy = kept.ShownCy();
    std::vector<DWORD> shown(static_cast<size_t>(sx) * sy, 0);
    const CRect whole(0, 0, sx, sy);
    kept.Scale(source.data(), shown.data(), whole);
    // Source pixels (top-down rectangles) replaced, then the shown part that covers them
    // repainted (or the whole picture).
    const struct {
        const char* name;
        CRect changed;
        bool repaintWhole;
    } steps[] = {
        {"rows across the whole width", CRect(0, 10, cx, 14), false},
        {"a few pixels of one row", CRect(5, 30, 9, 31), false},
        {"nothing, whole repaint", CRect(), true},
        {"the same pixels again", CRect(5, 30, 9, 31), true},
        {"the last rows", CRect(0, cy - 3, cx, cy), false},
        {"one column", CRect(40, 0, 41, cy), false},
        {"nothing again", CRect(), true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (int y = step.changed.top; y < step.changed.bottom; ++y) {
            for (int x = step.changed.left; x < step.changed.right; ++x) {
                const size_t at = static_cast<size_t>(cy - 1 - y) * cx + x;
                source[at] = source[at] == other[at] ? ~other[at] : other[at];
            }
        }
        kept.Scale(source.data(), shown.data(), step.repaintWhole ? whole : scale.ShownCover(step.changed));
        ShownPicture fresh;
        fresh.Prepare(cx, cy, scale);
        std::vector<DWORD> expected(shown.size(), 0);
        fresh.Scale(source.data(), expected.data(), whole);
        EXPECT_TRUE(shown == expected);
    }
}
