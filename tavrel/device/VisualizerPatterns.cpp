// The 21 colour patterns of the visualizer's background and foreground layers, and the
// integer HSV conversion several of them use.
#include "Visualizer.h"

#include <algorithm>
#include <cmath>

namespace {

using Layer = uint32_t*;
constexpr int kColumns = Visualizer::kColumns;
constexpr int kRows = Visualizer::kRows;

uint32_t Rgb(int red, int green, int blue) {
    return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
           static_cast<uint32_t>(blue & 0xFF) << 16;
}

// Truncates a product rounded to single precision first: the 32-bit build computes in
// the x87's wider registers, where 100 x 2.55f stays just below 255.
int TruncateSingle(float value) {
    volatile float rounded = value;
    return static_cast<int>(rounded);
}

// Brightness percent to the scale 0-255 (computed in single precision and truncated).
int BrightnessScale(int brightness) { return TruncateSingle(static_cast<float>(brightness) * 2.55f); }

// Scales one channel by k/255, so that full brightness keeps the colour as it is
// (pattern 6 at 100 stays 0xFFFFFF and at 20 gives 0x333333); the result is cut to
// 8 bits, so a brightness above 100 overflows.
int ScaleChannel(int channel, int scale) { return (channel * scale / 255) & 0xFF; }

uint32_t ScaleColour(uint32_t colour, int scale) {
    return Rgb(ScaleChannel(colour & 0xFF, scale), ScaleChannel(colour >> 8 & 0xFF, scale),
               ScaleChannel(colour >> 16 & 0xFF, scale));
}

void FillSolid(Layer layer, uint32_t colour, int scale) {
    std::fill(layer, layer + Visualizer::kPixels, ScaleColour(colour, scale));
}

// n horizontal bands, table[n-1] at the top and table[0] at the bottom; the top row runs
// from table[n-1] at both ends to table[0] in the middle.
void FillBands(Layer layer, const uint32_t* table, int count, int scale) {
    const float n = static_cast<float>(count);
    for (int row = 1; row < kRows; ++row) {
        int index = TruncateSingle(n - (n / 63.0f) * static_cast<float>(row));
        index = std::clamp(index, 0, count - 1);
        std::fill(layer + row * kColumns, layer + (row + 1) * kColumns, ScaleColour(table[index], scale));
    }
    for (int column = 0; column < kColumns; ++column) {
        int index;
        if (column < 128)
            index = std::min(count - 1, TruncateSingle(n - n * (1.0f / 128.0f) * static_cast<float>(column)));
        else
            index = TruncateSingle(static_cast<float>(column - 128) * (n * (1.0f / 128.0f)));
        layer[column] = ScaleColour(table[std::clamp(index, 0, count - 1)], scale);
    }
}

// The sine rainbow's colour of one column, before scaling.
void SineRainbowChannels(int column, float hue, int channels[3]) {
    const float shifted = std::fmod(static_cast<float>(static_cast<int>(static_cast<float>(column) * 1.4117647f)) - hue, 360.0f);
    const float angle = shifted / 360.0f * 2.0f * 3.14f;
    channels[0] = static_cast<int>((std::sin(angle) + 1.0f) * 127.0f);
    channels[1] = static_cast<int>((std::sin(angle - 2.0933335f) + 1.0f) * 127.0f);
    channels[2] = static_cast<int>((std::sin(angle + 2.0933335f) + 1.0f) * 127.0f);
}

uint32_t SineRainbowColour(int column, float hue, int scale) {
    int channels[3];
    SineRainbowChannels(column, hue, channels);
    return Rgb(ScaleChannel(channels[0], scale), ScaleChannel(channels[1], scale), ScaleChannel(channels[2], scale));
}

void FillColumns(Layer layer, const uint32_t* columnColours) {
    for (int row = 0; row < kRows; ++row)
        std::copy(columnColours, columnColours + kColumns, layer + row * kColumns);
}

void FillSineRainbow(Layer layer, float hue, int scale) {
    uint32_t colours[kColumns];
    for (int column = 0; column < kColumns; ++column) colours[column] = SineRainbowColour(column, hue, scale);
    FillColumns(layer, colours);
}

void FillSineColour(Layer layer, float hue, int scale) {
    std::fill(layer, layer + Visualizer::kPixels, SineRainbowColour(1, hue, scale));
}

void FillHueColumns(Layer layer, float hue, int scale) {
    uint32_t colours[kColumns];
    for (int column = 0; column < kColumns; ++column) {
        const int h = static_cast<int>(static_cast<float>(256 - column) + hue) % 360;
        colours[column] = HsvToRgb(h, 255, static_cast<uint8_t>(scale));
    }
    FillColumns(layer, colours);
}

// Hue by the angle of each pixel around the point (128, centreRow).
void FillHueAngle(Layer layer, int centreRow, float hue, int scale) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const double theta = std::atan2(static_cast<double>(row - centreRow), static_cast<double>(column - 128));
            const int degrees = (static_cast<int>(theta * 57.295827908797776) + 180) % 360;
            const int h = static_cast<int>(static_cast<float>(degrees) + hue);
            layer[row * kColumns + column] = HsvToRgb(h, 255, static_cast<uint8_t>(scale));
        }
    }
}

