// The group walks of the grouped buttons on a real dialog: a click checks the button and
// unchecks the others of its class and group under the same parent, directly on a dialog
// or inside a panel; other groups and other panels stay as they are; the Space key.
#include "ButtonTestSupport.h"
#include "CCheckButton.h"
#include "CColorButton.h"

namespace {

// The check of a grouped button, and a check set without the enabled test or a walk.
int CheckOf(MControl* c) {
    if (auto* radio = dynamic_cast<CRadioButton*>(c)) return radio->GetCheck();
    return static_cast<CColorButton*>(c)->GetCheck();
}

void ForceCheck(MControl* c) {
    if (auto* radio = dynamic_cast<CRadioButton*>(c))
        radio->SetControlCheck(1);
    else
        static_cast<CColorButton*>(c)->SetControlCheck(1);
}

void SetGroup(MControl* c, const wchar_t* name) {
    if (auto* radio = dynamic_cast<CRadioButton*>(c))
        radio->SetGroupName(name);
    else
        static_cast<CColorButton*>(c)->SetGroupName(name);
}

struct WalkCase {
    const wchar_t* name;
    bool onDialog;                 // the buttons sit directly on the dialog, else in a panel
    bool uncheckDisabledSibling;   // whether the walk reaches disabled siblings
};

const WalkCase kWalks[] = {
    {L"CRadioButton", true, true},    {L"CRadioButton", false, true},  {L"KeyLayerButton", false, true},
    {L"CSelectButton", true, false},  {L"CSelectButton", false, false}, {L"CColorButton", true, false},
    {L"CColorButton", false, false},
};

class GroupTest : public ButtonTest {
protected:
    ScopedFactoryEntry windowPanel{ControlFactory::Window(), L"MTabLayout", &CreatePlainPanel};
    ScopedFactoryEntry panelPanel{MPanel::Factory(), L"MTabLayout", &CreatePlainPanel};
};

}  // namespace

TEST_F(GroupTest, ClickUnchecksTheSameClassAndGroupUnderTheSameParentOnly) {
    for (const WalkCase& row : kWalks) {
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)) + (row.onDialog ? " on the dialog" : " in a panel"));
        auto* home = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 10, CRect(0, 0, 300, 120), nullptr, TRUE, TRUE));
        auto* other = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 11, CRect(0, 130, 300, 250), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, home);
        ASSERT_NE(nullptr, other);
        auto make = [&](UINT id, int left) {
            const CRect rect(left, 20, left + 40, 50);
            return row.onDialog ? dialog.CreateControl(row.name, id, rect, L"", TRUE, TRUE)
                                : home->CreateControl(row.name, id, rect, L"", TRUE, TRUE);
        };
        MControl* clicked = make(21, 310);
        MControl* sibling = make(22, 360);
        MControl* disabled = make(23, 410);
        MControl* otherGroup = make(24, 460);
        // The same class and group name elsewhere: in the other panel.
        MControl* elsewhere = other->CreateControl(row.name, 25, CRect(10, 140, 50, 170), L"", TRUE, TRUE);
        ASSERT_TRUE(clicked && sibling && disabled && otherGroup && elsewhere);
        if (!row.onDialog) {
            // Inside the panel, every button in reach of the mouse.
            for (MControl* c : {clicked, sibling, disabled, otherGroup}) c->SetRect(c->GetRect().left - 300, 20, c->GetRect().left - 260, 50);
        }
        // KeyLayerButton's default group is its class name; all others start empty.
        const wchar_t* group = std::wstring(row.name) == L"KeyLayerButton" ? L"KeyLayerButton" : L"";
        SetGroup(otherGroup, L"second");
        for (MControl* c : {sibling, disabled, otherGroup, elsewhere}) ForceCheck(c);
        disabled->SetEnabled(FALSE);
        EXPECT_EQ(1, CheckOf(disabled));

        const CRect target = clicked->GetRect();
        Mouse(WM_MOUSEMOVE, target.left + 5, target.top + 5);
        Mouse(WM_LBUTTONDOWN, target.left + 5, target.top + 5, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, target.left + 5, target.top + 5);
        EXPECT_EQ(1, CheckOf(clicked));
        EXPECT_EQ(0, CheckOf(sibling));
        EXPECT_EQ(row.uncheckDisabledSibling ? 0 : 1, CheckOf(disabled));
        EXPECT_EQ(1, CheckOf(otherGroup));
        EXPECT_EQ(1, CheckOf(elsewhere));
        EXPECT_EQ(std::wstring(group), std::wstring(dynamic_cast<CRadioButton*>(clicked)
                                                        ? dynamic_cast<CRadioButton*>(clicked)->GetGroupName().GetString()
                                                        : static_cast<CColorButton*>(clicked)->GetGroupName().GetString()));
        // Clicking the checked button again reports again and keeps the group as it is.
        dialog.messages.clear();
        Mouse(WM_LBUTTONDOWN, target.left + 5, target.top + 5, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, target.left + 5, target.top + 5);
        EXPECT_EQ(1, CheckOf(clicked));
        EXPECT_EQ(0, CheckOf(sibling));
        ASSERT_FALSE(dialog.messages.empty());
        EXPECT_EQ(BMC_CLICK, dialog.messages.back().code);

        Mouse(WM_MOUSEMOVE, 470, 250);
        for (MControl* c : {clicked, sibling, disabled, otherGroup}) {
            if (row.onDialog) dialog.Manager().RemoveControl(c);
        }
        dialog.Manager().RemoveControl(home);
        dialog.Manager().RemoveControl(other);
    }
}

