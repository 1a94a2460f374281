// Image loading from files and resources, and saving a bitmap as a BMP file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <lodepng.h>

#include "MRender.h"
#include "RenderTestSupport.h"

namespace {

using ImagePtr = std::unique_ptr<Gdiplus::Image>;

// Loads pictures from files and resources through MRender and compares the results with GDI+'s own
// decoder or with known colours. The decoder tests write or find a PNG file, load it both ways,
// draw both images into 32-bit bitmaps and compare the pixels. Saving is checked by reading the
// BMP file's headers back from disk, and by a target where writing fails. Loaders hand over
// ownership of the image, so each result goes into a smart pointer, and temporary files are
// deleted by the test that made them.
CString WriteBytes(const wchar_t* name, const char* bytes) {
    CString path = UniqueTempPath(name, L"png");
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr);
    CloseHandle(file);
    return path;
}

// The colour GDI+ reads at a point of an image.
DWORD ImagePixel(Gdiplus::Image* image, int x, int y) {
    // An Image has no way to read a pixel, so it is drawn into a bitmap first.
    Gdiplus::Bitmap target(image->GetWidth(), image->GetHeight(), PixelFormat32bppARGB);
    Gdiplus::Graphics g(&target);
    // Width and height are given explicitly; otherwise GDI+ would scale the picture by its
    // resolution and the point would shift.
    g.DrawImage(image, 0, 0, image->GetWidth(), image->GetHeight());
    Gdiplus::Color c;
    target.GetPixel(x, y, &c);
    return c.GetValue();
}

// Meant for failure messages: characters outside ASCII turn into a question mark, so the result is
// no longer a usable path.
std::string Narrow(const CString& text) {
    std::string narrow;
    for (const wchar_t* c = text.GetString(); *c; ++c) narrow.push_back(*c < 128 ? static_cast<char>(*c) : '?');
    return narrow;
}

bool WriteAllBytes(const CString& path, const std::vector<unsigned char>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure as well, since a cut-off PNG would later look like a
    // loading error.
    const bool done = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                      written == bytes.size();
    CloseHandle(file);
    return done;
}

// Every pixel of an image as GDI+ reads it, in 32-bit ARGB.
std::vector<DWORD> AllPixels(Gdiplus::Image* image) {
    const UINT w = image->GetWidth(), h = image->GetHeight();
    Gdiplus::Bitmap target(w, h, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&target);
        // Copies the source pixels with their alpha instead of blending them, so a partly
        // transparent pixel is compared as it was decoded.
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        // Source and target have the same size in pixels, so the resolution of the image cannot
        // scale it.
        g.DrawImage(image, Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
    }
    std::vector<DWORD> pixels;
    for (UINT y = 0; y < h; ++y) {
        for (UINT x = 0; x < w; ++x) {
            Gdiplus::Color c;
            target.GetPixel(x, y, &c);
            pixels.push_back(c.GetValue());
        }
    }
    return pixels;
}

// Checks that the library's load of a PNG file gives what GDI+'s own decoder gives: the
// size, the resolution (which places a picture drawn at its own size), whether it has
// alpha, and every pixel.
void ExpectLoadedAsGdiplusDecodesIt(const CString& path) {
    SCOPED_TRACE(Narrow(path).c_str());
    ImagePtr loaded(MRender::LoadImageFromFile(path));
    ImagePtr decoded(Gdiplus::Image::FromFile(path));
    ASSERT_TRUE(loaded);
    // FromFile can return an object even when decoding failed, so its status is checked as well as
    // the pointer.
    ASSERT_TRUE(decoded && decoded->GetLastStatus() == Gdiplus::Ok);
    ASSERT_EQ(decoded->GetWidth(), loaded->GetWidth());
    ASSERT_EQ(decoded->GetHeight(), loaded->GetHeight());
    EXPECT_EQ(decoded->GetHorizontalResolution(), loaded->GetHorizontalResolution());
    EXPECT_EQ(decoded->GetVerticalResolution(), loaded->GetVerticalResolution());
    EXPECT_EQ(Gdiplus::IsAlphaPixelFormat(decoded->GetPixelFormat()) != 0,
              Gdiplus::IsAlphaPixelFormat(loaded->GetPixelFormat()) != 0);
    // Comparing inside EXPECT_TRUE gives a short failure; the trace above names the file, and
    // thousands of pixel values are not printed.
    EXPECT_TRUE(AllPixels(decoded.get()) == AllPixels(loaded.get()));
}

}  // namespace

