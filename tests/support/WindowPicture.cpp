/*
 * Gets pictures of windows as 32-bit top-down pixels, then counts colours in them, joins them or
 * saves them as PNG. Library windows are read through an observer that is set only while a forced
 * repaint runs; edit windows and the screen are drawn into a DIB section of this code's own. The
 * observers are plain functions, so they pass their result through file-level variables: one
 * capture of each kind can be under way at a time.
 */
#include "WindowPicture.h"

#include <algorithm>
#include <set>

#include "GdiplusSession.h"
#include "PaintManager.h"
#include "RunsAlone.h"
#include "TestOutput.h"
#include "WindowScale.h"

size_t WindowPicture::Count(const CRect& area, const std::function<bool(DWORD rgb)>& matches) const {
    size_t count = 0;
    // Clipped to the picture, right and bottom exclusive: an area from -5 to 10 on a picture 8
    // wide visits x = 0 to 7.
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, cy); ++y) {
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, cx); ++x) {
            if (matches(Rgb(x, y))) ++count;
        }
    }
    return count;
}

size_t WindowPicture::CountNear(const CRect& area, DWORD rgb, int tolerance) const {
    return Count(area, [rgb, tolerance](DWORD pixel) {
        // Blue, green and red in turn, each compared as a signed int. With tolerance 10, 0x80
        // against 0x8A passes and against 0x8B fails.
        for (int shift : {0, 8, 16}) {
            const int difference = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF);
            if (difference > tolerance || difference < -tolerance) return false;
        }
        return true;
    });
}

size_t WindowPicture::ColourCount(const CRect& area) const {
    std::set<DWORD> colours;
    // Count serves as the clipped walk here; its result is not used, so the callback returns
    // false.
    Count(area, [&](DWORD rgb) {
        colours.insert(rgb);
        return false;
    });
    return colours.size();
}

namespace {
// The paint observer is a plain function: what it keeps is the one capture under way.
WindowPicture g_capture;
PaintCoverage g_coverage = PaintCoverage::kWhole;

// A paint surface (a bottom-up DIB of cx x cy) as a picture.
void TakeSurface(WindowPicture& picture, const BYTE* bits, int cx, int cy) {
    picture.cx = cx;
    picture.cy = cy;
    picture.pixels.resize(static_cast<size_t>(cx) * cy);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y) {
        // The surface stores its bottom row first: with cy = 3, picture row 0 is read from stored
        // row 2.
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, picture.pixels.begin() + static_cast<size_t>(y) * cx);
    }
}

void CapturePaint(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect& update) {
    // Partial repaints are passed over, with 4 pixels of slack: at cx = 800 an update 796 wide
    // counts, one 795 wide does not. A later paint that qualifies replaces the earlier one.
    if (update.Width() < cx - 4) return;
    if (g_coverage == PaintCoverage::kWhole && update.Height() < cy - 4) return;
    TakeSurface(g_capture, bits, cx, cy);
}
}  // namespace

