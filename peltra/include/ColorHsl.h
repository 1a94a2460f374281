// Hue, saturation and lightness (each 0..1) to and from COLORREF, in float arithmetic,
// as the colour pickers compute their field, strip and selection.
#pragma once

#include <windows.h>

#include "PeltraExport.h"

// Ties of the largest channel go to red, then green.
PELTRA_API void ColorToHsl(COLORREF colour, float& hue, float& saturation, float& lightness);
// Channels are truncated to whole values.
PELTRA_API COLORREF HslToColor(float hue, float saturation, float lightness);
// One channel from the two lightness bounds and a hue wrapped into 0..1.
PELTRA_API float HueToChannel(float p, float q, float hue);
