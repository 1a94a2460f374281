// The program's pages, each given what it holds of the window: the window as host of
// its requests (the window's page host for the macro, performance and advanced-key
// pages, its lighting host for the lighting page, its keyboard settings for the settings
// page), the shared device state, and for the lighting page the visualizer. The
// advanced-key page reads the performance page's travel values.
#include "StandardPages.h"

#include <memory>

#include "AdvancedKeyPage.h"
#include "KeyPage.h"
#include "KeyboardDlg.h"
#include "LightingPage.h"
#include "MacroPage.h"
#include "PerformancePage.h"
#include "SettingsPage.h"

PageSet StandardPages::MakePages(const PageContext& context) const {
    KeyboardDlg& window = context.window;
    PageSet pages;
    pages.keys = std::make_unique<KeyPage>(window, context.shared);
    pages.lighting = std::make_unique<LightingPage>(window.LightingHost(), window, context.shared, context.visualizer);
    WindowPageHost& host = window.PagesHost();
    auto performance = std::make_unique<PerformancePage>(host, context.shared);
    pages.macros = std::make_unique<MacroPage>(host);
    pages.advancedKeys = std::make_unique<AdvancedKeyPage>(host, host, context.shared, *performance);
    pages.performance = std::move(performance);
    pages.settings = std::make_unique<SettingsPage>(window.Settings());
    return pages;
}

const PageFactory& ProgramPages() {
    static const StandardPages pages;
    return pages;
}
