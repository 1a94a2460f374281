// The rich edit controls in real windows with the system's text services.
#include <algorithm>

#include "CTxtWinHost.h"
#include "RichEditTestSupport.h"

namespace {

// A rich edit that records every message it sends to the services.
class RecordingRichEdit : public MRichEdit {
public:
    using MRichEdit::MRichEdit;
    // Noted before it is passed on, so a message counts as sent whatever the services answer. A
    // test clears the list just before the calls it wants to watch.
    HRESULT TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        sent.push_back(msg);
        return MRichEdit::TxSendMessage(msg, wParam, lParam, result);
    }
    std::vector<UINT> sent;
};

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

}  // namespace

// The parameter chooses the window: false opens an ordinary one, true a layered one.
class RichEditWindowTest : public RichEditTest, public ::testing::WithParamInterface<bool> {};

// Typed with SendInput after a click focused the control; the layered window draws the
// caret itself and blinks it only while the control is focused and writable.
TEST_P(RichEditWindowTest, TypedTextIsDrawnAndTheCaretBlinksWhileFocused) {
    const bool layered = GetParam();
    Open(layered);
    MRichEdit* edit = Add(L"MRichEdit", 10, CRect(20, 20, 260, 80), L"Name");
    ASSERT_NE(nullptr, edit);
    Paint();
    Click(dialog.Hwnd(), 60, 40);
    ASSERT_TRUE(edit->IsFocused());
    EXPECT_EQ(1, edit->GetLookState());  // released inside: the hover look
    TypeKeys(L"hello");
    EXPECT_STREQ(L"hello", edit->GetControlTitle().GetString());
    EXPECT_STREQ(L"hello", edit->GetTitle().GetString());
    EXPECT_EQ((std::vector<UINT>{1, 2}), dialog.Codes(10));  // the click; typing notifies nothing

    const CRect text(25, 25, 255, 75);
    auto picture = Paint();
    // The text colour 0x141414 has each channel below the default threshold 0x60, so solid strokes
    // count as dark and the white background does not.
    EXPECT_GT(DarkPixels(picture, text), 20);
    if (!layered) return;

    // The drawn caret: after the text, in the text colour, on in some paints and off in others.
    const CPoint at = edit->PosFromChar(5);
    // Watches the paints for the given time and tells whether the caret was seen on and whether it
    // was seen off. The predicate returns false even after a sighting, so the pump does not stop
    // at the first one and both phases can be gathered.
    auto caretSeen = [&](DWORD ms) {
        bool on = false, off = false;
        PumpUntil([&] {
            // An empty picture says nothing about the caret and must count neither as on nor as
            // off.
            const auto p = ScopedPaintRecorder::Of(dialog.Hwnd());
            if (p.cx == 0) return false;
            // Looks at a strip 4 px wide and 8 px high around the position after the fifth
            // character. With tolerance 2 each channel must lie in 0x12 to 0x16, which leaves out
            // the background and paler edge pixels.
            const bool drawn = RowsWithColour(p, CRect(at.x - 1, at.y, at.x + 3, at.y + 8), 0x141414, 2).first >= 0;
            (drawn ? on : off) = true;
            return false;
        }, ms);
        return std::make_pair(on, off);
    };
    // The time has to cover both a visible and a hidden phase, since the next check wants both.
    auto [on, off] = caretSeen(1500);
    EXPECT_TRUE(on && off) << on << off << " at " << at.x << "," << at.y << " "
                           << std::hex << ScopedPaintRecorder::Of(dialog.Hwnd()).Rgb(at.x, at.y + 3);
    edit->SetReadOnly(1);
    // Gives the window time to paint without the caret. The last picture stays the recorded one
    // until a new paint, so an old one with the caret in it would be taken for a caret still
    // drawn.
    PumpFor(700);
    std::tie(on, off) = caretSeen(1200);
    EXPECT_FALSE(on);
    edit->SetReadOnly(0);
    // Writable and focused again, the caret must return. This also shows that the sampling can
    // still see it, so the absence checks around it mean something.
    edit->SetControlFocus(1);
    std::tie(on, off) = caretSeen(1500);
    EXPECT_TRUE(on);
    edit->SetControlFocus(0);
    PumpFor(700);
    std::tie(on, off) = caretSeen(1200);
    EXPECT_FALSE(on);
}

