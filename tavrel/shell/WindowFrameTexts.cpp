// The frame's texts again from the current language (the language change), by the text
// ids its build used: the title-bar, web and profile buttons' tooltips, the profile
// label, the start view's text and the page tabs.
#include "WindowFrame.h"

#include <utility>

#include "LanguageText.h"
#include "MControlFont.h"
#include "RegistrySettings.h"

namespace {
CString DialogText(int id) { return GetLanguageText(L"KB.DIALOG", id); }
}  // namespace

void WindowFrame::ApplyTexts() {
    // The close button tells what it does: hide to the tray ("exit_mode" 1) or end.
    const int closeText = ReadRegistryInt(L"exit_mode") == 2 ? 17 : 16;
    const std::pair<MControlFont*, int> tooltips[] = {
        {m_controls.closeButton, closeText},        {m_controls.maxButton, 2},
        {m_controls.minButton, 3},                  {m_controls.settingsButton, 1300},
        {m_controls.websiteButton, 60},             {m_controls.userDocButton, 61},
        {m_controls.forumButton, 62},               {m_controls.softwareUpgradeButton, 63},
        {m_controls.firmwareUpgradeButton, 64},     {m_controls.exportButton, 106},
        {m_controls.importButton, 107},             {m_controls.profileMenuButton, 38},
    };
    for (const auto& [control, text] : tooltips) {
        if (control) control->SetTooltip(DialogText(text));
    }
    for (const auto& [control, text] : {std::pair{m_controls.profileLabel, 100}, std::pair{m_controls.homeText, 820}}) {
        if (control) control->SetTitle(DialogText(text));
    }
    RetextPageTabs();
}
