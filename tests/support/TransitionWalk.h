// Orders of clicks on a strip of tabs (pages, a page's tabs) that make every transition a
// user can make: each tab entered from each other tab, or each tab entered after each
// two-step path. A tab's answer can depend on where the user comes from (what the tab
// before it left shown, drawn or queued), so a benchmark that enters a tab from one
// neighbour only can miss its slow entries.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowPlaces.h"

namespace transition_walk {

// A closed walk that takes every edge of a graph once (the graph has as many edges
// leaving each node as entering it, and all of them are reachable from `start`), as the
// nodes it passes through: the first and the last are `start`.
inline std::vector<int> EveryEdgeOnce(std::vector<std::vector<int>> edges, int start) {
    std::vector<int> walk, path{start};
    while (!path.empty()) {
        std::vector<int>& left = edges[static_cast<size_t>(path.back())];
        if (left.empty()) {
            walk.push_back(path.back());
            path.pop_back();
            continue;
        }
        path.push_back(left.back());
        left.pop_back();
    }
    std::reverse(walk.begin(), walk.end());
    return walk;
}

// The tabs (0 to count - 1) in an order that enters each tab from each other tab once,
// from `start` back to it: count x (count - 1) clicks. Another `variant` gives another
// such order (rounds that differ also differ in what came two steps before).
inline std::vector<int> EveryPair(int count, int start, unsigned variant = 0) {
    std::vector<std::vector<int>> edges(static_cast<size_t>(count));
    for (int from = 0; from < count; ++from) {
        for (int to = 0; to < count; ++to) {
            if (to != from) edges[static_cast<size_t>(from)].push_back(to);
        }
        std::vector<int>& out = edges[static_cast<size_t>(from)];
        std::rotate(out.begin(), out.begin() + static_cast<long>((variant + static_cast<unsigned>(from)) % out.size()),
                    out.end());
    }
    return EveryEdgeOnce(std::move(edges), start);
}

// The tabs in an order that enters each tab after each two-step path (a, b) with a != b,
// from `start` back to it: count x (count - 1)^2 clicks after the first one, which makes
// the path (start's neighbour, start) it begins from.
inline std::vector<int> EveryTwoStepPath(int count, int start) {
    // The nodes are the steps (a, b), numbered a * count + b; a step leads to each (b, c).
    std::vector<std::vector<int>> edges(static_cast<size_t>(count * count));
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            if (a == b) continue;
            for (int c = 0; c < count; ++c) {
                if (c != b) edges[static_cast<size_t>(a * count + b)].push_back(b * count + c);
            }
        }
    }
    const int neighbour = start == 0 ? 1 : 0;
    std::vector<int> tabs{neighbour};
    for (int step : EveryEdgeOnce(std::move(edges), neighbour * count + start)) tabs.push_back(step % count);
    return tabs;
}

// Walks the main window's page tabs, the lighting page's tabs and the key page's
// function tabs through a click of the benchmark's own, which times each click and
// keeps its figure under the name given (an empty name: a click not kept). It follows
// what the window shows: the page, the lighting tab and the function tab.
class Walker {
public:
    using Click = std::function<void(POINT at, const std::string& name)>;
    explicit Walker(Click click) : m_click(std::move(click)) {}

    // The window is known to show the page (the first click of a walk, not kept).
    void StartOnPage(int page) {
        m_click(main_window_places::PageTab(page), "");
        m_page = page;
    }
    void ShowPage(int to, bool timed = true) {
        using namespace main_window_places;
        Show(m_page, to, &PageTab, &PageName, "page", timed);
    }
    // The lighting page opens on the tab of the stored mode: a walk ends where it began,
    // so each entry after the first finds the tab it left.
    void ShowLightingTab(int to, bool timed = true) {
        using namespace main_window_places;
        Show(m_lightingTab, to, &LightingTab, &LightingTabName, "lighting_tab", timed);
    }
    void ShowFunctionTab(int to, bool timed = true) {
        using namespace main_window_places;
        Show(m_functionTab, to, &FunctionTab, &FunctionTabName, "key_tab", timed);
    }
    void WalkPages(unsigned variant) {
        for (int to : EveryPair(main_window_places::kPageCount, m_page, variant)) ShowPage(to);
    }
    // Each lighting tab from each other, then two effect tiles of the first tab.
    void WalkLightingTabs(unsigned variant) {
        using namespace main_window_places;
        ShowPage(kLightingPageTab);
        if (m_lightingTab < 0) {
            // The first entry: the tab the stored mode shows is not known from outside.
            m_click(LightingTab(0), "");
            m_lightingTab = 0;
        }
        for (int to : EveryPair(kLightingTabCount, m_lightingTab, variant)) ShowLightingTab(to);
        ShowLightingTab(0, false);
        m_click(EffectTile(1), "effect_tile");
        m_click(EffectTile(0), "effect_tile");
    }
    // Each function tab of the key page after each two-tab path.
    void WalkFunctionTabs() {
        using namespace main_window_places;
        ShowPage(kKeyPageTab);
        if (m_functionTab < 0) {
            m_click(FunctionTab(kKeysFunctionTab), "");
            m_functionTab = kKeysFunctionTab;
        }
        for (int to : EveryTwoStepPath(kFunctionTabCount, m_functionTab)) ShowFunctionTab(to);
    }

private:
    // A click on tab `to` of a strip whose shown tab is `shown`, kept as "<kind>_<to>_from_<shown>"
    // (when timed and the shown tab is known).
    void Show(int& shown, int to, POINT (*place)(int), const char* (*name)(int), const char* kind, bool timed) {
        if (to == shown) return;
        m_click(place(to), timed && shown >= 0 ? std::string(kind) + "_" + name(to) + "_from_" + name(shown) : "");
        shown = to;
    }

    Click m_click;
    // What the window shows now (-1: not known yet).
    int m_page = -1, m_lightingTab = -1, m_functionTab = -1;
};

}  // namespace transition_walk