// A rich edit that held the drawn caret leaves nothing of itself in the window.
TEST_F(RichEditTest, DestroyedCaretOwnerLeavesTheWindowsCaret) {
    Open(true);
    MRichEdit* edit = Add(L"MRichEdit", 10, CRect(20, 20, 260, 80));
    ASSERT_NE(nullptr, edit);
    Click(dialog.Hwnd(), 60, 40);
    TypeKeys(L"abc");
    Paint();
    // Without this the check after the removal could pass for a control that never held the caret.
    ASSERT_EQ(edit, dialog.Manager().GetCurrentCaretObject());
    // From here on the test asks only the manager and the window, and no longer goes through the
    // edit pointer.
    dialog.Manager().RemoveControl(edit);
    EXPECT_EQ(nullptr, dialog.Manager().GetCurrentCaretObject());
    Paint();
    PumpFor(700);  // blink ticks after the owner went
}

// Runs the TEST_P case twice, first with an ordinary window and then with a layered one.
INSTANTIATE_TEST_SUITE_P(OrdinaryAndLayered, RichEditWindowTest, ::testing::Values(false, true));

TEST_F(RichEditTest, OperationsAnswerAndEditAsTheServicesDo) {
    Open(false);
    auto* edit = Adopt(dialog, new RecordingRichEdit(&dialog, 10, CRect(20, 20, 360, 120), L"", TRUE, TRUE));
    edit->SetControlTitle(L"hello world");

    // Drops what SetControlTitle sent, so that the emptiness check below speaks of the two zoom
    // calls alone.
    edit->sent.clear();
    // Ratios of 65 to 1 and 1 to 65 are turned down by the control itself: it answers false and no
    // message reaches the services.
    EXPECT_FALSE(edit->SetZoom(65, 1));
    EXPECT_FALSE(edit->SetZoom(1, 65));
    EXPECT_TRUE(edit->sent.empty());

    // On the 11 characters of "hello world" an end of -1 means the end of the text, a reversed
    // range is empty, an end of 500 is cut to 11 and a start of -3 is raised to 0, which gives
    // "he".
    const struct {
        long start, end;
        const wchar_t* text;
    } ranges[] = {{2, -1, L"llo world"}, {5, 2, L""}, {0, 5, L"hello"}, {6, 500, L"world"}, {-3, 2, L"he"}};
    for (const auto& r : ranges)
        EXPECT_STREQ(r.text, edit->GetTextRange(r.start, r.end).GetString()) << r.start << "," << r.end;
    edit->SetSel(6, -1);
    EXPECT_STREQ(L"world", edit->GetSelText().GetString());

    // Only "ll" is selected, yet the text ends up empty: Clear takes the whole text and not just
    // the selection.
    edit->SetSel(2, 4);
    edit->Clear();
    EXPECT_EQ(0, edit->GetTextLength());
    EXPECT_STREQ(L"", edit->GetControlTitle().GetString());

    // The limit holds for typed characters (Wine's services let EM_REPLACESEL past it).
    edit->SetControlFocus(1);
    // The characters go to the window, which hands them to the focused control. That is why the
    // focus is set first.
    auto type = [&](int count) {
        for (int i = 0; i < count; ++i) ::SendMessageW(dialog.Hwnd(), WM_CHAR, L'y', 1);
    };
    // A limit of 0 reads back as 0 but still stops typing at 32767 characters, as the count below
    // shows.
    edit->SetLimitText(0);
    EXPECT_EQ(0, edit->GetLimitText());
    // Lines of 99 letters and one "\r" are added until 328 of them make 32800 characters, then cut
    // to 32760. Ten typed characters would make 32770, so the limit lets only seven in.
    std::wstring lines;
    while (lines.size() < 32760) lines += std::wstring(99, L'x') + L"\r";
    lines.resize(32760);
    edit->SetControlTitle(lines.c_str());
    // Puts the caret at the end of the text with nothing selected, so typing adds and replaces
    // nothing.
    edit->SetSel(-1, -1);
    type(10);
    EXPECT_EQ(32767, edit->GetTextLength());
    edit->SetLimitText(10);
    edit->SetControlTitle(L"");
    type(12);
    EXPECT_EQ(10, edit->GetTextLength());
}

