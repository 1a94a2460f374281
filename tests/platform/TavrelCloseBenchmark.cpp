// Benchmark (disabled; tools/bench.sh runs it): from a click on the close button of the
// real Tavrel.exe (exit mode 0: the click ends the program), made as the mouse makes it,
// until the window is off the screen, until the process's handle is signalled and until
// its Linux process is gone (what a quick start after it meets). The program folder for
// the real keyboard on its start view (no keyboard here), and the simulated keyboard's
// on every page with the keyboard answering, the lighting page with its colours changing
// every 50 ms (a live-colour read runs at almost any moment), and the lighting page of a
// keyboard that answers in 300 ms (a read is in flight at the click, seven pieces and
// the frame's two reports long).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/RealInput.h"
#include "../support/ScopedEnvironmentVariable.h"
#include "ProgramCpuShare.h"
#include "ProgramFolder.h"
#include "SimLiveColorAnimation.h"

namespace {

using namespace program_cpu;

constexpr DWORD kSettleMs = 3000;
constexpr DWORD kPageSettleMs = 1500;
constexpr DWORD kEndedProgramGoneMs = 500;
// How long a page may take to show: a keyboard that answers in 300 ms takes minutes to
// connect on a busy machine (each of the connect's many exchanges waits for its answer).
constexpr ULONGLONG kPageShownWithinMs = 480000;
// How long the lighting page's reads are waited for after its tabs are clicked (a keyboard
// that answers in 300 ms takes 2.7 s for each read of the colours, and two seconds for a
// light-mode write that may come first).
constexpr ULONGLONG kReadsAfterClickMs = 30000;

// Where the program is when the close button is clicked.
struct CloseCase {
    const char* name;
    int pageTab;       // -1: the start view
    int lightingTab;   // -1 for pages without one
    int latencyMs;     // how long the simulated keyboard takes for each answer
};

struct CloseTimes {
    double windowGoneMs = -1, handleSignalledMs = -1, processGoneMs = -1;
};

double MsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

POINT OnScreen(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    return client;
}

class TavrelCloseBenchmark : public ProgramFolderTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    const wchar_t* SourceFolder() const override { return GetParam(); }

