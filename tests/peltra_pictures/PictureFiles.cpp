/*
 * Generates small PNG and GIF pictures with known pixels, so that a test can load one and check
 * what is drawn against colours it chose itself. The PNG writers fill a GDI+ bitmap in memory and
 * hand it to a shared save step, while the GIF is assembled as raw bytes. Files land in the skin
 * folder and the caller gets back the bare file name. GDI+ must be running before a PNG writer is
 * called.
 */
#include "PictureFiles.h"

#include <cstdio>
#include <cwchar>

#include "Manager.h"
#include "TestOutput.h"

namespace {

// The process id keeps test programs running at once from overwriting one another's files; the
// same stem and extension used twice in one process names the same file. CreateDirectoryW also
// fails when the folder exists, so its result is not checked.
std::wstring UniqueName(const wchar_t* stem, const wchar_t* extension) {
    ::CreateDirectoryW(CString(GetAppFolder() + L"skins"), nullptr);
    ::CreateDirectoryW(GetSkinFolder(), nullptr);
    return std::wstring(stem) + L"_" + std::to_wstring(::GetCurrentProcessId()) + extension;
}

bool SaveAsPng(Gdiplus::Bitmap& bitmap, const std::wstring& file) {
    // Folder and name are joined with nothing between them, so the folder must end in a separator.
    return SavePng(bitmap, GetSkinFolder().str() + file);
}

// Takes 0xRRGGBB, the reverse byte order of a COLORREF: 0xE02020 gives red 224, green 32, blue 32.
Gdiplus::Color Opaque(DWORD rgb) { return Gdiplus::Color(255, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

std::wstring WriteQuadrantPng(const wchar_t* stem, int w, int h) {
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Halves round down, so an odd size gives the extra column or row to the right or
            // bottom: at w = 5 the left part is columns 0 and 1.
            const DWORD rgb = y < h / 2 ? (x < w / 2 ? kTopLeft : kTopRight) : (x < w / 2 ? kBottomLeft : kBottomRight);
            bitmap.SetPixel(x, y, Opaque(rgb));
        }
    }
    const std::wstring file = UniqueName(stem, L".png");
    SaveAsPng(bitmap, file);
    return file;
}

namespace {

// A transparent w x h PNG with what draw puts on it (colours written as they are, not
// blended); its skin file name.
template <class Draw>
std::wstring WriteTransparentPng(const wchar_t* stem, int w, int h, Draw draw) {
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    {
        // The inner scope ends the Graphics before the bitmap is saved, so no drawing is still
        // pending.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        draw(graphics, bitmap);
    }
    const std::wstring file = UniqueName(stem, L".png");
    SaveAsPng(bitmap, file);
    return file;
}

}  // namespace

std::wstring WriteSparsePng(const wchar_t* stem, int w, int h) {
    return WriteTransparentPng(stem, w, h, [&](Gdiplus::Graphics& graphics, Gdiplus::Bitmap& bitmap) {
        // The picture is two cells side by side. The fixed shapes of the left one reach x = 217
        // and y = 113, so smaller cells would cut or mix them.
        const int cell = w / 2;
        const Gdiplus::SolidBrush bar(Opaque(0xE02020)), block(Gdiplus::Color(100, 32, 64, 224));
        graphics.FillRectangle(&bar, 40, 30, 120, 6);
        graphics.FillRectangle(&block, 200, 90, 17, 23);
        graphics.FillRectangle(&bar, cell + 5, 5, 10, 10);
        // Finishes the queued fills before the bitmap's pixels are accessed directly.
        graphics.Flush();
        bitmap.SetPixel(cell - 1, h - 1, Gdiplus::Color(3, 250, 250, 250));
    });
}

std::wstring WriteLinePng(const wchar_t* stem, int w, int h) {
    return WriteTransparentPng(stem, w, h, [&](Gdiplus::Graphics& graphics, Gdiplus::Bitmap&) {
        const Gdiplus::SolidBrush line(Gdiplus::Color(160, 0, 170, 255));
        // Leaves 20 clear pixels at both ends, so w must exceed 40: at w = 100 the line covers
        // columns 20 to 79.
        graphics.FillRectangle(&line, 20, h / 2, w - 40, 2);
    });
}

std::wstring WriteFramePng(const wchar_t* stem, int w, int h, const std::vector<DWORD>& borders) {
    const int cells = static_cast<int>(borders.size());
    Gdiplus::Bitmap bitmap(w * cells, h, PixelFormat32bppARGB);
    for (int cell = 0; cell < cells; ++cell) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The border is 3 pixels thick inside every cell; a 30 x 30 cell stays clear from
                // 3 to 26 both ways.
                const bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
                bitmap.SetPixel(cell * w + x, y, border ? Opaque(borders[cell]) : Gdiplus::Color(0, 0, 0, 0));
            }
        }
    }
    const std::wstring file = UniqueName(stem, L".png");
    SaveAsPng(bitmap, file);
    return file;
}

