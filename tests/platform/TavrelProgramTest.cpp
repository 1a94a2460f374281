// Tavrel.exe started as a user starts it, from a copy of a program folder whose
// "config.xml" names a device of the test's own: one instance, its main window, and the
// ways the program ends. The device name gives the test its own mutex, registry key and
// data folder.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/BenchmarkFigure.h"
#include "ProgramCpuShare.h"
#include "ProgramFolder.h"
#include "ProgramRunner.h"
#include "RealInput.h"

namespace {
// Both program folders: the one for the real keyboard and the simulated keyboard's.
class TavrelProgramTest : public ProgramFolderTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    const wchar_t* SourceFolder() const override { return GetParam(); }
};

// The start is measured once, on the simulated keyboard's folder.
class TavrelStartBenchmark : public ProgramFolderTest {
protected:
    const wchar_t* SourceFolder() const override { return L"bin-sim"; }
};
using TavrelStartTest = TavrelStartBenchmark;

// The file names (lower case) of the modules loaded in a process.
std::vector<std::wstring> LoadedModules(DWORD processId) {
    std::vector<std::wstring> names;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return names;
    HMODULE modules[512];
    DWORD bytes = 0;
    if (EnumProcessModules(process, modules, sizeof(modules), &bytes)) {
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
            wchar_t name[MAX_PATH] = {};
            if (!GetModuleBaseNameW(process, modules[i], name, MAX_PATH)) continue;
            std::wstring lower(name);
            for (wchar_t& ch : lower) ch = static_cast<wchar_t>(towlower(ch));
            names.push_back(lower);
        }
    }
    CloseHandle(process);
    return names;
}
}  // namespace

TEST_P(TavrelProgramTest, OneInstanceWithItsMainWindowEndsByTrayExitWithZero) {
    ProgramRunner first(Program());
    ASSERT_TRUE(first.Start());
    HWND window = first.WaitForWindow(30000);
    ASSERT_NE(window, nullptr) << "no window";
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 1600);
    EXPECT_EQ(rect.bottom - rect.top, 850);
    // The window is shown while it is made; its initialisation marks it.
    ULONGLONG deadline = GetTickCount64() + 30000;
    while (!GetPropW(window, deviceName.c_str()) && GetTickCount64() < deadline) Sleep(20);
    EXPECT_NE(GetPropW(window, deviceName.c_str()), nullptr);
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    EXPECT_EQ(deviceName, title);

    // A second start raises the first window, also from the tray, and ends with 0.
    ShowWindow(window, SW_HIDE);
    ASSERT_FALSE(IsWindowVisible(window));
    ProgramRunner second(Program());
    ASSERT_TRUE(second.Start());
    DWORD secondExit = 99;
    ASSERT_TRUE(second.WaitForExit(30000, &secondExit));
    EXPECT_EQ(secondExit, 0u);
    EXPECT_TRUE(IsWindowVisible(window));

    PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
    DWORD exitCode = 99;
    ASSERT_TRUE(first.WaitForExit(30000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 0u);
}

// The tray icon's menu, opened as the icon's right click opens it (the icon's callback
// message), takes the keys: Esc closes it, and the program goes on.
namespace {
struct MenuSearch {
    DWORD processId;
    HWND menu;
};
BOOL CALLBACK FindShownMenu(HWND window, LPARAM found) {
    auto* search = reinterpret_cast<MenuSearch*>(found);
    wchar_t name[16] = {};
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->processId && GetClassNameW(window, name, 16) && std::wstring(name) == L"#32768" && IsWindowVisible(window)) {
        search->menu = window;
        return FALSE;
    }
    return TRUE;
}
// The program's open popup menu, waited for until it is shown (`shown`) or gone.
bool MenuBecomes(DWORD processId, bool shown) {
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (GetTickCount64() < deadline) {
        MenuSearch search{processId, nullptr};
        EnumWindows(&FindShownMenu, reinterpret_cast<LPARAM>(&search));
        if ((search.menu != nullptr) == shown) return true;
        Sleep(20);
    }
    return false;
}
}  // namespace

