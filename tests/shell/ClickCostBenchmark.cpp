// Benchmark (disabled; tools/bench.sh runs it): where a click's time goes inside the
// program. The main window in this process against the simulated keyboard is clicked
// through the transitions the click benchmark of the real program walks (each page from
// each other page, each lighting tab from each other tab, the key page's function tabs
// after each two-tab path, the key-function popup, the settings dialog and each
// advanced-key editor opened and cancelled), and the pointer is moved onto an effect
// tile alone; each click is split into the handling of its mouse messages, the paint that
// follows, and what is painted later (posted work, the worker's answers), with the
// painted pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "BenchmarkFigure.h"
#include "MTabCtrl.h"
#include "MainWindowFixture.h"
#include "MainWindowPlaces.h"
#include "PaintManager.h"
#include "RunsAlone.h"
#include "TestKeyboardDlg.h"
#include "TransitionWalk.h"

namespace {

using namespace main_window_places;

struct PaintNote {
    double atMs;
    HWND window;
    CRect area;
};
std::mutex g_notesLock;
std::vector<PaintNote> g_notes;

void NotePaint(PaintManager* manager, HDC, const BYTE*, int, int, const CRect& update) {
    std::lock_guard lock(g_notesLock);
    g_notes.push_back({BenchmarkNowMs(), manager ? manager->GetPaintWnd() : nullptr, update});
}

// Ends a window of its own (the settings dialog, the key-function popup) once it has
// painted: the click that opens it returns then. The dialog is closed; the popup is sent
// away as a press beside it does.
HWND g_main = nullptr;
void CALLBACK CloseDialogOnceShown(HWND, UINT, UINT_PTR, DWORD) {
    std::lock_guard lock(g_notesLock);
    for (const PaintNote& note : g_notes) {
        if (note.window && note.window != g_main && ::IsWindowVisible(note.window)) {
            ::PostMessageW(note.window, WM_CLOSE, 0, 0);
            return;
        }
    }
}
void CALLBACK SendPopupAwayOnceShown(HWND, UINT, UINT_PTR, DWORD) {
    std::lock_guard lock(g_notesLock);
    for (const PaintNote& note : g_notes) {
        if (note.window && note.window != g_main && ::IsWindowVisible(note.window)) {
            const POINT away = KeyFunctionPopupSendAway();
            const LPARAM where = MAKELPARAM(away.x, away.y);
            ::PostMessageW(g_main, WM_LBUTTONDOWN, MK_LBUTTON, where);
            ::PostMessageW(g_main, WM_LBUTTONUP, 0, where);
            return;
        }
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class ClickCostBenchmark : public MainWindowFixture<> {
protected:
    // A paint this long after the one before is not part of the click's answer.
    static constexpr double kQuietMs = 400;
    static constexpr DWORD kTimeoutMs = 3000;
    static constexpr DWORD kPointerSettleMs = 150;
    struct Figures {
        std::vector<double> handled, painted, complete, pixels;
    };
    std::map<std::string, Figures> figures;

    // A click at the point (or, for a hover, the pointer moved there alone), on the main
    // window or on `target` within it; `ender` ends the window the click opens.
    void ClickAndWatch(POINT at, const std::string& name, TIMERPROC ender = nullptr, bool hoverOnly = false,
                       HWND target = nullptr) {
        const bool dialog = ender != nullptr;
        const HWND clicked = target ? target : window;
        const LPARAM where = MAKELPARAM(at.x, at.y);
        // The pointer rests where it lights and tips nothing (PointerRest); the click
        // sends its own move.
        POINT rest = PointerRest(), now{};
        ::ClientToScreen(window, &rest);
        if (::GetCursorPos(&now) && (now.x != rest.x || now.y != rest.y)) {
            RequireTheCaseRunsAlone("the pointer");
            ::SetCursorPos(rest.x, rest.y);
            PumpFor(kPointerSettleMs);
        }
        {
            std::lock_guard lock(g_notesLock);
            g_notes.clear();
        }
        const double start = BenchmarkNowMs();
        UINT_PTR closer = 0;
        if (dialog) closer = ::SetTimer(nullptr, 0, 20, ender);
        ::SendMessageW(clicked, WM_MOUSEMOVE, 0, where);
        if (!hoverOnly) {
            ::SendMessageW(clicked, WM_LBUTTONDOWN, MK_LBUTTON, where);
            ::SendMessageW(clicked, WM_LBUTTONUP, 0, where);
        }
        const double handled = BenchmarkNowMs();
        ::UpdateWindow(window);
        const double painted = BenchmarkNowMs();
        if (closer) ::KillTimer(nullptr, closer);
        // Paints come until the window holds still for kQuietMs, as the click benchmark
        // of the real program counts them.
        double last = painted - start;
        PumpUntil([&] {
            std::lock_guard lock(g_notesLock);
            if (!g_notes.empty()) last = std::max(last, g_notes.back().atMs - start);
            return BenchmarkNowMs() - start - last >= kQuietMs;
        }, kTimeoutMs);
        ::SendMessageW(window, WM_MOUSELEAVE, 0, 0);
        PumpFor(50);
        if (name.empty()) return;
        double pixels = 0;
        {
            std::lock_guard lock(g_notesLock);
            for (const PaintNote& note : g_notes) {
                if (note.atMs - start > last) continue;
                pixels += static_cast<double>(note.area.Width()) * note.area.Height();
                if (std::getenv("CLICK_COST_TRACE"))
                    std::printf("  %s %.1f ms %s (%d,%d)-(%d,%d)\n", name.c_str(), note.atMs - start,
                                note.window == window ? "main" : "other", static_cast<int>(note.area.left),
                                static_cast<int>(note.area.top), static_cast<int>(note.area.right),
                                static_cast<int>(note.area.bottom));
            }
        }
        double shown = painted - start;
        if (dialog) {
            // The dialog's first paint: the click returns only once it is closed again.
            std::lock_guard lock(g_notesLock);
            for (const PaintNote& note : g_notes) {
                if (note.window != window) {
                    shown = note.atMs - start;
                    break;
                }
            }
        }
        Figures& f = figures[name];
        f.handled.push_back(handled - start);
        f.painted.push_back(shown);
        f.complete.push_back(last);
        f.pixels.push_back(pixels);
    }
};

}  // namespace

TEST_F(ClickCostBenchmark, DISABLED_ClickHandlingPaintAndLaterPaints) {
    ASSERT_NE(OpenConnected(), nullptr);
    g_main = window;
    PumpFor(3000);
    PaintManager::SetPaintObserver(&NotePaint);
    transition_walk::Walker walker([this](POINT at, const std::string& name) { ClickAndWatch(at, name); });
    walker.StartOnPage(kKeyPageTab);
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        const unsigned variant = static_cast<unsigned>(round);
        walker.WalkPages(variant);
        walker.WalkLightingTabs(variant);
        ClickAndWatch(EffectTile(2), "effect_hover", nullptr, true);
        walker.WalkFunctionTabs();
        walker.ShowFunctionTab(kKeysFunctionTab, false);
        ClickAndWatch(KeyFunctionPopupButton(), "key_function_popup_open", &SendPopupAwayOnceShown);
        ClickAndWatch(SettingsButton(window), "settings_dialog_open", &CloseDialogOnceShown);

        // Each advanced-key editor, opened from its type button and cancelled.
        walker.ShowPage(kAdvancedKeyPageTab);
        for (int type = 0; type < kTypeButtonCount; ++type) {
            const std::string name = std::string("editor_") + EditorName(type);
            ClickAndWatch(TypeButton(type), name + "_open");
            HWND editor = FindEditorOf(window);
            ASSERT_NE(editor, nullptr) << name << ": the type button opened no editor";
            ClickAndWatch(EditorCancel(editor), name + "_cancel", nullptr, false, editor);
        }
    }
    PaintManager::SetPaintObserver(nullptr);
    for (const auto& [name, f] : figures) {
        ReportFigure("in_process_" + name + "_handled_median", Median(f.handled), "ms");
        ReportFigure("in_process_" + name + "_painted_median", Median(f.painted), "ms");
        ReportFigure("in_process_" + name + "_last_paint_median", Median(f.complete), "ms");
        ReportFigure("in_process_" + name + "_last_paint_slowest", *std::max_element(f.complete.begin(), f.complete.end()), "ms");
        ReportFigure("in_process_" + name + "_painted_pixels_median", Median(f.pixels), "px");
    }
}