TEST_F(GroupTest, WalkWithoutAParentAnswersZeroAndGroupNameNullIsEmpty) {
    CRadioButton lone(nullptr, 1, CRect(0, 0, 10, 10), L"", TRUE, TRUE);
    EXPECT_EQ(0, lone.ResetGroupCheck());
    lone.SetGroupName(L"g");
    lone.SetGroupName(nullptr);
    EXPECT_TRUE(lone.GetGroupName().IsEmpty());
    CColorButton swatch(nullptr, 2, CRect(0, 0, 10, 10), TRUE, TRUE);
    EXPECT_EQ(0, swatch.ResetGroupCheck());
    KeyLayerButton layer(nullptr, 3, CRect(0, 0, 10, 10), L"", TRUE, TRUE);
    EXPECT_EQ(L"KeyLayerButton", std::wstring(layer.GetGroupName().GetString()));
    layer.SetGroupName(nullptr);
    EXPECT_TRUE(layer.GetGroupName().IsEmpty());
}

TEST_F(GroupTest, SpaceWithTheFocusFlagReportsTheCheckAlsoWhileDisabled) {
    auto* first = static_cast<CRadioButton*>(dialog.CreateControl(L"CRadioButton", 31, CRect(20, 20, 120, 50), L"One", TRUE, TRUE));
    auto* second = static_cast<CRadioButton*>(dialog.CreateControl(L"CRadioButton", 32, CRect(20, 60, 120, 90), L"Two", TRUE, TRUE));
    ASSERT_TRUE(first && second);
    second->SetCheck(1);
    // Without the focus flag the key is not taken.
    Mouse(WM_MOUSEMOVE, 30, 30);
    ::SendMessageW(dialog.Hwnd(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(dialog.messages.empty());

    EXPECT_EQ(1, first->SetControlFocus(TRUE));
    first->SetEnabled(FALSE);
    ::SendMessageW(dialog.Hwnd(), WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(1u, dialog.messages.size());
    EXPECT_EQ(BMC_KEY_CHANGE, dialog.messages[0].code);
    EXPECT_EQ(0, dialog.messages[0].lParam);
    EXPECT_EQ(1, second->GetCheck());

    first->SetEnabled(TRUE);
    ::SendMessageW(dialog.Hwnd(), WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(2u, dialog.messages.size());
    EXPECT_EQ(BMC_KEY_CHANGE, dialog.messages[1].code);
    EXPECT_EQ(1, dialog.messages[1].lParam);
    EXPECT_EQ(1, first->GetCheck());
    EXPECT_EQ(0, second->GetCheck());
}
