#include "MRender.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include <lodepng.h>

#include "GdiScope.h"
#include "Manager.h"
#include "UniqueHandle.h"

namespace {

// A loaded image is usable only with an Ok status: GDI+ hands back an object carrying an
// error status for a missing or undecodable file.
Gdiplus::Image* KeepIfLoaded(Gdiplus::Image* image) {
    if (image && image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        return nullptr;
    }
    return image;
}

// A still picture as pixels of its own: GDI+ keeps, beside a decoded image, what decoded
// it (the file or stream open, and under Wine the decoder with a second copy of every
// pixel) for as long as the image lives. The copy holds only the pixels; the loaded
// image and its decoder go at once. Animations (more than one frame), metafiles and a
// copy that cannot be had keep the loaded image.
Gdiplus::Image* OnlyItsPixels(Gdiplus::Image* loaded) {
    if (!loaded || loaded->GetType() != Gdiplus::ImageTypeBitmap) return loaded;
    GUID dimension{};
    if (loaded->GetFrameDimensionsCount() > 0 && loaded->GetFrameDimensionsList(&dimension, 1) == Gdiplus::Ok &&
        loaded->GetFrameCount(&dimension) > 1)
        return loaded;
    const Gdiplus::PixelFormat format = loaded->GetPixelFormat();
    const Gdiplus::PixelFormat kept = (format & PixelFormatIndexed) ? PixelFormat32bppARGB : format;
    auto* bitmap = static_cast<Gdiplus::Bitmap*>(loaded);
    Gdiplus::Bitmap* copy =
        bitmap->Clone(0, 0, static_cast<INT>(loaded->GetWidth()), static_cast<INT>(loaded->GetHeight()), kept);
    if (!copy || copy->GetLastStatus() != Gdiplus::Ok) {
        delete copy;
        return loaded;
    }
    delete loaded;
    return copy;
}

// The whole of a file's bytes; false when it cannot be read.
bool ReadWholeFile(const CString& path, std::vector<unsigned char>& bytes) {
    KernelHandle file(::CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart > (1 << 28)) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() || (::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                             read == bytes.size());
}

// A PNG picture decoded by the library itself, as the bitmap GDI+'s own decoder makes of
// it (pixels of their own, 32-bit ARGB, or 24-bit RGB for a picture that has no alpha), so
// that loading the skin does not load the system's imaging codecs (1.3 MB resident under
// Wine) for PNG pictures. Null for anything that is not a PNG the decoder takes, which
// then goes to GDI+.
Gdiplus::Image* DecodePng(const unsigned char* data, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < 8 || memcmp(data, kSignature, 8) != 0) return nullptr;
    lodepng::State state;
    state.info_raw.colortype = LCT_RGBA;
    state.info_raw.bitdepth = 8;
    unsigned width = 0, height = 0;
    std::vector<unsigned char> pixels;
    if (lodepng::decode(pixels, width, height, state, data, size) != 0 || width == 0 || height == 0 ||
        width > 0x7FFF || height > 0x7FFF)
        return nullptr;
    const LodePNGColorMode& stored = state.info_png.color;
    const bool opaque = stored.colortype == LCT_RGB && !stored.key_defined;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height),
                                                    opaque ? PixelFormat24bppRGB : PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::BitmapData rows{};
    const Gdiplus::Rect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeWrite, bitmap->GetPixelFormat(), &rows) != Gdiplus::Ok)
        return nullptr;
    // LodePNG's order is R, G, B, A; GDI+'s is B, G, R(, A) in memory.
    const size_t step = opaque ? 3 : 4;
    for (unsigned y = 0; y < height; ++y) {
        const unsigned char* from = pixels.data() + static_cast<size_t>(y) * width * 4;
        auto* to = static_cast<unsigned char*>(rows.Scan0) + static_cast<ptrdiff_t>(y) * rows.Stride;
        for (unsigned x = 0; x < width; ++x, from += 4, to += step) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            if (!opaque) to[3] = from[3];
        }
    }
    bitmap->UnlockBits(&rows);
    // The picture's own resolution (pixels a metre), which sizes it when drawn at its
    // own size.
    if (state.info_png.phys_defined && state.info_png.phys_unit == 1 && state.info_png.phys_x > 0 &&
        state.info_png.phys_y > 0)
        bitmap->SetResolution(static_cast<Gdiplus::REAL>(state.info_png.phys_x * 0.0254),
                              static_cast<Gdiplus::REAL>(state.info_png.phys_y * 0.0254));
    return bitmap.release();
}

