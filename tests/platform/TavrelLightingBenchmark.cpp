// Benchmark (disabled; tools/bench.sh runs it): the real Tavrel.exe against a simulated
// keyboard whose live key colours change every 50 ms and every 500 ms (an animated
// effect; the drop-in hidapi.dll animates them when the environment asks for it). The
// CPU share of one core of the program and of the wineserver, as the system counts it,
// on the lighting page (the picture follows the colours), on another page and hidden to
// the tray (no colours are read there); and the wineserver's share before the program
// starts, which it takes without the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../support/ScopedEnvironmentVariable.h"
#include "ProgramCpuShare.h"
#include "ProgramFolder.h"
#include "SimLiveColorAnimation.h"

namespace {

using namespace program_cpu;

constexpr DWORD kStartSettleMs = 5000;
constexpr DWORD kPageSettleMs = 3000;
constexpr DWORD kMeasureMs = 20000;
constexpr DWORD kServerIdleMs = 10000;

// A count the simulated keyboard adds one to at every read of its animated colours
// (kLiveColorReadCounterVariable names it to the program started meanwhile).
class LiveColorReadCount {
public:
    LiveColorReadCount()
        : m_name("simkbd_live_color_reads_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount())),
          m_mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), m_name.c_str())),
          m_count(m_mapping ? static_cast<volatile LONG*>(MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, sizeof(LONG)))
                            : nullptr),
          m_variable(simkbd::kLiveColorReadCounterVariable, m_name) {}
    ~LiveColorReadCount() {
        if (m_count) UnmapViewOfFile(const_cast<LONG*>(m_count));
        if (m_mapping) CloseHandle(m_mapping);
    }
    LiveColorReadCount(const LiveColorReadCount&) = delete;
    LiveColorReadCount& operator=(const LiveColorReadCount&) = delete;
    // The reads so far; negative when the count could not be made.
    double Reads() const { return m_count ? static_cast<double>(*m_count) : -1; }

private:
    std::string m_name;
    HANDLE m_mapping;
    volatile LONG* m_count;
    ScopedEnvironmentValue m_variable;
};

// The times of the reads the count records while it lives, seen by a thread that looks at
// the count every millisecond: the intervals between reads, to within the look's period.
class ReadIntervals {
public:
    explicit ReadIntervals(const LiveColorReadCount& reads) : m_watcher([this, &reads] { Watch(reads); }) {}
    ~ReadIntervals() { Stop(); }
    ReadIntervals(const ReadIntervals&) = delete;
    ReadIntervals& operator=(const ReadIntervals&) = delete;
    // Ends the watch; the intervals are those seen until then.
    const std::vector<double>& Stop() {
        m_stop = true;
        if (m_watcher.joinable()) m_watcher.join();
        return m_intervalsMs;
    }

private:
    void Watch(const LiveColorReadCount& reads) {
        double seen = reads.Reads(), last = -1;
        while (!m_stop) {
            ::Sleep(1);
            const double now = reads.Reads();
            if (now == seen) continue;
            const double at = NowSeconds() * 1000.0;
            if (last >= 0) m_intervalsMs.push_back(at - last);
            last = at;
            seen = now;
        }
    }

    std::atomic<bool> m_stop = false;
    std::vector<double> m_intervalsMs;
    std::thread m_watcher;
};

void ReportReadIntervals(const std::string& period, const std::vector<double>& intervalsMs) {
    if (intervalsMs.empty()) return;
    const auto shortIntervals = std::count_if(intervalsMs.begin(), intervalsMs.end(), [](double ms) { return ms < 200; });
    ReportFigure("animated_colour_read_intervals_lighting_" + period, static_cast<double>(intervalsMs.size()), "");
    ReportFigure("animated_colour_read_intervals_under_200ms_lighting_" + period, static_cast<double>(shortIntervals), "");
    ReportFigure("animated_colour_read_interval_shortest_lighting_" + period,
                 *std::min_element(intervalsMs.begin(), intervalsMs.end()), "ms");
}

class TavrelLightingBenchmark : public ProgramFolderTest {
protected:
    const wchar_t* SourceFolder() const override { return L"bin-sim"; }

    // One start of the program with the live colours changing every `periodMs`.
    void MeasureAnimatedEffect(int periodMs) {
        const std::string period = std::to_string(periodMs) + "ms";
        ScopedEnvironmentValue animation(simkbd::kLiveColorPeriodVariable, std::to_string(periodMs));
        LiveColorReadCount reads;
        // What the wineserver takes before the program starts (this prefix's services and
        // this test run): a share the program does not add to.
        const int server = FindOwnWineServer();
        EXPECT_NE(server, 0) << "no wineserver of this prefix";
        const double serverIdle = MeasureServerIdleShare(server, kServerIdleMs);
        if (serverIdle >= 0) ReportFigure("animated_cpu_wineserver_before_start_" + period, serverIdle, "%");
        ProgramRunner runner(Program());
        ASSERT_TRUE(runner.Start());
        HWND window = runner.WaitForWindow(60000);
        ASSERT_NE(window, nullptr) << "no window";
        const int program = FindUnixProcess(std::string(deviceName.begin(), deviceName.end()));
        ASSERT_NE(program, 0) << "the program's process is not in /proc";
        Sleep(kStartSettleMs);

        Click(window, PageTab(kLightingPageTab));
        Sleep(500);
        Click(window, LightingTab(0));
        Sleep(kPageSettleMs);
        const double readsBefore = reads.Reads(), readStart = NowSeconds();
        ReadIntervals intervals(reads);
        const double lighting = MeasureCpuShare("animated_cpu", "animated_wakeups", "lighting_" + period, program,
                                                server, kMeasureMs);
        ReportReadIntervals(period, intervals.Stop());
        ASSERT_GE(lighting, 0) << "the program is gone";
        if (readsBefore >= 0)
            ReportFigure("animated_colour_reads_lighting_" + period, (reads.Reads() - readsBefore) / (NowSeconds() - readStart),
                         "/s");
        ReportFigure("animated_cpu_lighting_" + period + "_program_and_wineserver", lighting, "%");
        if (serverIdle >= 0)
            ReportFigure("animated_cpu_lighting_" + period + "_program_and_wineserver_above_its_idle",
                         lighting - serverIdle, "%");

        Click(window, PageTab(0));
        Sleep(kPageSettleMs);
        ASSERT_GE(MeasureCpuShare("animated_cpu", "animated_wakeups", "keys_page_" + period, program, server, kMeasureMs), 0);

        Click(window, PageTab(kLightingPageTab));
        Sleep(500);
        Click(window, CloseButton(window));
        Sleep(kPageSettleMs);
        EXPECT_FALSE(IsWindowVisible(window)) << "the close button did not hide the window";
        ASSERT_GE(MeasureCpuShare("animated_cpu", "animated_wakeups", "hidden_" + period, program, server, kMeasureMs), 0);

        PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
        DWORD exitCode = 99;
        EXPECT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
    }
};

}  // namespace

TEST_F(TavrelLightingBenchmark, DISABLED_AnimatedEffectCpuOnTheLightingPage) {
    // The close button hides the window to the tray.
    ASSERT_TRUE(SetExitMode(L"1"));
    for (int periodMs : {50, 500}) {
        SCOPED_TRACE(periodMs);
        MeasureAnimatedEffect(periodMs);
    }
}