// The context menu's commands arrive as WM_COMMAND and act only while the control is focused.
TEST_F(RichEditTest, MenuCommandsEditWhileFocused) {
    Open(false);
    MRichEdit* edit = Add(L"MRichEdit", 10, CRect(20, 20, 360, 120));
    ASSERT_NE(nullptr, edit);
    edit->SetControlTitle(L"abc def");
    // Undo starts empty, so the undo step in the table has only the test's own edits to take back.
    edit->EmptyUndoBuffer();
    auto command = [&](UINT id) { ::SendMessageW(dialog.Hwnd(), WM_COMMAND, id, 0); };

    edit->SetSel(0, 3);
    command(MRichEdit::ID_RICH_CUT);  // not focused: nothing happens
    EXPECT_STREQ(L"abc def", edit->GetControlTitle().GetString());

    edit->SetControlFocus(1);
    // The steps build on each other and must keep their order. The cut puts "abc" on the clipboard
    // and the paste at the end makes " defabc". The copy of 1 to 4 then replaces the clipboard
    // with "def", which the last paste shows after the text was cleared.
    const struct {
        long selStart, selEnd;  // -2: leave the selection
        UINT id;
        const wchar_t* text;
    } steps[] = {
        {0, 3, MRichEdit::ID_RICH_CUT, L" def"},
        {-1, -1, MRichEdit::ID_RICH_PASTE, L" defabc"},
        {-2, -2, MRichEdit::ID_RICH_UNDO, L" def"},
        {-2, -2, MRichEdit::ID_RICH_REDO, L" defabc"},
        {1, 4, MRichEdit::ID_RICH_COPY, L" defabc"},
        {-2, -2, MRichEdit::ID_RICH_SELECTALL, L" defabc"},
        {-2, -2, MRichEdit::ID_RICH_CLEAR, L""},
        {-2, -2, MRichEdit::ID_RICH_PASTE, L"def"},
    };
    for (const auto& s : steps) {
        // Undo and redo run without a new selection in between, and select all must still hold
        // when clear follows it.
        if (s.selStart != -2) edit->SetSel(s.selStart, s.selEnd);
        command(s.id);
        EXPECT_STREQ(s.text, edit->GetControlTitle().GetString()) << s.id;
    }
}

TEST_F(RichEditTest, ReadOnlyControlKeepsItsLookButAClickPlacesTheSelection) {
    Open(false);
    MRichEdit* writable = Add(L"MRichEdit", 10, CRect(20, 20, 300, 60));
    MRichEdit* readOnly = Add(L"MRichEdit", 11, CRect(20, 80, 300, 120));
    ASSERT_TRUE(writable && readOnly);
    readOnly->SetControlTitle(L"hello world");
    readOnly->SetReadOnly(1);
    // The selection starts at 0, so the 11 found later can only come from the click.
    readOnly->SetSel(0, 0);

    writable->SetControlFocus(0);
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    EXPECT_EQ(1, writable->GetLookState());
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(290, 100));
    // The pointer is over the read-only field here, yet its look stays 0 where the writable field
    // went to 1.
    EXPECT_EQ(0, readOnly->GetLookState());
    Click(dialog.Hwnd(), 290, 100);  // right of the text: the caret goes to its end
    EXPECT_TRUE(readOnly->IsFocused());
    // The click focuses the read-only field without a notification, while the same click on the
    // writable field below sends codes 1 and 2.
    EXPECT_TRUE(dialog.Codes(11).empty());
    long start = -1, end = -1;
    readOnly->GetSel(start, end);
    // Start and end are both 11, the length of "hello world": a bare caret behind the last
    // character.
    EXPECT_EQ(11, start);
    EXPECT_EQ(11, end);

    Click(dialog.Hwnd(), 40, 40);
    EXPECT_EQ((std::vector<UINT>{1, 2}), dialog.Codes(10));
}

TEST_F(RichEditTest, RichTextGoesThroughAFileAndBack) {
    Open(false);
    MRichEdit* source = Add(L"MRichEdit", 10, CRect(20, 20, 300, 60));
    MRichEdit* target = Add(L"MRichEdit", 11, CRect(20, 80, 300, 120));
    ASSERT_TRUE(source && target);
    // The accented letters lie outside ASCII, so the round trip also covers characters that RTF
    // has to escape.
    source->SetControlTitle(L"Profile notes \x00E9t\x00E9");
    const std::wstring file = TempFile(L"richedit_roundtrip");
    EXPECT_GT(source->SaveRtf(file.c_str()), 0u);
    // LoadRtf answers the number of characters loaded, while SaveRtf is only expected to answer
    // more than 0.
    EXPECT_EQ(static_cast<unsigned long>(source->GetTextLength()), target->LoadRtf(file.c_str()));
    EXPECT_STREQ(source->GetControlTitle().GetString(), target->GetControlTitle().GetString());

    // TempFile only makes up a name and creates nothing, so the folders in this path do not exist
    // and neither saving nor loading can open the file.
    const std::wstring missing = TempFile(L"richedit_no_folder") + L"\\inside\\notes.rtf";
    EXPECT_EQ(0u, source->SaveRtf(missing.c_str()));
    EXPECT_EQ(0u, target->LoadRtf(missing.c_str()));
    // The failed load must leave the text of the earlier, successful one in place.
    EXPECT_STREQ(source->GetControlTitle().GetString(), target->GetControlTitle().GetString());
}

