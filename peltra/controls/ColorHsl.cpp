#include "ColorHsl.h"

#include <algorithm>

namespace {

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

BYTE Channel(float value) { return static_cast<BYTE>(static_cast<int>(value * 255.0f)); }

}  // namespace

void ColorToHsl(COLORREF colour, float& hue, float& saturation, float& lightness) {
    const float r = GetRValue(colour) / 255.0f;
    const float g = GetGValue(colour) / 255.0f;
    const float b = GetBValue(colour) / 255.0f;
    const float lo = std::min({r, g, b});
    const float hi = std::max({r, g, b});
    const float delta = hi - lo;
    lightness = (hi + lo) / 2.0f;
    if (delta == 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = lightness < 0.5f ? delta / (hi + lo) : delta / (2.0f - hi - lo);
    const float dR = ((hi - r) / 6.0f + delta / 2.0f) / delta;
    const float dG = ((hi - g) / 6.0f + delta / 2.0f) / delta;
    const float dB = ((hi - b) / 6.0f + delta / 2.0f) / delta;
    // The two channel terms are subtracted before the sixth is added: for a colour whose
    // two other channels are equal they cancel exactly, so pure green is exactly a third
    // and truncating hue x 360 gives 120 whether the compiler keeps floats in extended
    // precision (x87, 32-bit builds) or rounds every step to float (SSE, 64-bit builds).
    if (r == hi) hue = dB - dG;
    else if (g == hi) hue = kThird + (dR - dB);
    else hue = kTwoThirds + (dG - dR);
    if (hue < 0.0f) hue += 1.0f;
    if (hue > 1.0f) hue -= 1.0f;
}

float HueToChannel(float p, float q, float hue) {
    if (hue < 0.0f) hue += 1.0f;
    if (hue > 1.0f) hue -= 1.0f;
    if (6.0f * hue < 1.0f) return p + (q - p) * 6.0f * hue;
    if (2.0f * hue < 1.0f) return q;
    if (3.0f * hue < 2.0f) return p + (q - p) * (kTwoThirds - hue) * 6.0f;
    return p;
}

COLORREF HslToColor(float hue, float saturation, float lightness) {
    if (saturation == 0.0f) {
        const BYTE v = Channel(lightness);
        return RGB(v, v, v);
    }
    const float q = lightness < 0.5f ? lightness * (1.0f + saturation) : (lightness + saturation) - saturation * lightness;
    const float p = 2.0f * lightness - q;
    return RGB(Channel(HueToChannel(p, q, hue + kThird)), Channel(HueToChannel(p, q, hue)),
               Channel(HueToChannel(p, q, hue - kThird)));
}
