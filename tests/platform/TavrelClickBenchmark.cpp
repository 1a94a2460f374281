// Benchmark (disabled; tools/bench.sh runs it): the real Tavrel.exe against the
// simulated keyboard, driven from this separate process by clicks on its window, timed
// from outside by the screen's pixels: from the click until the window is last seen to
// change (it then holds still for kQuietMs), and until its first change.
//
// Every transition a user can make by a click is walked, kRounds times: each page from
// each other page, each lighting tab from each other tab (with two effect tiles), each
// function tab of the key page after each two-tab path, the key-function popup opened,
// a key picked in it and the popup sent away, the settings dialog opened and closed, and each advanced-key editor
// opened and cancelled. A page's or a tab's answer can depend on where the user comes
// from, so each transition is reported apart: its slowest and its median, its slowest
// first change, and the slowest over the bare window's median. The same watch on a bare
// window (the minimal window program, which only changes its colour at a click), before
// and after, gives what the method and Wine's delivery of the click and the pixels cost
// whatever the program does.
//
// A second case starts the program kStarts times and clicks a page tab as soon as the
// page tabs appear, while the pages are still built or drawn ahead.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../support/MainWindowPlaces.h"
#include "../support/RunsAlone.h"
#include "../support/TestOutput.h"
#include "../support/TransitionWalk.h"
#include "GdiplusSession.h"
#include "ProgramCpuShare.h"
#include "ProgramFolder.h"
#include "ScreenWatch.h"

namespace {

using namespace main_window_places;
using namespace program_cpu;

constexpr DWORD kStartSettleMs = 8000;
constexpr int kRounds = 6;
constexpr int kStarts = 3;
// A change this long after the one before is not part of the click's answer: the window
// holds still for it before the answer counts as complete.
constexpr double kQuietMs = 400;
constexpr double kTimeoutMs = 3000;
// The time the pointer is given to come to its rest.
constexpr DWORD kPointerSettleMs = 150;
// The goal: every transition's slowest within this much of the bare window's median.
constexpr double kGoalOverBareMs = 100;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
double Slowest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

class TavrelClickBenchmark : public ProgramFolderTest {
protected:
    const wchar_t* SourceFolder() const override { return L"bin-sim"; }

    GdiplusSession gdiplus;
    HWND window = nullptr;
    std::map<std::string, std::vector<double>> complete, first;
    std::vector<double> readTimes;

