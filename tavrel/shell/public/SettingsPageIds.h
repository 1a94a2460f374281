// The control ids of the main window's settings and about page (layout 65): the page's
// own, and those the frame and the device link's requests address (the model and the
// version lines).
#pragma once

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
