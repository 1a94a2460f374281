/*
 * Gathers pictures of popup windows in a process-wide map keyed by window handle, and measures or
 * classifies their pixels. A capture object installs an observer that copies each surface it is
 * handed into the map, so tests read results while that object lives. Reading a window back takes
 * a separate path through a GDI bitmap and leaves the map alone. Both paths yield top-down rows,
 * so the same bounds search and colour tests serve either.
 */
#include "PictureTestSupport.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "MFloatWindow.h"

namespace {

struct Recorded {
    Picture last;
    int count = 0;
};

std::map<HWND, Recorded>& Pictures() {
    static std::map<HWND, Recorded> pictures;
    return pictures;
}

// The observer: turns the bottom-up surface into a top-down picture.
void Record(MWindow* window, const BYTE* bits, int cx, int cy) {
    Recorded& entry = Pictures()[window->GetSafeHwnd()];
    ++entry.count;
    entry.last.cx = cx;
    entry.last.cy = cy;
    entry.last.pixels.resize(static_cast<size_t>(cx) * cy);
    const auto* rows = reinterpret_cast<const DWORD*>(bits);
    // Rows swap ends: with cy = 3, picture row 0 comes from surface row 2.
    for (int y = 0; y < cy; ++y)
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, entry.last.pixels.begin() + static_cast<size_t>(y) * cx);
}

int Red(DWORD p) { return (p >> 16) & 0xFF; }
int Green(DWORD p) { return (p >> 8) & 0xFF; }
int Blue(DWORD p) { return p & 0xFF; }

}  // namespace

CRect Picture::Bounds(const std::function<bool(DWORD)>& kind, CRect area) const {
    // Starts inside out, so the first matching pixel sets all four sides.
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    bool any = false;
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(cy, area.bottom); ++y) {
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(cx, area.right); ++x) {
            if (!kind(At(x, y))) continue;
            any = true;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            // Right and bottom are exclusive: a lone match at (5, 7) gives (5, 7)-(6, 8).
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return any ? box : CRect();
}

ScopedPictureCapture::ScopedPictureCapture() {
    Pictures().clear();
    MFloatWindow::SetPictureObserver(&Record);
}

// Clearing the map ends the life of references obtained from Last.
ScopedPictureCapture::~ScopedPictureCapture() {
    MFloatWindow::SetPictureObserver(nullptr);
    Pictures().clear();
}

// An unknown window gets an empty entry, so the result has cx 0 and its count stays 0.
const Picture& ScopedPictureCapture::Last(HWND window) { return Pictures()[window].last; }

int ScopedPictureCapture::Count(HWND window) {
    auto found = Pictures().find(window);
    return found == Pictures().end() ? 0 : found->second.count;
}

Picture ReadWindow(HWND window) {
    Picture picture;
    RECT client = {};
    ::GetClientRect(window, &client);
    picture.cx = client.right;
    picture.cy = client.bottom;
    picture.pixels.resize(static_cast<size_t>(picture.cx) * picture.cy);
    if (picture.cx <= 0 || picture.cy <= 0) return picture;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.cx;
    // Negative height asks for top-down rows, so the copy below needs no flip.
    info.bmiHeader.biHeight = -picture.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC windowDc = ::GetDC(window);
    HBITMAP dib = ::CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(windowDc);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, picture.cx, picture.cy, windowDc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // The flush above completes the batched blit before the bits are read directly.
    std::copy_n(static_cast<const DWORD*>(bits), picture.pixels.size(), picture.pixels.begin());
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
    ::ReleaseDC(window, windowDc);
    return picture;
}

bool IsWhiteInk(DWORD p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; }
bool IsRedInk(DWORD p) { return Red(p) > 170 && Green(p) < 70 && Blue(p) < 70; }
bool IsGreenInk(DWORD p) { return Green(p) > 170 && Red(p) < 70 && Blue(p) < 70; }
// Accepts 56 to 96 in red, with green and blue at most 5 away, leaving room for blended edges
// around 80.
bool IsShadowGrey(DWORD p) {
    return Red(p) >= 0x38 && Red(p) <= 0x60 && std::abs(Red(p) - Green(p)) < 6 && std::abs(Red(p) - Blue(p)) < 6;
}
