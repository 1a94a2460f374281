// The keyboard picture's backdrop: each distinct row is kept once, and every pixel of it
// comes back as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "../support/GdiplusTest.h"
#include "KeyboardBackdrop.h"

namespace {

using KeyboardBackdropTest = GdiplusTest;

// The pixels beneath a picture as a keyboard's usually are: a plain panel with a framed
// top and bottom (each of those rows its own), and columns that differ across each row.
constexpr int kWidth = 640;
constexpr int kHeight = 300;
constexpr int kEdgeRows = 12;

std::uint32_t PixelBeneath(int x, int y) {
    const bool edge = y < kEdgeRows || y >= kHeight - kEdgeRows;
    const std::uint32_t shade = edge ? static_cast<std::uint32_t>(y * 7 + 1) : 0;
    return 0xFF000000u | ((shade & 0xFF) << 16) | (static_cast<std::uint32_t>(x * 3) & 0xFF) << 8 | ((x / 5) & 0xFF);
}

}  // namespace

// A backdrop over a plain panel keeps its framed rows and one plain row, not every row;
// put back into a picture scribbled over, each part shows the pixels it was made from.
TEST_F(KeyboardBackdropTest, RepeatedRowsAreKeptOnceAndComeBackExactly) {
    BitmapDc beneath;
    ASSERT_TRUE(beneath.MakeDib(nullptr, kWidth, kHeight, BitmapDc::Rows::TopDown));
    auto* pixels = reinterpret_cast<std::uint32_t*>(beneath.Bits());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = PixelBeneath(x, y);
    PictureCanvas picture;
    ASSERT_TRUE(picture.Prepare(kWidth, kHeight));
    KeyboardBackdrop backdrop;
    backdrop.DrawInto(picture, beneath.Dc(), 0, 0, nullptr);
    ASSERT_TRUE(backdrop.Current(kWidth, kHeight, nullptr));
    const size_t rowBytes = static_cast<size_t>(kWidth) * 3;
    EXPECT_LE(backdrop.KeptBytes(), (2 * kEdgeRows + 1) * rowBytes + 1) << "rows kept more than once";

    const CRect parts[] = {CRect(0, 0, kWidth, kHeight), CRect(5, 3, 100, 40), CRect(200, 150, 640, 300),
                           CRect(639, 299, 640, 300)};
    for (const CRect& part : parts) {
        SCOPED_TRACE(testing::Message() << part.left << "," << part.top << " " << part.Width() << "x" << part.Height());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) picture.Row(y)[x] = 0xFF123456u;
        backdrop.Restore(picture, part);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t expected = part.PtInRect(CPoint(x, y)) ? PixelBeneath(x, y) : 0xFF123456u;
                wrong += picture.Row(y)[x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
