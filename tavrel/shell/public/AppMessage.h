// The program's own window messages (all WM_USER + n) and what each carries.
#pragma once

#include <windows.h>

// 2025 and 2026, posted by the library's drop target.
#include "DropNotify.h"

enum AppMessage : UINT {
    WM_HOOKKEY = WM_USER + 630,             // 1654 hook key event: wParam key message, lParam KBDLLHOOKSTRUCT*
    WM_HOOKKEY_CALIBRATE = WM_USER + 631,   // 1655 the same during calibration (always swallowed)
    WM_TRAYNOTIFY = WM_USER + 666,          // 1690 tray icon: lParam mouse message
    WM_TRAYEXIT = WM_USER + 667,            // 1691 lParam 610: end the program
    WM_UPDATE_NOTICE = WM_USER + 668,       // 1692 update notice: wParam kind, lParam result
    WM_KEYPAGE_MENU = WM_USER + 810,        // 1834 profile menus: wParam notification value, lParam item id
                                            //      (and the key page's KeyLayoutPresetItem)
    WM_OPEN_ADVKEY_EDITOR = WM_USER + 812,  // 1836 wParam advanced-key type
    WM_ADVKEY_SAVED = WM_USER + 813,        // 1837 lParam saved advanced-key id
    WM_ADVPAGE_MENU = WM_USER + 815,        // 1839
    WM_MACROPAGE_MENU = WM_USER + 817,      // 1841 lParam MacroMenuItem
    WM_PERFPAGE_MENU = WM_USER + 820,       // 1844 lParam a profile menu item or PerformancePresetItem
    WM_LIGHTPAGE_MENU = WM_USER + 821,      // 1845 lParam a profile menu item or LightPresetItem
    WM_KEYFUNC_PICKED = WM_USER + 900,      // 1924 wParam: a new picked record, freed by the receiver
    WM_FLASH_PROGRESS = WM_USER + 901,      // 1925 wParam percent
    WM_SETTING_FIRST = WM_USER + 902,       // 1926 first message of the settings dialog
    WM_SETTING_LANGUAGE = WM_USER + 905,    // 1929 wParam language id
    WM_SETTING_TICKRATE = WM_USER + 907,    // 1931
    WM_SETTING_DEBOUNCE = WM_USER + 908,    // 1932
    WM_SETTING_REPORTRATE = WM_USER + 909,  // 1933
    WM_SETTING_TACHYON = WM_USER + 910,     // 1934
    WM_SETTING_RESTORE = WM_USER + 913,     // 1937
    WM_ADVKEY_CANCELLED = WM_USER + 1000,   // 2024
    WM_ADVKEY_EDITOR_DONE = WM_USER + 1003, // 2027 a closed advanced-key editor's modal loop ended
    WM_FINISH_START = WM_USER + 1004,       // 2028 the main window's next page built, then its devices and worker
    WM_SETTINGS_UNSAVED = WM_USER + 1005,   // 2029 the settings file did not keep a change (any thread posts)
    WM_RAISE_BOXES = WM_USER + 1012,        // 2036 the window came to the front: its boxes over it again
    WM_USER_TYPING = WM_USER + 1013,        // 2037 sent by the notice: nonzero while the user types into the window
    WM_START_BOXES = WM_USER + 1014,        // 2038 the start is shown: the boxes that came before it show now
};

// Items of the pages' menus that the messages above carry in lParam (the profile menu's
// items, which several of them also carry, are ProfileMenuItem of ProfileMenu.h).
// WM_KEYPAGE_MENU: the key page's layout presets.
enum KeyLayoutPresetItem : int {
    kLayoutPresetWindows = 202,
    kLayoutPresetMac = 203,
    kLayoutPresetWindows2 = 204,   // a second item of the Windows layout
    kLayoutPresetDvorak = 205,
    kLayoutPresetColemak = 206,
    kLayoutPresetWorkman = 207,
};
// WM_MACROPAGE_MENU: the macro list's commands.
enum MacroMenuItem : int {
    kMacroMenuAdd = 600,
    kMacroMenuDelete = 605,
    kMacroMenuRemember = 606,   // the selected macro is the source of the next copy
    kMacroMenuImport = 607,
    kMacroMenuExport = 608,
    kMacroMenuRename = 609,
    kMacroMenuCopy = 610,
};
// WM_PERFPAGE_MENU: the performance presets (text id item + 60).
enum PerformancePresetItem : int {
    kPerfPresetOffice = 201,
    kPerfPresetTyping = 202,
    kPerfPresetStandard = 203,
    kPerfPresetCompetitive = 204,
    kPerfPresetShooter = 205,
    kPerfPresetFastPressSteadyRelease = 206,
    kPerfPresetSteadyRapidTrigger = 207,
};
// WM_LIGHTPAGE_MENU: the lighting presets 1 to 6 of the presets file.
enum LightPresetItem : int { kFirstLightPreset = 202, kLastLightPreset = 207 };

// The tray menu's exit item (WM_COMMAND).
constexpr WPARAM kTrayExitCommand = 100;
// lParam of WM_TRAYEXIT that ends the program.
constexpr LPARAM kTrayExitCode = 610;
