// The list controls' in-place edit window, driven by a small owner control of the test's
// own the way the lists drive it: placement, what it accepts, its font, the text change
// reports and the end of its window.
#include <cmath>
#include <cstdlib>
#include <functional>

#include "CEditWindow.h"
#include "EditTestSupport.h"
#include "MComboBox.h"
#include "Manager.h"
#include "WindowPicture.h"
#include "WindowScale.h"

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
    const struct {
        bool layered;
        CRect asked;
        CRect placed;  // client coordinates; empty: over the owner's middle line
        DWORD kind;
    } cases[] = {
        {false, CRect(30, 25, 200, 45), CRect(30, 25, 200, 45), WS_CHILD},
        {false, CRect(), CRect(), WS_CHILD},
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
        if (c.placed.IsRectEmpty()) {
            // Inside the owner, 6 pixels in from its sides, a line of its text high and on
            // its middle, where the owner draws its text.
            CRect placed = ScreenRect(edit);
            ::MapWindowPoints(nullptr, dialog.Hwnd(), reinterpret_cast<POINT*>(&placed), 2);
            EXPECT_EQ(kOwnerRect.left + 6, placed.left);
            EXPECT_EQ(kOwnerRect.right - 6, placed.right);
            EXPECT_GE(placed.top, kOwnerRect.top);
            EXPECT_LE(placed.bottom, kOwnerRect.bottom);
            EXPECT_GE(placed.Height(), size);
            EXPECT_NEAR(placed.top + placed.bottom, kOwnerRect.top + kOwnerRect.bottom, 4);
        } else {
            CRect expected = c.placed;
            ::MapWindowPoints(dialog.Hwnd(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
            EXPECT_EQ(expected, ScreenRect(edit));
        }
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
        EXPECT_EQ(-14, used.lfHeight) << "an em of the owner's size, as the owner draws its text";
        EXPECT_EQ(stock.lfWeight + (c.bold ? 700 : 0), used.lfWeight);
        EXPECT_EQ(c.italic, used.lfItalic != 0);
        EXPECT_EQ(c.underline, used.lfUnderline != 0);
        EXPECT_EQ(DEFAULT_CHARSET, used.lfCharSet);
    }
}

namespace {

LOGFONTW FontOf(HFONT font) {
    LOGFONTW shape{};
    ::GetObjectW(font, sizeof(shape), &shape);
    return shape;
}

// The picture of a window shown scaled, with a child edit's own drawing put at its place.
WindowPicture ShownWithEdit(HWND window, HWND edit) {
    WindowPicture picture = PaintShownPicture(window);
    RECT place{};
    ::GetWindowRect(edit, &place);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    const int cx = place.right - place.left, cy = place.bottom - place.top;
    if (picture.Empty() || cx <= 0 || cy <= 0) return picture;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(info.bmiHeader), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::PrintWindow(edit, memory, 0);
    ::GdiFlush();
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            const int px = place.left + x, py = place.top + y;
            if (px < 0 || py < 0 || px >= picture.cx || py >= picture.cy) continue;
            picture.pixels[static_cast<size_t>(py) * picture.cx + px] =
                0xFF000000 | static_cast<const DWORD*>(bits)[static_cast<size_t>(y) * cx + x];
        }
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(dib);
    ::ReleaseDC(nullptr, screen);
    return picture;
}

}  // namespace

// Over a window shown scaled (a small screen) each kind of in-place edit lies where its
// control's text is shown and writes in the control's font at the shown size, so the
// typed text looks like the text it replaces. The edits open by the clicks a user gives
// where the controls are shown. The field's edit as shown is saved for a person to look
// at.
TEST_F(EditTest, InPlaceEditsOverAScaledWindowTakeThePlaceAndTheFontSizeAsShown) {
    constexpr double kFactor = 0.75;
    const auto shown = [](int composed) { return static_cast<int>(std::floor(composed * kFactor + 0.5)); };
    WindowScale::SetFactor(dialog.Hwnd(), kFactor);
    MEdit* field = AddField(60, CRect(20, 20, 220, 50));
    field->SetControlTitle(L"Profile 1");
    auto* box = dynamic_cast<MComboBox*>(dialog.CreateControl(L"MComboBox", 61, CRect(20, 70, 220, 100), nullptr,
                                                               TRUE, TRUE));
    ASSERT_NE(nullptr, box);
    box->AddItem(L"Layer 1", 1);
    box->SetCurSel(0);
    box->SetShowEdit(TRUE);
    ListOwner list(dialog, 62, CRect(20, 120, 220, 150), nullptr);
    list.SetTitle(L"Row 3");
    const struct {
        const char* name;
        std::function<HWND()> open;
        std::function<HFONT()> ownerFont;   // the font at the composed size
        std::function<CRect()> textRect;    // where the text lies, composed
        const wchar_t* picture;
    } cases[] = {
        {"text field, pressed",
         [&] {
             Click(dialog.Hwnd(), shown(60), shown(35));
             return field->GetEditWindow() ? field->GetEditWindow()->GetSafeHwnd() : nullptr;
         },
         [&] { return field->GetDefaultFont(); }, [&] { return field->GetTextRect(); },
         L"edit_over_scaled_window.png"},
        {"combo box, double-clicked",
         [&] {
             DoubleClick(dialog.Hwnd(), shown(60), shown(85));
             return box->GetEditWindow() ? box->GetEditWindow()->GetSafeHwnd() : nullptr;
         },
         [&] { return box->GetDefaultFont(); }, [&] { return box->GetTextRect(); }, nullptr},
        {"list row", [&] { return list.StartEdit(CRect(30, 125, 200, 145)) ? list.EditHwnd() : nullptr; },
         [&] { return list.m_pEdit->GetEditFont(); }, [] { return CRect(30, 125, 200, 145); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = c.open();
        ASSERT_NE(nullptr, edit);
        const CRect text = c.textRect();
        CRect expected(static_cast<int>(std::floor(text.left * kFactor)), static_cast<int>(std::floor(text.top * kFactor)),
                       static_cast<int>(std::ceil(text.right * kFactor)), static_cast<int>(std::ceil(text.bottom * kFactor)));
        ::MapWindowPoints(dialog.Hwnd(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
        EXPECT_EQ(expected, ScreenRect(edit));
        const LOGFONTW composed = FontOf(c.ownerFont());
        const LOGFONTW used = FontOf(reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
        ASSERT_NE(0, composed.lfHeight);
        EXPECT_EQ(composed.lfHeight < 0, used.lfHeight < 0);
        EXPECT_NEAR(std::abs(used.lfHeight), std::abs(composed.lfHeight) * kFactor, 0.5) << composed.lfHeight;
        EXPECT_EQ(std::wstring(composed.lfFaceName), used.lfFaceName);
        EXPECT_EQ(composed.lfWeight, used.lfWeight);
        if (c.picture) {
            EXPECT_TRUE(SavePicturePng(ShownWithEdit(dialog.Hwnd(), edit), c.picture));
        }
    }
    WindowScale::SetFactor(dialog.Hwnd(), 1.0);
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
