// The drop-down of both combo boxes on real windows: where it opens and how high, a row
// chosen in it, closing by activating another window, a click on the box while it is
// open, the wheel, a picture of an open drop-down, and the keys typed on it.
#include <algorithm>
#include <string>

#include "ComboTestSupport.h"
#include "ProgramLoop.h"

namespace {

constexpr UINT kBox = 7;
// The box is 200 wide and 30 high, in the dialog's own coordinates. The expected place of the
// drop-down is computed from these numbers, so moving the box means changing the 20, 52 and 220 in
// the opening test as well.
const CRect kBoxRect(20, 20, 220, 50);
const CPoint kInBox(60, 35);

// Fixture for both box kinds. Tests that need one box use the shared dialog through MakeBox; tests
// that loop over kinds or cases open an owner of their own in each round, so that messages,
// selection and drop-down start fresh.
class DropDownTest : public ComboTest {
protected:
    // Opens the shared dialog on first use and adds rows "Item 0", "Item 1" and so on with data
    // 100, 101 and so on. Row number and data differ on purpose of the checks: a test can tell an
    // index from the data behind it. The template argument must match the kind name, or the cast
    // gives null.
    template <class Box>
    RecordingBox<Box>* MakeBox(const wchar_t* kind, int items) {
        if (!dialog.Hwnd()) dialog.Open();
        auto* box = dynamic_cast<RecordingBox<Box>*>(dialog.CreateControl(kind, kBox, kBoxRect, nullptr, TRUE, TRUE));
        for (int i = 0; i < items; ++i) box->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i);
        return box;
    }
    // The rows are hit where they were last drawn: the user sees them before clicking.
    void ClickRow(HWND dropDown, int row) {
        ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // The list starts 2 pixels inside the drop-down and a row is 30 high, so this is the
        // middle of the row: row 1 gives 2 + 30 + 15 = 47. It holds only while the list is not
        // scrolled.
        const int y = 2 + row * 30 + 15;
        ::SendMessageW(dropDown, WM_MOUSEMOVE, 0, MAKELPARAM(20, y));
        ::SendMessageW(dropDown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, y));
        ::SendMessageW(dropDown, WM_LBUTTONUP, 0, MAKELPARAM(20, y));
    }

    // Declared before the dialog, so it is built first and destroyed last, after the dialog and
    // its boxes. The casts to RecordingBox here and in the tests rely on it.
    ScopedRecordingBoxes boxes;
    ComboDialog dialog;
};

struct HeightCase {
    const wchar_t* kind;
    int items;
    int height;
};

}  // namespace

TEST_F(DropDownTest, OpensBelowTheBoxAsAToolWindowWithTheHeightOfItsRows) {
    // The heights follow 30 pixels a row for at most five rows, plus 12 for the first kind and 6
    // for the second. Three rows give 3 * 30 + 12 = 102, nine give 5 * 30 + 12 = 162; for the
    // second kind two rows give 66 and seven give 5 * 30 + 6 = 156. An empty list still opens, 12
    // high.
    const HeightCase cases[] = {{L"MComboBox", 0, 12},  {L"MComboBox", 3, 102}, {L"MComboBox", 9, 162},
                                {L"MComboBox2", 2, 66}, {L"MComboBox2", 7, 156}};
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "items " << c.items);
        // The owner ends with the round and takes its box and drop-down along. FindDropDown is not
        // told which owner is meant, so a drop-down left from an earlier round could be mistaken
        // for this one.
        ComboDialog owner;
        ASSERT_NE(nullptr, owner.Open());
        auto* box = dynamic_cast<MComboBoxBase*>(owner.CreateControl(c.kind, kBox, kBoxRect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, box);
        for (int i = 0; i < c.items; ++i) box->AddItem(L"row", i);
        Click(owner.Hwnd(), kInBox.x, kInBox.y);
        HWND dropDown = FindDropDown();
        ASSERT_NE(nullptr, dropDown);
        // The whole extended style is compared, not one bit, so an added style such as topmost
        // fails here too.
        EXPECT_EQ(static_cast<LONG_PTR>(WS_EX_TOOLWINDOW), ::GetWindowLongPtrW(dropDown, GWL_EXSTYLE));
        const CRect window = ScreenRect(owner.Hwnd());
        // The drop-down has the box's left and right edges and starts 2 pixels under it: bottom
        // edge 50 plus 2 is 52.
        EXPECT_EQ(CRect(window.left + 20, window.top + 52, window.left + 220, window.top + 52 + c.height),
                  ScreenRect(dropDown));
        CComboBoxList* list = ListOf(dropDown);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(c.items, list->GetItemCount());
        // The list leaves a 2 pixel border on each side: in the 200 by 102 window of three rows it
        // spans 2 to 198 across and 2 to 100 down.
        EXPECT_EQ(CRect(2, 2, 198, c.height - 2), list->GetRect());
    }
    EXPECT_EQ(nullptr, FindDropDown()) << "each went with its box";
}

