// The main window's settings and about page (layout 65): the controls its actions
// reach (their ids in SettingsPageIds.h). The window builds the page hidden and never shows it; other
// parts keep its lists, version lines and profile box current, and the language change
// gives it its texts again.
#pragma once

#include <windows.h>

#include <array>

#include "CString.h"
#include "PageViews.h"
#include "SettingsPageIds.h"

class CCheckButton;
class CRadioButton;
class MComboBox;
class MControlFont;
class MPanel;
class SettingsPageHost;

// The page's controls its actions use; null until SettingsPage::Build made them (and for a
// class the library does not offer).
struct SettingsPageControls {
    MComboBox* languageList = nullptr;            // 353
    CCheckButton* autorun = nullptr;              // 357
    CCheckButton* autorunMinimize = nullptr;      // 358
    CRadioButton* exitToTray = nullptr;           // 362
    CRadioButton* exitProgram = nullptr;          // 363
    MControlFont* profileMenuButton = nullptr;    // 336
    MComboBox* profileBox = nullptr;              // 335
};

// The settings and about page: its controls in creation order with their first states,
// their places, the addresses of its links, and the routing of its controls. What the
// controls change (device settings, language, defaults, the profile menu, the key test)
// are the main window's own commands, which it reaches through its host (UI thread).
class SettingsPage : public SettingsView {
public:
    explicit SettingsPage(SettingsPageHost& host);
    SettingsPage(const SettingsPage&) = delete;
    SettingsPage& operator=(const SettingsPage&) = delete;

    // The addresses of the page's links, from the program folder's "config.xml".
    struct Links {
        CString website;
        CString guide;
        CString community;
        CString service;
        CString salesMail;
        CString serviceMail;
    };
    const SettingsPageControls& Controls() const { return m_controls; }

    // The page's controls on its panel (the window's layout 65), and their places.
    void Build(MPanel* page);
    void Layout();
    // Page: the same on the frame's panel and client area.
    void Build(MControl* panel) override;
    MComboBox* ProfileBox() const override { return m_controls.profileBox; }
    void Layout(CRect) override { Layout(); }
    // The page's notifications: true when the id is one of its routes, with the
    // handler's answer in result.
    bool Route(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result);
    bool Route(UINT ctrlId, UINT code, WPARAM wParam, LPARAM, LRESULT& result) override {
        return Route(ctrlId, code, wParam, result);
    }
    // Opens a web page of the links (nothing for an address that is not http or https). 1.
    LRESULT OpenLink(const CString& url);
    // SettingsView: the device lists' choices and the firmware version line.
    void ShowDeviceSettings(const std::array<int, 4>& settings) override;
    void ShowFirmwareVersion(const CString& version) override;
    void EnableDeviceLists(bool enabled) override;
    MControl* DeviceLine(UiControl control) const override;
    // Page: the titles and tooltips of the rows, the heading and the list entries in the
    // current language (the version notes back to their first text).
    void ApplyTexts() override;

private:
    void ReadLinks();
    // The profile menu under the page's button 336; answers 0.
    LRESULT ShowProfileMenu();
    // Box 357: the Run value written (quoted) or deleted; box 358 follows. 1.
    LRESULT OnAutorunCheck();
    // Box 358 into "autorun_minimize". 1.
    LRESULT OnAutorunMinimizeCheck();
    // Radios 362 and 363 into "exit_mode". 1.
    LRESULT OnExitModeRadio();

    SettingsPageHost& m_host;
    MPanel* m_panel = nullptr;
    Links m_links;
    SettingsPageControls m_controls;
};
