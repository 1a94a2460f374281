// Benchmark (disabled; tools/bench.sh runs it): the real Tavrel.exe against the
// simulated keyboard, left alone on each page in turn and then hidden to the tray. The
// CPU time of the program's process and of the wineserver comes from the system
// (/proc), as a share of one core over each page's 20 s, with the program's wake-ups
// per second (its threads' voluntary context switches); the program's resident memory
// 10 s after its start and after every page was shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../support/BenchmarkFigure.h"
#include "ProgramFolder.h"
#include "UnixProcess.h"

namespace {

constexpr DWORD kStartSettleMs = 10000;
constexpr DWORD kPageSettleMs = 2000;
constexpr DWORD kPageMeasureMs = 20000;

// Where the window's controls are, in client coordinates: the page tabs down the left
// panel (60 high from y = 95), the lighting page's tabs (80 wide from x = 260), and the
// title bar's close button.
POINT PageTab(int index) { return {115, 125 + 60 * index}; }
POINT LightingTab(int index) { return {300 + 80 * index, 558}; }
POINT CloseButton(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - 35, 25};
}

// A click as the mouse makes it: a move onto the point, the button pressed and let go.
void Click(HWND window, POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

double NowSeconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

class TavrelIdleBenchmark : public ProgramFolderTest {
protected:
    const wchar_t* SourceFolder() const override { return L"bin-sim"; }

    // The CPU share of one core (percent) of the program and of the wineserver over
    // kPageMeasureMs, reported under `name`.
    void MeasureIdle(const std::string& name, int program, int server) {
        const double start = NowSeconds();
        const double programStart = UnixCpuSeconds(program), serverStart = UnixCpuSeconds(server);
        const double wakeUpsStart = UnixWakeUps(program);
        Sleep(kPageMeasureMs);
        const double programEnd = UnixCpuSeconds(program), serverEnd = UnixCpuSeconds(server);
        const double wakeUpsEnd = UnixWakeUps(program);
        const double seconds = NowSeconds() - start;
        ASSERT_GE(programStart, 0);
        ASSERT_GE(programEnd, 0) << name << ": the program is gone";
        ReportFigure("idle_cpu_" + name + "_program", 100.0 * (programEnd - programStart) / seconds, "%");
        if (wakeUpsStart >= 0 && wakeUpsEnd >= 0)
            ReportFigure("idle_wakeups_" + name + "_program", (wakeUpsEnd - wakeUpsStart) / seconds, "/s");
        if (serverStart >= 0 && serverEnd >= 0)
            ReportFigure("idle_cpu_" + name + "_wineserver", 100.0 * (serverEnd - serverStart) / seconds, "%");
    }
};

}  // namespace

TEST_F(TavrelIdleBenchmark, DISABLED_IdleCpuPerPageAndResidentMemory) {
    // The close button hides the window to the tray.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + deviceName).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"exit_mode", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1"), 2 * sizeof(wchar_t));
    RegCloseKey(key);

    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    HWND window = runner.WaitForWindow(60000);
    ASSERT_NE(window, nullptr) << "no window";
    const int program = FindUnixProcess(std::string(deviceName.begin(), deviceName.end()));
    ASSERT_NE(program, 0) << "the program's process is not in /proc";
    const int server = FindOwnWineServer();
    EXPECT_NE(server, 0) << "no wineserver of this prefix";
    Sleep(kStartSettleMs);
    ReportFigure("resident_10s_after_start", UnixResidentMegabytes(program), "MB");

    struct Page {
        const char* name;
        int tab;
        int lightingTab;   // -1 for pages without one
    };
    const Page pages[] = {{"keys", 0, -1},     {"performance", 1, -1}, {"advanced_keys", 2, -1},
                          {"macros", 3, -1},   {"lighting_effects", 4, 0}, {"lighting_music", 4, 2}};
    for (const Page& page : pages) {
        Click(window, PageTab(page.tab));
        if (page.lightingTab >= 0) {
            Sleep(500);
            Click(window, LightingTab(page.lightingTab));
        }
        Sleep(kPageSettleMs);
        MeasureIdle(page.name, program, server);
    }
    ReportFigure("resident_after_every_page", UnixResidentMegabytes(program), "MB");

    Click(window, CloseButton(window));
    Sleep(kPageSettleMs);
    EXPECT_FALSE(IsWindowVisible(window)) << "the close button did not hide the window";
    MeasureIdle("hidden_to_tray", program, server);

    PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
    DWORD exitCode = 99;
    EXPECT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
}
