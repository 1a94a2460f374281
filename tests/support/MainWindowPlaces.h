// Where the main window's controls are, in client coordinates (the frame's and the pages'
// layouts at the factor 1), for the cases and benchmarks that click them from inside the
// program or from outside it, and the names their figures use.
#pragma once

#include <windows.h>

namespace main_window_places {

// The page tabs down the left panel (60 high from y = 95), in the strip's order.
inline POINT PageTab(int index) { return {115, 125 + 60 * index}; }
constexpr int kPageCount = 5;
constexpr int kKeyPageTab = 0;
constexpr int kAdvancedKeyPageTab = 2;
constexpr int kLightingPageTab = 4;
inline const char* PageName(int index) {
    static const char* const kNames[kPageCount] = {"keys", "performance", "advanced_keys", "macros", "lighting"};
    return kNames[index];
}

// Where the pointer rests while clicks are posted: the left panel below the page tabs,
// where no control lies and nothing changes with a click, so that the resting pointer
// neither lights a key nor brings up a tip (a pointer resting on a page tab brought up
// its tip half a second after it came).
inline POINT PointerRest() { return {115, 780}; }

// The lighting page's tabs (80 wide from x = 260) and the effect tiles of its first tab.
inline POINT LightingTab(int index) { return {300 + 80 * index, 558}; }
constexpr int kLightingTabCount = 4;
inline const char* LightingTabName(int index) {
    static const char* const kNames[kLightingTabCount] = {"effects", "reactive", "music", "per_key"};
    return kNames[index];
}
inline POINT EffectTile(int index) { return {330 + 95 * index, 640}; }

// The key page's function tabs, each 120 x 36 from (260, 510) in the order "Keys",
// "Functions", "Macros": the middle of tab `index`.
inline POINT FunctionTab(int index) { return {260 + 120 * index + 60, 510 + 18}; }
constexpr int kFunctionTabCount = 3;
constexpr int kKeysFunctionTab = 0;
inline const char* FunctionTabName(int index) {
    static const char* const kNames[kFunctionTabCount] = {"keys", "functions", "macros"};
    return kNames[index];
}
// The "Keys" tab's button that opens the key-function popup, (630, 607)-(666, 643).
inline POINT KeyFunctionPopupButton() { return {648, 625}; }
// The key "A" of the popup's palette (the palette stands at (20, 10) in the popup, "A"
// at (63, 110)-(96, 143) in it), in the popup's client coordinates.
inline POINT KeyFunctionPopupKey() { return {20 + 80, 10 + 126}; }
// Where a press sends the popup away and does nothing else: the "Keys" tab it opens
// from, already selected. (A press where no control lies starts moving the window.)
inline POINT KeyFunctionPopupSendAway() { return FunctionTab(kKeysFunctionTab); }

// The advanced-key page's type buttons in a row under its keyboard picture, 120 wide
// from x 270, 130 apart, from y 462: the middle of button `index` (0 DKS ... 5 OKS).
inline POINT TypeButton(int index) { return {270 + 130 * index + 60, 476}; }
constexpr int kTypeButtonCount = 6;
inline const char* EditorName(int index) {
    static const char* const kNames[kTypeButtonCount] = {"dks", "mt", "tgl", "rs", "socd", "oks"};
    return kNames[index];
}

// The advanced-key editor: the main window's visible child window placed under the
// picture (at least 600 x 200).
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
// The point `fromRight` pixels left of the window's client right edge, `y` down.
inline POINT FromClientRight(HWND window, int fromRight, int y) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - fromRight, y};
}
// The editor's "Cancel" button: 140 x 30 at 300 pixels from its right edge, 5 from its top.
inline POINT EditorCancel(HWND editor) { return FromClientRight(editor, 230, 20); }

// The title bar's settings button (30 x 30 from 120 px left of the client's right edge,
// 10 px down) and close button: their middles.
inline POINT SettingsButton(HWND window) { return FromClientRight(window, 105, 25); }
inline POINT CloseButton(HWND window) { return FromClientRight(window, 35, 25); }
// The settings dialog's close button, 30 x 30 at 10 pixels from its top right corner.
inline POINT SettingsDialogClose(HWND dialog) { return FromClientRight(dialog, 25, 25); }

}  // namespace main_window_places
