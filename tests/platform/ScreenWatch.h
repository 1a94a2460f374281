// The pixels of another program's window as the screen shows them, read from outside
// the program (the screen's DC): what a user sees, whatever the program's own timers say.
#pragma once

#include <windows.h>

#include <cstdint>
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
    // unchanged for `quietMs`; also the first change. Both -1 when nothing changed within
    // `timeoutMs`.
    struct Response {
        double firstChangeMs = -1;
        double completeMs = -1;
    };
    // Reads the area until it holds still: `since` is the moment (QueryPerformanceCounter
    // milliseconds, NowMs) that the times are counted from.
    Response WaitUntilStill(double since, double quietMs, double timeoutMs);

    static double NowMs();

private:
    RECT m_area{};
    HDC m_screen = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    const std::uint32_t* m_bits = nullptr;
    std::vector<std::uint32_t> m_last;
};
