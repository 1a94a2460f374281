// MEdit on a real window: opening its edit window by a press, typing into it, closing it
// by focus loss, its modes, the icon, the space bar, the text area and what it draws.
#include <functional>

#include "EditTestSupport.h"
#include "LibraryFailure.h"
#include "MPanel.h"

namespace {

// Null until the field has made its edit window. Closing an edit only hides that window, so a
// handle from here says nothing about whether the edit is open: the tests ask IsWindowVisible as
// well.
HWND EditOf(MEdit* field) { return field->GetEditWindow() ? field->GetEditWindow()->GetSafeHwnd() : nullptr; }

CString ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    // The zeroed buffer makes this an empty string when the call fails, so a dead handle shows up
    // as a wrong name in the comparison.
    return CString(name);
}

// A row of fields: one 30-pixel field per row, 40 pixels apart.
CRect Row(int i) { return CRect(20, 20 + 40 * i, 220, 50 + 40 * i); }
// Press and release on the text part of the field in row i, after a move there.
void PressText(HWND window, int i) { Click(window, 60, 35 + 40 * i); }

// The pixels of a rectangle of the picture, row by row.
std::vector<DWORD> PixelsOf(const ScopedPaintRecorder::Picture& picture, const CRect& rect) {
    std::vector<DWORD> pixels;
    // The right and bottom edges are left out, as in any Windows rectangle: a 200 by 30 row gives
    // 6000 values. Two rectangles of equal size can thus be compared pixel by pixel with a plain
    // ==.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) pixels.push_back(picture.Rgb(x, y));
    return pixels;
}

// UpdateWindow sends the paint message at once, so the picture is complete on return with no
// message loop. The callers keep a ScopedPaintRecorder alive around this.
ScopedPaintRecorder::Picture Painted(HWND window) {
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    return ScopedPaintRecorder::Of(window);
}

}  // namespace

TEST_F(EditTest, FactoriesMakeFieldsWithTheirDefaults) {
    RecordingParent parent;
    // Both factories must know the class by its name and give the same defaults, so the whole set
    // of checks runs for each.
    for (ControlFactory* factory : {&ControlFactory::Window(), &MPanel::Factory()}) {
        MControl* made = factory->Create(L"MEdit", &parent, 5, Row(0), L"hint", TRUE, TRUE);
        auto* field = dynamic_cast<MEdit*>(made);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(CString(L""), field->GetTitleEx()) << "the title argument is the hint";
        EXPECT_TRUE(field->IsTabStop());
        EXPECT_EQ(L'\x25CF', field->GetPassWordChar());
        EXPECT_EQ(120, field->GetLimitText());
        EXPECT_EQ(0x222527u, field->GetEditBKColor());
        EXPECT_EQ(RGB(5, 5, 5), field->GetEditTextColor());
        EXPECT_TRUE(field->GetCharMessage());
        // Fields made straight from a factory are deleted by the test itself, unlike those
        // AddField makes.
        delete made;
    }
    MEdit field(&parent, 5, Row(0), nullptr, TRUE, TRUE);
    // A null hint was accepted by the constructor above, but null text is a failure and not a
    // synonym for empty text.
    EXPECT_THROW(field.SetEditText(nullptr), LibraryFailure);
    EXPECT_THROW(field.SetControlTitle(nullptr), LibraryFailure);
}

