// The program's pages, each given what it holds of the window (PageContext): the host of
// its requests, the shared device state, and for the lighting page the window and the
// visualizer. The advanced-key page reads the performance page's travel values.
#include "StandardPages.h"

#include <memory>

#include "AdvancedKeyPage.h"
#include "KeyPage.h"
#include "LightingPage.h"
#include "MacroPage.h"
#include "PerformancePage.h"
#include "SettingsPage.h"

PageSet StandardPages::MakePages(const PageContext& context) const {
    PageSet pages;
    pages.keys = std::make_unique<KeyPage>(context.keyHost, context.shared);
    pages.lighting = std::make_unique<LightingPage>(context.lightingHost, context.window, context.shared, context.visualizer);
    auto performance = std::make_unique<PerformancePage>(context.pageHost, context.shared);
    pages.macros = std::make_unique<MacroPage>(context.macroHost);
    pages.advancedKeys = std::make_unique<AdvancedKeyPage>(context.pageHost, context.advancedKeyHost, context.shared, *performance);
    pages.performance = std::move(performance);
    pages.settings = std::make_unique<SettingsPage>(context.settingsHost);
    return pages;
}

const PageFactory& ProgramPages() {
    static const StandardPages pages;
    return pages;
}