TEST_F(RichEditTest, PasswordFieldDrawsBlackCircles) {
    Open(false);
    MRichEdit* password = Add(L"MEditEx", 10, CRect(20, 20, 220, 60));
    MRichEdit* circles = Add(L"MEditEx", 11, CRect(20, 80, 220, 120));
    ASSERT_TRUE(password && circles);
    password->SetPassword(1);
    password->SetControlTitle(L"secret");
    // The second field holds six real circle characters as plain text, one for each letter of
    // "secret", and serves as the reference picture.
    circles->SetControlTitle(L"\x25CF\x25CF\x25CF\x25CF\x25CF\x25CF");
    const auto picture = PaintWithoutHover();
    // Both fields are 200 by 40 px and the second sits 60 px lower, so row 20 + y is compared with
    // row 80 + y.
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) differing += picture.Rgb(20 + x, 20 + y) != picture.Rgb(20 + x, 80 + y);
    EXPECT_EQ(0, differing);
    // Two blank fields would match as well, so the password field must also show ink.
    EXPECT_GT(DarkPixels(picture, CRect(25, 25, 215, 55)), 20);
}

TEST_F(RichEditTest, SpinButtonStepsWithWrapAndClampsTypedValues) {
    Open(false);
    auto* spin = Add<CSpinButton>(L"CSpinButton", 20, CRect(20, 20, 140, 52));
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ(0, spin->GetCurValue());
    EXPECT_EQ(0, spin->GetMinValue());
    EXPECT_EQ(100, spin->GetMaxValue());
    MControl* up = spin->GetControl(CSpinButton::ID_SPIN_UP);
    MControl* down = spin->GetControl(CSpinButton::ID_SPIN_DOWN);
    ASSERT_TRUE(up && down);
    EXPECT_LT(up->GetRect().bottom, down->GetRect().top);

    spin->SetCurValue(100);
    // From 100, up wraps to 0 and down wraps back to 100. The next two clicks are plain steps to
    // 99 and 100. Each row starts from the value the one before it left.
    const struct {
        MControl* button;
        int value;
    } clicks[] = {{up, 0}, {down, 100}, {down, 99}, {up, 100}};
    for (const auto& c : clicks) {
        const CPoint at = Centre(c.button->GetRect());
        Click(dialog.Hwnd(), at.x, at.y);
        EXPECT_EQ(c.value, spin->GetCurValue());
        EXPECT_STREQ(std::to_wstring(c.value).c_str(), spin->GetControlTitle().GetString());
    }
    const auto codes = dialog.Codes(20);
    EXPECT_EQ(4, std::count(codes.begin(), codes.end(), BMC_SPIN_CHANGED));

    spin->SetCurValue(50);
    // Forgets the notifications of the four clicks, so the count below covers typing alone.
    dialog.messages.clear();
    // The click lands in the text part, left of the buttons, and focuses the field. Selecting
    // everything then lets the digits replace the 50.
    Click(dialog.Hwnd(), 40, 36);
    spin->SetSelAll();
    // The digits arrive one by one. The full 500 lies above the maximum, so value and text both
    // end at 100.
    for (const wchar_t* c = L"500"; *c; ++c) ::SendMessageW(dialog.Hwnd(), WM_CHAR, *c, 1);
    EXPECT_EQ(100, spin->GetCurValue());
    EXPECT_STREQ(L"100", spin->GetControlTitle().GetString());
    const auto typed = dialog.Codes(20);
    EXPECT_EQ(0, std::count(typed.begin(), typed.end(), BMC_SPIN_CHANGED));
}