constexpr uint32_t kGreenYellowRed[] = {0x00FF00, 0x00FFFF, 0x0000FF};
constexpr uint32_t kRainbowUp[] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};
constexpr uint32_t kRainbowDown[] = {0xFF00FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF};
constexpr uint32_t kGreenWhiteRed[] = {0x00FF00, 0xFFFFFF, 0x0000FF};
constexpr uint32_t kBlueCyanWhite[] = {0xFF0000, 0xFFFF00, 0xFFFFFF};
constexpr uint32_t kRedWhiteBlue[] = {0x0000FF, 0xFFFFFF, 0xFF0000};
// Patterns 0 and 5-13 are one colour (5 follows the hue and is handled apart).
constexpr uint32_t kSolidColours[] = {0x000000, 0, 0, 0, 0, 0, 0xFFFFFF, 0x0000FF, 0x0040FF,
                                      0x00FFFF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF0040};

}  // namespace

uint32_t HsvToRgb(int hue, uint8_t saturation, uint8_t value) {
    const int s = saturation;
    const int v = value;
    int red, green, blue;
    if (s == 0) {
        red = green = blue = v;
    } else {
        const int h = static_cast<int>(static_cast<uint32_t>(hue) % 360u);
        const int sector = h / 60;
        const int p = (256 - s) * v / 256;
        const int q = ((60 * sector - h) * s + 15360) * v / 15360;
        const int t = ((h - 60 * (sector + 1)) * s + 15360) * v / 15360;
        switch (sector) {
        case 0: red = v; green = t; blue = p; break;
        case 1: red = q; green = v; blue = p; break;
        case 2: red = p; green = v; blue = t; break;
        case 3: red = p; green = q; blue = v; break;
        case 4: red = t; green = p; blue = v; break;
        default: red = v; green = p; blue = q; break;
        }
    }
    return Rgb(red, green, blue);
}

void Visualizer::DrawFrame(int pattern, int brightness, uint32_t* layer) const {
    const int scale = BrightnessScale(brightness);
    switch (pattern) {
    case 0: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
        FillSolid(layer, kSolidColours[pattern], scale);
        break;
    case 1: FillBands(layer, kGreenYellowRed, 3, scale); break;
    case 2: FillBands(layer, kRainbowUp, 6, scale); break;
    case 3: FillBands(layer, kRainbowDown, 6, scale); break;
    case 4: FillHueAngle(layer, 32, m_fHue, scale); break;
    case 5:
        std::fill(layer, layer + kPixels, HsvToRgb(static_cast<int>(m_fHue), 255, static_cast<uint8_t>(scale)));
        break;
    case 14: FillBands(layer, kGreenWhiteRed, 3, scale); break;
    case 15: FillBands(layer, kBlueCyanWhite, 3, scale); break;
    case 16: FillBands(layer, kRedWhiteBlue, 3, scale); break;
    case 17: FillSineRainbow(layer, m_fHue, scale); break;
    case 18: FillHueColumns(layer, m_fHue, scale); break;
    case 19: FillHueAngle(layer, 64, m_fHue, scale); break;
    case 20: FillSineColour(layer, m_fHue, scale); break;
    default: break;
    }
}
