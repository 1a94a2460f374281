// The main window's pages by id. The shown page (SharedDeviceState::ShownPage) carries one
// from the UI thread's page switch to the worker, and each tab of the page tab strip
// carries its page's id as its item id.
#pragma once

enum PageId : int {
    kNoPage = 0,              // the start view: no page shown
    kKeyPage = 1,             // key assignment
    kAdvancedKeyPage = 2,
    kMacroPage = 3,
    kLightPage = 4,
    kSettingsAboutPage = 6,   // the settings and about page (built hidden, never shown)
    kPerformancePage = 7,
};
