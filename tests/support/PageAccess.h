// The concrete pages of a main window made with the program's pages, for tests that
// drive a page's own members (the window holds its pages through their views).
#pragma once

#include "AdvancedKeyPage.h"
#include "KeyboardDlg.h"
#include "LightingPage.h"
#include "MacroPage.h"
#include "PerformancePage.h"
#include "SettingsPage.h"

inline LightingPage& LightingPageOf(KeyboardDlg& window) { return dynamic_cast<LightingPage&>(window.LightingPage()); }
inline PerformancePage& PerfPageOf(KeyboardDlg& window) { return dynamic_cast<PerformancePage&>(window.PerfPage()); }
inline MacroPage& MacrosOf(KeyboardDlg& window) { return dynamic_cast<MacroPage&>(window.Macros()); }
inline AdvancedKeyPage& AdvancedPageOf(KeyboardDlg& window) { return dynamic_cast<AdvancedKeyPage&>(window.AdvancedPage()); }
inline SettingsPage& SettingsPageOf(KeyboardDlg& window) { return dynamic_cast<SettingsPage&>(window.SettingsAboutPage()); }