Gdiplus::Image* DecodePngFile(const CString& path) {
    std::vector<unsigned char> file;
    return ReadWholeFile(path, file) ? DecodePng(file.data(), file.size()) : nullptr;
}

// One direct reference makes msimg32 an import of the library, so that it is loaded
// before the run-time lookup below looks for it among the loaded modules.
__attribute__((used)) const void* const kMsimg32Import = reinterpret_cast<const void*>(&::AlphaBlend);

struct BlendFunctions {
    std::atomic<MRender::AlphaBlendProc> blend{nullptr};
    std::atomic<MRender::GradientFillProc> gradient{nullptr};
    MRender::AlphaBlendProc systemBlend = nullptr;
    MRender::GradientFillProc systemGradient = nullptr;

    BlendFunctions() {
        // msimg32 is looked up among the loaded modules only; the library links it, so
        // it is there whenever the system has it.
        if (HMODULE module = ::GetModuleHandleW(L"msimg32.dll")) {
            systemBlend = reinterpret_cast<MRender::AlphaBlendProc>(
                reinterpret_cast<void*>(::GetProcAddress(module, "AlphaBlend")));
            systemGradient = reinterpret_cast<MRender::GradientFillProc>(
                reinterpret_cast<void*>(::GetProcAddress(module, "GradientFill")));
        }
        Set(systemBlend, systemGradient);
    }
    void Set(MRender::AlphaBlendProc b, MRender::GradientFillProc g) {
        blend = b ? b : &MRender::OwnAlphaBlend;
        gradient = g;
    }
};

// Looked up once per process; the initialisation of a function-local static is
// thread-safe.
BlendFunctions& Blend() {
    static BlendFunctions functions;
    return functions;
}

// The pixels of a 32-bit DIB section made by BitmapDc::MakeDib.
DWORD* PixelsOf(const BitmapDc& surface) { return reinterpret_cast<DWORD*>(surface.Bits()); }

inline BYTE Channel(DWORD pixel, int shift) { return static_cast<BYTE>(pixel >> shift); }

// One channel mixed with a constant weight, rounded as msimg32 rounds it.
inline DWORD MixChannel(DWORD dst, DWORD src, DWORD weight) { return (src * weight + dst * (255 - weight) + 127) / 255; }

// A premultiplied source channel over the destination channel.
inline DWORD OverChannel(DWORD dst, DWORD src, DWORD srcAlpha) { return src + (dst * (255 - srcAlpha) + 127) / 255; }

DWORD BlendPixel(DWORD dst, DWORD src, BYTE constant, bool perPixel) {
    DWORD out = 0;
    if (!perPixel) {
        for (int shift = 0; shift < 32; shift += 8) {
            out |= MixChannel(Channel(dst, shift), Channel(src, shift), constant) << shift;
        }
        return out;
    }
    DWORD scaled[4];
    for (int i = 0; i < 4; ++i) {
        DWORD value = Channel(src, i * 8);
        scaled[i] = constant == 255 ? value : (value * constant + 127) / 255;
    }
    for (int i = 0; i < 4; ++i) {
        out |= std::min<DWORD>(255, OverChannel(Channel(dst, i * 8), scaled[i], scaled[3])) << (i * 8);
    }
    return out;
}

void AddRoundPath(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float rx, float ry) {
    if (rx <= 0 || ry <= 0) {
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
        return;
    }
    path.AddLine(x + rx, y, x + w - rx, y);
    path.AddArc(x + w - 2 * rx, y, 2 * rx, 2 * ry, 270, 90);
    path.AddLine(x + w, y + ry, x + w, y + h - ry);
    path.AddArc(x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0, 90);
    path.AddLine(x + w - rx, y + h, x + rx, y + h);
    path.AddArc(x, y + h - 2 * ry, 2 * rx, 2 * ry, 90, 90);
    path.AddLine(x, y + h - ry, x, y + ry);
    path.AddArc(x, y, 2 * rx, 2 * ry, 180, 90);
    path.CloseFigure();
}

// GDI+ line height rounded up: a fractional height gets `fraction`, a whole one 1.
int RoundedHeight(float height, int fraction) {
    bool whole = height == std::floor(height);
    return static_cast<int>(height + (whole ? 1 : fraction));
}

