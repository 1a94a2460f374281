// The main window's frame controls: one named member per control, null until the frame
// (WindowFrame::BuildControls) creates it. A control of a class that the library does
// not offer is never created, and its member stays null: every user checks. The page
// members are the pages' empty panels, which the pages fill.
#pragma once

class MControl;
class MControlFont;
class CRoundArea;
class MTabCtrl;
class MComboBox;
class MComboBox2;

// Ids of the frame's controls.
enum FrameControlId : unsigned {
    kIdBackground = 30, kIdCaptionBar = 31, kIdCaption = 32, kIdLogo = 33,
    kIdCloseButton = 34, kIdMaxButton = 35, kIdMinButton = 36, kIdSettingsButton = 38,
    kIdModelBox = 39, kIdWebsiteButton = 42, kIdUserDocButton = 43, kIdForumButton = 44,
    kIdSoftwareUpgradeButton = 45, kIdFirmwareUpgradeButton = 46, kIdProfileFrame = 47, kIdProfileLabel = 48,
    kIdProfileBox = 49, kIdProfileMenuButton = 50, kIdImportButton = 51, kIdExportButton = 52,
    kIdPageTabs = 57, kIdKeyPage = 59, kIdAdvancedKeyPage = 60, kIdLightingPage = 61, kIdMacroPage = 62,
    kIdPerformancePage = 63, kIdSettingsPage = 65, kIdHomePanel = 66, kIdHomeArea = 67, kIdHomePicture = 68,
    kIdHomeText = 69, kIdLeftPanel = 70, kIdRightPanel = 71, kIdLowerArea = 72,
};

struct FrameControls {
    // --- frame (created in this order) ---
    CRoundArea* leftPanel = nullptr;         // 70
    CRoundArea* rightPanel = nullptr;        // 71
    CRoundArea* lowerArea = nullptr;         // 72
    MControlFont* background = nullptr;      // 30 "main_bkg.png" / "home_bkg.png"
    CRoundArea* captionBar = nullptr;        // 31
    MControlFont* logo = nullptr;            // 33
    MControlFont* caption = nullptr;         // 32
    MComboBox2* modelBox = nullptr;          // 39 model and device box
    MControlFont* websiteButton = nullptr;   // 42
    MControlFont* userDocButton = nullptr;   // 43
    MControlFont* forumButton = nullptr;     // 44
    MControlFont* softwareUpgradeButton = nullptr;   // 45
    MControlFont* firmwareUpgradeButton = nullptr;   // 46
    CRoundArea* profileFrame = nullptr;      // 47
    MControlFont* profileLabel = nullptr;    // 48
    MComboBox* profileBox = nullptr;         // 49 (one of the seven profile boxes)
    MControlFont* profileMenuButton = nullptr;   // 50
    MControlFont* exportButton = nullptr;    // 52
    MControlFont* importButton = nullptr;    // 51
    MControl* keyPage = nullptr;             // 59
    MControl* advancedKeyPage = nullptr;     // 60
    MControl* lightingPage = nullptr;        // 61
    MControl* macroPage = nullptr;           // 62
    MControl* performancePage = nullptr;     // 63
    MControl* settingsPage = nullptr;        // 65
    MControl* homePanel = nullptr;           // 66 start view
    MTabCtrl* pageTabs = nullptr;            // 57
    CRoundArea* homeArea = nullptr;          // 67
    MControlFont* homePicture = nullptr;     // 68
    MControlFont* homeText = nullptr;        // 69
    MControlFont* closeButton = nullptr;     // 34
    MControlFont* maxButton = nullptr;       // 35
    MControlFont* minButton = nullptr;       // 36
    MControlFont* settingsButton = nullptr;  // 38
};
