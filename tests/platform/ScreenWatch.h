// The pixels of another program's window as the screen shows them, read from outside
// the program (the screen's DC): what a user sees, whatever the program's own timers say.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class ScreenWatch {
public:
    // Watches the screen rectangle `area`.
    explicit ScreenWatch(RECT area);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Reads the area again; true when any pixel differs from the last read.
    bool Changed();

    // Milliseconds from a moment until the area was last seen to change, the area then
    // unchanged for `quietMs`; also the first change. A change is timed at the end of the
    // read that saw it: at most one read (ReadTimes) and a millisecond's pause late. Both -1 when nothing changed within
    // `timeoutMs`.
    struct Response {
        double firstChangeMs = -1;
        double completeMs = -1;
    };
    // Reads the area until it holds still: `since` is the moment (QueryPerformanceCounter
    // milliseconds, NowMs) that the times are counted from.
    Response WaitUntilStill(double since, double quietMs, double timeoutMs);

    // Milliseconds each read of the area took, in order: the resolution of the times.
    const std::vector<double>& ReadTimes() const { return m_readMs; }

    static double NowMs();

    // The number of different colours in the area as last read: 1 for a plain fill, more
    // where something is drawn on it.
    size_t ColourCount() const;

    // Saves the area as last read into a PNG file; GDI+ must be running.
    bool SavePng(const std::wstring& file) const;

    // The rows read from the screen at once.
    static constexpr int kBandRows = 64;

private:
    RECT m_area{};
    HDC m_screen = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    const std::uint32_t* m_bits = nullptr;
    std::vector<std::uint32_t> m_last;
    std::vector<double> m_readMs;
};
