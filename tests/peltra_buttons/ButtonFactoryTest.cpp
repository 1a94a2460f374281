// Which factory makes each button class by name, and the class name each answers.
#include <memory>

#include "ButtonTestSupport.h"

namespace {

struct FactoryCase {
    const wchar_t* name;
    bool window;  // made by the window factory
    bool panel;   // made by the panel factory
    const wchar_t* className;
};

// The answered name does not identify the class: many rows share MControl, and CRadioButton and
// CColorButton answer without their leading C while CSelectButton keeps it.
const FactoryCase kClasses[] = {
    {L"MButton", true, true, L"MControl"},          {L"CImageButton", true, true, L"MControl"},
    {L"MImageButton", true, true, L"MControl"},     {L"CTextButton", true, true, L"MControl"},
    {L"UpgradeButton", false, true, L"MControl"},   {L"DownloadButton", false, true, L"MControl"},
    {L"CCheckButton", true, true, L"MControl"},     {L"CRadioButton", true, true, L"RadioButton"},
    {L"CSelectButton", true, true, L"CSelectButton"}, {L"TextCheckButton", true, false, L"MControl"},
    {L"KeyLayerButton", false, true, L"KeyLayerButton"}, {L"CSwitchButton", true, true, L"MControl"},
    {L"CColorButton", true, true, L"ColorButton"},  {L"CIconButton", true, true, L"MControl"},
    {L"CTimerButton", true, true, L"MControl"},     {L"CHelpButton", true, true, L"MControl"},
    {L"ColorView", false, true, L"MControl"},
};

}  // namespace

TEST(ButtonFactoryTest, EachClassIsMadeByItsFactoriesAndAnswersItsClassName) {
    for (const FactoryCase& row : kClasses) {
        // Copying wchar_t to char one by one works because the names are plain ASCII.
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        // Each factory makes its own object, which its unique_ptr deletes at the end of the row.
        std::unique_ptr<MControl> byWindow(
            ControlFactory::Window().Create(row.name, nullptr, 1, CRect(0, 0, 40, 20), L"t", TRUE, TRUE));
        std::unique_ptr<MControl> byPanel(
            MPanel::Factory().Create(row.name, nullptr, 1, CRect(0, 0, 40, 20), L"t", TRUE, TRUE));
        // Both directions count: a factory must also answer null for a name it does not list, as
        // the window factory does for UpgradeButton.
        EXPECT_EQ(row.window, byWindow != nullptr);
        EXPECT_EQ(row.panel, byPanel != nullptr);
        // The panel's object is preferred, so the window's one is asked for its class name only
        // where the panel makes none, as with TextCheckButton.
        MControl* made = byPanel ? byPanel.get() : byWindow.get();
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(std::wstring(row.className), std::wstring(made->GetClassNameW()));
    }
}