Gdiplus::RectF PathBounds(const Gdiplus::Font& f, const Gdiplus::StringFormat& sf, const CString& text,
                          const Gdiplus::RectF& layout, bool useLayout) {
    Gdiplus::RectF bounds;
    Gdiplus::FontFamily family;
    if (f.GetFamily(&family) != Gdiplus::Ok) return bounds;
    Gdiplus::GraphicsPath path;
    if (useLayout) {
        path.AddString(text, text.GetLength(), &family, f.GetStyle(), f.GetSize(), layout, &sf);
    } else {
        path.AddString(text, text.GetLength(), &family, f.GetStyle(), f.GetSize(), Gdiplus::PointF(0, 0), &sf);
    }
    path.GetBounds(&bounds);
    return bounds;
}

BYTE RampAlpha(double value) { return static_cast<BYTE>(static_cast<int>(value) & 0xFF); }

// One strip of a transition: a row (vertical) or a column (horizontal) at a constant alpha.
int DrawTransition(HDC dst, HDC src, const CRect& dr, const CRect& sr, int a, int b, bool vertical) {
    int n = vertical ? dr.Height() : dr.Width();
    if (n <= 0) return 255;
    double hi = static_cast<int>(255 - std::min(a, b) * 255.0 / 100);
    double lo = static_cast<int>((100 - std::max(a, b)) * 255.0 / 100);
    double step = (hi - lo) / n;
    MRender::AlphaBlendProc blend = MRender::GetAlphaBlend();
    BYTE alpha = 255;
    for (int i = 0; i < n; ++i) {
        alpha = RampAlpha(a < b ? hi - i * step : lo + i * step);
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, 0};
        if (vertical) {
            blend(dst, dr.left, dr.top + i, dr.Width(), 1, src, sr.left, sr.top + i, dr.Width(), 1, bf);
        } else {
            blend(dst, dr.left + i, dr.top, 1, dr.Height(), src, sr.left + i, sr.top, 1, dr.Height(), bf);
        }
    }
    return alpha;
}

// The gradient as 2^m solid bands, the first band (c2) at the bottom or right edge.
void DrawGradientBands(HDC dc, const RECT& rc, DWORD c1, DWORD c2, bool vertical, int steps) {
    int m = steps < 4 ? 1 : steps < 8 ? 2 : steps < 16 ? 3 : steps < 32 ? 4 : steps < 64 ? 5 : 6;
    int bands = 1 << m;
    int extent = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    for (int t = 0; t < bands; ++t) {
        int channel[3];
        for (int i = 0; i < 3; ++i) {
            int shift = 16 - i * 8;
            channel[i] = (static_cast<int>(Channel(c2, shift)) * (bands - t) + static_cast<int>(Channel(c1, shift)) * t) >> m;
        }
        int nearEdge = (extent * t) >> m;
        int farEdge = (extent * (t + 1)) >> m;
        if (farEdge == nearEdge) continue;
        RECT band = rc;
        if (vertical) {
            band.top = rc.bottom - farEdge;
            band.bottom = rc.bottom - nearEdge;
        } else {
            band.left = rc.right - farEdge;
            band.right = rc.right - nearEdge;
        }
        const GdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(channel[0], channel[1], channel[2])));
        ::FillRect(dc, &band, brush.Get());
    }
}

bool WriteAll(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    return ::WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

// ---- Image loading ----

Gdiplus::Image* MRender::LoadImageFromFile(CString path) {
    if (Gdiplus::Image* png = DecodePngFile(path)) return png;
    return OnlyItsPixels(KeepIfLoaded(Gdiplus::Image::FromFile(path)));
}

Gdiplus::Image* MRender::LoadImageFromFileEx(CString path, int cx, int cy) {
    std::unique_ptr<Gdiplus::Image> loaded(LoadImageFromFile(path));
    if (!loaded) return nullptr;
    if (cx == 0 && cy == 0) {
        cx = static_cast<int>(loaded->GetWidth());
        cy = static_cast<int>(loaded->GetHeight());
    }
    return KeepIfLoaded(loaded->GetThumbnailImage(cx, cy, nullptr, nullptr));
}

Gdiplus::Image* MRender::LoadImageFromIDResource(UINT id, CString type, HINSTANCE module) {
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!info) return nullptr;
    DWORD size = ::SizeofResource(module, info);
    HGLOBAL resource = ::LoadResource(module, info);
    const void* data = resource ? ::LockResource(resource) : nullptr;
    if (!data || size == 0) return nullptr;
    if (Gdiplus::Image* png = DecodePng(static_cast<const unsigned char*>(data), size)) return png;
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, size);
    if (!block) return nullptr;
    memcpy(reinterpret_cast<void*>(block), data, size);
    // The stream owns the block and frees it on its last release; GDI+ keeps a reference
    // for as long as the image reads from it, so the block goes with the image (a still
    // picture's copy of its pixels lets it go at once).
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
        ::GlobalFree(block);
        return nullptr;
    }
    Gdiplus::Image* image = OnlyItsPixels(KeepIfLoaded(Gdiplus::Image::FromStream(stream)));
    stream->Release();
    return image;
}