TEST_F(EditTest, PressOnTheTextOpensTheEditOverTheTextAreaAndFocusLossClosesIt) {
    // Another window to take the focus: a button of the same dialog, so that no other
    // top-level window changes which window is active.
    HWND other = ::CreateWindowExW(0, L"Button", L"Other", WS_CHILD | WS_VISIBLE, 300, 250, 80, 30, dialog.Hwnd(),
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    // Over a layered window the edit is a popup: taking the focus it activates itself,
    // the window ends the press on deactivation, and no release (code 2) follows.
    const struct {
        bool layered;
        DWORD kind;  // WS_CHILD at client coordinates, WS_POPUP at screen coordinates
        // Code 30 comes with the opening of the edit, 1 with the press and 2 with the release. The
        // order counts: the edit opens before the press is reported.
        std::vector<UINT> pressCodes;
    } cases[] = {{false, WS_CHILD, {30, 1, 2}}, {true, WS_POPUP, {30, 1}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].layered ? "layered window" : "ordinary window");
        const UINT id = 20 + i;
        // Set before the press, because the edit becomes a child or a popup when it is created.
        // Each case also has a field of its own, so no edit made in the other mode is reused.
        dialog.Manager().SetLayeredWindow(cases[i].layered);
        MEdit* field = AddField(id, Row(i));
        ::SetForegroundWindow(dialog.Hwnd());
        // Lets the messages of the activation run first, so that they don't mix with those of the
        // press.
        PumpFor(30);
        PressText(dialog.Hwnd(), i);
        EXPECT_EQ(cases[i].pressCodes, Codes(id));
        HWND edit = EditOf(field);
        ASSERT_NE(nullptr, edit);
        EXPECT_TRUE(::IsWindowVisible(edit));
        EXPECT_EQ(CString(L"FSEditWindow"), ClassOf(edit));
        // The style comes back as a signed LONG and WS_POPUP is its top bit, hence the cast before
        // the comparison.
        EXPECT_EQ(cases[i].kind, static_cast<DWORD>(::GetWindowLongW(edit, GWL_STYLE)) & (WS_CHILD | WS_POPUP));
        EXPECT_EQ(edit, ::GetFocus());
        CRect expected = field->GetTextRect();
        // Over a layered window the text area counts from the window's corner, over an ordinary
        // one from the client area's. With a layered window at (100, 100), a text area starting at
        // x 26 is expected at screen x 126.
        if (cases[i].layered) {
            const CRect window = ScreenRect(dialog.Hwnd());
            expected.OffsetRect(window.left, window.top);
        } else {
            ::MapWindowPoints(dialog.Hwnd(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
        }
        EXPECT_EQ(expected, ScreenRect(edit));

        TypeText(edit, L"abc");
        // One change report for each letter, sent while the edit is still open.
        EXPECT_EQ(3, Count(id, 26));
        EXPECT_EQ(CString(L"abc"), field->GetEditText());
        EXPECT_EQ(CString(L"abc"), field->GetTitleEx()) << "each change is stored at once";

        ::SetFocus(other);
        EXPECT_FALSE(::IsWindowVisible(edit));
        EXPECT_EQ(1, Count(id, 29));
        EXPECT_EQ(CString(L"abc"), field->GetTitleEx());
        EXPECT_FALSE(field->IsEditFocused());

        // Opened again: the same window; typing the character that is already there
        // changes nothing.
        field->ShowEdit();
        EXPECT_EQ(edit, EditOf(field));
        EXPECT_EQ(CString(L"abc"), WindowText(edit));
        ::SendMessageW(edit, EM_SETSEL, 2, 3);
        // The selection covers only the final c, so typing c replaces it with itself. The text
        // stays abc and the count of code 26 stays at 3.
        TypeText(edit, L"c");
        EXPECT_EQ(3, Count(id, 26));
        // The messages are never cleared in this loop, so the counts add up: one opening by the
        // press and one by ShowEdit, which reports itself in the same way.
        EXPECT_EQ(2, Count(id, 30));
        ::SetFocus(other);
        EXPECT_EQ(2, Count(id, 29));
    }
    dialog.Manager().SetLayeredWindow(FALSE);
}

// Enter and Esc as in any Windows program: Enter ends the edit keeping what was typed,
// Esc puts back the text the edit opened with (reported as a change) and ends it. Both
// end it as focus loss does (code 29), over an ordinary and a layered window; in a
// multi-line field Enter starts a new line.
TEST_F(EditTest, EnterKeepsWhatWasTypedAndEscPutsBackTheOpeningText) {
    for (bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "layered window" : "ordinary window");
        const UINT id = layered ? 41 : 40;
        dialog.Manager().SetLayeredWindow(layered);
        MEdit* field = AddField(id, Row(layered ? 1 : 0));
        // Gives the first opening a text of its own, different from the one the second opening
        // starts with.
        field->SetTitle(L"Macro 1");
        PressText(dialog.Hwnd(), layered ? 1 : 0);
        HWND edit = EditOf(field);
        ASSERT_NE(nullptr, edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        TypeText(edit, L"Jump");
        PressKey(edit, VK_RETURN, L'\r');
        EXPECT_FALSE(::IsWindowVisible(edit)) << "Enter ends the edit";
        EXPECT_EQ(1, Count(id, 29));
        EXPECT_EQ(CString(L"Jump"), field->GetTitleEx());
        // Hiding the edit is not enough: the focus must leave it too, or later keys would still go
        // to an invisible window.
        EXPECT_NE(edit, ::GetFocus());

        field->ShowEdit();
        ASSERT_TRUE(::IsWindowVisible(edit));
        // Taken as a base, so that the check after Esc counts only this second edit and not the
        // changes made before it.
        const int changes = Count(id, 26);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        TypeText(edit, L"Run");
        EXPECT_EQ(CString(L"Run"), field->GetTitleEx());
        PressKey(edit, VK_ESCAPE, 0x1B);
        EXPECT_FALSE(::IsWindowVisible(edit)) << "Esc ends the edit";
        EXPECT_EQ(2, Count(id, 29));
        // Each opening takes a new text to go back to. The second one began with Jump, so Esc
        // returns there and not to Macro 1.
        EXPECT_EQ(CString(L"Jump"), field->GetTitleEx()) << "the text the edit opened with";
        EXPECT_EQ(changes + 4, Count(id, 26)) << "three letters typed, one text put back";
        // Esc on an unchanged edit only ends it.
        field->ShowEdit();
        PressKey(edit, VK_ESCAPE, 0x1B);
        EXPECT_EQ(3, Count(id, 29));
        // Putting back a text that never changed must not be reported as a change.
        EXPECT_EQ(changes + 4, Count(id, 26));
    }
    // The loop ended in layered mode; the multi-line part runs over an ordinary window.
    dialog.Manager().SetLayeredWindow(FALSE);
    MEdit* notes = AddField(42, CRect(20, 120, 220, 200));
    notes->EnableMultLine(TRUE);
    // Row 3 gives the point (60, 155), which lies inside this taller field although it isn't a row
    // itself.
    PressText(dialog.Hwnd(), 3);
    HWND edit = EditOf(notes);
    ASSERT_NE(nullptr, edit);
    TypeText(edit, L"a");
    PressKey(edit, VK_RETURN, L'\r');
    TypeText(edit, L"b");
    EXPECT_TRUE(::IsWindowVisible(edit)) << "a new line, not the end";
    // The new line is stored as the pair CR LF, as a multi-line Edit keeps it, so two letters and
    // one Enter make four characters.
    EXPECT_EQ(CString(L"a\r\nb"), notes->GetTitleEx());
}

// An edit opens with its whole value selected, so that typing replaces it (the first
// time and every time after); Ctrl+A selects the whole value again; Tab keeps what was
// typed and opens the next field of the same parent; Tab in the last field opens the
// first again.
TEST_F(EditTest, EditOpensSelectedCtrlASelectsAllAndTabMovesToTheNextField) {
    MEdit* fields[3] = {AddField(50, Row(0)), AddField(51, Row(1)), AddField(52, Row(2))};
    const wchar_t* values[3] = {L"474", L"M 3", L"255"};
    for (int i = 0; i < 3; ++i) fields[i]->SetTitle(values[i]);
    // The end is the position after the last selected character, so a fully selected 474 gives (0,
    // 3).
    auto selection = [](HWND edit) {
        DWORD start = 0, end = 0;
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::pair<DWORD, DWORD>(start, end);
    };
    // The second round reopens edits that already exist, which shows that the selection is made at
    // each opening and not just when the window is created.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PressText(dialog.Hwnd(), 0);
        HWND edit = EditOf(fields[0]);
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>(0, 3)));
        TypeText(edit, L"250");
        EXPECT_EQ(CString(L"250"), fields[0]->GetTitleEx()) << "typing replaces the value";
        // A keyboard delivers Ctrl+A as character 1, so it goes in like a letter. After typing 250
        // the caret stands at the end with nothing selected, so the selection checked next can
        // only come from this.
        TypeText(edit, L"\x01");   // Ctrl+A
        EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>(0, 3)));
        // Replaces the selected 250 and puts the starting value back for the second round.
        TypeText(edit, L"474");
        PressKey(edit, VK_TAB, L'\t');
        EXPECT_FALSE(::IsWindowVisible(edit));
        EXPECT_EQ(CString(L"474"), fields[0]->GetTitleEx());
        // The key was sent and not posted, so the next field's edit is already open here and no
        // messages need pumping.
        HWND next = EditOf(fields[1]);
        ASSERT_NE(nullptr, next);
        EXPECT_TRUE(::IsWindowVisible(next));
        EXPECT_EQ(next, ::GetFocus());
        EXPECT_EQ(selection(next), (std::pair<DWORD, DWORD>(0, 3)));
        TypeText(next, L"Hello");
        EXPECT_EQ(CString(L"Hello"), fields[1]->GetTitleEx());
        PressKey(next, VK_TAB, L'\t');
        HWND last = EditOf(fields[2]);
        ASSERT_NE(nullptr, last);
        EXPECT_EQ(last, ::GetFocus());
        PressKey(last, VK_TAB, L'\t');
        EXPECT_FALSE(::IsWindowVisible(last));
        // Passing through a field with Tab alone leaves its value as it was, although all of it
        // was selected.
        EXPECT_EQ(CString(L"255"), fields[2]->GetTitleEx());
        HWND first = EditOf(fields[0]);
        ASSERT_NE(nullptr, first);
        EXPECT_TRUE(::IsWindowVisible(first)) << "the first field follows the last";
        EXPECT_EQ(first, ::GetFocus());
        // Leaves no edit open at the end of the round, so the next press starts from the same
        // state.
        PressKey(first, VK_RETURN, L'\r');
        for (MEdit* field : fields) EXPECT_FALSE(field->IsEditFocused());
        // Hello would make the selection (0, 5) in the second round; the check expects a value of
        // three characters.
        fields[1]->SetTitle(L"M 3");
    }
}