TEST_F(DropDownTest, ChoosingARowSelectsItNotifiesOnceAndCloses) {
    for (const wchar_t* kind : {L"MComboBox", L"MComboBox2"}) {
        // "MComboBox" has nine characters, so kind[9] is the terminating zero for it and the '2'
        // for the other kind.
        SCOPED_TRACE(testing::Message() << (kind[9] ? "MComboBox2" : "MComboBox"));
        ComboDialog owner;
        ASSERT_NE(nullptr, owner.Open());
        auto* box = dynamic_cast<MComboBoxBase*>(owner.CreateControl(kind, kBox, kBoxRect, nullptr, TRUE, TRUE));
        for (int i = 0; i < 3; ++i) box->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i);
        // The two recording boxes are unrelated template instances, so the cast has to follow the
        // kind; after that one reference serves both.
        auto& calls = kind[9] ? dynamic_cast<RecordingBox<MComboBox2>*>(box)->calls
                              : dynamic_cast<RecordingBox<MComboBox>*>(box)->calls;
        Click(owner.Hwnd(), kInBox.x, kInBox.y);
        HWND dropDown = FindDropDown();
        ASSERT_NE(nullptr, dropDown);
        // Drops whatever opening the list reported, so that the counts below cover the choice
        // alone.
        calls.clear();
        ClickRow(dropDown, 1);
        // The window may go only after the click has returned, so messages are pumped until it is
        // gone. Checking earlier could miss the closing report.
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(dropDown); }, 2000));
        ASSERT_EQ(1u, owner.messages.size());
        EXPECT_EQ(kBox, owner.messages[0].id);
        EXPECT_EQ(2u, owner.messages[0].code);
        // The parent gets the row's index in wParam, not its data: 1 here, while GetCurData gives
        // 101.
        EXPECT_EQ(1u, owner.messages[0].wParam);
        EXPECT_EQ(0, owner.messages[0].lParam);
        EXPECT_EQ(1, box->GetCurSel());
        EXPECT_EQ(101, box->GetCurData());
        EXPECT_EQ(CString(L"Item 1"), box->GetTitle());
        // The drop-down's own reports: the choice, then its end.
        ASSERT_EQ(2u, calls.size());
        EXPECT_EQ(0u, calls[0].id);
        EXPECT_EQ(2u, calls[0].code);
        EXPECT_EQ(19, calls[0].lParam);
        EXPECT_EQ(22u, calls[1].code);
    }
}

TEST_F(DropDownTest, ActivatingAnotherWindowClosesWithOnlyTheCloseReport) {
    auto* box = MakeBox<MComboBox>(L"MComboBox", 4);
    ComboDialog other;
    // Opened before the drop-down, since a new window may take the activation and would close the
    // list too early. The dialog is then brought back to the front.
    ASSERT_NE(nullptr, other.Open(CRect(700, 100, 900, 200)));
    ::SetForegroundWindow(dialog.Hwnd());
    PumpFor(30);
    Click(dialog.Hwnd(), kInBox.x, kInBox.y);
    HWND dropDown = FindDropDown();
    ASSERT_NE(nullptr, dropDown);
    box->calls.clear();
    ::SetForegroundWindow(other.Hwnd());
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(dropDown); }, 2000));
    // Code 22 alone, without the code 2 that comes before it when a row is chosen, is how a close
    // without a choice looks to the box.
    ASSERT_EQ(1u, box->calls.size());
    EXPECT_EQ(22u, box->calls[0].code);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(-1, box->GetCurSel());
}