    // Brings the program to the case's page: the page tab clicked until the keyboard is
    // connected (the tabs show then); on the lighting page until its colours are read.
    bool ShowPage(HWND window, const CloseCase& c, const std::string& readCounter) {
        if (c.pageTab < 0) return true;
        HANDLE mapping = readCounter.empty() ? nullptr : ::OpenFileMappingA(FILE_MAP_READ, FALSE, readCounter.c_str());
        const auto* reads = mapping ? static_cast<const volatile LONG*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(LONG))) : nullptr;
        bool shown = false;
        for (const ULONGLONG end = GetTickCount64() + kPageShownWithinMs; !shown && GetTickCount64() < end;) {
            Click(window, PageTab(c.pageTab));
            Sleep(500);
            if (c.lightingTab >= 0) Click(window, LightingTab(c.lightingTab));
            // The clicks write no light mode the keyboard already shows (only a stored one
            // it does not show); the reads come after any such write, and are waited for
            // without another click, so that the close meets a read in flight and not a
            // write.
            const LONG readsAfterClick = reads ? *reads : 0;
            for (const ULONGLONG waitEnd = GetTickCount64() + kReadsAfterClickMs; !shown && GetTickCount64() < waitEnd;) {
                Sleep(kPageSettleMs);
                shown = !reads || c.lightingTab != 0 || *reads > readsAfterClick + 2;
            }
        }
        if (reads) ::UnmapViewOfFile(const_cast<LONG*>(reads));
        if (mapping) ::CloseHandle(mapping);
        return shown;
    }

    // One start, the page, and the close clicked as the user clicks it; the times from the
    // click (negative when something did not come).
    CloseTimes StartAndClose(const CloseCase& c) {
        const bool lighting = c.pageTab == 4;
        const std::string counter = "tavrel_close_reads_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
        HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), counter.c_str());
        ScopedEnvironmentValue animation(simkbd::kLiveColorPeriodVariable, lighting ? "50" : "");
        ScopedEnvironmentValue reads(simkbd::kLiveColorReadCounterVariable, lighting ? counter : "");
        ScopedEnvironmentValue latency("SIMKBD_LATENCY_MS", c.latencyMs > 0 ? std::to_string(c.latencyMs) : "");
        CloseTimes times;
        ProgramRunner runner(Program());
        if (runner.Start()) {
            HWND window = runner.WaitForWindow(60000);
            const int pid = FindUnixProcess(std::string(deviceName.begin(), deviceName.end()));
            if (window && pid) {
                Sleep(kSettleMs);
                if (ShowPage(window, c, lighting ? counter : std::string())) times = ClickCloseAndWatch(runner, window, pid);
            }
            // A program that did not end is ended by the runner.
        }
        if (mapping) ::CloseHandle(mapping);
        return times;
    }

    // The pointer over the close button (its tip is made then, as for a user), then the
    // press and release; the window, the process and the Linux process watched every
    // millisecond.
    static CloseTimes ClickCloseAndWatch(ProgramRunner& runner, HWND window, int pid) {
        ::SetForegroundWindow(window);
        const POINT at = OnScreen(window, CloseButton(window));
        ::SetCursorPos(at.x, at.y);
        Sleep(500);
        CloseTimes times;
        if (::GetAncestor(::WindowFromPoint(at), GA_ROOT) != window) return times;   // another window is in front
        LARGE_INTEGER click;
        QueryPerformanceCounter(&click);
        ClickScreenAt(at);
        DWORD code = 0;
        while (MsSince(click) < 30000 && times.processGoneMs < 0) {
            if (times.windowGoneMs < 0 && (!::IsWindow(window) || !::IsWindowVisible(window))) times.windowGoneMs = MsSince(click);
            if (times.handleSignalledMs < 0 && runner.WaitForExit(0, &code)) times.handleSignalledMs = MsSince(click);
            if (!UnixProcessAlive(pid)) times.processGoneMs = MsSince(click);
            Sleep(1);
        }
        return times;
    }

    void Measure(const std::vector<CloseCase>& cases, int runs) {
        const std::string folder = GetParam()[3] ? "sim" : "real";
        double slowest = 0;
        for (const CloseCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<double> gone, signalled, ended;
            for (int run = 0; run < runs; ++run) {
                Sleep(kEndedProgramGoneMs);
                const CloseTimes times = StartAndClose(c);
                ASSERT_GE(times.windowGoneMs, 0) << "the click did not take the window off the screen";
                ASSERT_GE(times.processGoneMs, 0) << "the process did not end";
                gone.push_back(times.windowGoneMs);
                signalled.push_back(times.handleSignalledMs);
                ended.push_back(times.processGoneMs);
            }
            const std::string name = folder + "_" + c.name;
            ReportFigure("close_click_to_window_gone_" + name + "_slowest", *std::max_element(gone.begin(), gone.end()), "ms");
            ReportFigure("close_click_to_process_handle_signalled_" + name + "_slowest",
                         *std::max_element(signalled.begin(), signalled.end()), "ms");
            ReportFigure("close_click_to_process_ended_" + name + "_median", Median(ended), "ms");
            ReportFigure("close_click_to_process_ended_" + name + "_slowest", *std::max_element(ended.begin(), ended.end()), "ms");
            slowest = std::max(slowest, *std::max_element(ended.begin(), ended.end()));
        }
        ReportFigure("close_click_to_process_ended_" + folder + "_slowest_of_all", slowest, "ms");
    }
};

}  // namespace

TEST_P(TavrelCloseBenchmark, DISABLED_CloseClickToWindowGoneAndProcessEnded) {
    ASSERT_TRUE(SetExitMode(L"0"));
    if (!GetParam()[3]) {
        Measure({{"start_view", -1, -1, 0}}, 5);
        return;
    }
    Measure({{"keys", 0, -1, 0},
             {"performance", 1, -1, 0},
             {"advanced_keys", 2, -1, 0},
             {"macros", 3, -1, 0},
             {"lighting_effects", 4, 0, 0},
             {"lighting_music", 4, 2, 0},
             {"lighting_effects_answers_in_300ms", 4, 0, 300}},
            3);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, TavrelCloseBenchmark, ::testing::Values(L"bin", L"bin-sim"),
                         [](const auto& info) { return std::string(info.param[3] ? "sim" : "real"); });
