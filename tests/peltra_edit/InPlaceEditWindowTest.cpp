// The list controls' in-place edit window, driven by a small owner control of the test's
// own the way the lists drive it: placement, what it accepts, its font, the text change
// reports and the end of its window.
#include "CEditWindow.h"
#include "EditTestSupport.h"
#include "Manager.h"

namespace {

constexpr UINT kOwner = 7;
const CRect kOwnerRect(20, 20, 220, 50);

// A list-like owner: creates its edit window on first use and keeps a pointer to it that
// the window clears as it ends; at its own end it reports what it still held.
class ListOwner : public MControlFont {
public:
    ListOwner(ComboDialog& dialog, UINT id, CRect rect, CEditWindow** heldAtEnd)
        : MControlFont(&dialog, id, rect, L"", TRUE, TRUE, 1), m_heldAtEnd(heldAtEnd) {
        SetManager(&dialog.Manager());
    }
    ~ListOwner() override {
        if (m_heldAtEnd) *m_heldAtEnd = m_pEdit;
        if (!m_pEdit) return;
        HWND window = m_pEdit->GetSafeHwnd();
        if (window && ::IsWindow(window))
            ::DestroyWindow(window);
        else
            delete m_pEdit;
    }
    void DrawControl(HDC&, CRect) override {}

    CEditWindow* StartEdit(CRect rect, BOOL numberOnly = 0, int limit = 120) {
        if (!m_pEdit) {
            m_pEdit = new CEditWindow;
            m_pEdit->SetNumberOnly(numberOnly);
            m_pEdit->SetLimitText(limit);
            m_pEdit->CreateEdit(this, rect);
            m_pEdit->SetOwnerReference(&m_pEdit);
        }
        return m_pEdit;
    }
    HWND EditHwnd() const { return m_pEdit ? m_pEdit->GetSafeHwnd() : nullptr; }

    CEditWindow* m_pEdit = nullptr;

private:
    CEditWindow** m_heldAtEnd;
};

}  // namespace