TEST_F(DropDownTest, ClickOnTheBoxWhileOpenClosesTheEditBoxAndReopensTheOther) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "MComboBox2" : "MComboBox");
        ComboDialog owner;
        ASSERT_NE(nullptr, owner.Open());
        auto* box = dynamic_cast<MComboBoxBase*>(
            owner.CreateControl(second ? L"MComboBox2" : L"MComboBox", kBox, kBoxRect, nullptr, TRUE, TRUE));
        box->AddItem(L"one", 1);
        Click(owner.Hwnd(), kInBox.x, kInBox.y);
        HWND first = FindDropDown();
        ASSERT_NE(nullptr, first);
        // The press on the box activates the main window, which closes the drop-down
        // before the press itself arrives.
        ::SetForegroundWindow(owner.Hwnd());
        // The wait keeps the order of a real press: the old drop-down is gone before the click
        // reaches the box. Without it the click could meet a list that is still open, which is
        // another case.
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(first); }, 2000));
        Click(owner.Hwnd(), kInBox.x, kInBox.y);
        // The same click means different things: the first kind takes it as the end of the closed
        // list and opens nothing, the second opens a new list.
        if (second) {
            EXPECT_NE(nullptr, FindDropDown()) << "a fresh drop-down";
            EXPECT_TRUE(dynamic_cast<MComboBox2*>(box)->IsOpen());
        } else {
            EXPECT_EQ(nullptr, FindDropDown()) << "only closed";
            EXPECT_EQ(nullptr, box->GetDropDown()) << "the old object is gone too";
        }
    }
}