// GIF89a written byte by byte: a global table of 8 colours, a looping animation, and per
// frame a 16 x 16 image of one palette index. The image data uses 3-bit LZW with a clear
// code before every four pixels, so the code width stays at 4 bits.
std::wstring WriteSolidGif(const wchar_t* stem, const std::vector<DWORD>& frameColours) {
    std::vector<BYTE> out;
    auto put = [&](std::initializer_list<int> bytes) {
        for (int b : bytes) out.push_back(static_cast<BYTE>(b));
    };
    // GIF numbers are little-endian: 16 is written as 10 00 in hex.
    auto word = [&](int value) { put({value & 0xFF, (value >> 8) & 0xFF}); };
    auto text = [&](const char* chars) {
        for (; *chars; ++chars) out.push_back(static_cast<BYTE>(*chars));
    };
    text("GIF89a");
    word(16);
    word(16);
    put({0xF2, 0, 0});  // global table of 8 entries, 8 bits per primary
    for (int i = 0; i < 8; ++i) {
        // Unused entries become black, because the header promises 8. Frame numbers serve as
        // palette indexes, so at most eight colours can be passed.
        const DWORD rgb = i < static_cast<int>(frameColours.size()) ? frameColours[i] : 0;
        put({static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)});
    }
    put({0x21, 0xFF, 11});
    text("NETSCAPE2.0");
    // A loop count of 0 repeats the animation forever.
    put({3, 1, 0, 0, 0});
    for (size_t frame = 0; frame < frameColours.size(); ++frame) {
        put({0x21, 0xF9, 4, 0x04, 5, 0, 0, 0});  // kept frame, 50 ms
        put({0x2C});
        word(0);
        word(0);
        word(16);
        word(16);
        put({0});
        put({3});  // minimum code size
        std::vector<BYTE> codes;
        const int clear = 8, end = 9;
        for (int pixel = 0; pixel < 256; ++pixel) {
            // Codes 8 and 9 are taken, so new table entries start at 10. Four pixels add only 10
            // to 12, well short of 16, where codes would widen to 5 bits.
            if (pixel % 4 == 0) codes.push_back(clear);
            codes.push_back(static_cast<BYTE>(frame));
        }
        codes.push_back(end);
        std::vector<BYTE> packed((codes.size() + 1) / 2, 0);
        // The earlier code goes in the low half of the byte: clear (8) followed by index 1 packs
        // to 0x18. The 321 codes of a frame fill 161 bytes.
        for (size_t i = 0; i < codes.size(); ++i) packed[i / 2] |= static_cast<BYTE>(codes[i] << (i % 2 ? 4 : 0));
        // A data block's length is one byte, hence the limit of 255; the zero written afterwards
        // ends the image data.
        for (size_t at = 0; at < packed.size(); at += 255) {
            const size_t n = std::min<size_t>(255, packed.size() - at);
            out.push_back(static_cast<BYTE>(n));
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        put({0});
    }
    put({0x3B});
    const std::wstring file = UniqueName(stem, L".gif");
    FILE* f = _wfopen(CString(GetSkinFolder() + file.c_str()), L"wb");
    if (f) {
        fwrite(out.data(), 1, out.size(), f);
        fclose(f);
    }
    return file;
}
