// Tavrel.exe started as a user starts it, from a copy of a program folder whose
// "config.xml" names a device of the test's own: one instance, its main window, and the
// ways the program ends. The device name gives the test its own mutex, registry key and
// data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ProgramFolder.h"
#include "ProgramRunner.h"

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

INSTANTIATE_TEST_SUITE_P(ProgramFolders, TavrelProgramTest, ::testing::Values(L"bin", L"bin-sim"),
                         [](const auto& info) { return std::string(info.param[3] ? "sim" : "real"); });

namespace {
// Milliseconds from the start of the program until its window is shown, painted and
// answering messages.
double MillisecondsToFirstPaint(const std::wstring& program, const wchar_t* propertyName) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    ProgramRunner runner(program);
    if (!runner.Start()) return -1;
    // Looked for every millisecond: the minimal program's whole start takes a few dozen.
    HWND window = runner.WaitForWindow(60000, 1);
    if (!window) return -1;
    // The configuration program marks its window at the end of its initialisation.
    while (propertyName && !GetPropW(window, propertyName)) Sleep(1);
    UpdateWindow(window);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
    QueryPerformanceCounter(&end);
    PostMessageW(window, WM_COMMAND, 100, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 0;
    runner.WaitForExit(30000, &code);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}
}  // namespace

// Benchmark: start to first paint of Tavrel.exe against the smallest GDI+ window program,
// the best of five starts each (the goal is a ratio below 3).
TEST_F(TavrelStartBenchmark, DISABLED_StartToFirstPaintAgainstAMinimalWindowProgram) {
    double tavrel = 1e9, minimal = 1e9;
    for (int run = 0; run < 5; ++run) {
        double ms = MillisecondsToFirstPaint(Program(), deviceName.c_str());
        ASSERT_GT(ms, 0) << "Tavrel.exe did not start";
        tavrel = std::min(tavrel, ms);
        ms = MillisecondsToFirstPaint(BuildFolder() + L"tests\\minimal_window_probe.exe", nullptr);
        ASSERT_GT(ms, 0) << "the minimal program did not start";
        minimal = std::min(minimal, ms);
    }
    printf("tavrel_start_to_first_paint: %.0f ms\n", tavrel);
    printf("minimal_window_start_to_first_paint: %.0f ms\n", minimal);
    printf("start_to_first_paint_ratio: %.2f\n", tavrel / minimal);
    RecordProperty("ratio", std::to_string(tavrel / minimal));
}
