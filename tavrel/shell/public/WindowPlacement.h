// The main window's place and size on the screen (UI thread): centred in the work area
// (the screen's less the taskbar) where it fits; on a smaller work area shown scaled down
// to the largest factor at which the whole window fits, and centred. A drag keeps it
// inside the work area, a change of the screen or of the taskbar places it again, and a
// window minimised meanwhile is placed when it is restored. Its rounded corners follow
// the size it is shown at.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <utility>

class MDialog;
class PaintManager;

class WindowPlacement {
public:
    // The window's size as it is composed (at scale 1).
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 850;

    // The window, its paint manager (which ends a press the system's move loop took), and
    // what follows a change of the window's scale.
    WindowPlacement(MDialog& window, PaintManager& paint, std::function<void()> scaleChanged)
        : m_window(window), m_paint(paint), m_scaleChanged(std::move(scaleChanged)) {}
    WindowPlacement(const WindowPlacement&) = delete;
    WindowPlacement& operator=(const WindowPlacement&) = delete;

    // Places the window in the work area given. A minimised window is placed when it is
    // restored (its place until then is the system's).
    void PlaceInWorkArea(const RECT& workArea);
    // The window's rounded corners, at the size it is shown.
    void GiveRoundedCorners();
    // The window's messages about its place (WM_MOVING, WM_EXITSIZEMOVE, WM_DISPLAYCHANGE,
    // WM_SETTINGCHANGE, WM_WINDOWPOSCHANGED): the answer of a message handled here; none for a message
    // the window handles further (as it does every other).
    std::optional<LRESULT> OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    HWND Window() const;

    MDialog& m_window;
    PaintManager& m_paint;
    const std::function<void()> m_scaleChanged;
    std::optional<RECT> m_areaWhenRestored;   // the work area a minimised window goes into
};
