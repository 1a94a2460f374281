// The control ids of the key assignment page.
#pragma once

#include <windows.h>

namespace key_page {
// Numbers the key assignment page's controls within 73 to 103, with UINT as the underlying type,
// so an id compares directly with the ctrlId that KeyPage::Route receives.
enum ControlId : UINT {
    kIdPicture = 73, kIdPageCaption = 74, kIdPageProfileBox = 75, kIdProfileMenu = 76, kIdResetKey = 77, kIdResetLayer = 78,
    kIdPageImport = 79, kIdPageExport = 80, kIdLayerTabs = 81, kIdBackPanel = 82, kIdPanel = 83, kIdFunctionTabs = 84,
    kIdPalette = 85, kIdValueList = 86, kIdCatalogue = 87, kIdCaptureCaption = 94, kIdCaptureField = 95,
    kIdApplyCapture = 96, kIdOpenPopup = 97, kIdFirstHeading = 98, kIdFirstHeadingPanel = 103,
};
}  // namespace key_page
