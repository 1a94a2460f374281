// The main window's control pointers: one named member per control, null until the
// window's InitUI (the frame) or a page builder creates it. A control of a class that
// the library does not offer is never created, and its member stays null: every user
// checks.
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

struct KeyboardDef {
    // --- frame (created in this order) ---
    CRoundArea* m_pLeftPanel = nullptr;         // 70
    CRoundArea* m_pRightPanel = nullptr;        // 71
    CRoundArea* m_pLowerArea = nullptr;         // 72
    MControlFont* m_pBackground = nullptr;      // 30 "main_bkg.png" / "home_bkg.png"
    CRoundArea* m_pCaptionBar = nullptr;        // 31
    MControlFont* m_pLogo = nullptr;            // 33
    MControlFont* m_pCaption = nullptr;         // 32
    MComboBox2* m_pModelBox = nullptr;          // 39 model and device box
    MControlFont* m_pWebsiteButton = nullptr;   // 42
    MControlFont* m_pUserDocButton = nullptr;   // 43
    MControlFont* m_pForumButton = nullptr;     // 44
    MControlFont* m_pSoftwareUpgradeButton = nullptr;   // 45
    MControlFont* m_pFirmwareUpgradeButton = nullptr;   // 46
    CRoundArea* m_pProfileFrame = nullptr;      // 47
    MControlFont* m_pProfileLabel = nullptr;    // 48
    MComboBox* m_pProfileBox = nullptr;         // 49 (one of the seven profile boxes)
    MControlFont* m_pProfileMenuButton = nullptr;   // 50
    MControlFont* m_pExportButton = nullptr;    // 52
    MControlFont* m_pImportButton = nullptr;    // 51
    MControl* m_pKeyPage = nullptr;             // 59
    MControl* m_pAdvancedKeyPage = nullptr;     // 60
    MControl* m_pLightingPage = nullptr;        // 61
    MControl* m_pMacroPage = nullptr;           // 62
    MControl* m_pPerformancePage = nullptr;     // 63
    MControl* m_pSettingsPage = nullptr;        // 65
    MControl* m_pHomePanel = nullptr;           // 66 start view
    MTabCtrl* m_pPageTabs = nullptr;            // 57
    CRoundArea* m_pHomeArea = nullptr;          // 67
    MControlFont* m_pHomePicture = nullptr;     // 68
    MControlFont* m_pHomeText = nullptr;        // 69
    MControlFont* m_pCloseButton = nullptr;     // 34
    MControlFont* m_pMaxButton = nullptr;       // 35
    MControlFont* m_pMinButton = nullptr;       // 36
    MControlFont* m_pSettingsButton = nullptr;  // 38
};