// The tip of the single-line field is centred in its height, 2 px low; the logon field's
// label sits in the text line while empty and moves to the top with text.
TEST_F(RichEditTest, TipsAndLabelsAreWhereTheVariantsPutThem) {
    Open(false);
    MRichEdit* single = Add(L"MEditEx", 10, CRect(20, 20, 220, 60), L"Search");
    // Constructed directly and adopted, because the window factory does not know this class by
    // name.
    auto* logon = Adopt(dialog, new CLogonEdit(&dialog, 12, CRect(20, 100, 260, 150), L"Account", TRUE, TRUE));
    ASSERT_NE(nullptr, single);
    auto picture = Paint();
    const auto [top, bottom] = RowsWithColour(picture, CRect(25, 21, 215, 59), 0x808080, 0x30);
    ASSERT_GE(top, 0);
    const int inkCentre2 = top + bottom;          // twice the ink's centre
    // The field spans rows 20 to 60, so its middle is 40 and the doubled sum may run from 81 to
    // 88. Ink in rows 37 to 46 gives 37 + 47 = 84, a centre of 42. Doubling avoids halves.
    EXPECT_GE(inkCentre2, 2 * 40 + 1) << top << " " << bottom;  // below the middle row
    EXPECT_LE(inkCentre2, 2 * 40 + 8) << top << " " << bottom;

    // The strip left of x 70 is free of label colour while the field is empty. With text the label
    // is looked for here, in the top 16 rows of the field.
    const CRect labelColumn(22, 100, 68, 147);
    auto label = RowsWithColour(picture, CRect(70, 100, 250, 147), 0x898989, 0x20);
    EXPECT_GE(label.first, 100 + 14);  // in the text line
    EXPECT_EQ(-1, RowsWithColour(picture, labelColumn, 0x898989, 0x20).first);
    logon->SetControlTitle(L"tester");
    picture = Paint();
    label = RowsWithColour(picture, labelColumn, 0x898989, 0x30);
    EXPECT_GE(label.first, 100);
    EXPECT_LE(label.second, 100 + 16);
}

// Without the services the controls draw background and tip and answer the values of a
// control without host; the picture of the four variants goes to the test output.
TEST_F(RichEditTest, WithoutServicesTheControlsDrawAndAnswerWithoutHost) {
    Open(false);
    // Made before the library name changes, so it has its services. The order of these lines is
    // what makes the two controls differ.
    MRichEdit* withServices = Add(L"MRichEdit", 9, CRect(20, 20, 200, 60), L"Notes");
    CTxtWinHost::SetServicesLibrary(L"no_such_text_services.dll");
    MRichEdit* without = Add(L"MRichEdit", 10, CRect(20, 80, 200, 120), L"Notes");
    ASSERT_TRUE(withServices && without);
    auto picture = PaintWithoutHover();
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 180; ++x) differing += picture.Rgb(20 + x, 20 + y) != picture.Rgb(20 + x, 80 + y);
    EXPECT_EQ(0, differing);  // the same background and tip
    EXPECT_GE(RowsWithColour(picture, CRect(25, 85, 195, 115), 0x808080, 0x30).first, 0);

    // A marker value: the call must answer 1 and leave the result unwritten.
    LRESULT untouched = 77;
    EXPECT_EQ(1, without->TxSendMessage(WM_GETTEXTLENGTH, 0, 0, &untouched));
    EXPECT_EQ(77, untouched);
    without->SetControlTitle(L"kept");
    CHARFORMAT2W format{};
    PARAFORMAT2 para{};
    EDITSTREAM stream{};
    // A real RTF file, so the 0 from LoadRtf below comes from the lack of services and not from a
    // file that cannot be opened.
    const std::wstring file = TempFile(L"richedit_without");
    EXPECT_GT(withServices->SaveRtf(file.c_str()), 0u);
    EXPECT_STREQ(L"kept", without->GetControlTitle().GetString());
    const long answers[] = {without->GetTextLength(), without->GetModify(), without->CanUndo(), without->CanPaste(),
                            without->Undo(), without->GetLineCount(), without->LineFromChar(3),
                            without->CharFromPos(CPoint(5, 5)), without->SetDefaultCharFormat(format),
                            without->SetSelectionCharFormat(format), without->SetParaFormat(para),
                            static_cast<long>(without->SetUndoLimit(5)), without->StreamIn(SF_RTF, stream),
                            static_cast<long>(without->LoadRtf(file.c_str()))};
    for (long answer : answers) EXPECT_EQ(0, answer);
    EXPECT_STREQ(L"", without->GetTextRange(0, -1).GetString());
    EXPECT_STREQ(L"", without->GetSelText().GetString());
    EXPECT_EQ(nullptr, without->GetTxDropTarget());
    // Set back before the controls below are made, since they need services to show their text.
    CTxtWinHost::SetServicesLibrary(nullptr);

    // The four variants with text, for a person to look at.
    Add(L"MEditEx", 11, CRect(220, 20, 380, 60), L"Search")->SetControlTitle(L"single line");
    Adopt(dialog, new CLogonEdit(&dialog, 12, CRect(220, 80, 380, 130), L"Account", TRUE, TRUE))
        ->SetControlTitle(L"tester");
    Add<CSpinButton>(L"CSpinButton", 13, CRect(220, 150, 300, 182))->SetCurValue(42);
    withServices->SetControlTitle(L"rich text");
    Add(L"MEditEx", 14, CRect(20, 150, 200, 190), L"Empty field");
    picture = Paint();
    EXPECT_TRUE(SaveScreenshot(L"richedit_variants.png", {{dialog.Hwnd(), picture}}));
}

