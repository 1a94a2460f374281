// The number box in a real dialog: stepping with wrap by its image buttons and by keys,
// typed digits within the limit length, and Backspace, each reporting code 28.
#include "ButtonTestSupport.h"
#include "MSpinButton.h"

namespace {

class MSpinButtonTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        spin = static_cast<MSpinButton*>(
            dialog.CreateControl(L"MSpinButton", 60, CRect(20, 20, 120, 50), nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, spin);
        spin->SetFont(L"Arial", 14, Gdiplus::FontStyleRegular);
        spin->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        spin->SetRange(1, 100);
        Focus();
        dialog.messages.clear();
    }
    // A press on the number gives the box the focus (a press on a button takes it).
    void Focus() {
        Mouse(WM_MOUSEMOVE, 40, 35);
        Mouse(WM_LBUTTONDOWN, 40, 35, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, 40, 35);
    }
    void Key(UINT vk) { ::SendMessageW(dialog.Hwnd(), WM_KEYDOWN, vk, 1); }
    // A click on the centre of one step button.
    void ClickButton(bool up) {
        const int x = 120 - 4 - 7;
        const int y = up ? 35 - 5 : 35 + 5;
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, x, y);
    }
    size_t SpinReports() const {
        size_t n = 0;
        for (const auto& m : dialog.messages) n += m.id == 60 && m.code == BMC_SPIN_CHANGED;
        return n;
    }

    MSpinButton* spin = nullptr;
};

}  // namespace

TEST_F(MSpinButtonTest, StepsWrapAtTheRangeEnds) {
    spin->SetCurValue(100);
    ClickButton(true);
    EXPECT_EQ(1, spin->GetCurValue());
    ClickButton(false);
    EXPECT_EQ(100, spin->GetCurValue());
    EXPECT_EQ(2u, SpinReports());
    Focus();
    Key(VK_UP);
    EXPECT_EQ(1, spin->GetCurValue());
    Key(VK_SUBTRACT);
    EXPECT_EQ(100, spin->GetCurValue());
    Key(VK_LEFT);
    EXPECT_EQ(100, spin->GetCurValue());
    EXPECT_EQ(4u, SpinReports());
    SaveScreenshot("spin_button");
}

TEST_F(MSpinButtonTest, TypedDigitsBuildTheValueWithinTheLimit) {
    struct Case {
        int start;
        UINT key;
        int value;
    };
    const Case cases[] = {{0, '1', 1}, {1, '2', 12}, {12, VK_NUMPAD3, 1}, {100, '5', 5}, {57, VK_BACK, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start * 1000 + static_cast<int>(c.key));
        spin->SetCurValue(c.start);
        dialog.messages.clear();
        Key(c.key);
        EXPECT_EQ(c.value, spin->GetCurValue());
        EXPECT_EQ(1u, SpinReports());
    }
    spin->SetCurValue(0);
    dialog.messages.clear();
    Key(VK_BACK);
    EXPECT_EQ(0, spin->GetCurValue());
    EXPECT_EQ(0u, SpinReports());
}
