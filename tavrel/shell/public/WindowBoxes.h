// The boxes over the main window (UI thread): when the window comes to the front
// (activated, or raised in the z-order) its notice, its wait boxes and the box or dialog
// that holds it disabled are placed over it again once the change is done
// (WM_RAISE_BOXES), so that they stay in front until they end, with or without a window
// manager; and the notice's question whether the user types into the window
// (WM_USER_TYPING), so that a notice of its own never takes the user's keys.
#pragma once

#include <windows.h>

#include <optional>

class KeyCapture;
class MDialog;
class UpdateDialogs;

class WindowBoxes {
public:
    // The window, its wait boxes (UpdateDialogs) and its key capture.
    struct Parts {
        MDialog& window;
        const UpdateDialogs& dialogs;
        const KeyCapture& capture;
    };
    explicit WindowBoxes(const Parts& parts) : m_parts(parts) {}
    WindowBoxes(const WindowBoxes&) = delete;
    WindowBoxes& operator=(const WindowBoxes&) = delete;

    // The window's messages about its boxes (WM_ACTIVATE, WM_WINDOWPOSCHANGED,
    // WM_RAISE_BOXES, WM_USER_TYPING): the answer of a message handled here; none for a
    // message the window handles further (as it does every other).
    std::optional<LRESULT> OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void RaiseBoxesLater();
    void RaiseBoxes();
    // Whether the user types into the window: a key capture runs or an edit has the keys.
    bool UserTypes() const;
    HWND Window() const;

    const Parts m_parts;
    bool m_raisePosted = false;   // WM_RAISE_BOXES is on its way
};
