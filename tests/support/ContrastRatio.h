// The contrast of two colours (0xRRGGBB) as screen text contrast is measured: the ratio of
// their relative luminances, each plus 0.05 (1 for the same colour, 21 for black on
// white); text reads from 4.5 on. Worked out here apart from the program's own.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>

inline double ContrastRatio(DWORD a, DWORD b) {
    const auto luminance = [](DWORD c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c >> 16 & 0xFF) + 0.7152 * linear(c >> 8 & 0xFF) + 0.0722 * linear(c & 0xFF);
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
