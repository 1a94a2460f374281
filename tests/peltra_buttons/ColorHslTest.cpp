// Colour to hue, saturation and lightness and back: a table of colours survives the
// round trip within one step per channel, and known colours give known values.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ColorHsl.h"

TEST(ColorHslTest, RoundTripKeepsEveryChannelWithinOne) {
    const COLORREF colours[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),  RGB(0, 255, 0),
                                RGB(0, 0, 255),     RGB(128, 128, 128), RGB(37, 201, 90), RGB(250, 120, 3)};
    for (COLORREF c : colours) {
        SCOPED_TRACE(c);
        float h = -1, s = -1, l = -1;
        ColorToHsl(c, h, s, l);
        EXPECT_GE(h, 0.0f);
        EXPECT_LE(h, 1.0f);
        const COLORREF back = HslToColor(h, s, l);
        EXPECT_LE(std::abs(GetRValue(back) - GetRValue(c)), 1);
        EXPECT_LE(std::abs(GetGValue(back) - GetGValue(c)), 1);
        EXPECT_LE(std::abs(GetBValue(back) - GetBValue(c)), 1);
    }
}

TEST(ColorHslTest, KnownColoursGiveKnownValues) {
    struct Case {
        COLORREF colour;
        float hue, saturation, lightness;
    };
    const Case cases[] = {{RGB(255, 0, 0), 0.0f, 1.0f, 0.5f},
                          {RGB(0, 255, 0), 1.0f / 3, 1.0f, 0.5f},
                          {RGB(0, 0, 255), 2.0f / 3, 1.0f, 0.5f},
                          {RGB(128, 128, 128), 0.0f, 0.0f, 128 / 255.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        float h, s, l;
        ColorToHsl(c.colour, h, s, l);
        EXPECT_NEAR(c.hue, h, 1e-5);
        EXPECT_NEAR(c.saturation, s, 1e-5);
        EXPECT_NEAR(c.lightness, l, 1e-5);
    }
    // Lightness 0 is black whatever the hue; the strip never needs more.
    EXPECT_EQ(RGB(0, 0, 0), HslToColor(0.4f, 1.0f, 0.0f));
}