HICON MRender::LoadIconFromFile(CString path) {
    wchar_t buffer[MAX_PATH] = {};
    lstrcpynW(buffer, path, MAX_PATH);
    WORD index = 0;
    return ::ExtractAssociatedIconW(Manager::m_hInstance, buffer, &index);
}

// ---- Nine-grid frames ----

void MRender::DrawImageFrame(Gdiplus::Graphics& g, Gdiplus::Image* image, const CRect& dst, int sx, int sy, int sw,
                             int sh, int e) {
    DrawImageFrameMID(g, image, dst, sx, sy, sw, sh, e, e, e, e);
}

void MRender::DrawImageFrameMID(Gdiplus::Graphics& g, Gdiplus::Image* image, const CRect& dst, int sx, int sy,
                                int sw, int sh, int left, int top, int right, int bottom) {
    if (!image) return;
    const int l = dst.left, t = dst.top, r = dst.right, b = dst.bottom;
    const int midW = r - l - left - right, midH = b - t - top - bottom;
    const int srcMidW = sw - left - right, srcMidH = sh - top - bottom;
    struct Piece {
        int dx, dy, dw, dh, px, py, pw, ph;
    };
    const Piece pieces[9] = {
        {l, t, left, top, sx, sy, left, top},                                         // top-left
        {l, t + top, left, midH, sx, sy + top, left, srcMidH},                        // left edge
        {l, b - bottom, left, bottom, sx, sy + sh - bottom, left, bottom},            // bottom-left
        {l + left, t, midW, top, sx + left, sy, srcMidW, top},                        // top edge
        {r - right, t, right, top, sx + sw - right, sy, right, top},                  // top-right
        {r - right, t + top, right, midH, sx + sw - right, sy + top, right, srcMidH}, // right edge
        {r - right, b - bottom, right, bottom, sx + sw - right, sy + sh - bottom, right, bottom},
        {l + left, b - bottom, midW, bottom, sx + left, sy + sh - bottom, srcMidW, bottom},  // bottom edge
        {l + left, t + top, midW, midH, sx + left, sy + top, srcMidW, srcMidH},              // centre
    };
    // No seam may show where two pieces meet. A stretched piece samples beyond its source
    // rectangle at its edges (mirrored sampling keeps it to its own pixels), and some
    // renderers leave the first column or row of a stretched picture empty: a piece is
    // drawn one pixel larger to the left where it is stretched across, one pixel larger
    // to the top where it is stretched down, and clipped to its place. A direction kept
    // at its size stays put, so a frame line along the edge stays on the edge.
    Gdiplus::ImageAttributes edges;
    edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    for (const Piece& p : pieces) {
        const int growX = p.dw != p.pw ? 1 : 0;
        const int growY = p.dh != p.ph ? 1 : 0;
        if ((!growX && !growY) || p.dw <= 0 || p.dh <= 0) {
            g.DrawImage(image, Gdiplus::Rect(p.dx, p.dy, p.dw, p.dh), p.px, p.py, p.pw, p.ph, Gdiplus::UnitPixel, &edges);
            continue;
        }
        const Gdiplus::GraphicsState state = g.Save();
        g.IntersectClip(Gdiplus::Rect(p.dx, p.dy, p.dw, p.dh));
        g.DrawImage(image, Gdiplus::Rect(p.dx - growX, p.dy - growY, p.dw + growX, p.dh + growY), p.px, p.py, p.pw,
                    p.ph, Gdiplus::UnitPixel, &edges);
        g.Restore(state);
    }
}

