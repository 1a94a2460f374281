// The colour panel's hexadecimal edit, typed into while it has the focus: text of the
// wrong length changes nothing and goes no further, six digits set the number boxes, the
// field and the chosen-colour swatch, and the panel reports code 27 with the colour.
#include "CColorButton.h"
#include "CColorPalette.h"
#include "EditTestSupport.h"
#include "MSpinButton.h"

namespace {

constexpr UINT kPanelId = 40;

std::vector<Notification> From(const std::vector<Notification>& all, UINT id) {
    std::vector<Notification> found;
    for (const Notification& n : all) {
        if (n.id == id) found.push_back(n);
    }
    return found;
}

}  // namespace

TEST_F(EditTest, ColourPanelTakesSixHexDigitsTypedIntoItsEdit) {
    auto* panel = dynamic_cast<CColorPalette*>(
        dialog.CreateControl(L"CColorPalette", kPanelId, CRect(20, 20, 350, 210), nullptr, TRUE, TRUE));
    ASSERT_NE(nullptr, panel);
    auto* hex = dynamic_cast<MEdit*>(panel->GetControl(657));
    ASSERT_NE(nullptr, hex);
    const COLORREF before = panel->GetSelectColor();
    ::SetForegroundWindow(dialog.Hwnd());
    PumpFor(30);
    // The edit lies at (280, 156, 340, 180).
    Click(dialog.Hwnd(), 300, 168);
    HWND edit = hex->GetEditHwnd();
    ASSERT_NE(nullptr, edit);
    dialog.messages.clear();

    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    TypeText(edit, L"00");
    EXPECT_EQ(CString(L"00"), hex->GetEditText());
    EXPECT_EQ(before, panel->GetSelectColor());
    for (UINT box = 654; box <= 656; ++box)
        EXPECT_EQ(255, dynamic_cast<MSpinButton*>(panel->GetControl(box))->GetCurValue()) << box;
    EXPECT_TRUE(dialog.messages.empty());

    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    TypeText(edit, L"00FF00");
    EXPECT_EQ(RGB(0, 255, 0), panel->GetSelectColor());
    const int channels[3] = {0, 255, 0};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(channels[k], dynamic_cast<MSpinButton*>(panel->GetControl(654 + k))->GetCurValue()) << k;
    EXPECT_EQ(RGB(0, 255, 0), dynamic_cast<CColorButton*>(panel->GetControl(622))->GetColor());
    const std::vector<Notification> reports = From(dialog.messages, kPanelId);
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(BMC_COLOR_PICKING, reports[0].code);
    EXPECT_EQ(0u, reports[0].wParam);
    EXPECT_EQ(static_cast<LPARAM>(RGB(0, 255, 0)), reports[0].lParam);
    // Only the complete text's change goes on to the parent.
    EXPECT_EQ(std::vector<UINT>{BMC_EDIT_CHANGED}, Codes(657));
}
