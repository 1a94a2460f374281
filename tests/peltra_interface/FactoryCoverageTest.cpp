// Every class name of both factory tables creates its control in a real dialog and in a
// panel inside it, and the controls go with the window.
#include <string>

#include "AwaitedClasses.h"
#include "InterfaceDialog.h"
#include "MControl.h"

namespace {

// The window factory's names, in table order.
const wchar_t* const kWindowNames[] = {
    L"CArea", L"MText", L"MPicture", L"CPhotoFrame", L"CSliderPicture", L"CGifPicture", L"MProgress", L"MSlider",
    L"MLevelCtrl", L"MButton", L"CImageButton", L"CTextButton", L"CCheckButton", L"CRadioButton", L"CSelectButton",
    L"CColorButton", L"MSpinButton", L"CSpinButton", L"CSwitchButton", L"CIconButton", L"CTimerButton",
    L"CHelpButton", L"MEdit", L"MRichEdit", L"MEditEx", L"MComboBox", L"MTabCtrl", L"MTabLayout", L"MListBox",
    L"MPalette", L"CColorPalette", L"CColorSelect", L"CirclePalette", L"CComboBoxList", L"MenuItem", L"KeyboardCtrl",
    L"CDeviceCtrl", L"TextCheckButton", L"CTextArea", L"BatteryCtrl", L"KeyFuncType", L"KeyMenuFuncType",
    L"KeyDKSCtrl", L"KeySOCDCtrl", L"KeyStrokeCtrl", L"TachyonCtrl", L"KeyFuncCtrl", L"KeyFuncValue", L"KeyDKSList",
    L"KeyMTCtrl", L"CRoundArea", L"ProfileList", L"MImageButton", L"MComboBox2", L"KeyTypeTab", L"KeyFuncControl2",
    L"KeyValueList", L"KeyValueList2", L"KeyboardTestCtrl",
};

// The panel factory's names, in table order.
const wchar_t* const kPanelNames[] = {
    L"CArea", L"MText", L"MPicture", L"CPhotoFrame", L"CSliderPicture", L"CGifPicture", L"MProgress", L"MSlider",
    L"MLevelCtrl", L"MButton", L"CImageButton", L"CTextButton", L"CCheckButton", L"CRadioButton", L"CSelectButton",
    L"CColorButton", L"MSpinButton", L"CSpinButton", L"CSwitchButton", L"CIconButton", L"CTimerButton",
    L"CHelpButton", L"MEdit", L"MRichEdit", L"MEditEx", L"MComboBox", L"MTabCtrl", L"MTabLayout", L"MListBox",
    L"MPalette", L"CColorPalette", L"CColorSelect", L"CirclePalette", L"MenuItem", L"KeyboardCtrl",
    L"KeyFuncControl", L"KeyFuncControl2", L"CRecordList", L"CDeviceCtrl", L"CDeviceList", L"UpgradeButton",
    L"DownloadButton", L"KeyLayerButton", L"BatteryCtrl", L"ImageView", L"ColorView", L"KeyDKSCtrl", L"KeySOCDCtrl",
    L"KeyStrokeCtrl", L"TachyonCtrl", L"KeyFuncCtrl", L"KeyFuncValue", L"KeyDKSList", L"KeyMTCtrl", L"CRoundArea",
    L"ProfileList", L"MListBoxEx", L"CKeyTestCtrl", L"KeyDKSCtrlEx", L"KeyFuncType", L"KeyMenuFuncType",
    L"MImageButton", L"MComboBox2", L"KeyLayerCtrl", L"KeyTypeTab", L"KeyValueList", L"KeyValueList2",
    L"KeyboardTestCtrl",
};

// Converts each wchar_t to char on its own, which is right for ASCII text such as the class names
// in the tables: L"MText" becomes the five characters of "MText". The name must not be null, since
// its length is taken first.
std::string Narrow(const wchar_t* name) { return std::string(name, name + std::wcslen(name)); }

// Runs both tables against one dialog, so the controls pile up in it until the window is destroyed
// at the end. A control counts as created when the pointer is not null; its class is not checked.
TEST_F(InterfaceTest, EveryNameOfBothFactoryTablesCreatesItsControl) {
    // Ties a table of names to the method that creates from it, so one loop serves both factories.
    struct Factory {
        const char* name;
        const wchar_t* const* names;
        // Needed beside the pointer, which no longer knows the length of its array.
        size_t count;
        // A pointer to a member function; it is called on the fixture's dialog.
        MControl* (InterfaceDialog::*create)(const wchar_t*);
    };
    // std::size takes the length from the array itself, so a name added to a table is tested with
    // no other change.
    const Factory factories[] = {
        {"window factory", kWindowNames, std::size(kWindowNames), &InterfaceDialog::FromWindowFactory},
        {"panel factory", kPanelNames, std::size(kPanelNames), &InterfaceDialog::FromPanelFactory},
    };
    for (const Factory& factory : factories) {
        for (size_t i = 0; i < factory.count; ++i) {
            const wchar_t* name = factory.names[i];
            // Leaves out the classes whose switch in AwaitedClasses.h is 0.
            if (IsAwaitedName(name)) continue;
            // The inner parentheses make a std::string first; without them two char pointers would
            // be added, which does not compile. The trace reads like "window factory: CArea".
            SCOPED_TRACE(factory.name + (": " + Narrow(name)));
            // The parentheses around dialog.*factory.create are required, because a call binds
            // more tightly than .* does.
            MControl* control = (dialog.*factory.create)(name);
            EXPECT_NE(nullptr, control);
        }
    }
    // Names each factory leaves to the other one.
    EXPECT_EQ(nullptr, dialog.FromWindowFactory(L"ColorView"));
    // CTextArea stands only in the window table, just as ColorView above stands only in the panel
    // table. A name that moves into the other factory must leave these checks.
    EXPECT_EQ(nullptr, dialog.FromPanelFactory(L"CTextArea"));
    // Every control above belongs to the window, which frees them all as it goes.
    EXPECT_TRUE(::DestroyWindow(window));
    // The dialog object outlives its window, so its list can still be read here. TearDown then
    // finds the handle dead and does not destroy it again.
    EXPECT_TRUE(dialog.GetControls()->empty());
}

}  // namespace
