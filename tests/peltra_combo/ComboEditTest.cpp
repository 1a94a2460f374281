// The in-place edit of MComboBox on a real window: what opens it, typing into it, focus
// loss closing it, its colours, the text area by font size, and a box destroyed while its
// drop-down and edit are open.
#include <algorithm>

#include "ComboTestSupport.h"

namespace {

constexpr UINT kBox = 7;
constexpr UINT kOtherBox = 8;
const CRect kBoxRect(20, 20, 220, 50);

class EditTest : public ComboTest {
protected:
    void SetUp() override {
        ComboTest::SetUp();
        ASSERT_NE(nullptr, dialog.Open());
        box = dynamic_cast<MComboBox*>(dialog.CreateControl(L"MComboBox", kBox, kBoxRect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, box);
        dialog.CreateControl(L"MComboBox", kOtherBox, CRect(20, 100, 220, 130), nullptr, TRUE, TRUE);
        box->AddItem(L"Profile 1", 1);
        box->SetCurSel(0);
        box->SetShowEdit(TRUE);
    }
    HWND EditWindow() const { return box->GetEditWindow() ? box->GetEditWindow()->GetSafeHwnd() : nullptr; }
    int Count(UINT code) const {
        const auto codes = dialog.Codes(kBox);
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }

    ComboDialog dialog;
    MComboBox* box = nullptr;
};

// Characters as the focused Edit receives them from the keyboard. (Keys injected with
// SendInput reach whichever window is in front, which other test programs running at the
// same time may take.)
void TypeText(HWND edit, const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) ::SendMessageW(edit, WM_CHAR, *c, 1);
}

}  // namespace

TEST_F(EditTest, DoubleClickInTheTextAreaOpensTheEditAndOnlyThere) {
    DoubleClick(dialog.Hwnd(), 200, 35);  // within the 36 pixels on the right
    EXPECT_EQ(0, Count(30));
    EXPECT_EQ(nullptr, EditWindow());
    auto* locked = dynamic_cast<MComboBox*>(dialog.GetControl(kOtherBox));
    locked->AddItem(L"x");
    locked->SetCurSel(0);
    DoubleClick(dialog.Hwnd(), 60, 115);
    EXPECT_TRUE(dialog.Codes(kOtherBox).empty()) << "the edit is not allowed";
    EXPECT_EQ(nullptr, locked->GetEditWindow());

    DoubleClick(dialog.Hwnd(), 60, 35);
    EXPECT_EQ(1, Count(30));
    ASSERT_NE(nullptr, EditWindow());
    EXPECT_TRUE(::IsWindowVisible(EditWindow()));
    wchar_t className[32] = {};
    ::GetClassNameW(EditWindow(), className, 32);
    EXPECT_STREQ(L"CEditWnd2", className);
    wchar_t text[64] = {};
    ::GetWindowTextW(EditWindow(), text, 64);
    EXPECT_STREQ(L"Profile 1", text);
    // Over the text area, in the dialog's client pixels.
    CRect place;
    ::GetWindowRect(EditWindow(), &place);
    ::MapWindowPoints(nullptr, dialog.Hwnd(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(box->GetTextRect(), place);
    EXPECT_EQ(60, ::SendMessageW(EditWindow(), EM_GETLIMITTEXT, 0, 0));
}

TEST_F(EditTest, TypingReportsEveryChangeAndFocusLossClosesWithTheText) {
    box->ShowEdit();
    ASSERT_NE(nullptr, EditWindow());
    ::SendMessageW(EditWindow(), EM_SETSEL, 0, -1);
    TypeText(EditWindow(), L"Ab");
    ASSERT_TRUE(PumpUntil([&] { return Count(26) >= 2; }, 2000));
    EXPECT_EQ(2, Count(26));
    EXPECT_EQ(CString(L"Ab"), box->GetTitleEx());
    EXPECT_EQ(CString(L"Ab"), box->GetEditText());
    EXPECT_EQ(CString(L"Profile 1"), box->GetItemText(0)) << "the item keeps its name";

    // A press elsewhere takes the focus from the box.
    Click(dialog.Hwnd(), 60, 115);
    EXPECT_EQ(1, Count(29));
    EXPECT_FALSE(::IsWindowVisible(EditWindow()));
    EXPECT_EQ(CString(L"Ab"), box->GetTitleEx());
    // Opened and closed again without a change: still reported.
    box->ShowEdit();
    Click(dialog.Hwnd(), 60, 115);
    EXPECT_EQ(2, Count(29));
    EXPECT_EQ(2, Count(30));
    EXPECT_EQ(2, Count(26));
}

// Enter ends the edit with the typed text, Esc puts back the text the edit showed when
// it opened; both end it as focus loss does (code 29).
TEST_F(EditTest, EnterKeepsTheTypedTextAndEscPutsBackTheShownOne) {
    box->ShowEdit();
    HWND edit = EditWindow();
    ASSERT_NE(nullptr, edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    TypeText(edit, L"Games");
    PressKey(edit, VK_RETURN, L'\r');
    EXPECT_FALSE(::IsWindowVisible(edit));
    EXPECT_EQ(1, Count(29));
    EXPECT_EQ(CString(L"Games"), box->GetTitleEx());

    box->ShowEdit();
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    TypeText(edit, L"Work");
    PressKey(edit, VK_ESCAPE, 0x1B);
    EXPECT_FALSE(::IsWindowVisible(edit));
    EXPECT_EQ(2, Count(29));
    EXPECT_EQ(CString(L"Games"), box->GetTitleEx());
}

TEST_F(EditTest, EditColoursFollowTheBoxUnlessTheBackgroundIsMinusOne) {
    box->SetTextColor(Gdiplus::Color(0xFF102030));
    box->ShowEdit();
    HWND edit = EditWindow();
    ASSERT_NE(nullptr, edit);
    HDC dc = ::GetDC(edit);
    // The Edit asks its parent, which hands the question back to the edit window.
    const LRESULT brush = ::SendMessageW(dialog.Hwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(edit));
    EXPECT_NE(0, brush);
    LOGBRUSH info{};
    ::GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof(info), &info);
    EXPECT_EQ(0xFBFBFBu, info.lbColor);
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), ::GetTextColor(dc));
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(dc));
    // -1: the edit window leaves the question to the parent's default procedure, which
    // answers with the system's colours.
    box->SetEditBKColor(0xFFFFFFFF);
    for (UINT msg : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
        ::SetTextColor(dc, RGB(1, 2, 3));
        const LRESULT answer =
            ::SendMessageW(dialog.Hwnd(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
        EXPECT_NE(brush, answer);
        EXPECT_EQ(::DefWindowProcW(dialog.Hwnd(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)),
                  answer);
        EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), ::GetTextColor(dc));
    }
    ::ReleaseDC(edit, dc);
}