// ---- Shapes ----

void MRender::DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float r,
                                Gdiplus::Color fill) {
    Gdiplus::GraphicsPath path;
    AddRoundPath(path, x, y, w, h, r, r);
    Gdiplus::SolidBrush brush(fill);
    g.FillPath(&brush, &path);
}

void MRender::DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float r,
                                Gdiplus::Color border, float width, Gdiplus::Color fill) {
    Gdiplus::GraphicsPath path;
    AddRoundPath(path, x, y, w, h, r, r);
    Gdiplus::SolidBrush brush(fill);
    g.FillPath(&brush, &path);
    if (width != 0) {
        Gdiplus::Pen pen(border, width);
        g.DrawPath(&pen, &path);
    }
}

void MRender::DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float k,
                                Gdiplus::Color border, float width, bool filled, Gdiplus::Color fill) {
    float rx = k != 0 ? w / k / 2 : 0;
    float ry = k != 0 ? h / k / 2 : 0;
    if (std::fabs(rx - ry) > 10) rx = ry = std::min(rx, ry);
    Gdiplus::GraphicsPath path;
    AddRoundPath(path, x, y, w, h, rx, ry);
    if (filled) {
        Gdiplus::SolidBrush brush(fill);
        g.FillPath(&brush, &path);
    }
    Gdiplus::Pen pen(border, width);
    g.DrawPath(&pen, &path);
}

void MRender::DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color border,
                           Gdiplus::Color fill) {
    Gdiplus::SolidBrush brush(fill);
    g.FillRectangle(&brush, x, y, w, h);
    Gdiplus::Pen pen(border, 1);
    g.DrawRectangle(&pen, x + 1, y + 1, w - 1, h - 1);
}

void MRender::DrawRectangle(HDC&, const CRect&, int, int, int) {}

// ---- GDI ----

void MRender::FillSolidRect(HDC& dc, const RECT* rect, COLORREF c) {
    ::SetBkColor(dc, c);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void MRender::FillSolidRect(HDC& dc, int x, int y, int cx, int cy, COLORREF c) {
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(dc, &rect, c);
}

void MRender::DrawColor(HDC dc, const RECT& rect, DWORD argb) {
    if ((argb >> 24) == 0) return;
    Gdiplus::Graphics g(dc);
    Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    g.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                    static_cast<INT>(rect.right - rect.left), static_cast<INT>(rect.bottom - rect.top));
}

void MRender::DrawTextW(HDC dc, CRect& rect, const wchar_t* text, COLORREF colour, HFONT font, UINT format) {
    if (!text || !*text) return;
    ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(dc, colour);
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    ::DrawTextW(dc, text, -1, &rect, format);
    ::SetTextColor(dc, oldColour);
    if (oldFont) ::SelectObject(dc, oldFont);
}

BOOL MRender::BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy) {
    return ::BitBlt(dst, x, y, cx, cy, src, sx, sy, SRCCOPY);
}

BOOL MRender::BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
    return ::BitBlt(dst, x, y, cx, cy, src, sx, sy, rop);
}

HDC MRender::CreateCompatibleDC(HDC dc) { return ::CreateCompatibleDC(dc); }

HBITMAP MRender::CreateCompatibleBitmap(HDC dc, int cx, int cy) { return ::CreateCompatibleBitmap(dc, cx, cy); }

HBITMAP MRender::CreateARGB32Bitmap(HDC dc, int cx, int cy, BYTE** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(cx) * static_cast<DWORD>(cy);
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits) *bits = static_cast<BYTE*>(pixels);
    return bitmap;
}

void MRender::CheckAlphaColor(DWORD& c) {
    if ((c & 0x00FFFFFF) == 0) c += 1;
}

// ---- Placement and measurement ----

CPoint MRender::GetOriginPoint(int cw, int ch, int w, int h, UINT halign, UINT valign) {
    int x = halign == 1 ? (cw - w) / 2 : halign == 2 ? cw - w : 0;
    int y = valign == 4 ? (ch - h) / 2 : valign == 8 ? ch - h : 0;
    return CPoint(x, y);
}

CPoint MRender::GetOriginPoint(CRect box, int w, int h, UINT halign, UINT valign) {
    CPoint offset = GetOriginPoint(box.Width(), box.Height(), w, h, halign, valign);
    return CPoint(box.left + offset.x, box.top + offset.y + 2);
}

