// The deliverables start, show their main window and end when it is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ProgramRunner.h"

namespace {
struct StartCase {
    const wchar_t* folder;
    const wchar_t* program;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << (c.folder[3] ? "bin-sim " : "bin ") << (c.program[0] == L'T' ? "Tavrel.exe" : "Brenvik.exe");
}

class ProgramStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(ProgramStartTest, ShowsWindowAndEndsOnClose) {
    const auto& c = GetParam();
    ProgramRunner runner(BuildFolder() + c.folder + L"\\" + c.program);
    ASSERT_TRUE(runner.Start()) << "could not start";
    HWND window = runner.WaitForWindow(20000);
    ASSERT_NE(window, nullptr) << "no window";
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    ASSERT_TRUE(runner.WaitForExit(20000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, ProgramStartTest,
                         // Tavrel.exe is started from copies of its own (TavrelProgramTest):
                         // it runs as one instance per device name.
                         ::testing::Values(StartCase{L"bin", L"Brenvik.exe"}),
                         [](const auto& info) {
                             return std::string(info.param.folder[3] ? "sim_" : "") +
                                    (info.param.program[0] == L'T' ? "Tavrel" : "Brenvik");
                         });
}  // namespace
