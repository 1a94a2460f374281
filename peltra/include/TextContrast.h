// The contrast of a text colour against what it is drawn on, as screen text contrast is
// measured: the ratio of the two colours' relative luminances, each plus 0.05 (1 for the
// same colour, 21 for black on white). Text reads from kLeastTextContrast on; a colour of
// a text is moved, only as far as needed, to reach it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <initializer_list>

#include "PeltraExport.h"

namespace text_contrast {

constexpr double kLeastTextContrast = 4.5;

// The relative luminance of an opaque colour (0 black to 1 white).
PELTRA_API double Luminance(Gdiplus::Color colour);
// The contrast of two opaque colours (1 to 21).
PELTRA_API double Ratio(Gdiplus::Color a, Gdiplus::Color b);
// The colour nearest to `wanted` (moved toward black or toward white, whichever is
// nearer) that reaches kLeastTextContrast against every one of `backgrounds`; `wanted`
// itself where it already does. Opaque.
PELTRA_API Gdiplus::Color ReadableOn(Gdiplus::Color wanted, std::initializer_list<Gdiplus::Color> backgrounds);

}  // namespace text_contrast