TEST_F(EditTest, TextAreaHeightFollowsTheFontSize) {
    const struct {
        int size, height;
    } cases[] = {{10, 14}, {12, 18}, {16, 16}};
    for (const auto& c : cases) {
        box->SetFont(L"AlibabaPuHuiTi-Regular", c.size, Gdiplus::FontStyleRegular);
        const CRect area = box->GetTextRect();
        EXPECT_EQ(c.height, area.Height()) << "size " << c.size;
        EXPECT_EQ(CRect(21, 20 + (30 - c.height) / 2, 184, 20 + (30 - c.height) / 2 + c.height), area);
    }
    HFONT font = box->GetDefaultFont();
    ASSERT_NE(nullptr, font);
    box->SetFont(L"AlibabaPuHuiTi-Regular", 20, Gdiplus::FontStyleBold);
    EXPECT_EQ(font, box->GetDefaultFont()) << "made once and kept";
    LOGFONTW info{};
    ::GetObjectW(font, sizeof(info), &info);
    EXPECT_EQ(-16, info.lfHeight);
    EXPECT_STREQ(L"AlibabaPuHuiTi-Regular", info.lfFaceName);
}

TEST_F(EditTest, BoxDestroyedWithItsDropDownAndEditOpenLeavesNoWindow) {
    box->AddItem(L"Profile 2", 2);
    Click(dialog.Hwnd(), 60, 35);
    ASSERT_NE(nullptr, FindDropDown());
    box->ShowEdit();
    HWND edit = EditWindow();
    ASSERT_NE(nullptr, edit);
    dialog.Manager().RemoveControl(box);
    box = nullptr;
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_EQ(nullptr, FindDropDown());
    PumpFor(50);

    // And the same with the whole window going.
    auto* second = dynamic_cast<MComboBox*>(dialog.GetControl(kOtherBox));
    second->AddItem(L"x");
    second->SetShowEdit(TRUE);
    Click(dialog.Hwnd(), 60, 115);
    ASSERT_NE(nullptr, FindDropDown());
    second->ShowEdit();
    ASSERT_NE(nullptr, second->GetEditWindow());
    HWND secondEdit = second->GetEditWindow()->GetSafeHwnd();
    ::DestroyWindow(dialog.Hwnd());
    PumpFor(50);
    EXPECT_FALSE(::IsWindow(secondEdit));
    EXPECT_EQ(nullptr, FindDropDown());
}
