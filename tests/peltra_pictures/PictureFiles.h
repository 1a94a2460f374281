// Images the picture tests write into the skin folder under names of their own, and a
// host dialog that can stop its multimedia timer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "TabsMenusTestSupport.h"

// The four quadrant colours of the test image, as 0xRRGGBB.
constexpr DWORD kTopLeft = 0xE02020;
constexpr DWORD kTopRight = 0x20C040;
constexpr DWORD kBottomLeft = 0x2040E0;
constexpr DWORD kBottomRight = 0xF0D020;

// A w x h PNG of four equal quadrants in the colours above; its skin file name.
std::wstring WriteQuadrantPng(const wchar_t* stem, int w, int h);
// A strip of `cells` cells of w x h: cell i has a 3-pixel border in borders[i] around a
// transparent middle; its skin file name.
std::wstring WriteFramePng(const wchar_t* stem, int w, int h, const std::vector<DWORD>& borders);
// A w x h PNG of a strip of two cells, each w / 2 wide and fully transparent but for an
// opaque bar, a translucent block and one faint pixel at its bottom right corner; the
// second cell's marks are placed elsewhere. Its skin file name.
std::wstring WriteSparsePng(const wchar_t* stem, int w, int h);
// The same strip with only a translucent line 2 pixels high across the middle of each
// cell (a window's background picture). Its skin file name.
std::wstring WriteLinePng(const wchar_t* stem, int w, int h);
// A GIF of 16 x 16 pixels with one frame per colour (0xRRGGBB), each frame of one
// colour; its skin file name.
std::wstring WriteSolidGif(const wchar_t* stem, const std::vector<DWORD>& frameColours);

class PictureHost : public HostDialog {
public:
    void StopTicks() { m_PaintManager.KillMTimer(); }
};
