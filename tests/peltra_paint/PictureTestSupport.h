// Pictures of the library's popup windows for the tests: what a balloon or key tip put on
// the screen (seen through the library's picture observer), what a window shows (read
// back from it), and the box of the pixels of one kind in such a picture.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "CRect.h"

// Top-down 32-bit ARGB pixels.
struct Picture {
    std::vector<DWORD> pixels;
    int cx = 0;
    int cy = 0;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * cx + x]; }
    DWORD Rgb(int x, int y) const { return At(x, y) & 0x00FFFFFF; }
    // The smallest rectangle holding every pixel of `area` that `kind` picks; empty when
    // none does.
    CRect Bounds(const std::function<bool(DWORD)>& kind, CRect area) const;
    CRect Bounds(const std::function<bool(DWORD)>& kind) const { return Bounds(kind, CRect(0, 0, cx, cy)); }
};

// Records every picture the library's popup windows put on the screen while it lives.
class ScopedPictureCapture {
public:
    ScopedPictureCapture();
    ~ScopedPictureCapture();
    ScopedPictureCapture(const ScopedPictureCapture&) = delete;
    ScopedPictureCapture& operator=(const ScopedPictureCapture&) = delete;

    // The last picture of the window, and how many it has put on the screen.
    static const Picture& Last(HWND window);
    static int Count(HWND window);
};

// The client area of a window as it shows now, read back from the window.
Picture ReadWindow(HWND window);

// Kinds of pixels, by their red, green and blue parts.
bool IsWhiteInk(DWORD pixel);      // near white
bool IsRedInk(DWORD pixel);        // strongly red
bool IsGreenInk(DWORD pixel);      // strongly green
bool IsShadowGrey(DWORD pixel);    // the label shadow's grey (0x505050) on black
