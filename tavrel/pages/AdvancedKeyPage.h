// The advanced-key page's control ids and the controls its handlers reach directly.
#pragma once

#include <windows.h>

class KeyboardCtrl;
class KeyDKSCtrlEx;
class MComboBox;

namespace adv_page {
enum ControlId : UINT {
    kPicture = 108,          // KeyboardCtrl in its advanced-key mode
    kProfileLabel = 109,     // hidden
    kProfileBox = 110,       // hidden: its selected item's data is the page's profile
    kProfileMenu = 111,      // hidden
    kResetKey = 112,
    kResetLayer = 113,
    kImport = 114,           // hidden
    kExport = 115,           // hidden
    kLayerTabs = 116,
    kPictureArea = 117,
    kSideArea = 118,
    kSpareArea = 119,        // hidden
    kCaption = 120,
    kHint = 121,
    kPressedCaption = 122,
    kPressedKeys = 123,      // CKeyTestCtrl: the keys held down while the page is shown
    kListCaption = 124,
    kListCount = 125,
    kList = 126,             // KeyDKSCtrlEx: the advanced keys of the profile and layer
    kDksButton = 127,        // the type buttons DKS, MT, TGL, RS, SOCD, OKS
    kOksButton = 132,
};
constexpr int kTypeButtonCount = kOksButton - kDksButton + 1;
}  // namespace adv_page

// Null until BuildAdvancedKeyPage made them (and for a class the library does not offer).
struct AdvancedKeyPageControls {
    KeyboardCtrl* picture = nullptr;     // 108
    MComboBox* profileBox = nullptr;     // 110
    KeyDKSCtrlEx* list = nullptr;        // 126
};
