// The keyboard picture's backdrop: each distinct row is kept once, and every pixel of it
// comes back as it was; a stretch of the image is shared only where it gives the same
// pixels, and a layer of it made ahead gives the pixels of the stretch itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../support/GdiplusTest.h"
#include "BackdropLayers.h"
#include "KeyboardBackdrop.h"
#include "StretchedBackdrops.h"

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

namespace {

// A small image with rounded, partly transparent corners, as the keyboard's backdrop
// image has: its stretch blends with the pixels beneath at the edges.
SharedImages::Image MakeRoundedImage() {
    auto image = std::make_shared<Gdiplus::Bitmap>(24, 9, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(image.get());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    Gdiplus::SolidBrush frame(Gdiplus::Color(0xFF2E2E30)), middle(Gdiplus::Color(0xC03C3C3C));
    graphics.FillEllipse(&frame, 0, 0, 24, 9);
    graphics.FillRectangle(&middle, 3, 2, 18, 5);
    return image;
}

// Pixels beneath: a plain panel, with one pixel of another colour where `odd` is set.
void FillBeneath(PictureCanvas& picture, bool odd) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) picture.Row(y)[x] = 0xFF969696u;
    if (odd) picture.Row(0)[0] = 0xFF102030u;
}

// What GDI+ itself gives for the image stretched over those pixels.
std::vector<std::uint32_t> StretchedByGdiplus(int w, int h, bool odd, Gdiplus::Image* image) {
    PictureCanvas picture;
    EXPECT_TRUE(picture.Prepare(w, h));
    FillBeneath(picture, odd);
    Gdiplus::Graphics(picture.Bitmap()).DrawImage(image, 0, 0, w, h);
    ::GdiFlush();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h; ++y) pixels.insert(pixels.end(), picture.Row(y), picture.Row(y) + w);
    return pixels;
}

}  // namespace

// A stretch is taken from the store only for the same image, size and pixels beneath,
// and a picture gets exactly the pixels GDI+ gives for its own stretch, whether it
// stretched or took one.
TEST_F(KeyboardBackdropTest, AStoredStretchIsTakenOnlyForTheSameImageSizeAndPixelsBeneath) {
    SharedImages::Image image = MakeRoundedImage();
    SharedImages::Image other = MakeRoundedImage();
    struct Case {
        const char* what;
        int width, height;
        bool odd;            // one pixel beneath differs from the first picture's
        bool otherImage;
        bool taken;
    };
    const Case cases[] = {
        {"the same image, size and pixels", 300, 110, false, false, true},
        {"one pixel beneath differs", 300, 110, true, false, false},
        {"another size", 301, 110, false, false, false},
        {"another image", 300, 110, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StretchedBackdrops store;
        PictureCanvas first, second;
        ASSERT_TRUE(first.Prepare(300, 110));
        ASSERT_TRUE(second.Prepare(c.width, c.height));
        FillBeneath(first, false);
        const auto made = store.Stretch(first, image);
        ASSERT_NE(made, nullptr);
        FillBeneath(second, c.odd);
        const SharedImages::Image& used = c.otherImage ? other : image;
        const auto got = store.Stretch(second, used);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got == made, c.taken);
        ::GdiFlush();
        const std::vector<std::uint32_t> expected = StretchedByGdiplus(c.width, c.height, c.odd, used.get());
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) wrong += second.Row(y)[x] != expected[static_cast<size_t>(y) * c.width + x];
        EXPECT_EQ(wrong, 0) << "pixels differ from GDI+'s own stretch";
    }
}

// An image freed after its stretch was stored is never matched again, even by another
// image made at the same address.
TEST_F(KeyboardBackdropTest, AStretchOfAFreedImageIsNotTaken) {
    StretchedBackdrops store;
    PictureCanvas picture;
    ASSERT_TRUE(picture.Prepare(200, 80));
    SharedImages::Image image = MakeRoundedImage();
    FillBeneath(picture, false);
    const std::shared_ptr<const PackedRows> made = store.Stretch(picture, image);
    ASSERT_NE(made, nullptr);
    image.reset();
    SharedImages::Image again = MakeRoundedImage();
    FillBeneath(picture, false);
    EXPECT_NE(store.Stretch(picture, again), made);
}