TEST_F(DropDownTest, OneWheelNotchMovesTheListByTwoStepsNeverPastTheLastRow) {
    MakeBox<MComboBox>(L"MComboBox", 9);
    Click(dialog.Hwnd(), kInBox.x, kInBox.y);
    HWND dropDown = FindDropDown();
    ASSERT_NE(nullptr, dropDown);
    CComboBoxList* list = ListOf(dropDown);
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->GetScrollVertical()->IsVisible()) << "9 rows are taller than the list";
    // The scroll range is the height of all rows, 9 * 30 = 270, not the part that is out of sight.
    EXPECT_EQ(270, list->GetScrollMaxRange());
    const CRect place = ScreenRect(dropDown);
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the point is
    // built from the window's place on the screen.
    const LPARAM at = MAKELPARAM(place.left + 50, place.top + 60);
    ::SendMessageW(dropDown, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
    EXPECT_EQ(20, list->GetScrollCurrentPos());
    ::SendMessageW(dropDown, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at);
    EXPECT_EQ(0, list->GetScrollCurrentPos()) << "towards the top";
    // Twenty notches of 20 would reach 400; the position has to stop at 270.
    for (int i = 0; i < 20; ++i) ::SendMessageW(dropDown, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
    EXPECT_EQ(270, list->GetScrollCurrentPos());
    ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The last row's bottom edge lies on the list's bottom edge.
    EXPECT_EQ(9 * 30 - list->GetRect().Height(), list->GetContentOffset());
    EXPECT_EQ(8, list->GetLastVisibleRow());
}

TEST_F(DropDownTest, PictureOfAnOpenDropDown) {
    // The recorder must exist before the windows are painted; the pictures read from it below come
    // from the redraws made while it is alive.
    ScopedPaintRecorder recorder;
    auto* box = MakeBox<MComboBox>(L"MComboBox", 7);
    dialog.Manager().SetBackColor(0x3C3C3C, 0x3C3C3C);
    ASSERT_TRUE(box->SetImage(L"img_combobox.png", 4));
    box->SetFont(L"AlibabaPuHuiTi-Regular", 14, Gdiplus::FontStyleRegular);
    box->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    box->SetCurSel(2);
    // Beside it the second box with its icon, and below a disabled first box.
    auto* second = dynamic_cast<MComboBox2*>(
        dialog.CreateControl(L"MComboBox2", 8, CRect(240, 20, 380, 50), nullptr, TRUE, TRUE));
    ASSERT_TRUE(second->SetImage(L"combobox_device_dropdown2.png", 1));
    second->SetFont(L"AlibabaPuHuiTi-ExtraBold", 12, Gdiplus::FontStyleRegular);
    second->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    second->AddItem(L"1000 Hz", 1);
    second->SetCurSel(0);
    auto* disabled = dynamic_cast<MComboBox*>(
        dialog.CreateControl(L"MComboBox", 9, CRect(20, 250, 220, 280), nullptr, TRUE, FALSE));
    disabled->SetImage(L"img_combobox.png", 4);
    disabled->AddItem(L"Disabled", 1);
    disabled->SetCurSel(0);
    Click(dialog.Hwnd(), kInBox.x, kInBox.y);
    HWND dropDown = FindDropDown();
    ASSERT_NE(nullptr, dropDown);
    ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The mouse over the second row.
    ::SendMessageW(dropDown, WM_MOUSEMOVE, 0, MAKELPARAM(40, 2 + 30 + 10));
    ::RedrawWindow(dialog.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const auto main = ScopedPaintRecorder::Of(dialog.Hwnd());
    const auto popup = ScopedPaintRecorder::Of(dropDown);
    ASSERT_EQ(200, popup.cx);
    ASSERT_EQ(162, popup.cy);
    // The probes go from the edge inwards: column 0 is the frame, column 1 the fill. Row 0 covers
    // y 2 to 31 and row 1 y 32 to 61, and x 150 lies right of the short texts, so only the
    // background is compared there.
    EXPECT_EQ(0x969696u, popup.Rgb(0, 80)) << "frame";
    EXPECT_EQ(0xE6E6E6u, popup.Rgb(1, 80)) << "fill";
    EXPECT_EQ(0xE6E6E6u, popup.Rgb(150, 2 + 5)) << "a plain row: the list has no background of its own";
    EXPECT_EQ(0xCDCDCDu, popup.Rgb(150, 2 + 30 + 15)) << "the row under the mouse";
    EXPECT_EQ(0x3F4440u, popup.Rgb(2 + 1 + 1, 2 + 30 + 15)) << "its frame";
    // Smoothed text has no fixed colour at a given pixel, so the darkest low byte in the first
    // row's text area is taken. The plain background there is 0xE6, and a value below 0x80 shows
    // that text was drawn.
    int darkest = 255;
    for (int y = 4; y < 30; ++y) {
        for (int x = 4; x < 120; ++x) darkest = std::min(darkest, static_cast<int>(popup.Rgb(x, y) & 0xFF));
    }
    EXPECT_LT(darkest, 0x80) << "the first row's text";
    EXPECT_TRUE(SaveScreenshot(L"combo_dropdown.png", {{dialog.Hwnd(), main}, {dropDown, popup}}));
}

// Esc closes an open drop-down of either box as a press outside it does: nothing chosen.
TEST_F(DropDownTest, EscClosesTheDropDownWithoutChoosing) {
    for (const wchar_t* kind : {L"MComboBox", L"MComboBox2"}) {
        SCOPED_TRACE(kind == std::wstring(L"MComboBox") ? "MComboBox" : "MComboBox2");
        ComboDialog owner;
        ASSERT_NE(nullptr, owner.Open());
        auto* box = dynamic_cast<MComboBoxBase*>(owner.CreateControl(kind, kBox, kBoxRect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, box);
        for (int i = 0; i < 4; ++i) box->AddItem(L"row", i);
        Click(owner.Hwnd(), kInBox.x, kInBox.y);
        HWND dropDown = FindDropDown();
        ASSERT_NE(nullptr, dropDown);
        ::PostMessageW(dropDown, WM_KEYDOWN, VK_ESCAPE, 1);
        // The key was posted, not sent, so it is handled only while this wait pumps messages.
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(dropDown); }, 2000)) << "the drop-down stayed open";
        EXPECT_EQ(-1, box->GetCurSel());
    }
}

