// A whole client area read once after a paint, for tests that check many pixels.
#pragma once

#include <windows.h>

#include <vector>

#include "KeyboardTestSupport.h"

struct ClientPixels {
    std::vector<COLORREF> pixels;
    int cx = 0;
    int cy = 0;
    // 0xRRGGBB of a client pixel.
    DWORD At(int x, int y) const {
        const COLORREF c = pixels[static_cast<size_t>(y) * cx + x];
        return (static_cast<DWORD>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
};

class ClientPixelsTest : public KeyboardTest {
protected:
    // Paints the window now and reads its whole client area.
    static ClientPixels PaintWindow(HWND hwnd) {
        RECT client{};
        ::GetClientRect(hwnd, &client);
        return {PixelsIn(hwnd, CRect(client)), client.right, client.bottom};
    }
};
