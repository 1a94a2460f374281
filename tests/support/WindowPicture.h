// A library window's picture as its paint manager drew it, read back for checks and saved
// as a PNG into test-output/ for a person to look at.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "CRect.h"

// Which of the window's paints counts as its picture: one of the whole client area (the
// main window's rounded region leaves its first two rows and columns out of a full
// paint), or one of its full width (the part of a window below the screen's or its
// owner's edge is never painted).
enum class PaintCoverage { kWhole, kFullWidth };

struct WindowPicture {
    // Top-down rows of 0xAARRGGBB pixels.
    std::vector<DWORD> pixels;
    int cx = 0;
    int cy = 0;

    bool Empty() const { return pixels.empty(); }
    // The pixel's colour, 0x00RRGGBB.
    DWORD Rgb(int x, int y) const { return pixels[static_cast<size_t>(y) * cx + x] & 0x00FFFFFF; }
    // The pixels of the area (clipped to the picture) whose colour matches.
    size_t Count(const CRect& area, const std::function<bool(DWORD rgb)>& matches) const;
    size_t CountColour(const CRect& area, DWORD rgb) const {
        return Count(area, [rgb](DWORD pixel) { return pixel == rgb; });
    }
    // The pixels of the area within `tolerance` of the colour in each of red, green and
    // blue (text edges are smoothed: only a few pixels of a text take its exact colour).
    size_t CountNear(const CRect& area, DWORD rgb, int tolerance) const;
    // The number of different colours in the area: 1 for a plain fill, more where
    // something is drawn on it.
    size_t ColourCount(const CRect& area) const;
};

// Paints the window now and gives the picture of that paint (empty when none came).
WindowPicture PaintWindowPicture(HWND window, PaintCoverage coverage = PaintCoverage::kWhole);
// Paints a window shown scaled now and gives its picture as shown (scaled down; empty
// when none came, as for a window shown at its composed size).
WindowPicture PaintShownPicture(HWND window);
// Draws a child window's own picture (an editor the library paints apart) into its place
// in the picture of its parent.
void PaintChildInto(WindowPicture& picture, HWND window, HWND child);
// An edit window's picture of its client area as it paints itself (a system edit the
// library places over a control; the paints of library windows do not hold it). Empty
// when it has no client area.
WindowPicture PrintEditWindow(HWND edit);
// Puts a child window's picture (an edit window's, say) into its place in the picture of
// the window it lies over.
void PutChildPicture(WindowPicture& picture, HWND window, HWND child, const WindowPicture& inner);
// Saves the picture, opaque as the window looks over a dark desktop, as
// test-output\<name>; false when it is empty or was not saved.
bool SavePicturePng(const WindowPicture& picture, const wchar_t* name);
// Paints the window, saves its picture and gives it.
WindowPicture SaveWindowPicture(HWND window, const wchar_t* name, PaintCoverage coverage = PaintCoverage::kWhole);
// What the screen shows in a rectangle of it (screen pixels): the windows as they are
// stacked there, whichever process owns them.
WindowPicture ScreenPicture(const CRect& area);
