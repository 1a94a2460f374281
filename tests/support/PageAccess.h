// The concrete pages of a main window made with the program's pages, for tests that
// drive a page's own members (the window holds its pages through their views).
#pragma once

#include "AdvancedKeyPage.h"
#include "TestKeyboardDlg.h"
#include "LightingPage.h"
#include "MacroPage.h"
#include "PerformancePage.h"
#include "SettingsPage.h"

inline LightingPage& LightingPageOf(TestKeyboardDlg& window) { return dynamic_cast<LightingPage&>(*window.Views().lighting); }
inline PerformancePage& PerfPageOf(TestKeyboardDlg& window) { return dynamic_cast<PerformancePage&>(*window.Views().performance); }
inline MacroPage& MacrosOf(TestKeyboardDlg& window) { return dynamic_cast<MacroPage&>(window.Macros()); }
inline AdvancedKeyPage& AdvancedPageOf(TestKeyboardDlg& window) { return dynamic_cast<AdvancedKeyPage&>(*window.Views().advancedKeys); }
inline SettingsPage& SettingsPageOf(TestKeyboardDlg& window) { return dynamic_cast<SettingsPage&>(*window.Views().settings); }
