// Benchmark (disabled; tools/bench.sh runs it): the real Tavrel.exe against the
// simulated keyboard, left alone on each page in turn and then hidden to the tray. The
// CPU time of the program's process and of the wineserver comes from the system
// (/proc), as a share of one core over each page's 20 s, with the program's wake-ups
// per second (its threads' voluntary context switches); the program's resident memory
// 10 s after its start, after each page (in turn, each on top of the ones before), after
// every page was shown, while the settings dialog is open and after it was closed again,
// and the most it ever held (the system's high-water mark) 10 s after the start (the
// pages and the settings dialog drawn ahead) and at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ProgramCpuShare.h"
#include "ProgramFolder.h"

namespace {

using namespace program_cpu;

constexpr DWORD kStartSettleMs = 10000;
constexpr DWORD kPageSettleMs = 2000;
constexpr DWORD kPageMeasureMs = 20000;

class TavrelIdleBenchmark : public ProgramFolderTest {
protected:
    const wchar_t* SourceFolder() const override { return L"bin-sim"; }

    // The CPU share of one core (percent) of the program and of the wineserver over
    // kPageMeasureMs, reported under `name`.
    void MeasureIdle(const std::string& name, int program, int server) {
        ASSERT_GE(MeasureCpuShare("idle_cpu", "idle_wakeups", name, program, server, kPageMeasureMs), 0)
            << name << ": the program is gone";
    }
};

}  // namespace

TEST_F(TavrelIdleBenchmark, DISABLED_IdleCpuPerPageAndResidentMemory) {
    // The close button hides the window to the tray.
    ASSERT_TRUE(SetExitMode(L"1"));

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
    ReportFigure("resident_peak_10s_after_start", UnixPeakResidentMegabytes(program), "MB");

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
        ReportFigure(std::string("resident_after_page_") + page.name, UnixResidentMegabytes(program), "MB");
    }
    ReportFigure("resident_after_every_page", UnixResidentMegabytes(program), "MB");
    ReportFigure("resident_peak_after_every_page", UnixPeakResidentMegabytes(program), "MB");

    Click(window, SettingsButton(window));
    Sleep(kPageSettleMs);
    HWND dialog = FindDialogOf(window);
    EXPECT_NE(dialog, nullptr) << "the settings button opened no dialog";
    if (dialog) {
        ReportFigure("resident_while_the_settings_dialog_is_open", UnixResidentMegabytes(program), "MB");
        EXPECT_TRUE(CloseDialog(dialog, 10000)) << "the settings dialog stayed open";
        Sleep(kPageSettleMs);
        ReportFigure("resident_after_every_page_and_the_settings_dialog", UnixResidentMegabytes(program), "MB");
    }

    Click(window, CloseButton(window));
    Sleep(kPageSettleMs);
    EXPECT_FALSE(IsWindowVisible(window)) << "the close button did not hide the window";
    MeasureIdle("hidden_to_tray", program, server);
    ReportFigure("resident_peak", UnixPeakResidentMegabytes(program), "MB");

    PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
    DWORD exitCode = 99;
    EXPECT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
}
