// The main window's answers to the lighting page (LightingPageHost): the worker's lighting
// sends, the music sampling points of the loaded layout, and the window's side of the
// page: its profile, its menu commands, and what entering the page does. The window owns
// it and hands it to the page. UI thread unless said.
#pragma once

#include <windows.h>

#include "LightingPageHost.h"
#include "WindowPageAnswers.h"

class PageRefreshes;
struct PageSet;

// The lighting page's profile as the window's texts and profile host read it.
class LightProfileChoice {
public:
    // The selection of the page's profile box 135 (0 without one).
    virtual int SelectedLightProfile() const = 0;

protected:
    ~LightProfileChoice() = default;
};

class WindowLightingHost : public WindowPageAnswers, public LightingPageHost, public LightProfileChoice {
public:
    // The window's own answers, the pages' refreshes, and the window's pages (filled
    // once the window has made them).
    struct Parts {
        PageHost& window;
        PageRefreshes& pages;
        const PageSet& views;
    };
    explicit WindowLightingHost(const Parts& parts) : WindowPageAnswers(parts.window), m_parts(parts) {}
    virtual ~WindowLightingHost() = default;

    // LightingPageHost: a change stored, and tasks 9 (25 while the page opens) and 10
    // queued; the sampling points worked out again.
    void StoreLightModeAndSend(const std::function<bool()>& store) override;
    void StoreKeyColorsAndSend(const std::function<bool()>& store) override;
    void ComputeMusicSamplePoints() override;

    // LightProfileChoice. Virtual for the tests, whose hosts name a profile of their own.
    int SelectedLightProfile() const override;
    // The page's menus: the profile menu's items (new, remove, rename) and the presets
    // (LightPresetItem); answers 1.
    LRESULT OnLightPageMenuCommand(WPARAM wParam, LPARAM item);
    // The page opens on the profile's stored mode, which is sent again (task 25: a send
    // that carries no change of the user's, left out where the keyboard shows the mode).
    void EnterLightingPage();

private:
    // Task 9, or 25 while the page opens.
    int LightModeTask() const;

    const Parts m_parts;
    bool m_enteringPage = false;   // EnterLightingPage runs (UI thread)
};