// Keys typed on an open drop-down (through the window system, as a user types them) act
// as in a Windows drop list: the box's current row is marked and shown as the list
// opens, Up, Down, Home and End move the mark, Return chooses the marked row (one
// notification, the list closes) and Esc closes it choosing nothing.
TEST_F(DropDownTest, KeysTypedOnTheListMoveItsMarkAndChooseAsInAWindowsDropList) {
    struct Case {
        const char* name;
        int current;                // the box's selection as the list opens
        std::vector<WORD> keys;     // typed after it opened
        int chosen;                 // the selection after (-2: none chosen, the selection stays)
    };
    // There are nine rows, 0 to 8. The mark stops at both ends instead of wrapping, and Down
    // without a selection goes to row 0. In "Up twice" it goes 7, 6, 5. In "Esc" the mark has
    // already moved to 8, which shows that moving it does not select.
    const Case cases[] = {
        {"Return", 7, {VK_RETURN}, 7},
        {"Down", 7, {VK_DOWN, VK_RETURN}, 8},
        {"Down at the last row", 8, {VK_DOWN, VK_RETURN}, 8},
        {"Up twice", 7, {VK_UP, VK_UP, VK_RETURN}, 5},
        {"Up at the first row", 0, {VK_UP, VK_RETURN}, 0},
        {"Home", 7, {VK_HOME, VK_RETURN}, 0},
        {"End", 1, {VK_END, VK_RETURN}, 8},
        {"Down from no selection", -1, {VK_DOWN, VK_RETURN}, 0},
        {"Esc", 7, {VK_DOWN, VK_ESCAPE}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboDialog owner;
        ASSERT_NE(nullptr, owner.Open());
        ::SetForegroundWindow(owner.Hwnd());
        auto* box = dynamic_cast<RecordingBox<MComboBox>*>(owner.CreateControl(L"MComboBox", kBox, kBoxRect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, box);
        for (int i = 0; i < 9; ++i) box->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i);
        box->SetCurSel(c.current);
        Click(owner.Hwnd(), kInBox.x, kInBox.y);
        HWND dropDown = FindDropDown();
        ASSERT_NE(nullptr, dropDown);
        // Typed keys go to the window that has the keyboard, so typing before the drop-down is in
        // front would send them elsewhere.
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == dropDown; }, 2000)) << "the list has no keyboard";
        CComboBoxList* list = ListOf(dropDown);
        ASSERT_NE(nullptr, list);
        ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // The mark is the hover row, the one the mouse also moves. Unscrolled, the 158 pixel list
        // shows rows 0 to 5 at most, so for row 7 or 8 the list must have scrolled while opening.
        if (c.current >= 0) {
            EXPECT_EQ(c.current, list->GetHoverRow()) << "the current row is marked as the list opens";
            EXPECT_LE(list->GetFirstVisibleRow(), c.current);
            EXPECT_GE(list->GetLastVisibleRow(), c.current);
        }
        if (std::string(c.name) == "Return") {
            ScopedPaintRecorder recorder;
            ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            ::RedrawWindow(owner.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            SaveScreenshot(L"combo_dropdown_opened_on_its_current_row.png",
                           {{owner.Hwnd(), ScopedPaintRecorder::Of(owner.Hwnd())},
                            {dropDown, ScopedPaintRecorder::Of(dropDown)}});
        }
        // Codes returns everything received so far; remembering its length lets the count below
        // skip what came before the keys.
        const size_t before = owner.Codes(kBox).size();
        for (WORD key : c.keys) {
            ProgramLoopScript::SendKey(key);
            // The condition is never true, so this pumps for the full 50 ms and lets each key take
            // effect before the next.
            PumpUntil([] { return false; }, 50);
        }
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(dropDown); }, 2000)) << "the list stayed open";
        const std::vector<UINT> codes = owner.Codes(kBox);
        const size_t clicks = std::count(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end(), 2u);
        // -2 stands apart from -1, which GetCurSel returns when nothing is selected.
        if (c.chosen == -2) {
            EXPECT_EQ(c.current, box->GetCurSel());
            EXPECT_EQ(0u, clicks);
        } else {
            EXPECT_EQ(c.chosen, box->GetCurSel());
            EXPECT_EQ(1u, clicks);
        }
    }
}
