// Benchmark (disabled; tools/bench.sh runs it): the real Tavrel.exe against the
// simulated keyboard, driven from this separate process by clicks on its window, timed
// from outside by the screen's pixels: from the click until the window is last seen to
// change (it then holds still for kQuietMs), and until its first change. Every page tab,
// the lighting page's tabs, an effect tile, the key page's "Functions" tab, the settings
// dialog's opening and the DKS editor's opening and "Cancel", each clicked kRounds times
// in turn; the median and the slowest of each are reported. The same watch on a bare
// window (the minimal window program, which only changes its colour at a click), before
// and after, gives what the method and Wine's delivery of the click and the pixels cost
// whatever the program does: its median is reported beside the program's, and each
// median over it. The first click of each (a page's first visit after the start, the
// dialog's first open) is reported apart from the median and the slowest of the later
// ones.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ProgramCpuShare.h"
#include "ProgramFolder.h"
#include "ScreenWatch.h"

namespace {

using namespace program_cpu;

constexpr DWORD kStartSettleMs = 8000;
constexpr int kRounds = 8;
// A change this long after the one before is not part of the click's answer: the window
// holds still for it before the answer counts as complete.
constexpr double kQuietMs = 400;
constexpr double kTimeoutMs = 3000;

// Where the effect tiles of the lighting page's first tab are, in client coordinates
// (beside the page tabs and the lighting page's tabs of ProgramCpuShare.h).
inline POINT EffectTile(int index) { return {330 + 95 * index, 640}; }

// The key page lays its function tabs out from (260, 510), each 120 x 36, in the order
// "Keys", "Functions", "Macros": the middle of tab `index`.
constexpr int kFunctionTabsLeft = 260, kFunctionTabsTop = 510, kFunctionTabWidth = 120, kFunctionTabHeight = 36;
inline POINT FunctionTab(int index) {
    return {kFunctionTabsLeft + kFunctionTabWidth * index + kFunctionTabWidth / 2, kFunctionTabsTop + kFunctionTabHeight / 2};
}
constexpr int kFunctionsTab = 1;

// The advanced-key page's type buttons lie in a row under its keyboard picture, 120 wide
// from x 270, 130 apart, from y 462 to 6 pixels above the editor's place (y 502): the
// middle of button `index` (0 DKS ... 5 OKS).
inline POINT TypeButton(int index) { return {270 + 130 * index + 60, 476}; }
constexpr int kDksType = 0;

// The advanced-key editor is a child window of the main window, placed under the picture.
inline BOOL CALLBACK FindEditorWindow(HWND candidate, LPARAM data) {
    RECT area{};
    if (!IsWindowVisible(candidate) || !GetClientRect(candidate, &area) || area.right < 600 || area.bottom < 200) return TRUE;
    *reinterpret_cast<HWND*>(data) = candidate;
    return FALSE;
}
inline HWND FindEditorOf(HWND main) {
    HWND found = nullptr;
    EnumChildWindows(main, FindEditorWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}
// Its "Cancel" button: 140 x 30 at 300 pixels from its right edge, 5 from its top.
inline POINT EditorCancel(HWND editor) {
    RECT area{};
    GetClientRect(editor, &area);
    return {area.right - 230, 20};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class TavrelClickBenchmark : public ProgramFolderTest {
protected:
    const wchar_t* SourceFolder() const override { return L"bin-sim"; }

    HWND window = nullptr;
    std::map<std::string, std::vector<double>> complete, first;
    std::vector<double> readTimes;

    RECT WindowOnScreen() const {
        RECT area{};
        GetWindowRect(window, &area);
        return area;
    }
    // A click (on the main window, or at a point of `target` within it) and the window's
    // answer to it, kept under `name` (not kept: unnamed).
    void ClickAndWatch(POINT at, const std::string& name, HWND target = nullptr) {
        ScreenWatch watch(WindowOnScreen());
        const double since = ScreenWatch::NowMs();
        Click(target ? target : window, at);
        const ScreenWatch::Response answer = watch.WaitUntilStill(since, kQuietMs, kTimeoutMs);
        readTimes.insert(readTimes.end(), watch.ReadTimes().begin(), watch.ReadTimes().end());
        if (name.empty()) return;
        EXPECT_GE(answer.completeMs, 0) << name << ": the window did not change";
        if (answer.completeMs < 0) return;
        complete[name].push_back(answer.completeMs);
        first[name].push_back(answer.firstChangeMs);
    }
    // kRounds clicks on the bare window, kept under kBareWindow.
    void ClickTheBareWindow() {
        ProgramRunner bare(BuildFolder() + L"tests\\minimal_window_probe.exe");
        ASSERT_TRUE(bare.Start());
        HWND program = window;
        window = bare.WaitForWindow(60000);
        ASSERT_NE(window, nullptr) << "the bare window did not come";
        Sleep(1000);
        for (int round = 0; round < kRounds; ++round) ClickAndWatch(PageTab(1), kBareWindow);
        PostMessageW(window, WM_CLOSE, 0, 0);
        DWORD code = 0;
        EXPECT_TRUE(bare.WaitForExit(10000, &code)) << "the bare window's program did not end";
        window = program;
    }
    // Each click's first answer (a page's first visit, the dialog's first open) apart from
    // the later ones: the median and the slowest of the later ones, and each of those and
    // the first over the bare window's median.
    void Report() {
        const double floor = complete.count(kBareWindow) ? Median(complete[kBareWindow]) : -1;
        for (const auto& [name, times] : complete) {
            ReportFigure("click_to_complete_" + name + "_median", Median(times), "ms");
            ReportFigure("click_to_complete_" + name + "_slowest", *std::max_element(times.begin(), times.end()), "ms");
            ReportFigure("click_to_first_change_" + name + "_median", Median(first[name]), "ms");
            if (floor >= 0 && name != kBareWindow)
                ReportFigure("click_to_complete_" + name + "_median_over_bare_window", Median(times) - floor, "ms");
            if (name == kBareWindow || times.size() < 2) continue;
            const std::vector<double> later(times.begin() + 1, times.end());
            ReportFigure("click_to_complete_" + name + "_first_visit", times.front(), "ms");
            ReportFigure("click_to_complete_" + name + "_later_median", Median(later), "ms");
            ReportFigure("click_to_complete_" + name + "_later_slowest", *std::max_element(later.begin(), later.end()), "ms");
            if (floor >= 0) {
                ReportFigure("click_to_complete_" + name + "_first_visit_over_bare_window", times.front() - floor, "ms");
                ReportFigure("click_to_complete_" + name + "_later_slowest_over_bare_window",
                             *std::max_element(later.begin(), later.end()) - floor, "ms");
            }
        }
        if (readTimes.empty()) return;
        ReportFigure("click_watch_screen_read_median", Median(readTimes), "ms");
        ReportFigure("click_watch_screen_read_slowest", *std::max_element(readTimes.begin(), readTimes.end()), "ms");
    }
    static constexpr const char* kBareWindow = "bare_window";
};

}  // namespace

TEST_F(TavrelClickBenchmark, DISABLED_ClickToCompleteOfEveryPageTabAndDialog) {
    ASSERT_NO_FATAL_FAILURE(ClickTheBareWindow());
    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    window = runner.WaitForWindow(60000);
    ASSERT_NE(window, nullptr) << "no window";
    Sleep(kStartSettleMs);

    struct Page {
        const char* name;
        int tab;
    };
    // In the order of the strip: each is entered from the one before it.
    const Page pages[] = {{"page_performance", 1}, {"page_advanced_keys", 2}, {"page_macros", 3},
                          {"page_lighting", 4},    {"page_keys", 0}};
    ClickAndWatch(PageTab(0), "");
    for (int round = 0; round < kRounds; ++round) {
        for (const Page& page : pages) ClickAndWatch(PageTab(page.tab), page.name);

        // The lighting page's tabs, each from the one before it, and two effect tiles.
        ClickAndWatch(PageTab(kLightingPageTab), "");
        ClickAndWatch(LightingTab(1), "lighting_tab_2");
        ClickAndWatch(LightingTab(2), "lighting_tab_3");
        ClickAndWatch(LightingTab(0), "lighting_tab_1");
        ClickAndWatch(EffectTile(1), "effect_tile");
        ClickAndWatch(EffectTile(0), "effect_tile");
        ClickAndWatch(PageTab(0), "");

        // The key page's "Functions" tab, entered from its first tab.
        ClickAndWatch(FunctionTab(0), "");
        ClickAndWatch(FunctionTab(kFunctionsTab), "key_functions_tab");
        ClickAndWatch(FunctionTab(0), "");

        // The settings dialog, opened over the window and closed again.
        ClickAndWatch(SettingsButton(window), "settings_dialog");
        HWND dialog = FindDialogOf(window);
        EXPECT_NE(dialog, nullptr) << "the settings button opened no dialog";
        if (!dialog) break;
        EXPECT_TRUE(CloseDialog(dialog, static_cast<DWORD>(kTimeoutMs))) << "the settings dialog stayed open";
        Sleep(static_cast<DWORD>(kQuietMs));

        // The DKS editor, opened from the advanced-key page's type button and cancelled.
        ClickAndWatch(PageTab(2), "");
        ClickAndWatch(TypeButton(kDksType), "dks_editor_open");
        HWND editor = FindEditorOf(window);
        EXPECT_NE(editor, nullptr) << "the DKS button opened no editor";
        if (!editor) break;
        ClickAndWatch(EditorCancel(editor), "dks_editor_cancel", editor);
        EXPECT_FALSE(IsWindow(editor) && IsWindowVisible(editor)) << "the editor stayed open";
        ClickAndWatch(PageTab(0), "");
    }
    // Off the screen (ended, or hidden to the tray) before the bare window comes again.
    PostMessageW(window, WM_CLOSE, 0, 0);
    const double closing = ScreenWatch::NowMs();
    while (IsWindow(window) && IsWindowVisible(window) && ScreenWatch::NowMs() - closing < 10000) Sleep(10);
    ASSERT_NO_FATAL_FAILURE(ClickTheBareWindow());
    Report();
    ASSERT_FALSE(HasFailure());
}