Gdiplus::Size MRender::GetTextBounds(const Gdiplus::Font& f, const Gdiplus::StringFormat& sf, const CString& text) {
    if (!f.IsAvailable()) return Gdiplus::Size(0, 0);
    Gdiplus::RectF bounds = PathBounds(f, sf, text, Gdiplus::RectF(), false);
    return Gdiplus::Size(static_cast<INT>(std::ceil(bounds.Width)), RoundedHeight(f.GetHeight(0.0f), 4));
}

Gdiplus::Size MRender::GetTextBounds(const Gdiplus::Font& f, const Gdiplus::StringFormat& sf, int layoutWidth,
                                     const CString& text) {
    if (!f.IsAvailable()) return Gdiplus::Size(0, 0);
    Gdiplus::RectF layout(0, 0, static_cast<Gdiplus::REAL>(layoutWidth), 0);
    Gdiplus::RectF bounds = PathBounds(f, sf, text, layout, true);
    int lineHeight = RoundedHeight(f.GetHeight(0.0f), 2);
    int pathHeight = RoundedHeight(bounds.Height, 2);
    int height = pathHeight > lineHeight ? pathHeight + 5 : lineHeight + 1;
    return Gdiplus::Size(static_cast<INT>(std::ceil(bounds.Width)), height);
}

Gdiplus::Size MRender::GetTextBounds(const Gdiplus::Font& f, const CString& text) {
    Gdiplus::StringFormat sf(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    sf.SetAlignment(Gdiplus::StringAlignmentNear);
    return GetTextBounds(f, sf, text);
}

// ---- Transitions ----

int MRender::DrawVerticalTransition(HDC& dst, HDC& src, const CRect& dr, const CRect& sr, int a, int b) {
    return DrawTransition(dst, src, dr, sr, a, b, true);
}

int MRender::DrawHorizontalTransition(HDC& dst, HDC& src, const CRect& dr, const CRect& sr, int a, int b) {
    return DrawTransition(dst, src, dr, sr, a, b, false);
}

void MRender::DrawRightBottomTransition(HDC& dst, HDC& src, CRect rect, int n, DWORD) {
    if (n <= 0) return;
    AlphaBlendProc blend = GetAlphaBlend();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double distance = std::min<double>(n, std::sqrt(static_cast<double>(i * i + j * j)));
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, RampAlpha(255 - (255.0 / n) * distance), 0};
            int x = rect.Width() - n + i;
            int y = rect.Height() - n + j;
            blend(dst, x, y, 1, 1, src, x, y, 1, 1, bf);
        }
    }
}

// ---- Gradient ----

