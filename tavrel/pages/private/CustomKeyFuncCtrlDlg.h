// The key-function popup: a borderless window with the full-keyboard key palette. A click
// on a key posts WM_KEYFUNC_PICKED with a heap KeyFuncItemData to the owner window (which
// frees it); the popup stays open until the user turns elsewhere (a click outside it, the
// program losing the activation), then slides out downward and ends with cancel.
//
// The popup never takes the activation: the owner stays the active window, and the popup
// sees the click outside it in its own message loop. Its slide-out runs on a timer, so the
// owner keeps painting while it slides.
//
// It is built once (ahead of its first open, or by it) and kept, hidden, between opens:
// its palette keeps its drawing, which took most of an open's time when each open built
// and drew it anew. A close request ends it (its window goes; the next open builds it
// again).
#pragma once

#include <windows.h>

#include "MDialog.h"

class KeyGridPalette;

class CustomKeyFuncCtrlDlg : public MDialog {
public:
    static constexpr UINT kPaletteId = 0;
    // The slide-out when the user turns elsewhere.
    static constexpr DWORD kSlideOutMs = 300;

    CustomKeyFuncCtrlDlg() = default;
    ~CustomKeyFuncCtrlDlg() override = default;

    // The popup's size as it is composed (shown at its owner's factor).
    static constexpr SIZE kComposedSize{850, 300};

    // Where the popup opens for an opener (the rectangle of what opened it, on the screen
    // as shown) of the owner: above the opener, from a little left of it, or below it when
    // there is no room above; always inside the work area. Screen pixels as shown.
    static CRect PlaceBesideOpener(HWND owner, const RECT& opener);
    // Builds the popup hidden, owned by the owner, unless it is built; false when its
    // window could not be made. A popup whose window has gone (a close request) is
    // replaced by a new one rather than built again.
    bool Build(HWND owner);
    bool HasLiveWindow() const { return HasHandle(); }
    // Draws the popup unseen over its own fill (built first when needed), so that its
    // palette keeps its drawing for the first open; nothing while it is shown.
    void DrawAhead(HWND owner);
    // Shows the popup beside the opener (see PlaceBesideOpener) at the owner's factor
    // without taking the activation, and runs its loop until it has slid out (0) or a
    // close request ended it (the request's result). Nothing (0) while it is open.
    UINT Open(HWND owner, const RECT& opener);

    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect) override {}
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNcActivate(BOOL active) override;

    // The palette's current entry to the owner; nothing without one. A record the owner
    // cannot be sent is freed here.
    void PostPickedFunction();
    KeyGridPalette* Palette() const { return m_pPalette; }
    // True from the start of the slide-out until the popup is hidden.
    bool SlidingOut() const { return m_slideStart != 0; }

private:
    // The popup at the place, at the owner's factor, whole again (no part slid away), with
    // no key of its palette under the pointer.
    void ReadyAt(HWND owner, const CRect& place);
    void StartSlideOut();
    void SlideStep();

    KeyGridPalette* m_pPalette = nullptr;   // owned by the paint manager
    ULONGLONG m_slideStart = 0;             // tick count when the slide-out began
    int m_slideDown = 0;                    // pixels moved so far
    bool m_slideEnded = false;
    RECT m_shownRect{};                     // the window before the slide, screen pixels
};
