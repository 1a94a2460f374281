// The colour patterns of the visualizer's layers and the integer HSV conversion.
#include <gtest/gtest.h>

#include <vector>

#include "Visualizer.h"

namespace {

// Colours are packed with red in the low byte and blue in the high one, so hue 0 gives 0x0000FF
// and hue 240 gives 0xFF0000. The hue is a signed int because the cases go below 0 and past 359.
struct HsvCase {
    int hue;
    int saturation;
    int value;
    uint32_t expected;
};

TEST(VisualizerPatternTest, HsvToRgbGivesThePrimaryAndSecondaryColours) {
    // Hue 360 wraps to red. Hue -1 does not wrap to 359: it is taken as unsigned, and 4294967295 %
    // 360 is 255, so the expected value is that of hue 255. With saturation 0 the hue drops out
    // and all three channels equal the value, 200 or 0xC8.
    const HsvCase cases[] = {
        {0, 255, 255, 0x0000FF},   {60, 255, 255, 0x00FFFF},  {120, 255, 255, 0x00FF00},
        {180, 255, 255, 0xFFFF00}, {240, 255, 255, 0xFF0000}, {300, 255, 255, 0xFF00FF},
        {359, 255, 255, 0x0500FF}, {360, 255, 255, 0x0000FF}, {0, 0, 200, 0xC8C8C8},
        {250, 0, 200, 0xC8C8C8},   {-1, 255, 255, HsvToRgb(static_cast<int>(0xFFFFFFFFu % 360u), 255, 255)},
    };
    for (const HsvCase& c : cases)
        EXPECT_EQ(HsvToRgb(c.hue, static_cast<uint8_t>(c.saturation), static_cast<uint8_t>(c.value)), c.expected)
            << "hue " << c.hue << " saturation " << c.saturation;
}

struct PixelCase {
    int pattern;
    int brightness;
    float hue;
    int row;
    int column;
    uint32_t expected;
};

TEST(VisualizerPatternTest, PatternsFillTheLayerAsDescribed) {
    // Brightness is a percentage: white at 20 gives 255 * 20 / 100 = 51, or 0x33, in each channel.
    const PixelCase cases[] = {
        {0, 100, 0, 10, 10, 0x000000},  {0, 20, 0, 63, 255, 0x000000},  // black at any brightness
        {6, 100, 0, 0, 0, 0xFFFFFF},    {6, 20, 0, 40, 100, 0x333333},  // white scaled
        {7, 100, 0, 5, 5, 0x0000FF},    {13, 100, 0, 5, 5, 0xFF0040},
        {2, 100, 0, 63, 10, 0x0000FF},  {2, 100, 0, 1, 10, 0xFF00FF},   // red bottom, magenta top
        {2, 100, 0, 0, 0, 0xFF00FF},    {2, 100, 0, 0, 255, 0xFF00FF},  // top row: magenta at both ends
        {2, 100, 0, 0, 127, 0x0000FF},  {2, 100, 0, 0, 128, 0x0000FF},  // and red in the middle
        {3, 100, 0, 63, 10, 0xFF00FF},  {1, 100, 0, 63, 0, 0x00FF00},
        {5, 100, 120, 30, 30, 0x00FF00}, {5, 100, 240, 0, 0, 0xFF0000},  // follows the hue offset
        {18, 100, 0, 10, 16, 0xFF0000},  // column 16: hue 240
        {19, 100, 0, 63, 128, 0x00FF7F},  // straight above the centre: -90 degrees + 180 = hue 90
    };
    std::vector<uint32_t> layer(Visualizer::kPixels);
    for (const PixelCase& c : cases) {
        // A new visualizer for each case keeps the hue and any other drawing state from carrying
        // over; the layer buffer is shared and still holds the previous case's pixels.
        Visualizer visualizer;
        visualizer.m_fHue = c.hue;
        visualizer.DrawFrame(c.pattern, c.brightness, layer.data());
        EXPECT_EQ(layer[c.row * Visualizer::kColumns + c.column], c.expected)
            << "pattern " << c.pattern << " at row " << c.row << ", column " << c.column;
    }
}

TEST(VisualizerPatternTest, SineColourIsTheRainbowsSecondColumnEverywhere) {
    Visualizer visualizer;
    visualizer.m_fHue = 75.0f;
    std::vector<uint32_t> rainbow(Visualizer::kPixels), colour(Visualizer::kPixels);
    visualizer.DrawFrame(17, 60, rainbow.data());
    // Both patterns are drawn with the same hue offset and brightness, otherwise their colours
    // could not be compared.
    visualizer.DrawFrame(20, 60, colour.data());
    for (int row = 0; row < Visualizer::kRows; ++row) {
        EXPECT_EQ(rainbow[row * Visualizer::kColumns + 200], rainbow[200]) << "the rainbow is equal in every row";
        EXPECT_EQ(colour[row * Visualizer::kColumns + 7], rainbow[1]);
    }
    // Guards the checks above: a layer of one single colour would pass them too.
    EXPECT_NE(rainbow[0], rainbow[128]);
}

TEST(VisualizerPatternTest, PatternOutsideTheRangeLeavesTheLayer) {
    Visualizer visualizer;
    // -1 and 21 lie just outside the valid patterns, 0 to 20. The non-zero fill also exposes a
    // call that clears the layer to black instead of leaving it.
    for (int pattern : {-1, 21, 1000}) {
        std::vector<uint32_t> layer(Visualizer::kPixels, 0x123456);
        visualizer.DrawFrame(pattern, 100, layer.data());
        EXPECT_EQ(layer, std::vector<uint32_t>(Visualizer::kPixels, 0x123456)) << "pattern " << pattern;
    }
}

}  // namespace