TEST_F(RichEditTest, FactoriesKnowTheRichEditClasses) {
    for (const wchar_t* name : {L"MRichEdit", L"MEditEx", L"CSpinButton"}) {
        for (ControlFactory* factory : {&ControlFactory::Window(), &MPanel::Factory()}) {
            // Create hands over ownership, so the pointer deletes each control. The cast also
            // shows that the spin button is a rich edit, from the window's factory and the panel's
            // alike.
            std::unique_ptr<MControl> made(factory->Create(name, nullptr, 1, CRect(0, 0, 80, 30), L"tip", TRUE, TRUE));
            EXPECT_NE(nullptr, dynamic_cast<MRichEdit*>(made.get())) << name;
        }
    }
    EXPECT_FALSE(ControlFactory::Window().Create(L"CLogonEdit", nullptr, 1, CRect(), L"", TRUE, TRUE));
}

// The services show the control's own vertical bar for a long text; a wheel notch over
// the control scrolls the text a line.
TEST_F(RichEditTest, LongTextShowsTheBarAndTheWheelScrollsIt) {
    Open(false);
    MRichEdit* edit = Add(L"MRichEdit", 10, CRect(20, 20, 220, 80));
    ASSERT_NE(nullptr, edit);
    MControl* bar = edit->GetControl(1);
    ASSERT_NE(nullptr, bar);
    edit->SetControlTitle(L"one");
    EXPECT_FALSE(bar->IsVisible());
    std::wstring text;
    for (int i = 0; i < 20; ++i) text += L"line " + std::to_wstring(i) + L"\r";
    edit->SetControlTitle(text.c_str());
    EXPECT_TRUE(bar->IsVisible());
    // The field ends at 220, so 215 leaves 5 px of padding to the right of the bar.
    EXPECT_LE(bar->GetRect().right, 215);  // inside the padding
    // Scrolls to the top, so that any line above 0 after the wheel is the wheel's doing.
    edit->HomeUp();
    LRESULT first = -1;
    edit->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
    EXPECT_EQ(0, first);
    // Wheel messages carry screen coordinates and move messages client ones, so the same point is
    // needed in both forms. The negative delta turns the wheel towards the user, which scrolls
    // down.
    POINT at{60, 40};
    ::ClientToScreen(dialog.Hwnd(), &at);
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(60, 40));
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
    edit->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &first);
    EXPECT_GT(first, 0);
}

// Disabled, the control shows its disabled look and its text in the window's grey.
TEST_F(RichEditTest, DisabledControlDrawsGreyText) {
    Open(false);
    MRichEdit* edit = Add(L"MEditEx", 10, CRect(20, 20, 220, 60));
    ASSERT_NE(nullptr, edit);
    edit->SetControlTitle(L"WWWWWW");
    edit->SetEnabled(FALSE);
    EXPECT_EQ(3, edit->GetLookState());
    auto picture = Paint();
    const CRect text(25, 25, 215, 55);
    // Grey 0x808080 lies above the dark threshold of 0x60, so a disabled text counts no dark
    // pixel. The next check makes sure that it was drawn at all.
    EXPECT_EQ(0, DarkPixels(picture, text));
    EXPECT_GE(RowsWithColour(picture, text, 0x808080, 0x08).first, 0);
    edit->SetEnabled(TRUE);
    EXPECT_EQ(0, edit->GetLookState());
    picture = Paint();
    EXPECT_GT(DarkPixels(picture, text), 20);
}
