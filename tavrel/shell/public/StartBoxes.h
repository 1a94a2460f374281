// The boxes that come while the main window still says that the keyboard is being loaded
// at start (the boot loader's question, "Settings Not Saved", a notice of the worker's
// such as the damaged settings file): they wait until the window shows what the start
// found (its pages, or that no keyboard is connected) and is drawn so, and then show in
// the order they came. A box must not stand over a window that shows nothing yet.
//
// Threads. The main window's UI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

class StartBoxes {
public:
    // `startShown`: whether the window shows what the start found.
    explicit StartBoxes(std::function<bool()> startShown) : m_startShown(std::move(startShown)) {}
    ~StartBoxes();
    StartBoxes(const StartBoxes&) = delete;
    StartBoxes& operator=(const StartBoxes&) = delete;

    // A message of the window that raises a box (WM_SETTINGS_UNSAVED, WM_UPDATE_NOTICE,
    // a worker's posted box): kept, and true, while the start is not shown yet. The
    // window hands a kept message back to its own handler (ShowHeld).
    bool Hold(UINT msg, WPARAM wParam, LPARAM lParam);
    // After the worker changed the window: once the start is shown, WM_START_BOXES is
    // posted to `window` for the boxes kept (after what the worker posted before it).
    void StartMayBeShown(HWND window);
    // WM_START_BOXES: the window drawn, then each kept message handed to `handle` in
    // the order it came.
    void ShowHeld(HWND window, const std::function<void(UINT, WPARAM, LPARAM)>& handle);
    // The window goes: what is kept is freed unshown (a worker's box request).
    void Drop();

private:
    struct Held {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    bool StartShown();

    std::function<bool()> m_startShown;
    bool m_shown = false;    // the start was shown once: nothing is kept after that
    bool m_posted = false;   // WM_START_BOXES is on its way
    std::vector<Held> m_held;
};