TEST_P(TavrelProgramTest, EscClosesTheTrayMenu) {
    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    HWND window = runner.WaitForWindow(30000);
    ASSERT_NE(window, nullptr) << "no window";
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (!GetPropW(window, deviceName.c_str()) && GetTickCount64() < deadline) Sleep(20);
    constexpr UINT kTrayCallback = WM_USER + 666;
    PostMessageW(window, kTrayCallback, 0, WM_RBUTTONUP);
    ASSERT_TRUE(MenuBecomes(runner.ProcessId(), true)) << "the menu did not open";
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_ESCAPE;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendRealInput(2, keys);
    EXPECT_TRUE(MenuBecomes(runner.ProcessId(), false)) << "the menu stayed open";
    PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
    DWORD exitCode = 99;
    ASSERT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 0u);
}

TEST_P(TavrelProgramTest, AWindowClosedFromOutsideEndsTheEntryWithOne) {
    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    HWND window = runner.WaitForWindow(30000);
    ASSERT_NE(window, nullptr) << "no window";
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 99;
    ASSERT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 1u);
}

// The start loads what the first window needs: the update check's libraries (WinINet, the
// signature check, and the certificate and TLS libraries they bring) and the common
// controls (for the first tooltip) are loaded when first used, not by every start; the
// skin's PNG pictures are decoded by the library, so the system's imaging codecs (and
// the property library they bring) wait for the first picture of another kind.
TEST_F(TavrelStartTest, LoadsNoLibraryOfALaterRequestWhileItStarts) {
    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    HWND window = runner.WaitForWindow(30000);
    ASSERT_NE(window, nullptr) << "no window";
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (!GetPropW(window, deviceName.c_str()) && GetTickCount64() < deadline) Sleep(20);
    UpdateWindow(window);
    const std::vector<std::wstring> modules = LoadedModules(runner.ProcessId());
    ASSERT_NE(std::find(modules.begin(), modules.end(), L"peltra.dll"), modules.end()) << "modules not listed";
    for (const wchar_t* later : {L"wininet.dll", L"wintrust.dll", L"crypt32.dll", L"comctl32.dll",
                                L"windowscodecs.dll", L"propsys.dll"})
        EXPECT_EQ(std::find(modules.begin(), modules.end(), later), modules.end()) << "loaded at the start: " << later;
    PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
    DWORD exitCode = 99;
    EXPECT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, TavrelProgramTest, ::testing::Values(L"bin", L"bin-sim"),
                         [](const auto& info) { return std::string(info.param[3] ? "sim" : "real"); });

