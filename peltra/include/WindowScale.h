// Library windows shown smaller than they are composed. A window, its controls and the
// points its messages carry are in composed pixels (the size the window was made at);
// where the work area is too small for that size the window is shown at one factor
// (0.25 to 1): its picture is drawn at the composed size and scaled down as it is shown,
// and pointer positions are mapped back. A factor of 1 shows it as composed. Sizes the
// window is given later (SetWindowPos, MoveWindow) are composed sizes too, and a window
// opened from a scaled one (a popup, a dialog) is shown at the same factor.
#pragma once

#include <windows.h>

#include "PeltraExport.h"

namespace WindowScale {

// Shows the library window at the factor (clamped to 0.25 .. 1), resizing it.
PELTRA_API void SetFactor(HWND window, double factor);
// The factor the window is shown at (1 for a window that is not scaled).
PELTRA_API double Factor(HWND window);
// The smallest text a window shows, in pixels (an em): the size the smallest texts of
// its controls are composed at.
constexpr int kLeastShownTextSize = 9;
// The size to compose a text of `size` pixels at in the window so that it is shown no
// smaller than kLeastShownTextSize (nor than `size` where that is smaller): `size` where
// it is shown that large, else the least size that is at the window's factor.
PELTRA_API int ReadableTextSize(HWND window, int size);
// The length (pixels) to compose something `length` long at so that the window shows it
// no shorter than `least` (nor than `length` where that is shorter): `length` where it
// is shown that long, else the least length that is.
PELTRA_API int ShownAtLeast(HWND window, int length, int least);
// ClientToScreen and ScreenToClient in the window's composed pixels (the plain calls
// for a window that is not scaled).
PELTRA_API BOOL ComposedToScreen(HWND window, POINT* point);
PELTRA_API BOOL ScreenToComposed(HWND window, POINT* point);
// The client area in composed pixels.
PELTRA_API BOOL ComposedClientRect(HWND window, RECT* rect);
// The work area of the monitor the window is on (the nearest one), or the area set with
// SetWorkAreaOverride while one is set. Windows are fitted and kept inside it.
PELTRA_API RECT WorkAreaOf(HWND window);
// Replaces the monitors' work area for every window (NULL ends it): tests try screens of
// other sizes with it.
PELTRA_API void SetWorkAreaOverride(const RECT* area);
// Observes the picture of a scaled window as it is shown (bottom-up 32-bit pixels,
// cx x cy) after every paint of it. For tests; NULL stops observing.
using ShownObserver = void (*)(HWND window, const BYTE* bits, int cx, int cy);
PELTRA_API void SetShownObserver(ShownObserver observer);

}  // namespace WindowScale