namespace {

// The keyboard's own backdrop image: a frame with rounded, smoothed corners around an
// opaque panel (its stretch has opaque, partly transparent and wholly transparent runs).
SharedImages::Image MakeFramedImage() {
    auto image = std::make_shared<Gdiplus::Bitmap>(240, 90, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(image.get());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    Gdiplus::SolidBrush frame(Gdiplus::Color(0xFF2E2E30)), panel(Gdiplus::Color(0xFF3C3C3C));
    Gdiplus::GraphicsPath outer, inner;
    outer.AddArc(0, 0, 16, 16, 180, 90), outer.AddArc(224, 0, 16, 16, 270, 90);
    outer.AddArc(224, 74, 16, 16, 0, 90), outer.AddArc(0, 74, 16, 16, 90, 90), outer.CloseFigure();
    graphics.FillPath(&frame, &outer);
    inner.AddArc(2, 2, 12, 12, 180, 90), inner.AddArc(226, 2, 12, 12, 270, 90);
    inner.AddArc(226, 76, 12, 12, 0, 90), inner.AddArc(2, 76, 12, 12, 90, 90), inner.CloseFigure();
    graphics.FillPath(&panel, &inner);
    return image;
}

// Pixels beneath that differ across the picture: each blended pixel shows its own.
void FillVaried(PictureCanvas& picture) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.Row(y)[x] = 0xFF000000u | (static_cast<std::uint32_t>(x * 7) & 0xFF) << 16 |
                                (static_cast<std::uint32_t>(y * 3) & 0xFF) << 8 | ((x + y) & 0xFF);
}

}  // namespace

// A layer made ahead on another thread, laid over the pixels beneath, gives exactly the
// pixels of GDI+'s own stretch of the image over them, at each page's picture size and
// for an image whose middle is partly transparent too.
TEST_F(KeyboardBackdropTest, ALayerMadeAheadGivesThePixelsOfTheStretchItself) {
    const SharedImages::Image framed = MakeFramedImage(), rounded = MakeRoundedImage();
    const struct {
        const char* what;
        const SharedImages::Image* image;
        int width, height;
    } cases[] = {
        {"key page", &framed, 1329, 370},        {"performance page", &framed, 1335, 380},
        {"lighting page", &framed, 1330, 420},   {"advanced keys page", &framed, 1056, 356},
        {"partly transparent middle", &rounded, 300, 110},
    };
    BackdropLayers layers;
    for (const auto& c : cases) layers.Prepare(*c.image, c.width, c.height);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ULONGLONG end = ::GetTickCount64() + 10000;
        while (!layers.Made(*c.image, c.width, c.height) && ::GetTickCount64() < end) ::Sleep(5);
        ASSERT_TRUE(layers.Made(*c.image, c.width, c.height));
        PictureCanvas laid, stretched;
        ASSERT_TRUE(laid.Prepare(c.width, c.height));
        ASSERT_TRUE(stretched.Prepare(c.width, c.height));
        FillVaried(laid);
        FillVaried(stretched);
        ASSERT_TRUE(layers.Lay(laid, *c.image));
        Gdiplus::Graphics(stretched.Bitmap()).DrawImage(c.image->get(), 0, 0, c.width, c.height);
        ::GdiFlush();
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) wrong += laid.Row(y)[x] != stretched.Row(y)[x];
        EXPECT_EQ(wrong, 0) << "pixels differ from GDI+'s own stretch";
    }
}

// No layer is laid for a size or image not asked for, nor for an image freed since (another
// image may have its address by then): the picture then stretches the image itself.
TEST_F(KeyboardBackdropTest, ALayerIsLaidOnlyForTheImageAndSizeItWasMadeFor) {
    BackdropLayers layers;
    SharedImages::Image image = MakeRoundedImage();
    layers.Prepare(image, 200, 80);
    const ULONGLONG end = ::GetTickCount64() + 10000;
    while (!layers.Made(image, 200, 80) && ::GetTickCount64() < end) ::Sleep(5);
    ASSERT_TRUE(layers.Made(image, 200, 80));
    PictureCanvas picture, other;
    ASSERT_TRUE(picture.Prepare(200, 80));
    ASSERT_TRUE(other.Prepare(201, 80));
    EXPECT_FALSE(layers.Lay(other, image)) << "another size";
    EXPECT_FALSE(layers.Lay(picture, MakeRoundedImage())) << "another image";
    image.reset();
    SharedImages::Image again = MakeRoundedImage();
    EXPECT_FALSE(layers.Lay(picture, again)) << "an image made after the first was freed";
}
