// Image loading from files and resources, and saving a bitmap as a BMP file.
#include <gtest/gtest.h>

#include <memory>

#include "MRender.h"
#include "RenderTestSupport.h"

namespace {

using ImagePtr = std::unique_ptr<Gdiplus::Image>;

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
    Gdiplus::Bitmap target(image->GetWidth(), image->GetHeight(), PixelFormat32bppARGB);
    Gdiplus::Graphics g(&target);
    g.DrawImage(image, 0, 0, image->GetWidth(), image->GetHeight());
    Gdiplus::Color c;
    target.GetPixel(x, y, &c);
    return c.GetValue();
}

}  // namespace

TEST(MRenderImage, LoadsFileAndRefusesMissingOrCorruptFiles) {
    const DWORD colours[2] = {0xFFFF0000, 0xFF0000FF};
    CString good = UniqueTempPath(L"good", L"png");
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

    image.reset();
    DeleteFileW(good);
    DeleteFileW(corrupt);
}

TEST(MRenderImage, LoadFromFileExScalesOrKeepsTheSize) {
    const DWORD colours[1] = {0xFF00FF00};
    CString path = UniqueTempPath(L"scaled", L"png");
    ASSERT_TRUE(WriteStripPng(path, 20, 10, colours, 1));

    ImagePtr scaled(MRender::LoadImageFromFileEx(path, 8, 4));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(8u, scaled->GetWidth());
    EXPECT_EQ(4u, scaled->GetHeight());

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
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
    int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(depth, 8) << "the test display is a true-colour one";

    CString path = UniqueTempPath(L"save", L"bmp");
    ASSERT_TRUE(MRender::SaveBitmapToFile(bitmap, path));

    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    BYTE bytes[400] = {};
    DWORD read = 0;
    ReadFile(file, bytes, sizeof(bytes), &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(374u, read);  // 54 header bytes + 10 rows of 32 bytes (24 bits, padded)
    auto* fileHeader = reinterpret_cast<BITMAPFILEHEADER*>(bytes);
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
    DeleteObject(bitmap);
    DeleteFileW(path);
}

// A write that fails is reported: under Wine the host's /dev/full opens as a file whose
// every write fails with "disk full".
TEST(MRenderImage, SaveBitmapToFileReportsAFailedWrite) {
    const wchar_t* full = L"Z:\\dev\\full";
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
    HICON icon = MRender::LoadIconFromFile(self);
    EXPECT_NE(nullptr, icon);
    if (icon) DestroyIcon(icon);
}