namespace {
using program_cpu::CloseButton;
using program_cpu::Median;

// Ends a started program as a user does, and waits until it has: the configuration
// program by a click on its close button, the minimal program (which has none) by its
// window's close. A program ended by force leaves Wine slow to start the next one for
// about 2 s, which would decide the next start's figure.
bool CloseAsTheUserDoes(ProgramRunner& runner, HWND window, bool closeButton) {
    if (closeButton) {
        const POINT at = CloseButton(window);
        const LPARAM where = MAKELPARAM(at.x, at.y);
        PostMessageW(window, WM_MOUSEMOVE, 0, where);
        Sleep(500);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageW(window, WM_LBUTTONUP, 0, where);
    } else {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    DWORD code = 99;
    return runner.WaitForExit(30000, &code) && code == 0;
}

// Whether the window is on the screen and drawn: visible, with nothing of it left to paint.
bool ShownAndPainted(HWND window) { return IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE); }

// Milliseconds from the start of the program until its window is on the screen with its
// first paint done and the program answers messages: the first moment a user sees the
// window drawn. Both programs are measured alike, from outside: the window visible with
// an empty update region (its first WM_PAINT has run), then a message answered, after
// which it must still be so (a window made visible an instant before the system gives it
// its update region is not taken for a painted one).
// -1 when it did not start, -2 when it did not end by its close.
double MillisecondsToFirstPaint(const std::wstring& program, bool closeButton) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    ProgramRunner runner(program);
    if (!runner.Start()) return -1;
    // Looked for every millisecond: the minimal program's whole start takes a few dozen.
    HWND window = runner.WaitForWindow(60000, 1);
    if (!window) return -1;
    const ULONGLONG deadline = GetTickCount64() + 60000;
    for (;;) {
        while (!ShownAndPainted(window)) {
            if (GetTickCount64() > deadline || !IsWindow(window)) return -1;
            Sleep(1);
        }
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        if (ShownAndPainted(window)) break;
    }
    QueryPerformanceCounter(&end);
    if (!CloseAsTheUserDoes(runner, window, closeButton)) return -2;
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

// Benchmark: start to first paint of Tavrel.exe against the smallest GDI+ window program,
// five runs of one start of each, taken in turn, after one untimed start of each: the
// first start in a Wine session also starts Wine's desktop process (over 100 ms, measured)
// and finds both programs' files out of the cache, which no start a user makes pays and
// which fell on whichever program came first. Each run's ratio is its Tavrel start
// divided by the median of the five minimal starts: a single minimal start varies by a
// third from one start to the next, so dividing by the start paired with it would let
// that noise decide the ratio. The goal holds for every run (a ratio below 2); the
// fastest starts of both and the worst run's ratio are reported too. Each run ends as
// the user ends it: "exit_mode" 0 makes the close button end the program (1 would hide
// it to the tray). Each start comes 500 ms after the program before it ended: Wine takes
// an ended process down for a while after its exit code is out (its X connection, its
// threads, the server's records of it), and a start made meanwhile shares the processor
// with that. Measured back to back, one start in five or six of either program came 30
// to 100 ms slower; a user starts the program on a machine at rest.
TEST_F(TavrelStartBenchmark, DISABLED_StartToFirstPaintAgainstAMinimalWindowProgram) {
    ASSERT_TRUE(SetExitMode(L"0"));
    const std::wstring minimalProgram = BuildFolder() + L"tests\\minimal_window_probe.exe";
    ASSERT_GE(MillisecondsToFirstPaint(Program(), true), 0) << "Tavrel.exe did not start or end";
    ASSERT_GE(MillisecondsToFirstPaint(minimalProgram, false), 0) << "the minimal program did not start or end";
    constexpr int kRuns = 5;
    constexpr DWORD kEndedProgramGoneMs = 500;
    std::vector<double> tavrel, minimal;
    for (int run = 0; run < kRuns; ++run) {
        Sleep(kEndedProgramGoneMs);
        const double tavrelMs = MillisecondsToFirstPaint(Program(), true);
        ASSERT_NE(tavrelMs, -1) << "Tavrel.exe did not start";
        ASSERT_NE(tavrelMs, -2) << "Tavrel.exe did not end by its close button";
        Sleep(kEndedProgramGoneMs);
        const double minimalMs = MillisecondsToFirstPaint(minimalProgram, false);
        ASSERT_NE(minimalMs, -1) << "the minimal program did not start";
        ASSERT_NE(minimalMs, -2) << "the minimal program did not end by its close";
        tavrel.push_back(tavrelMs);
        minimal.push_back(minimalMs);
    }
    const double reference = Median(minimal);
    double worstRatio = 0;
    for (int run = 0; run < kRuns; ++run) {
        worstRatio = std::max(worstRatio, tavrel[run] / reference);
        ReportFigure("start_to_first_paint_ratio_run_" + std::to_string(run + 1), tavrel[run] / reference, "times");
    }
    const double fastestTavrel = *std::min_element(tavrel.begin(), tavrel.end());
    const double fastestMinimal = *std::min_element(minimal.begin(), minimal.end());
    ReportFigure("tavrel_start_to_first_paint", fastestTavrel, "ms");
    ReportFigure("tavrel_start_to_first_paint_median", Median(tavrel), "ms");
    ReportFigure("minimal_window_start_to_first_paint", fastestMinimal, "ms");
    ReportFigure("minimal_window_start_to_first_paint_median", reference, "ms");
    ReportFigure("start_to_first_paint_ratio", fastestTavrel / fastestMinimal, "times");
    ReportFigure("start_to_first_paint_ratio_worst_run", worstRatio, "times");
}
