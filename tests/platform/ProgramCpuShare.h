// What the benchmarks of the real program measure with the system's own counts: the
// program's window driven by posted clicks, and the CPU share of one core that the
// program's process and the wineserver took while the test waited.
#pragma once

#include <windows.h>

#include <string>

#include "../support/BenchmarkFigure.h"
#include "../support/MainWindowPlaces.h"
#include "UnixProcess.h"

namespace program_cpu {

// Where the window's controls are: the places the other cases and benchmarks click.
using namespace main_window_places;

struct DialogSearch {
    HWND main;
    HWND found;
};
// A named callback, not a lambda: a lambda has no __stdcall conversion on 32-bit builds.
inline BOOL CALLBACK FindOwnedWindow(HWND candidate, LPARAM data) {
    auto* search = reinterpret_cast<DialogSearch*>(data);
    if (candidate == search->main || !IsWindowVisible(candidate)) return TRUE;
    if (GetWindow(candidate, GW_OWNER) != search->main) return TRUE;
    search->found = candidate;
    return FALSE;
}

// The program's visible top-level windows other than `main` (its dialogs).
inline HWND FindDialogOf(HWND main) {
    DialogSearch search{main, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(main, nullptr), FindOwnedWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Closes the dialog as its close box does and waits (up to `timeoutMs`) until it is off
// the screen; false when it stayed.
inline bool CloseDialog(HWND dialog, DWORD timeoutMs) {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (IsWindow(dialog) && IsWindowVisible(dialog) && GetTickCount64() < end) Sleep(5);
    return !(IsWindow(dialog) && IsWindowVisible(dialog));
}

// A click as the mouse makes it: a move onto the point, the button pressed and let go.
inline void Click(HWND window, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

inline double NowSeconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The CPU share of one core (percent) of the program and of the wineserver over
// `milliseconds`, with the program's wake-ups per second (its threads' voluntary context
// switches), reported as "<prefix>_<name>_program", "..._wineserver" and
// "<wakeUpPrefix>_<name>_program". The two shares' sum is answered (negative when the
// program is gone).
inline double MeasureCpuShare(const std::string& prefix, const std::string& wakeUpPrefix, const std::string& name,
                              int program, int server, DWORD milliseconds) {
    const double start = NowSeconds();
    const double programStart = UnixCpuSeconds(program), serverStart = UnixCpuSeconds(server);
    const double wakeUpsStart = UnixWakeUps(program);
    Sleep(milliseconds);
    const double programEnd = UnixCpuSeconds(program), serverEnd = UnixCpuSeconds(server);
    const double wakeUpsEnd = UnixWakeUps(program);
    const double seconds = NowSeconds() - start;
    if (programStart < 0 || programEnd < 0) return -1;
    const double programShare = 100.0 * (programEnd - programStart) / seconds;
    ReportFigure(prefix + "_" + name + "_program", programShare, "%");
    if (wakeUpsStart >= 0 && wakeUpsEnd >= 0)
        ReportFigure(wakeUpPrefix + "_" + name + "_program", (wakeUpsEnd - wakeUpsStart) / seconds, "/s");
    double serverShare = 0;
    if (serverStart >= 0 && serverEnd >= 0) {
        serverShare = 100.0 * (serverEnd - serverStart) / seconds;
        ReportFigure(prefix + "_" + name + "_wineserver", serverShare, "%");
    }
    return programShare + serverShare;
}

// The wineserver's own CPU share of one core (percent) over `milliseconds` while the
// program is not running: Wine's server wakes every 16 ms to keep the shared clock
// current as long as any Wine process runs, whatever the processes do. Negative when the
// server cannot be read.
inline double MeasureServerIdleShare(int server, DWORD milliseconds) {
    const double start = NowSeconds();
    const double serverStart = UnixCpuSeconds(server);
    Sleep(milliseconds);
    const double serverEnd = UnixCpuSeconds(server);
    if (serverStart < 0 || serverEnd < 0) return -1;
    return 100.0 * (serverEnd - serverStart) / (NowSeconds() - start);
}

}  // namespace program_cpu