TEST_F(EditTest, ModesShapeWhatTheEditAccepts) {
    const struct {
        const char* name;
        std::function<void(MEdit&)> set;
        const wchar_t* typed;
        // What the field holds afterwards: 1234567 under a limit of 5 stops at 12345, and a1b2 in
        // a number field leaves 12.
        const wchar_t* expected;
        bool opens;
    } cases[] = {
        {"limit 5", [](MEdit& f) { f.SetLimitText(5); }, L"1234567", L"12345", true},
        {"number only", [](MEdit& f) { f.SetNumberOnly(TRUE); }, L"a1b2", L"12", true},
        {"no character messages", [](MEdit& f) { f.EnableCharMessage(FALSE); }, L"abc", L"", true},
        {"read-only", [](MEdit& f) { f.SetReadOnly(TRUE); }, L"abc", L"", false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        const UINT id = 30 + i;
        MEdit* field = AddField(id, Row(i));
        // The mode has to be set before the press, since the edit takes its limit and style when
        // it is first made.
        cases[i].set(*field);
        PressText(dialog.Hwnd(), i);
        HWND edit = EditOf(field);
        // A read-only field makes no edit window at all, so nothing can be typed and its text must
        // stay empty.
        EXPECT_EQ(cases[i].opens, edit != nullptr);
        EXPECT_EQ(cases[i].opens ? 1 : 0, Count(id, 30));
        if (edit) {
            EXPECT_TRUE(::IsWindowVisible(edit));
            TypeText(edit, cases[i].typed);
        }
        EXPECT_EQ(CString(cases[i].expected), field->GetEditText());
    }
}

TEST_F(EditTest, SettingsThatShapeTheEditApplyOnlyWhenItIsFirstMade) {
    MEdit* field = AddField(40, Row(0));
    field->ShowEdit();
    HWND edit = EditOf(field);
    ASSERT_NE(nullptr, edit);
    // Hides the edit but keeps its window, so the settings below meet an edit that already exists.
    field->HideEdit();
    field->SetLimitText(3);
    field->EnablePassWord(TRUE);
    field->ShowEdit();
    EXPECT_EQ(edit, EditOf(field));
    // The live edit keeps the limit of 120 it was made with, while the field itself already
    // answers 3. A setting changed this late doesn't reach the open window.
    EXPECT_EQ(120, ::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    EXPECT_EQ(0, ::GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(3, field->GetLimitText());
}

TEST_F(EditTest, PasswordFieldDrawsAndEditsWithBlackCircles) {
    ScopedPaintRecorder recorder;
    MEdit* password = AddField(50, Row(0));
    MEdit* circles = AddField(51, Row(1));
    MEdit* plain = AddField(52, Row(2));
    password->EnablePassWord(TRUE);
    password->SetControlTitle(L"abc");
    // This field really holds three circles as its title. Drawn unmasked, it is the model for how
    // the masked abc must look, so no stored picture is needed.
    circles->SetControlTitle(L"\x25CF\x25CF\x25CF");
    plain->SetControlTitle(L"abc");
    const auto picture = Painted(dialog.Hwnd());
    ASSERT_GT(picture.cx, 0);
    const auto drawn = PixelsOf(picture, Row(0));
    EXPECT_EQ(PixelsOf(picture, Row(1)), drawn);
    EXPECT_NE(PixelsOf(picture, Row(2)), drawn) << "the title itself is not drawn";

    password->ShowEdit();
    HWND edit = EditOf(password);
    ASSERT_NE(nullptr, edit);
    EXPECT_NE(0, ::GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(0x25CF, ::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0));
    // The mask concerns only what is shown: asked from its own process, a password Edit still
    // gives its real text.
    EXPECT_EQ(CString(L"abc"), WindowText(edit));
}

TEST_F(EditTest, ClickOnTheIconReportsOnlyTheIcon) {
    MEdit* field = AddField(60, Row(0));
    // A file that can't be loaded is reported by the return value and leaves the field without an
    // icon area.
    EXPECT_FALSE(field->SetIconImage(L"no_such_icon.png", 4));
    EXPECT_TRUE(field->GetIconRect().IsRectEmpty());
    ASSERT_TRUE(field->SetIconImage(WriteIconStrip(16, 16).c_str(), 4));
    const CRect icon = field->GetIconRect();
    // The icon is centred on the row's height: 20 to 50 has its middle at 35, so 16 pixels run
    // from 27 to 43. The text ends at 192, three pixels before the icon starts.
    EXPECT_EQ(CRect(195, 27, 211, 43), icon);
    EXPECT_EQ(220 - 6 - 16 - 6, field->GetTextRect().right) << "the text gives way to the icon";

    Click(dialog.Hwnd(), icon.CenterPoint().x, icon.CenterPoint().y);
    // The whole sequence is compared, so an opening (30) or an ordinary press (1) among the codes
    // would fail here.
    EXPECT_EQ((std::vector<UINT>{9, 31}), Codes(60));
    EXPECT_EQ(nullptr, EditOf(field));
    EXPECT_EQ(1, field->GetIconState());
}

TEST_F(EditTest, SpaceBarOnAFieldBeingEditedIsAClick) {
    const struct {
        bool editing;
        UINT modifiers;
        BOOL consumed;
        std::vector<UINT> codes;
    } cases[] = {
        {true, 0, TRUE, {1, 2}},
        {true, VK_SHIFT, FALSE, {}},
        {true, VK_CONTROL, FALSE, {}},
        {false, 0, FALSE, {}},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const UINT id = 70 + i;
        MEdit* field = AddField(id, Row(i));
        if (cases[i].editing) field->ShowEdit();
        // ShowEdit has just reported its opening; clearing leaves only the codes that the key
        // itself causes.
        dialog.messages.clear();
        EXPECT_EQ(cases[i].consumed, field->OnKeyDown(VK_SPACE, 1, cases[i].modifiers));
        EXPECT_EQ(cases[i].codes, Codes(id));
    }
}

TEST_F(EditTest, ReadingTheTitleWhileEditingClosesTheEdit) {
    MEdit* field = AddField(80, Row(0));
    field->ShowEdit();
    HWND edit = EditOf(field);
    ASSERT_NE(nullptr, edit);
    TypeText(edit, L"typed");
    // This getter ends the edit before it answers. GetEditText and GetTitleEx read the same text
    // and leave the edit open, so they can't be swapped freely.
    EXPECT_EQ(CString(L"typed"), field->GetControlTitle());
    EXPECT_EQ(1, Count(80, 29));
    EXPECT_FALSE(::IsWindowVisible(edit));
    EXPECT_EQ(nullptr, field->GetEditHwnd());
}

TEST_F(EditTest, TextAreaFollowsFontSizeAndMode) {
    const struct {
        int size;
        bool multiLine;
        // Each area is centred on the middle of the 40-pixel field, at 20: size 12 gives 11 to 29
        // for a single line and 5 to 35 for several.
        int top, bottom;  // offsets from the field's top
    } cases[] = {
        {10, false, 13, 27},
        {12, false, 11, 29},
        {20, false, 10, 30},
        {12, true, 5, 35},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CRect rect(20, 10 + 50 * i, 220, 50 + 50 * i);
        MEdit* field = AddField(90 + i, rect);
        field->SetFont(L"AlibabaPuHuiTi-Regular", cases[i].size, Gdiplus::FontStyleRegular);
        field->EnableMultLine(cases[i].multiLine);
        // The sides don't depend on font or mode: 6 pixels in from 20 and 220 gives 26 and 214.
        EXPECT_EQ(CRect(26, rect.top + cases[i].top, 214, rect.top + cases[i].bottom), field->GetTextRect());
    }
}

TEST_F(EditTest, EmptyFieldDrawsItsHintInGrey) {
    ScopedPaintRecorder recorder;
    MEdit* hinted = AddField(100, Row(0), L"Search");
    MEdit* titled = AddField(101, Row(1));
    // Smoothed glyph edges have blended colours, and the counts below match exact ones. Large
    // strokes are more likely to cover whole pixels.
    for (MEdit* field : {hinted, titled}) field->SetFont(L"AlibabaPuHuiTi-Regular", 20, Gdiplus::FontStyleRegular);
    titled->SetControlTitle(L"Search");
    const auto picture = Painted(dialog.Hwnd());
    ASSERT_GT(picture.cx, 0);
    // Both colours looked for have three equal channels, so the byte order of a pixel value makes
    // no difference.
    const auto count = [](const std::vector<DWORD>& pixels, DWORD colour) {
        return std::count(pixels.begin(), pixels.end(), colour);
    };
    const auto hint = PixelsOf(picture, hinted->GetTextRect());
    const auto title = PixelsOf(picture, titled->GetTextRect());
    EXPECT_GT(count(hint, 0x808080), 0);
    EXPECT_EQ(0, count(hint, 0x050505));
    EXPECT_GT(count(title, 0x050505), 0);
    EXPECT_EQ(0, count(title, 0x808080));
}

// Disabling and enabling a field show the disabled or the normal cell of the strip it
// keeps (its four looks took 5-14 ms to draw anew: the lighting page's three colour
// fields at every change between an effect with a colour and one without): the field
// keeps its drawing, and looks as drawn anew.
TEST_F(EditTest, DisablingAndEnablingShowTheCellTheStripKeeps) {
    ScopedPaintRecorder recorder;
    MEdit* field = AddField(100, Row(0));
    field->SetControlTitle(L"255");
    // The field must have been drawn once before it is switched, or there would be no strip to
    // keep.
    Painted(dialog.Hwnd());
    for (const BOOL enabled : {FALSE, TRUE}) {
        SCOPED_TRACE(enabled);
        field->SetEnabled(enabled);
        EXPECT_TRUE(field->GetUpdate()) << "the field draws its looks anew";
        ::UpdateWindow(dialog.Hwnd());
        // Nothing was invalidated by the test before this, so the picture shows what SetEnabled
        // itself had repainted.
        const std::vector<DWORD> kept = PixelsOf(ScopedPaintRecorder::Of(dialog.Hwnd()), Row(0));
        // Drops the kept drawing, so that the next paint makes it anew and the two can be
        // compared.
        field->SetUpdate(0, 0);
        EXPECT_EQ(kept, PixelsOf(Painted(dialog.Hwnd()), Row(0)));
    }
}

TEST_F(EditTest, EditFontIsKeptByTheLiveWindowAndLongFacesAreCut) {
    MEdit* field = AddField(110, Row(0));
    field->ShowEdit();
    HWND edit = EditOf(field);
    ASSERT_NE(nullptr, edit);
    auto font = reinterpret_cast<HFONT>(::SendMessageW(edit, WM_GETFONT, 0, 0));
    EXPECT_EQ(field->GetDefaultFont(), font);
    const wchar_t* longFace = L"A face name well beyond thirty-one characters";
    field->SetEditFont(longFace, 14, TRUE, FALSE, FALSE);
    // The new font is a second object beside the old one. The open edit still uses the old handle,
    // so deleting that here would leave the window with a dead font.
    EXPECT_NE(font, field->GetDefaultFont());
    LOGFONTW used{};
    EXPECT_NE(0, ::GetObjectW(font, sizeof(used), &used)) << "the live window's font still exists";
    LOGFONTW replaced{}, stock{};
    ASSERT_NE(0, ::GetObjectW(field->GetDefaultFont(), sizeof(replaced), &replaced));
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
    // A LOGFONT face name has room for 32 characters with the closing zero, so 31 remain.
    EXPECT_EQ(std::wstring(longFace, 31), replaced.lfFaceName);
    // A negative height asks for the em size and not the height of the whole line cell.
    EXPECT_EQ(-14, replaced.lfHeight);
    // Bold adds 700 to the stock font's weight and doesn't replace it: a stock weight of 400 gives
    // 1100.
    EXPECT_EQ(stock.lfWeight + 700, replaced.lfWeight);
}

TEST_F(EditTest, FieldsPicture) {
    ScopedPaintRecorder recorder;
    MEdit* hinted = AddField(120, Row(0), L"Type a name");
    MEdit* titled = AddField(121, Row(1));
    MEdit* password = AddField(122, Row(2));
    MEdit* disabled = AddField(123, Row(3));
    titled->SetControlTitle(L"Profile 1");
    password->EnablePassWord(TRUE);
    password->SetControlTitle(L"secret");
    disabled->SetControlTitle(L"Disabled");
    disabled->SetControlEnabled(FALSE);
    // State 3 is the disabled look and 0 the normal one, settled before any painting.
    for (MEdit* field : {hinted, titled, password, disabled}) EXPECT_EQ(field == disabled ? 3 : 0, field->GetState());
    const auto picture = Painted(dialog.Hwnd());
    ASSERT_GT(picture.cx, 0);
    EXPECT_TRUE(SaveScreenshot(L"edit_fields.png", {{dialog.Hwnd(), picture}}));
}