// A PNG of every colour kind a skin may hold loads as GDI+'s own decoder reads it.
TEST(MRenderImage, LoadsEveryKindOfPngAsGdiplusDecodesIt) {
    struct Kind {
        const wchar_t* name;
        LodePNGColorType type;
        unsigned depth;
        bool transparentKey;
    };
    const Kind kinds[] = {{L"rgba", LCT_RGBA, 8, false},      {L"rgb", LCT_RGB, 8, false},
                          {L"rgbkey", LCT_RGB, 8, true},      {L"gray", LCT_GREY, 8, false},
                          {L"grayalpha", LCT_GREY_ALPHA, 8, false}, {L"palette", LCT_PALETTE, 8, false},
                          {L"rgba16", LCT_RGBA, 16, false},   {L"gray2", LCT_GREY, 2, false}};
    // The picture has 35 pixels, few enough for one palette entry each. At 2 bits per pixel a row
    // takes 14 bits, so the loader must also cope with unused bits at the end of a row.
    const unsigned w = 7, h = 5;
    for (const Kind& kind : kinds) {
        lodepng::State state;
        // The raw settings describe the RGBA bytes handed to the encoder, the png settings what is
        // stored in the file.
        state.info_raw.colortype = LCT_RGBA;
        state.info_raw.bitdepth = 8;
        state.info_png.color.colortype = kind.type;
        state.info_png.color.bitdepth = kind.depth;
        // Left on, this would let the encoder choose a smaller colour type, and the file might not
        // be of the kind under test.
        state.encoder.auto_convert = 0;
        std::vector<unsigned char> rgba;
        for (unsigned y = 0; y < h; ++y) {
            for (unsigned x = 0; x < w; ++x) {
                const unsigned char v = static_cast<unsigned char>((x * 37 + y * 53) & 0xFF);
                const bool gray = kind.type == LCT_GREY || kind.type == LCT_GREY_ALPHA;
                // Two-bit gray can hold just 0, 85, 170 and 255, so the value is reduced to one of
                // these. For x = 6, y = 4 it is 434 & 0xFF = 178, which becomes 2 x 85 = 170.
                const unsigned char level = kind.depth == 2 ? static_cast<unsigned char>((v >> 6) * 85) : v;
                // Alpha runs from 0 in the first column to 240 in the last, so fully and partly
                // transparent pixels both occur. Kinds that store no alpha get 255.
                const unsigned char alpha =
                    (kind.type == LCT_RGBA || kind.type == LCT_GREY_ALPHA || kind.type == LCT_PALETTE)
                        ? static_cast<unsigned char>(x * 40)
                        : 255;
                // Gray kinds need three equal channels, because the encoder is not allowed to
                // switch to a colour type.
                rgba.insert(rgba.end(), {level, gray ? level : static_cast<unsigned char>(255 - v),
                                         gray ? level : static_cast<unsigned char>(y * 60), alpha});
            }
        }
        // The first pixel's colour (0, 255, 0) becomes the transparent one. No other pixel has it,
        // so exactly one pixel should load as transparent.
        if (kind.transparentKey) {
            state.info_png.color.key_defined = 1;
            state.info_png.color.key_r = rgba[0];
            state.info_png.color.key_g = rgba[1];
            state.info_png.color.key_b = rgba[2];
        }
        if (kind.type == LCT_PALETTE) {
            for (size_t i = 0; i < rgba.size(); i += 4) {
                lodepng_palette_add(&state.info_png.color, rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
                lodepng_palette_add(&state.info_raw, rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
            }
        }
        std::vector<unsigned char> png;
        ASSERT_EQ(0u, lodepng::encode(png, rgba, w, h, state)) << Narrow(kind.name).c_str();
        const CString path = UniqueTempPath(kind.name, L"png");
        ASSERT_TRUE(WriteAllBytes(path, png));
        ExpectLoadedAsGdiplusDecodesIt(path);
        DeleteFileW(path);
    }
}

// Every PNG picture of the program's skin loads as GDI+'s own decoder reads it.
TEST(MRenderImage, LoadsEverySkinPictureAsGdiplusDecodesIt) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    CString folder(self);
    // Keeps the backslash after the program's folder; the skin folder must lie beside the test
    // program.
    folder = folder.Left(folder.ReverseFind(L'\\') + 1) + L"skins\\theme1\\";
    // A list of folders still to visit takes the place of recursion. Each entry ends in a
    // backslash, so a pattern or a name can be appended directly.
    std::vector<CString> pending{folder};
    int seen = 0;
    while (!pending.empty()) {
        const CString at = pending.back();
        pending.pop_back();
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(at + L"*", &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        // FindFirstFileW has already delivered the first entry, so the body runs before the next
        // one is asked for.
        do {
            const CString name(found.cFileName);
            // Following these two would visit the same folders again without end.
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                pending.push_back(at + name + L"\\");
            } else if (name.Right(4).CompareNoCase(L".png") == 0) {
                ExpectLoadedAsGdiplusDecodesIt(at + name);
                ++seen;
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // A wrong or empty folder would otherwise let the test pass without comparing a single
    // picture.
    EXPECT_GT(seen, 50) << "skin pictures not found under " << Narrow(folder).c_str();
}

TEST(MRenderImage, LoadsFileAndRefusesMissingOrCorruptFiles) {
    const DWORD colours[2] = {0xFFFF0000, 0xFF0000FF};
    CString good = UniqueTempPath(L"good", L"png");
    // Two cells of 6 x 5 make a picture of 12 x 5; x = 9 lies in the second, blue cell.
    ASSERT_TRUE(WriteStripPng(good, 6, 5, colours, 2));

    ImagePtr image(MRender::LoadImageFromFile(good));
    ASSERT_TRUE(image);
    EXPECT_EQ(12u, image->GetWidth());
    EXPECT_EQ(5u, image->GetHeight());
    EXPECT_EQ(0xFF0000FFu, ImagePixel(image.get(), 9, 2));

    EXPECT_EQ(nullptr, MRender::LoadImageFromFile(UniqueTempPath(L"missing", L"png")));
    CString corrupt = WriteBytes(L"corrupt", "\x89PNG but not really a picture");
    EXPECT_EQ(nullptr, MRender::LoadImageFromFile(corrupt));
    EXPECT_EQ(nullptr, MRender::LoadImageFromFile(L""));

    // The image is released first, so that nothing it may hold can block the deletion of its file.
    image.reset();
    DeleteFileW(good);
    DeleteFileW(corrupt);
}

TEST(MRenderImage, LoadFromFileExScalesOrKeepsTheSize) {
    const DWORD colours[1] = {0xFF00FF00};
    CString path = UniqueTempPath(L"scaled", L"png");
    ASSERT_TRUE(WriteStripPng(path, 20, 10, colours, 1));

    // Both images in this test live until it ends, so the deletion further down happens while they
    // still exist.
    ImagePtr scaled(MRender::LoadImageFromFileEx(path, 8, 4));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(8u, scaled->GetWidth());
    EXPECT_EQ(4u, scaled->GetHeight());

    // A size of 0 x 0 means the picture's own size.
    ImagePtr own(MRender::LoadImageFromFileEx(path, 0, 0));
    ASSERT_TRUE(own);
    EXPECT_EQ(20u, own->GetWidth());
    EXPECT_EQ(10u, own->GetHeight());

    EXPECT_EQ(nullptr, MRender::LoadImageFromFileEx(UniqueTempPath(L"missing", L"png"), 8, 4));
    // The loaded file is not kept open.
    EXPECT_TRUE(DeleteFileW(path));
}

TEST(MRenderImage, LoadsResourceImagesAndRefusesBadOnes) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    ImagePtr image(MRender::LoadImageFromIDResource(1201, L"PNG", module));
    ASSERT_TRUE(image);
    EXPECT_EQ(8u, image->GetWidth());
    EXPECT_EQ(4u, image->GetHeight());
    // The picture stays readable after the loader has released its stream.
    EXPECT_EQ(0xFFFF0000u, ImagePixel(image.get(), 1, 1));
    EXPECT_EQ(0xFF0000FFu, ImagePixel(image.get(), 6, 2));

    EXPECT_EQ(nullptr, MRender::LoadImageFromIDResource(1299, L"PNG", module));  // no such id
    EXPECT_EQ(nullptr, MRender::LoadImageFromIDResource(1201, L"GIF", module));  // no such type
    EXPECT_EQ(nullptr, MRender::LoadImageFromIDResource(1202, L"PNG", module));  // not a picture
}

TEST(MRenderImage, SavesBitmapAsBmpFileWithTheDisplayDepth) {
    HDC screen = GetDC(nullptr);
    // Made for the screen and not for a memory device context, which would give a monochrome
    // bitmap.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
    int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // At 8 bits or fewer a BMP file carries a colour table, and the sizes expected below would not
    // hold.
    ASSERT_GT(depth, 8) << "the test display is a true-colour one";

    CString path = UniqueTempPath(L"save", L"bmp");
    ASSERT_TRUE(MRender::SaveBitmapToFile(bitmap, path));

    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // The buffer is larger than the expected 374 bytes, so a file that is too long shows up in the
    // count.
    BYTE bytes[400] = {};
    DWORD read = 0;
    ReadFile(file, bytes, sizeof(bytes), &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(374u, read);  // 54 header bytes + 10 rows of 32 bytes (24 bits, padded)
    auto* fileHeader = reinterpret_cast<BITMAPFILEHEADER*>(bytes);
    // The file header takes 14 bytes and the info header 40, which gives the pixel offset of 54
    // checked below.
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(bytes + sizeof(BITMAPFILEHEADER));
    EXPECT_EQ(0x4D42, fileHeader->bfType);
    EXPECT_EQ(374u, fileHeader->bfSize);
    EXPECT_EQ(54u, fileHeader->bfOffBits);
    EXPECT_EQ(40u, info->biSize);
    EXPECT_EQ(10, info->biWidth);
    EXPECT_EQ(10, info->biHeight);
    EXPECT_EQ(24, info->biBitCount);

    // Failures are reported: no folder to create the file in, no bitmap.
    EXPECT_FALSE(MRender::SaveBitmapToFile(bitmap, UniqueTempPath(L"nofolder", L"d") + L"\\x.bmp"));
    EXPECT_FALSE(MRender::SaveBitmapToFile(nullptr, path));
    // Saving does not take over the bitmap, so it is still the test's to delete.
    DeleteObject(bitmap);
    DeleteFileW(path);
}

// A write that fails is reported: under Wine the host's /dev/full opens as a file whose
// every write fails with "disk full".
TEST(MRenderImage, SaveBitmapToFileReportsAFailedWrite) {
    // Wine maps drive Z to the root of the host's file system by default.
    const wchar_t* full = L"Z:\\dev\\full";
    // Without this probe a path that cannot be opened would also make the save return false, and
    // the test would pass without any write having failed. OPEN_EXISTING keeps it from creating a
    // file.
    HANDLE probe = CreateFileW(full, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(probe, INVALID_HANDLE_VALUE) << "the host's /dev/full does not open";
    CloseHandle(probe);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
    ReleaseDC(nullptr, screen);
    EXPECT_FALSE(MRender::SaveBitmapToFile(bitmap, full));
    DeleteObject(bitmap);
}

TEST(MRenderImage, LoadIconFromFileGivesAnIcon) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The running program serves as the icon file, so no extra file is needed. The caller owns the
    // returned icon and must destroy it.
    HICON icon = MRender::LoadIconFromFile(self);
    EXPECT_NE(nullptr, icon);
    if (icon) DestroyIcon(icon);
}
