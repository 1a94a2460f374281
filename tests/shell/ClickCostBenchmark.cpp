// Benchmark (disabled; tools/bench.sh runs it): where a click's time goes inside the
// program. The main window in this process against the simulated keyboard is clicked
// where the click benchmark of the real program clicks (page tabs, the lighting page's
// tabs, an effect tile, the key page's "Functions" tab, the settings dialog, the DKS
// editor's opening and "Cancel"), and the pointer is moved onto an effect tile alone;
// each click is split into the handling of its mouse messages, the paint that follows,
// and what is painted later (posted work, the worker's answers), with the painted pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "BenchmarkFigure.h"
#include "TestKeyboardDlg.h"
#include "MTabCtrl.h"
#include "MainWindowFixture.h"
#include "PaintManager.h"

namespace {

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

// Closes the settings dialog once it has painted: the click that opens it returns then.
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

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

POINT PageTab(int index) { return {115, 125 + 60 * index}; }
POINT LightingTab(int index) { return {300 + 80 * index, 558}; }
POINT EffectTile(int index) { return {330 + 95 * index, 640}; }
POINT FunctionTab(int index) { return {260 + 120 * index + 60, 510 + 18}; }
constexpr int kLightingPageTab = 4;
// The advanced-key page's DKS button, the first of its type buttons under the picture.
POINT DksTypeButton() { return {330, 476}; }

// The advanced-key editor: the main window's visible child window placed under the picture.
BOOL CALLBACK FindEditorWindow(HWND candidate, LPARAM data) {
    RECT area{};
    if (!::IsWindowVisible(candidate) || !::GetClientRect(candidate, &area) || area.right < 600 || area.bottom < 200) return TRUE;
    *reinterpret_cast<HWND*>(data) = candidate;
    return FALSE;
}
HWND EditorOf(HWND main) {
    HWND found = nullptr;
    ::EnumChildWindows(main, FindEditorWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

class ClickCostBenchmark : public MainWindowFixture<> {
protected:
    struct Figures {
        std::vector<double> handled, painted, complete, pixels;
    };
    std::map<std::string, Figures> figures;

    // A click at the point (or, for a hover, the pointer moved there alone), on the main
    // window or on `target` within it.
    void ClickAndWatch(POINT at, const std::string& name, bool dialog = false, bool hoverOnly = false, HWND target = nullptr) {
        {
            std::lock_guard lock(g_notesLock);
            g_notes.clear();
        }
        const HWND clicked = target ? target : window;
        const LPARAM where = MAKELPARAM(at.x, at.y);
        const double start = BenchmarkNowMs();
        UINT_PTR closer = 0;
        if (dialog) closer = ::SetTimer(nullptr, 0, 20, &CloseDialogOnceShown);
        ::SendMessageW(clicked, WM_MOUSEMOVE, 0, where);
        if (!hoverOnly) {
            ::SendMessageW(clicked, WM_LBUTTONDOWN, MK_LBUTTON, where);
            ::SendMessageW(clicked, WM_LBUTTONUP, 0, where);
        }
        const double handled = BenchmarkNowMs();
        ::UpdateWindow(window);
        const double painted = BenchmarkNowMs();
        if (closer) ::KillTimer(nullptr, closer);
        PumpFor(400);
        ::SendMessageW(window, WM_MOUSELEAVE, 0, 0);
        PumpFor(50);
        if (name.empty()) return;
        double last = painted - start;
        double pixels = 0;
        {
            std::lock_guard lock(g_notesLock);
            for (const PaintNote& note : g_notes) {
                if (note.atMs - start > 400) continue;
                last = std::max(last, note.atMs - start);
                pixels += static_cast<double>(note.area.Width()) * note.area.Height();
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
    struct Page {
        const char* name;
        int tab;
    };
    const Page pages[] = {{"page_performance", 1}, {"page_advanced_keys", 2}, {"page_macros", 3},
                          {"page_lighting", 4},    {"page_keys", 0}};
    ClickAndWatch(PageTab(0), "");
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        for (const Page& page : pages) ClickAndWatch(PageTab(page.tab), page.name);
        ClickAndWatch(PageTab(kLightingPageTab), "");
        ClickAndWatch(LightingTab(1), "lighting_tab_2");
        ClickAndWatch(LightingTab(2), "lighting_tab_3");
        ClickAndWatch(LightingTab(0), "lighting_tab_1");
        ClickAndWatch(EffectTile(1), "effect_tile");
        ClickAndWatch(EffectTile(0), "effect_tile");
        ClickAndWatch(EffectTile(2), "effect_hover", false, true);
        ClickAndWatch(PageTab(0), "");
        ClickAndWatch(FunctionTab(0), "");
        ClickAndWatch(FunctionTab(1), "key_functions_tab");
        ClickAndWatch(FunctionTab(0), "");
        RECT client{};
        ::GetClientRect(window, &client);
        ClickAndWatch({client.right - 105, 25}, "settings_dialog", true);

        // The DKS editor, opened from the advanced-key page's type button and cancelled.
        ClickAndWatch(PageTab(2), "");
        ClickAndWatch(DksTypeButton(), "dks_editor_open");
        HWND editor = EditorOf(window);
        ASSERT_NE(editor, nullptr) << "the DKS button opened no editor";
        RECT area{};
        ::GetClientRect(editor, &area);
        ClickAndWatch({area.right - 230, 20}, "dks_editor_cancel", false, false, editor);
        ClickAndWatch(PageTab(0), "");
    }
    PaintManager::SetPaintObserver(nullptr);
    for (const auto& [name, f] : figures) {
        ReportFigure("in_process_" + name + "_handled_median", Median(f.handled), "ms");
        ReportFigure("in_process_" + name + "_painted_median", Median(f.painted), "ms");
        ReportFigure("in_process_" + name + "_last_paint_median", Median(f.complete), "ms");
        ReportFigure("in_process_" + name + "_painted_pixels_median", Median(f.pixels), "px");
    }
}