TEST_F(EditTest, InPlaceEditIsAChildOverAnOrdinaryWindowAndAPopupOverALayeredOne) {
    const int size = Manager::GetFontWidth();
    const int top = kOwnerRect.top + (kOwnerRect.Height() - size - 2) / 2;
    const struct {
        bool layered;
        CRect asked;
        CRect placed;  // client coordinates
        DWORD kind;
    } cases[] = {
        {false, CRect(30, 25, 200, 45), CRect(30, 25, 200, 45), WS_CHILD},
        {false, CRect(), CRect(26, top, 214, top + size + 2), WS_CHILD},
        {true, CRect(30, 25, 200, 45), CRect(30, 25, 200, 45), WS_POPUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layered ? "layered" : "ordinary");
        dialog.Manager().SetLayeredWindow(c.layered);
        ListOwner owner(dialog, kOwner, kOwnerRect, nullptr);
        owner.SetTitle(L"Row 3");
        owner.StartEdit(c.asked);
        HWND edit = owner.EditHwnd();
        ASSERT_NE(nullptr, edit);
        EXPECT_TRUE(::IsWindowVisible(edit));
        EXPECT_EQ(edit, ::GetFocus());
        EXPECT_EQ(c.kind, static_cast<DWORD>(::GetWindowLongW(edit, GWL_STYLE)) & (WS_CHILD | WS_POPUP));
        CRect expected = c.placed;
        ::MapWindowPoints(dialog.Hwnd(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
        EXPECT_EQ(expected, ScreenRect(edit));
        EXPECT_EQ(CString(L"Row 3"), WindowText(edit));
        EXPECT_TRUE(owner.m_pEdit->IsCreated());
        EXPECT_TRUE(dialog.messages.empty()) << "the first text is no change";
    }
    dialog.Manager().SetLayeredWindow(FALSE);
}

TEST_F(EditTest, InPlaceEditForNumbersTakesAtMostFiveDigitsAndReportsEachChangeOnce) {
    ListOwner owner(dialog, kOwner, kOwnerRect, nullptr);
    owner.StartEdit(CRect(30, 25, 200, 45), TRUE, 5);
    HWND edit = owner.EditHwnd();
    ASSERT_NE(nullptr, edit);
    TypeText(edit, L"12a3b45678");
    EXPECT_EQ(CString(L"12345"), WindowText(edit));
    EXPECT_EQ(CString(L"12345"), owner.GetTitle());
    EXPECT_EQ((std::vector<UINT>{26, 26, 26, 26, 26}), Codes(kOwner));
    ::SendMessageW(edit, EM_SETSEL, 4, 5);
    TypeText(edit, L"5");
    EXPECT_EQ(5, Count(kOwner, 26)) << "the same text again is no change";

    // Its default colours answer the parent window's colour question.
    HDC dc = ::GetDC(edit);
    const LRESULT brush = ::SendMessageW(dialog.Hwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(edit));
    LOGBRUSH info{};
    ASSERT_NE(0, ::GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof(info), &info));
    EXPECT_EQ(0xD2D2D2u, info.lbColor);
    EXPECT_EQ(0x000AFBu, ::GetTextColor(dc));
    ::ReleaseDC(edit, dc);
}

TEST_F(EditTest, InPlaceEditFontFollowsTheOwnerFont) {
    const struct {
        const wchar_t* face;
        Gdiplus::FontStyle style;
        bool bold, italic, underline;
    } cases[] = {
        {L"AlibabaPuHuiTi-Regular", Gdiplus::FontStyleBold, true, false, false},
        {L"AlibabaPuHuiTi-Regular", Gdiplus::FontStyleBoldItalic, true, true, false},
        {L"A face name well beyond thirty-one characters", Gdiplus::FontStyleUnderline, false, false, true},
    };
    LOGFONTW stock{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        ListOwner owner(dialog, kOwner, kOwnerRect, nullptr);
        owner.SetFont(c.face, 14, c.style);
        owner.StartEdit(CRect(30, 25, 200, 45));
        auto font = reinterpret_cast<HFONT>(::SendMessageW(owner.EditHwnd(), WM_GETFONT, 0, 0));
        EXPECT_EQ(owner.m_pEdit->GetEditFont(), font);
        LOGFONTW used{};
        ASSERT_NE(0, ::GetObjectW(font, sizeof(used), &used));
        EXPECT_EQ(std::wstring(c.face).substr(0, 31), used.lfFaceName);
        EXPECT_EQ(20, used.lfHeight);
        EXPECT_EQ(stock.lfWeight + (c.bold ? 700 : 0), used.lfWeight);
        EXPECT_EQ(c.italic, used.lfItalic != 0);
        EXPECT_EQ(c.underline, used.lfUnderline != 0);
        EXPECT_EQ(DEFAULT_CHARSET, used.lfCharSet);
    }
}

TEST_F(EditTest, InPlaceEditEndingWithTheWindowLeavesTheOwnerNothingToDelete) {
    CEditWindow* heldAtEnd = reinterpret_cast<CEditWindow*>(1);
    auto* owner = new ListOwner(dialog, kOwner, kOwnerRect, &heldAtEnd);
    owner->StartEdit(CRect(30, 25, 200, 45));
    HWND edit = owner->EditHwnd();
    ASSERT_NE(nullptr, edit);
    dialog.DestroyWindow();
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_EQ(nullptr, owner->m_pEdit);
    delete owner;
    EXPECT_EQ(nullptr, heldAtEnd);
}

TEST_F(EditTest, FieldAndListEditShareTheWindowClassButNotTheirMessages) {
    MEdit* field = AddField(8, CRect(20, 100, 220, 130));
    ListOwner owner(dialog, kOwner, kOwnerRect, nullptr);
    owner.StartEdit(CRect(30, 25, 200, 45));
    field->ShowEdit();
    HWND fieldEdit = field->GetEditHwnd();
    HWND listEdit = owner.EditHwnd();
    ASSERT_NE(nullptr, fieldEdit);
    ASSERT_NE(nullptr, listEdit);
    TypeText(fieldEdit, L"xy");
    TypeText(listEdit, L"z");
    EXPECT_EQ(CString(L"xy"), field->GetEditText());
    EXPECT_EQ(CString(L"z"), owner.GetTitle());
    EXPECT_EQ(2, Count(8, 26));
    EXPECT_EQ(1, Count(kOwner, 26));
}

// Enter ends a list's edit keeping the typed text; Esc puts back the text the edit opened
// with (the owner hears of it as of any change) and ends it. Either way the owner loses
// the focus, which closes its editor.
TEST_F(EditTest, InPlaceEditEnterKeepsAndEscPutsBackTheOpeningText) {
    struct Case {
        UINT key;
        wchar_t character;
        const wchar_t* kept;
    };
    for (const Case& c : {Case{VK_RETURN, L'\r', L"Row 9"}, Case{VK_ESCAPE, 0x1B, L"Row 3"}}) {
        SCOPED_TRACE(c.key);
        ListOwner owner(dialog, kOwner, kOwnerRect, nullptr);
        owner.SetTitle(L"Row 3");
        owner.StartEdit(CRect(30, 25, 200, 45));
        dialog.Manager().SetFocusControl(&owner);
        HWND edit = owner.EditHwnd();
        ASSERT_NE(nullptr, edit);
        ::SendMessageW(edit, EM_SETSEL, 4, 5);
        TypeText(edit, L"9");
        EXPECT_EQ(CString(L"Row 9"), owner.GetTitle());
        PressKey(edit, c.key, c.character);
        EXPECT_EQ(CString(c.kept), owner.GetTitle());
        EXPECT_EQ(CString(c.kept), WindowText(edit));
        EXPECT_EQ(nullptr, dialog.Manager().GetFocusControl()) << "the owner lost the focus";
        EXPECT_NE(edit, ::GetFocus());
    }
}

// A list makes its editor with the list's own title and then puts the row's text in, as
// it does for every later row: Esc puts back the row's text, the first time too (the
// editor once went back to the list's title, and the list stored that).
TEST_F(EditTest, InPlaceEditEscPutsBackTheRowTextTheListPutIn) {
    ListOwner owner(dialog, kOwner, kOwnerRect, nullptr);
    owner.SetTitle(L"");
    for (const wchar_t* row : {L"386", L"474"}) {
        SCOPED_TRACE(static_cast<const wchar_t*>(row));
        CEditWindow* editor = owner.StartEdit(CRect(30, 25, 200, 45), TRUE, 5);
        dialog.Manager().SetFocusControl(&owner);
        HWND edit = owner.EditHwnd();
        ASSERT_NE(nullptr, edit);
        editor->SetWindowTextW(row);
        editor->ShowWindow(SW_SHOW);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        TypeText(edit, L"9");
        PressKey(edit, VK_ESCAPE, 0x1B);
        EXPECT_EQ(CString(row), WindowText(edit));
        EXPECT_EQ(CString(row), owner.GetTitle());
    }
}
