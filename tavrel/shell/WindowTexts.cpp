// The language change: every text of the main window and its pages set again from the
// current language file without rebuilding a control. The frame and each page know their
// own controls and the text ids they built them with; this asks each in turn.
#include "WindowTexts.h"

#include "PageFactory.h"
#include "PageRefreshes.h"
#include "ProfileCommands.h"
#include "WindowFrame.h"
#include "WindowLightingHost.h"

WindowTexts::WindowTexts(const Parts& parts) : m_parts(parts) {}

void WindowTexts::ReloadTexts() {
    const PageSet& views = m_parts.views;
    m_parts.frame.ApplyTexts();
    if (views.keys) views.keys->ApplyTexts();
    m_parts.profiles.RetextDefaultNames();
    // An open advanced-key editor is closed (as its Cancel closes it) rather than left
    // speaking the old language; the user opens it again in the new one. The page's list
    // names its keys' modes by texts: the key page's list refresh builds them again.
    if (views.advancedKeys) {
        views.advancedKeys->CloseAdvancedKeyEditor();
        views.advancedKeys->ApplyTexts();
    }
    m_parts.pages.RefreshKeyAssignmentList();
    if (views.lighting) {
        RebuildLightingTexts();
        views.lighting->ApplyTexts();
    }
    for (Page* page : {static_cast<Page*>(views.performance.get()), static_cast<Page*>(views.settings.get()),
                       static_cast<Page*>(views.macros.get())}) {
        if (page) page->ApplyTexts();
    }
}

void WindowTexts::RebuildLightingTexts() {
    // The page knows which light modes and patterns its lists hold.
    m_parts.views.lighting->RetextLists(m_parts.lighting.SelectedLightProfile());
}
