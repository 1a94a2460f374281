// Makes the main window's pages. The window declares what it needs (Page, PageViews.h)
// and its creator hands it the factory that makes the pages, so the window knows no
// page class.
#pragma once

#include <memory>

#include "Page.h"
#include "PageViews.h"

class AdvancedKeyPageHost;
class KeyPageHost;
class LightingPageHost;
class MDialog;
class MacroPageHost;
class PageHost;
class SettingsPageHost;
class SharedDeviceState;
class Visualizer;

// The pages of one main window.
struct PageSet {
    std::unique_ptr<KeyView> keys;
    std::unique_ptr<LightingView> lighting;
    std::unique_ptr<PerformanceView> performance;
    std::unique_ptr<MacroView> macros;
    std::unique_ptr<AdvancedKeyView> advancedKeys;
    std::unique_ptr<SettingsView> settings;
};

// What a page may hold of the window that makes it: the host of each page's requests,
// the window the lighting page draws on, the shared device state and the visualizer.
// All outlive the pages.
struct PageContext {
    KeyPageHost& keyHost;
    LightingPageHost& lightingHost;
    MDialog& window;
    PageHost& pageHost;   // what the performance and advanced-key pages ask
    MacroPageHost& macroHost;
    AdvancedKeyPageHost& advancedKeyHost;
    SettingsPageHost& settingsHost;
    SharedDeviceState& shared;
    Visualizer& visualizer;
};

class PageFactory {
public:
    // Every page of the window, made while the window is being constructed (no
    // control exists yet).
    virtual PageSet MakePages(const PageContext& context) const = 0;

protected:
    ~PageFactory() = default;
};
