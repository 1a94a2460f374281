/*
 * Copies a screen rectangle into a bitmap whose pixels the code can read directly, and compares
 * each copy with the one before. The constructor takes the first copy as the baseline;
 * WaitUntilStill then calls Changed repeatedly and times the differences. ColourCount works on the
 * saved pixels, SavePng on the bitmap itself.
 */
#include "ScreenWatch.h"

#include <algorithm>
#include <cstring>

#include "../support/BenchmarkFigure.h"
#include "../support/TestOutput.h"
#include "RunsAlone.h"

ScreenWatch::ScreenWatch(RECT area) : m_area(area) {
    RequireTheCaseRunsAlone("the screen's pixels");
    const int cx = area.right - area.left, cy = area.bottom - area.top;
    m_screen = GetDC(nullptr);
    m_memory = CreateCompatibleDC(m_screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    // A negative height puts the top row first, so bitmap rows run in the same order as the
    // screen's.
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<const std::uint32_t*>(bits);
    if (m_bitmap) m_oldBitmap = SelectObject(m_memory, m_bitmap);
    // At 32 bits a pixel the rows have no padding, so one flat array of cx * cy values matches the
    // bitmap byte for byte.
    m_last.assign(static_cast<size_t>(cx) * static_cast<size_t>(cy), 0);
    Changed();
}

ScreenWatch::~ScreenWatch() {
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    if (m_oldBitmap) SelectObject(m_memory, m_oldBitmap);
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_memory) DeleteDC(m_memory);
    if (m_screen) ReleaseDC(nullptr, m_screen);
}

bool ScreenWatch::Changed() {
    if (!m_bits) return false;
    const double start = NowMs();
    const int cx = m_area.right - m_area.left, cy = m_area.bottom - m_area.top;
    // One copy of a window-sized area from the screen takes Wine's X driver 70-350 ms (the
    // whole main window, 1600 x 850), the same area copied in bands of kBandRows 3-6 ms:
    // read whole, the watcher's own reads were most of what it timed.
    for (int top = 0; top < cy; top += kBandRows)
        BitBlt(m_memory, 0, top, cx, std::min(kBandRows, cy - top), m_screen, m_area.left, m_area.top + top, SRCCOPY);
    // GDI may batch the copies; they must be finished before the pixels are read through m_bits.
    GdiFlush();
    m_readMs.push_back(NowMs() - start);
    const size_t bytes = m_last.size() * sizeof(std::uint32_t);
    if (std::memcmp(m_last.data(), m_bits, bytes) == 0) return false;
    std::memcpy(m_last.data(), m_bits, bytes);
    return true;
}

// With quietMs 400 and changes at 30 and 120 ms, it returns near 520 ms with 30 and 120. Before a
// first change only the timeout ends the loop; a timeout later on keeps the last change seen.
ScreenWatch::Response ScreenWatch::WaitUntilStill(double since, double quietMs, double timeoutMs) {
    Response response;
    double lastChange = -1;
    for (;;) {
        const bool changed = Changed();
        const double now = NowMs() - since;
        if (changed) {
            if (response.firstChangeMs < 0) response.firstChangeMs = now;
            lastChange = now;
        }
        if (lastChange >= 0 && now - lastChange >= quietMs) break;
        if (now >= timeoutMs) break;
        Sleep(1);
    }
    response.completeMs = lastChange;
    return response;
}

double ScreenWatch::NowMs() { return BenchmarkNowMs(); }

size_t ScreenWatch::ColourCount() const {
    std::vector<std::uint32_t> colours(m_last);
    // The top byte is no part of the colour and would make equal colours count as different.
    for (std::uint32_t& pixel : colours) pixel &= 0x00FFFFFF;
    // std::unique drops only neighbouring duplicates, hence the sort, done on a copy because
    // Changed still compares with m_last.
    std::sort(colours.begin(), colours.end());
    return static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

bool ScreenWatch::SavePng(const std::wstring& file) const {
    if (!m_bitmap) return false;
    // Read while no DC holds it, and held again for the next read.
    SelectObject(m_memory, m_oldBitmap);
    // The `::` reaches the free function, which this member's name hides.
    const bool saved = ::SavePng(m_bitmap, file);
    SelectObject(m_memory, m_bitmap);
    return saved;
}