    RECT WindowOnScreen() const {
        RECT area{};
        GetWindowRect(window, &area);
        return area;
    }
    // A click (on the main window, or at a point of `target` within it) and the window's
    // answer to it, kept under `name` (not kept: unnamed). The pointer rests where it
    // lights and tips nothing (PointerRest); the click posts its own move. With
    // `picture`, the window as the answer left it is saved under that name into
    // test-output/.
    void ClickAndWatch(POINT at, const std::string& name, HWND target = nullptr, const wchar_t* picture = nullptr) {
        RestPointer();
        ScreenWatch watch(WindowOnScreen());
        const double since = ScreenWatch::NowMs();
        Click(target ? target : window, at);
        const ScreenWatch::Response answer = watch.WaitUntilStill(since, kQuietMs, kTimeoutMs);
        readTimes.insert(readTimes.end(), watch.ReadTimes().begin(), watch.ReadTimes().end());
        if (picture) watch.SavePng(TestOutputFile(picture));
        if (name.empty()) return;
        EXPECT_GE(answer.completeMs, 0) << name << ": the window did not change";
        if (answer.completeMs < 0) return;
        complete[name].push_back(answer.completeMs);
        first[name].push_back(answer.firstChangeMs);
    }
    void RestPointer() {
        POINT rest = PointerRest(), now{};
        ClientToScreen(window, &rest);
        if (GetCursorPos(&now) && now.x == rest.x && now.y == rest.y) return;
        RequireTheCaseRunsAlone("the pointer");
        SetCursorPos(rest.x, rest.y);
        Sleep(kPointerSettleMs);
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

    // --- the transitions ---

    transition_walk::Walker walker{[this](POINT at, const std::string& name) { ClickAndWatch(at, name); }};

    // Opened from the "Keys" tab and sent away by a press beside it; its slide-out takes
    // kSlideOutMs by design: its first change is what counts.
    void OpenAndSendAwayKeyFunctionPopup(bool picture) {
        walker.ShowPage(kKeyPageTab);
        walker.ShowFunctionTab(kKeysFunctionTab, false);
        ClickAndWatch(KeyFunctionPopupButton(), "key_function_popup_open", nullptr, picture ? L"click_walk_popup.png" : nullptr);
        HWND popup = FindDialogOf(window);
        EXPECT_NE(popup, nullptr) << "the popup button opened no popup";
        if (popup) ClickAndWatch(KeyFunctionPopupKey(), "key_function_popup_pick", popup);
        ClickAndWatch(KeyFunctionPopupSendAway(), "key_function_popup_send_away");
        EXPECT_EQ(FindDialogOf(window), nullptr) << "the popup stayed";
    }
    void OpenAndCloseSettings(bool picture) {
        ClickAndWatch(SettingsButton(window), "settings_dialog_open", nullptr, picture ? L"click_walk_settings.png" : nullptr);
        HWND dialog = FindDialogOf(window);
        ASSERT_NE(dialog, nullptr) << "the settings button opened no dialog";
        ClickAndWatch(SettingsDialogClose(dialog), "settings_dialog_close", dialog);
        if (IsWindow(dialog) && IsWindowVisible(dialog)) {
            ADD_FAILURE() << "the settings dialog stayed open";
            CloseDialog(dialog, static_cast<DWORD>(kTimeoutMs));
        }
    }
    void OpenAndCancelEditors(bool picture) {
        walker.ShowPage(kAdvancedKeyPageTab);
        for (int type = 0; type < kTypeButtonCount; ++type) {
            const std::string name = std::string("editor_") + EditorName(type);
            ClickAndWatch(TypeButton(type), name + "_open", nullptr, picture && type == 0 ? L"click_walk_editor.png" : nullptr);
            HWND editor = FindEditorOf(window);
            ASSERT_NE(editor, nullptr) << name << ": the type button opened no editor";
            ClickAndWatch(EditorCancel(editor), name + "_cancel", editor);
            EXPECT_FALSE(IsWindow(editor) && IsWindowVisible(editor)) << name << ": the editor stayed open";
        }
    }

    // --- the figures ---

    // Each transition's slowest and median, its slowest first change and its slowest over
    // the bare window's median; the transitions whose slowest is over the goal are counted.
    void Report() {
        const double floor = complete.count(kBareWindow) ? Median(complete[kBareWindow]) : -1;
        int overGoal = 0;
        double worst = 0;
        for (const auto& [name, times] : complete) {
            ReportFigure("click_to_complete_" + name + "_slowest", Slowest(times), "ms");
            ReportFigure("click_to_complete_" + name + "_median", Median(times), "ms");
            ReportFigure("click_to_first_change_" + name + "_slowest", Slowest(first[name]), "ms");
            if (floor < 0 || name == kBareWindow) continue;
            ReportFigure("click_to_complete_" + name + "_slowest_over_bare_window", Slowest(times) - floor, "ms");
            // The popup's slide-out is long by design: its first change counts.
            const bool slides = name == "key_function_popup_send_away";
            const double over = (slides ? Slowest(first[name]) : Slowest(times)) - floor;
            if (!slides) worst = std::max(worst, over);
            if (over > kGoalOverBareMs) ++overGoal;
        }
        if (floor >= 0) {
            ReportFigure("click_transitions_slowest_over_bare_window", worst, "ms");
            ReportFigure("click_transitions_over_the_goal", overGoal, "transitions");
        }
        if (readTimes.empty()) return;
        ReportFigure("click_watch_screen_read_median", Median(readTimes), "ms");
        ReportFigure("click_watch_screen_read_slowest", Slowest(readTimes), "ms");
    }
    static constexpr const char* kBareWindow = "bare_window";

    // Waits until the page tabs show their labels (a plain fill before: the window not yet
    // painted, or the keyboard still loading); false when they do not within `timeoutMs`.
    bool WaitForPageTabs(double timeoutMs) {
        POINT corners[2] = {{20, PageTab(0).y - 20}, {210, PageTab(kPageCount - 1).y + 20}};
        MapWindowPoints(window, nullptr, corners, 2);
        ScreenWatch labels(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
        const double since = ScreenWatch::NowMs();
        while (ScreenWatch::NowMs() - since < timeoutMs) {
            labels.Changed();
            if (labels.ColourCount() > kPlainFillColours) return true;
            Sleep(1);
        }
        return false;
    }
    static constexpr size_t kPlainFillColours = 4;

    // Off the screen (ended, or hidden to the tray) before the bare window comes again.
    void CloseProgram() {
        PostMessageW(window, WM_CLOSE, 0, 0);
        const double closing = ScreenWatch::NowMs();
        while (IsWindow(window) && IsWindowVisible(window) && ScreenWatch::NowMs() - closing < 10000) Sleep(10);
    }
};

}  // namespace

TEST_F(TavrelClickBenchmark, DISABLED_ClickToCompleteOfEveryTransition) {
    ASSERT_NO_FATAL_FAILURE(ClickTheBareWindow());
    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    window = runner.WaitForWindow(60000);
    ASSERT_NE(window, nullptr) << "no window";
    Sleep(kStartSettleMs);
    // In front, as the window a user clicks is: the program reads the keyboard's live
    // colours for the lighting page only while no other window covers its own.
    SetForegroundWindow(window);
    EXPECT_EQ(GetForegroundWindow(), window) << "the program's window could not be brought in front";

    walker.StartOnPage(kKeyPageTab);
    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
        const unsigned variant = static_cast<unsigned>(round);
        walker.WalkPages(variant);
        walker.WalkLightingTabs(variant);
        walker.WalkFunctionTabs();
        OpenAndSendAwayKeyFunctionPopup(round == 0);
        ASSERT_NO_FATAL_FAILURE(OpenAndCloseSettings(round == 0));
        ASSERT_NO_FATAL_FAILURE(OpenAndCancelEditors(round == 0));
    }
    CloseProgram();
    ASSERT_NO_FATAL_FAILURE(ClickTheBareWindow());
    Report();
    ASSERT_FALSE(HasFailure());
}

// Pages still built or drawn ahead must not hold a click: the program is started kStarts
// times and a page tab clicked as soon as the page tabs appear, another page each time.
TEST_F(TavrelClickBenchmark, DISABLED_FirstPageClickAsThePageTabsAppear) {
    ASSERT_NO_FATAL_FAILURE(ClickTheBareWindow());
    const int firstPages[kStarts] = {kLightingPageTab, 1, kAdvancedKeyPageTab};
    for (int start = 0; start < kStarts; ++start) {
        ProgramRunner runner(Program());
        ASSERT_TRUE(runner.Start());
        window = runner.WaitForWindow(60000);
        ASSERT_NE(window, nullptr) << "no window";
        ASSERT_TRUE(WaitForPageTabs(30000)) << "the page tabs did not appear";
        ClickAndWatch(PageTab(firstPages[start]), "first_page_click_at_start", nullptr,
                      start == 0 ? L"click_first_page_at_start.png" : nullptr);
        // The same page visited again from the first page, for comparison.
        ClickAndWatch(PageTab(kKeyPageTab), "");
        ClickAndWatch(PageTab(firstPages[start]), "page_click_after_start");
        CloseProgram();
        DWORD code = 0;
        ASSERT_TRUE(runner.WaitForExit(30000, &code)) << "the program did not end";
    }
    Report();
    ASSERT_FALSE(HasFailure());
}
