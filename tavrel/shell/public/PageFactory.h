// Makes the main window's pages. The window declares what it needs (Page, PageViews.h)
// and its creator hands it the factory that makes the pages, so the window knows no
// page class.
#pragma once

#include <memory>

#include "Page.h"
#include "PageViews.h"

class KeyboardDlg;
class Visualizer;
class SharedDeviceState;

// The pages of one main window.
struct PageSet {
    std::unique_ptr<KeyView> keys;
    std::unique_ptr<LightingView> lighting;
    std::unique_ptr<PerformanceView> performance;
    std::unique_ptr<MacroView> macros;
    std::unique_ptr<AdvancedKeyView> advancedKeys;
    std::unique_ptr<Page> settings;
};

// What a page may hold of the window that makes it; it outlives the pages.
struct PageContext {
    KeyboardDlg& window;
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