// Clears the shared capture, sets the observer and forces a repaint, then tries up to 100 times,
// 10 ms apart. After about a second without a fitting paint the result is empty.
WindowPicture PaintWindowPicture(HWND window, PaintCoverage coverage) {
    g_capture = WindowPicture();
    g_coverage = coverage;
    PaintManager::SetPaintObserver(&CapturePaint);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // A busy machine may deliver the paint later.
    for (int tries = 0; g_capture.Empty() && tries < 100; ++tries) {
        // Only WM_PAINT of this window is taken, so input and timers stay queued. PM_REMOVE does
        // not remove a WM_PAINT; the loop ends once the window has validated its update region.
        MSG msg;
        while (::PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&msg);
        if (g_capture.Empty()) {
            ::Sleep(10);
            ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    PaintManager::SetPaintObserver(nullptr);
    WindowPicture picture = std::move(g_capture);
    // The move takes the pixels but leaves cx and cy behind, so the variable is reset as a whole.
    g_capture = WindowPicture();
    return picture;
}

namespace {
WindowPicture g_shown;
HWND g_shownWindow = nullptr;   // the window whose picture is asked for (its children paint too)

void CaptureShown(HWND window, const BYTE* bits, int cx, int cy) {
    if (window == g_shownWindow) TakeSurface(g_shown, bits, cx, cy);
}
}  // namespace

// Works like PaintWindowPicture but takes the scaled picture, which needs no coverage test, only
// the right window. Each try starts with its own repaint.
WindowPicture PaintShownPicture(HWND window) {
    g_shown = WindowPicture();
    g_shownWindow = window;
    WindowScale::SetShownObserver(&CaptureShown);
    for (int tries = 0; g_shown.Empty() && tries < 100; ++tries) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        MSG msg;
        while (::PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&msg);
        if (g_shown.Empty()) ::Sleep(10);
    }
    WindowScale::SetShownObserver(nullptr);
    g_shownWindow = nullptr;
    WindowPicture picture = std::move(g_shown);
    g_shown = WindowPicture();
    return picture;
}

void PaintChildInto(WindowPicture& picture, HWND window, HWND child) {
    if (picture.Empty() || !child || !::IsWindowVisible(child)) return;
    // Full width is enough here, as the lower part of a child may be cut off and never painted.
    PutChildPicture(picture, window, child, PaintWindowPicture(child, PaintCoverage::kFullWidth));
}

void PutChildPicture(WindowPicture& picture, HWND window, HWND child, const WindowPicture& inner) {
    POINT origin{0, 0};
    ::MapWindowPoints(child, window, &origin, 1);
    // Pixels outside the parent's picture are dropped: with origin.y = -3, child rows 0 to 2 are
    // skipped and row 3 lands in row 0.
    for (int y = 0; y < inner.cy && origin.y + y < picture.cy; ++y) {
        if (origin.y + y < 0) continue;
        for (int x = 0; x < inner.cx && origin.x + x < picture.cx; ++x) {
            if (origin.x + x < 0) continue;
            picture.pixels[static_cast<size_t>(origin.y + y) * picture.cx + origin.x + x] =
                inner.pixels[static_cast<size_t>(y) * inner.cx + x];
        }
    }
}

WindowPicture PrintEditWindow(HWND edit) {
    WindowPicture picture;
    RECT client{};
    if (!::GetClientRect(edit, &client) || client.right <= 0 || client.bottom <= 0) return picture;
    picture.cx = client.right;
    picture.cy = client.bottom;
    BITMAPINFO info{};
    // The negative height makes the DIB top-down, so its rows can be copied without turning them
    // over.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.cx, -picture.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        ::DeleteDC(memory);
        return WindowPicture();
    }
    HGDIOBJ before = ::SelectObject(memory, bitmap);
    ::PatBlt(memory, 0, 0, picture.cx, picture.cy, BLACKNESS);
    ::SendMessageW(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    // Read only after GdiFlush, as GDI may still hold batched drawing, and copied before
    // DeleteObject frees the bits.
    const auto* pixels = static_cast<const DWORD*>(bits);
    picture.pixels.assign(pixels, pixels + static_cast<size_t>(picture.cx) * picture.cy);
    ::SelectObject(memory, before);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return picture;
}

bool SavePicturePng(const WindowPicture& picture, const wchar_t* name) {
    if (picture.Empty()) return false;
    // Declared before the GDI+ bitmap, so it is destroyed after it.
    GdiplusSession gdiplus;
    std::vector<DWORD> opaque(picture.pixels);
    // Alpha is set on a copy; the caller's picture keeps its own.
    for (DWORD& pixel : opaque) pixel |= 0xFF000000;
    // GDI+ uses this buffer without copying it, so `opaque` must outlive the bitmap.
    Gdiplus::Bitmap bitmap(picture.cx, picture.cy, picture.cx * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(opaque.data()));
    HBITMAP handle = nullptr;
    if (bitmap.GetHBITMAP(Gdiplus::Color(0, 0, 0), &handle) != Gdiplus::Ok || !handle) return false;
    const bool saved = SavePng(handle, TestOutputFile(name));
    ::DeleteObject(handle);
    return saved;
}

WindowPicture SaveWindowPicture(HWND window, const wchar_t* name, PaintCoverage coverage) {
    WindowPicture picture = PaintWindowPicture(window, coverage);
    // The result is not checked: the caller gets the picture even when no file was written.
    SavePicturePng(picture, name);
    return picture;
}

WindowPicture ScreenPicture(const CRect& area) {
    RequireTheCaseRunsAlone("the screen's pixels");
    WindowPicture picture;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.Width();
    info.bmiHeader.biHeight = -area.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Size and pixels are set only in here, so without a bitmap the picture stays empty.
    if (bitmap && bits) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, area.Width(), area.Height(), screen, area.left, area.top, SRCCOPY);
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        picture.pixels.assign(pixels, pixels + static_cast<size_t>(area.Width()) * area.Height());
        // A screen copy carries no meaningful alpha, so each pixel is made opaque: 0x00112233
        // becomes 0xFF112233.
        for (DWORD& pixel : picture.pixels) pixel |= 0xFF000000u;
        picture.cx = area.Width();
        picture.cy = area.Height();
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return picture;
}
