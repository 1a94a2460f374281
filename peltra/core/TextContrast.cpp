#include "TextContrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace text_contrast {

namespace {

double LinearOf(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The linear value of every channel value, worked out once: the keyboard's picture asks
// for several thousand of them for each frame of an animated effect (each key's caption
// is checked against its new colour).
double Linear(BYTE channel) {
    static const std::array<double, 256> kLinear = [] {
        std::array<double, 256> values{};
        for (int c = 0; c < 256; ++c) values[static_cast<size_t>(c)] = LinearOf(c);
        return values;
    }();
    return kLinear[channel];
}

BYTE Mixed(BYTE from, BYTE to, double share) {
    return static_cast<BYTE>(std::lround(from + (to - from) * share));
}

// `wanted` moved a share (0 to 1) of the way to `toward`.
Gdiplus::Color Toward(Gdiplus::Color wanted, Gdiplus::Color toward, double share) {
    return Gdiplus::Color(255, Mixed(wanted.GetR(), toward.GetR(), share), Mixed(wanted.GetG(), toward.GetG(), share),
                          Mixed(wanted.GetB(), toward.GetB(), share));
}

double LeastRatio(Gdiplus::Color colour, std::initializer_list<Gdiplus::Color> backgrounds) {
    double least = 21.0;
    for (const Gdiplus::Color& background : backgrounds) least = std::min(least, Ratio(colour, background));
    return least;
}

// The least share of the way to `toward` at which the colour reads on every background
// (in 64ths); 65 when not even `toward` itself does.
int LeastShare(Gdiplus::Color wanted, Gdiplus::Color toward, std::initializer_list<Gdiplus::Color> backgrounds) {
    for (int step = 0; step <= 64; ++step) {
        if (LeastRatio(Toward(wanted, toward, step / 64.0), backgrounds) >= kLeastTextContrast) return step;
    }
    return 65;
}

}  // namespace

double Luminance(Gdiplus::Color colour) {
    return 0.2126 * Linear(colour.GetR()) + 0.7152 * Linear(colour.GetG()) + 0.0722 * Linear(colour.GetB());
}

double Ratio(Gdiplus::Color a, Gdiplus::Color b) {
    const double first = Luminance(a), second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Gdiplus::Color ReadableOn(Gdiplus::Color wanted, std::initializer_list<Gdiplus::Color> backgrounds) {
    const Gdiplus::Color black(255, 0, 0, 0), white(255, 255, 255, 255);
    const int darker = LeastShare(wanted, black, backgrounds), lighter = LeastShare(wanted, white, backgrounds);
    if (darker <= 64 || lighter <= 64)
        return darker <= lighter ? Toward(wanted, black, darker / 64.0) : Toward(wanted, white, lighter / 64.0);
    // Backgrounds both light and dark: the end that reads best on the worst of them.
    return LeastRatio(black, backgrounds) >= LeastRatio(white, backgrounds) ? black : white;
}

}  // namespace text_contrast