void MRender::DrawGradient(HDC dc, const RECT& rect, DWORD c1, DWORD c2, bool vertical, int steps) {
    DWORD alpha = ((c1 >> 24) + (c2 >> 24)) / 2;
    if (alpha == 0) return;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;

    BitmapDc memory;
    HDC surface = dc;
    RECT area = rect;
    if (alpha < 255) {
        if (!memory.MakeDib(dc, width, height, BitmapDc::Rows::BottomUp)) return;
        surface = memory.Dc();
        area = RECT{0, 0, width, height};
    }

    if (GradientFillProc gradient = GetGradientFill()) {
        TRIVERTEX vertices[2] = {
            {area.left, area.top, static_cast<COLOR16>(Channel(c1, 16) << 8), static_cast<COLOR16>(Channel(c1, 8) << 8),
             static_cast<COLOR16>(Channel(c1, 0) << 8), 0xFF00},
            {area.right, area.bottom, static_cast<COLOR16>(Channel(c2, 16) << 8),
             static_cast<COLOR16>(Channel(c2, 8) << 8), static_cast<COLOR16>(Channel(c2, 0) << 8), 0xFF00},
        };
        GRADIENT_RECT mesh = {0, 1};
        gradient(surface, vertices, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    } else {
        DrawGradientBands(surface, area, c1, c2, vertical, steps);
        // Solid GDI fills leave the alpha byte 0; the surface is opaque, as GradientFill
        // leaves it, so that the blend below treats both alike.
        if (memory.Ok()) {
            ::GdiFlush();
            DWORD* pixels = PixelsOf(memory);
            for (int i = 0; i < width * height; ++i) pixels[i] |= 0xFF000000;
        }
    }

    if (memory.Ok()) {
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
        GetAlphaBlend()(dc, rect.left, rect.top, width, height, memory.Dc(), 0, 0, width, height, bf);
    }
}

BOOL WINAPI MRender::OwnAlphaBlend(HDC dst, int dx, int dy, int dw, int dh, HDC src, int sx, int sy, int sw, int sh,
                                   BLENDFUNCTION blend) {
    if (!dst || !src || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 0;
    BitmapDc source;
    BitmapDc target;
    if (!source.MakeDib(dst, dw, dh, BitmapDc::Rows::BottomUp) || !target.MakeDib(dst, dw, dh, BitmapDc::Rows::BottomUp))
        return 0;
    BOOL copied;
    if (sw == dw && sh == dh) {
        copied = ::BitBlt(source.Dc(), 0, 0, dw, dh, src, sx, sy, SRCCOPY);
    } else {
        ::SetStretchBltMode(source.Dc(), COLORONCOLOR);
        copied = ::StretchBlt(source.Dc(), 0, 0, dw, dh, src, sx, sy, sw, sh, SRCCOPY);
    }
    if (!copied || !::BitBlt(target.Dc(), 0, 0, dw, dh, dst, dx, dy, SRCCOPY)) return 0;
    ::GdiFlush();
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const DWORD* s = PixelsOf(source);
    DWORD* d = PixelsOf(target);
    for (int i = 0; i < dw * dh; ++i) d[i] = BlendPixel(d[i], s[i], blend.SourceConstantAlpha, perPixel);
    return ::BitBlt(dst, dx, dy, dw, dh, target.Dc(), 0, 0, SRCCOPY) ? 1 : 0;
}

MRender::AlphaBlendProc MRender::GetAlphaBlend() { return Blend().blend.load(); }

MRender::GradientFillProc MRender::GetGradientFill() { return Blend().gradient.load(); }

void MRender::SetBlendFunctions(AlphaBlendProc blend, GradientFillProc gradient) { Blend().Set(blend, gradient); }

void MRender::ResetBlendFunctions() {
    BlendFunctions& functions = Blend();
    functions.Set(functions.systemBlend, functions.systemGradient);
}

// ---- Saving ----

BOOL MRender::SaveBitmapToFile(HBITMAP bmp, CString path) {
    BITMAP bm = {};
    if (!bmp || !::GetObjectW(bmp, sizeof(bm), &bm)) return FALSE;

    int depth = 24;
    if (const OwnedDc display(::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)); display)
        depth = ::GetDeviceCaps(display.Get(), PLANES) * ::GetDeviceCaps(display.Get(), BITSPIXEL);
    WORD bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = BI_RGB;
    const DWORD imageSize = static_cast<DWORD>(bm.bmHeight) * ((bits * bm.bmWidth + 31) / 32) * 4;
    // Depths of 8 bits or fewer carry a colour table between the info header and the pixels.
    const DWORD paletteEntries = bits <= 8 ? (1u << bits) : 0;

    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + paletteEntries * sizeof(RGBQUAD));
    memcpy(info.data(), &header, sizeof(header));
    std::vector<BYTE> pixels(imageSize);

    int lines = 0;
    {
        const WindowDc screen(nullptr);
        HGDIOBJ oldPalette =
            ::SelectPalette(screen.Dc(), static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), FALSE);
        ::RealizePalette(screen.Dc());
        lines = ::GetDIBits(screen.Dc(), bmp, 0, static_cast<UINT>(bm.bmHeight), pixels.data(),
                            reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
        if (oldPalette) ::SelectPalette(screen.Dc(), static_cast<HPALETTE>(oldPalette), TRUE);
    }
    if (lines == 0) return FALSE;
    // GetDIBits may rewrite header fields; the file carries the header computed above.
    memcpy(info.data(), &header, sizeof(header));

    KernelHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return FALSE;

    const DWORD offset = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info.size());
    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfSize = offset + imageSize;
    fileHeader.bfOffBits = offset;
    if (!WriteAll(file.Get(), &fileHeader, sizeof(fileHeader))) return FALSE;
    if (!WriteAll(file.Get(), info.data(), static_cast<DWORD>(info.size()))) return FALSE;
    if (!WriteAll(file.Get(), pixels.data(), imageSize)) return FALSE;
    return TRUE;
}
