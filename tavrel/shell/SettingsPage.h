// The main window's settings and about page (layout 65): its control ids and the
// controls its actions reach. The window builds the page hidden and never shows it; other
// parts keep its lists, version lines and profile box current, and the language change
// gives it its texts again.
#pragma once

#include <windows.h>

#include "CString.h"

class CCheckButton;
class CRadioButton;
class MComboBox;
class MControlFont;
class MPanel;
class KeyboardDlg;

namespace settings_page {

enum ControlId : unsigned {
    kTickRateList = 53, kDebounceList = 54, kReportRateList = 55, kTachyonList = 56,
    kBackground = 324, kDeviceCaption = 325, kModelText = 326, kSoftwareCaption = 327, kSoftwareVersion = 328,
    kSoftwareNote = 329, kFirmwareCaption = 330, kFirmwareVersion = 331, kFirmwareNote = 332,
    kKeyboardPicture = 333, kProfileLabel = 334, kProfileBox = 335, kProfileMenuButton = 336,
    kImportButton = 337, kExportButton = 338,
    kSwitchCaption1 = 339, kSwitch1 = 340, kSwitchNote1 = 341, kSwitchCaption2 = 342, kSwitch2 = 343,
    kSwitchNote2 = 344, kSwitchCaption3 = 345, kSwitch3 = 346, kSwitchNote3 = 347,
    kExportAllButton = 348, kImportAllButton = 349, kRestoreButton = 350, kCopyDebugButton = 351,
    kLanguageCaption = 352, kLanguageList = 353, kThemeCaption = 354, kThemeList = 355,
    kStartCaption = 356, kAutorunCheck = 357, kAutorunMinimizeCheck = 358,
    kFrameArea1 = 359, kFrameArea2 = 360,
    kCloseCaption = 361, kExitToTrayRadio = 362, kExitProgramRadio = 363, kLogo = 364,
    kWebsiteCaption = 365, kWebsiteLink = 366, kAboutCaption = 367, kAboutLine1 = 368, kAboutLine2 = 369,
    kAboutLine3 = 370, kGuideCaption = 371, kGuideLink = 372, kCommunityCaption = 373, kCommunityLink = 374,
    kKeyTestCaption = 375, kKeyTestLink = 376, kSupportCaption = 377, kSupportLink = 378,
    kSalesCaption = 379, kSalesMail = 380, kServiceCaption = 381, kServiceMail = 382, kHeading = 385,
};

// True for the ids of controls on the page (the device lists included).
constexpr bool IsPageControl(unsigned id) {
    return (id >= kTickRateList && id <= kTachyonList) || (id >= kBackground && id <= kHeading);
}

}  // namespace settings_page

// The page's controls its actions use; null until SettingsPage::Build made them (and for a
// class the library does not offer).
struct SettingsPageControls {
    MComboBox* languageList = nullptr;            // 353
    CCheckButton* autorun = nullptr;              // 357
    CCheckButton* autorunMinimize = nullptr;      // 358
    CRadioButton* exitToTray = nullptr;           // 362
    CRadioButton* exitProgram = nullptr;          // 363
    MControlFont* profileMenuButton = nullptr;    // 336
};

// The settings and about page: its controls in creation order with their first states,
// their places, the addresses of its links, and the routing of its controls. What the
// controls change (device settings, language, defaults, the profile menu, the key test)
// are the main window's own commands, which it reaches through the window (UI thread).
class SettingsPage {
public:
    explicit SettingsPage(KeyboardDlg& window);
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
    const Links& PageLinks() const { return m_links; }
    const SettingsPageControls& Controls() const { return m_controls; }

    // The page's controls on its panel (the window's layout 65), and their places.
    void Build(MPanel* page);
    void Layout();
    // The page's notifications: true when the id is one of its routes, with the
    // handler's answer in result.
    bool Route(UINT ctrlId, UINT code, WPARAM wParam, LRESULT& result);
    // Opens a web page of the links (nothing for an address that is not http or https). 1.
    LRESULT OpenLink(const CString& url);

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

    KeyboardDlg& m_window;
    MPanel* m_panel = nullptr;
    Links m_links;
    SettingsPageControls m_controls;
};
