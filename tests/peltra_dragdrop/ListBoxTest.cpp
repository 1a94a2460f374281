// The list box in a real window: its bar, its notifications, the rename editor and the
// picture of a row, all driven with window messages.
#include <algorithm>

#include "DragDropTestSupport.h"
#include "MListBox.h"
#include "MScroll.h"

namespace {

// The tests count in this rectangle: rows are 32 pixels high, so twelve of them take 384 pixels
// and overflow its 300, while eight take 256 and fit.
constexpr UINT kListId = 233;
const CRect kListRect(20, 10, 360, 310);  // 340 x 300

// Each test starts from a dialog with one list of twelve rows, painted once. The list is reached
// through the window messages sent to the dialog, and what it reports is read back from
// dialog.messages.
class ListBoxTest : public DragDropTest {
protected:
    void SetUp() override {
        DragDropTest::SetUp();
        // A fatal assertion in SetUp keeps the test body from running, so the tests may use dialog
        // and list without checking them again.
        ASSERT_NE(nullptr, dialog.Open(CRect(150, 120, 550, 460)));
        list = dynamic_cast<MListBox*>(dialog.CreateControl(L"MListBox", kListId, kListRect, nullptr, TRUE, TRUE));
        ASSERT_NE(nullptr, list);
        list->SetEditImage(L"img_edit.png", 4);
        list->SetFont(L"DejaVu Sans", 14, Gdiplus::FontStyleRegular);
        list->SetTextColor(Gdiplus::Color(0xFFE8741C));
        // Caption and data both run apart from the index: row 1 is "Macro 2" with data 101, and
        // the last row, 11, is "Macro 12" with data 111.
        for (int i = 0; i < 12; ++i) list->AddString((L"Macro " + std::to_wstring(i + 1)).c_str(), 100 + i, -1);
        Paint();
    }
    void TearDown() override {
        // The window goes first and its remaining messages are pumped while the base fixture's
        // set-up is still in force; the base TearDown has to come last.
        dialog.DestroyWindow();
        PumpFor(20);
        DragDropTest::TearDown();
    }
    // UpdateWindow sends WM_PAINT before it returns, so painting is done when the next line of a
    // test runs.
    void Paint() {
        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        ::UpdateWindow(dialog.Hwnd());
    }
    // The client point in the middle of the caption column of a row shown at the top.
    static CPoint RowPoint(int row) { return CPoint(kListRect.left + 40, kListRect.top + row * 32 + 16); }
    // Filters the list's codes but keeps their order and repeats, so a comparison also shows which
    // came first. Codes named in wanted but absent from the result prove that they were not sent.
    std::vector<UINT> ListCodes(std::initializer_list<UINT> wanted) const {
        std::vector<UINT> codes;
        for (UINT code : dialog.Codes(kListId)) {
            if (std::find(wanted.begin(), wanted.end(), code) != wanted.end()) codes.push_back(code);
        }
        return codes;
    }
    // Searches from the newest message back. The pointer leads into dialog.messages, so it must
    // not be kept over a clear or over further input, and it is null when the code never came.
    const Notification* Last(UINT code) const {
        for (auto it = dialog.messages.rbegin(); it != dialog.messages.rend(); ++it) {
            if (it->id == kListId && it->code == code) return &*it;
        }
        return nullptr;
    }
    // Hidden child windows are enumerated too, so a null result means there is no editor window at
    // all, not just one out of sight.
    HWND Editor() const {
        HWND found = nullptr;
        ::EnumChildWindows(dialog.Hwnd(), &KeepEditor, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // Returning FALSE ends the enumeration at the first match; TRUE goes on to the next child.
    static BOOL CALLBACK KeepEditor(HWND child, LPARAM out) {
        wchar_t name[32] = {};
        ::GetClassNameW(child, name, 32);
        if (wcscmp(name, L"FSEditWindow") != 0) return TRUE;
        *reinterpret_cast<HWND*>(out) = child;
        return FALSE;
    }

    DropDialog dialog;
    MListBox* list = nullptr;
};

}  // namespace

TEST_F(ListBoxTest, RowsTallerThanTheListShowTheBarAndNarrowTheRows) {
    // The bar's range is the full height of the rows, 12 * 32 = 384, not the 84 pixels that stick
    // out below the list.
    auto* bar = dynamic_cast<MScroll*>(list->GetScrollVertical());
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(384, bar->GetScrollMaxRange());
    // The editor's right edge is 10 pixels inside the row, which ends at the bar.
    list->EnableShowEdit(1);
    list->SetCurSel(0);
    list->ShowEdit();
    CRect text;
    list->GetTextRect(text);
    // It starts over the row's name, where the row draws it (a few pixels in).
    EXPECT_GT(text.left, kListRect.left);
    EXPECT_LT(text.left, kListRect.left + 20);
    // The right edge is 360 - 5 - 10 = 345: five pixels for the bar, ten for the margin. Once the
    // bar is gone the same editor has to end at 350.
    EXPECT_EQ(kListRect.right - 5 - 10, text.right);

    // Down to eight rows they fit: no bar, full-width rows.
    while (list->GetItemCount() > 8) ASSERT_EQ(1, list->DeleteItem(list->GetItemCount() - 1));
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(256, bar->GetScrollMaxRange());
    Paint();
    list->SetCurSel(1);
    list->ShowEdit();
    list->GetTextRect(text);
    EXPECT_EQ(kListRect.right - 10, text.right);
    // The answer is 1 for success, not the number of rows removed, which would be 8 here.
    EXPECT_EQ(1, list->DeleteAllItems());
    EXPECT_EQ(0, bar->GetScrollMaxRange());
    EXPECT_EQ(-1, list->GetCurSel());
}

TEST_F(ListBoxTest, RowOperationsAnswerBadIndexesSafely) {
    // A list without parent or window is enough for the row operations, and it starts with no
    // rows.
    MListBox empty(nullptr, 1, CRect(0, 0, 100, 100), FALSE);
    EXPECT_EQ(-1, empty.InsertString(0, L"a", -1, 0)) << "no row 0 to insert before";
    // Index -1 appends, which is why it works on an empty list where index 0 is refused.
    EXPECT_EQ(0, empty.InsertString(-1, L"a", -1, 5));
    // The new row goes in at 0, yet the answer is 1, the index of the last row after the
    // insertion. The rows are now "b", "a".
    EXPECT_EQ(1, empty.InsertString(0, L"b", -1, 6)) << "the last row's index";
    EXPECT_EQ(CString(L"b"), empty.GetItemText(0));
    EXPECT_EQ(-1, empty.InsertString(-2, L"c", -1, 0));
    // With two rows, index 2 is one past the end and is refused as well; appending takes -1 or
    // AddString.
    EXPECT_EQ(-1, empty.InsertString(2, L"c", -1, 0));
    // A null caption still makes a row, with empty text, so three rows exist for the checks below.
    EXPECT_EQ(2, empty.AddString(nullptr, 7L, -1));
    EXPECT_EQ(CString(), empty.GetItemText(2));
    EXPECT_TRUE(empty.GetItemRect(0).IsRectEmpty());

    const struct {
        int row;
        int valid;
    } rows[] = {{-1, 0}, {0, 1}, {2, 1}, {3, 0}};
    // The rows on both sides of the valid range 0 to 2. A refused row answers 0 from all three
    // calls, so 0 from GetItemData can mean either a bad index or data that is 0.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(r.valid, empty.SetItemData(r.row, 40 + r.row));
        EXPECT_EQ(r.valid ? 40 + r.row : 0, empty.GetItemData(r.row));
        EXPECT_EQ(r.valid, empty.ModifyItemString(r.row, L"x"));
    }
    // Rows 0 and 2 both read "x" after the loop; the first match wins.
    EXPECT_EQ(0, empty.FindString(L"x"));
    EXPECT_EQ(-1, empty.FindString(L"X")) << "case counts";
    EXPECT_EQ(-1, empty.FindString(nullptr));
    // Selects by data: row 2 got 40 + 2 = 42 in the loop. The failed calls that follow, data 999
    // and row 3, must leave this selection as it is.
    EXPECT_EQ(2, empty.SetCurData(42));
    EXPECT_EQ(42, empty.GetCurData());
    EXPECT_EQ(-1, empty.SetCurData(999));
    EXPECT_EQ(0, empty.SetCurSel(3));
    EXPECT_EQ(2, empty.GetCurSel());
    empty.SwapItem(0, 2);
    // Row 0's data, 40, has moved to row 2 with the swap.
    EXPECT_EQ(40, empty.GetItemData(2));
    EXPECT_EQ(0, empty.DeleteItem(5));
    EXPECT_EQ(1, empty.DeleteItem(0));
    // The deletion leaves nothing selected, and without a selection the current data reads as 0.
    EXPECT_EQ(-1, empty.GetCurSel());
    EXPECT_EQ(0, empty.GetCurData());
    EXPECT_EQ(FALSE, empty.SetImage(L"no-such-image.png", 0));
    EXPECT_EQ(FALSE, empty.SetEditImage(L"no-such-image.png", 2));
}

TEST_F(ListBoxTest, ClicksWheelAndRightClickReportTheirRows) {
    Click(dialog.Hwnd(), RowPoint(2).x, RowPoint(2).y);
    // Codes 3 and 5 are in the filter to show that a single left click sends neither of them.
    EXPECT_EQ((std::vector<UINT>{1, 2}), ListCodes({1, 2, 3, 5}));
    EXPECT_EQ(2u, Last(1)->wParam);
    EXPECT_EQ(2, list->GetCurSel());

    // The wheel scrolls by ten row steps of the bar (10 pixels each), within the range;
    // the rows follow.
    auto* bar = dynamic_cast<MScroll*>(list->GetScrollVertical());
    const CPoint inside = RowPoint(4);
    POINT screen{inside.x, inside.y};
    ::ClientToScreen(dialog.Hwnd(), &screen);
    // WM_MOUSEWHEEL carries screen coordinates, unlike the WM_MOUSEMOVE below, which takes client
    // ones. The lambda repaints before it reads the bar, so each expected position is that of a
    // list drawn again.
    const auto wheel = [&](int delta) {
        ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
        Paint();
        return bar->GetScrollCurrentPos();
    };
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_EQ(0, bar->GetScrollCurrentPos());
    // One notch towards the user moves the bar by 10 * 10 = 100. Two more notches give 300, and
    // the fourth would give 400 but stops at the range's end, 384.
    EXPECT_EQ(100, wheel(-WHEEL_DELTA));
    EXPECT_EQ(300, wheel(-2 * WHEEL_DELTA));
    EXPECT_EQ(384, wheel(-WHEEL_DELTA));
    // At the end the content is 84 pixels up: the top line of the list is in row 2.
    Click(dialog.Hwnd(), inside.x, kListRect.top + 1);
    // The click is 1 pixel below the list's top, so 84 + 1 = 85 pixels into the content, and 85 /
    // 32 gives row 2.
    EXPECT_EQ(2, list->GetCurSel());
    // Back from the clamped 384, not from 400: 384 - 100 = 284. Four notches more would go below
    // zero and stop at 0.
    EXPECT_EQ(284, wheel(WHEEL_DELTA));
    EXPECT_EQ(0, wheel(4 * WHEEL_DELTA));

    // With three rows in the list, a right click below them clears the selection.
    while (list->GetItemCount() > 3) list->DeleteItem(list->GetItemCount() - 1);
    list->SetCurSel(1);
    Paint();
    // Three rows end 96 pixels below the list's top, so a point 200 pixels down is inside the list
    // but on no row.
    const CPoint below(kListRect.left + 40, kListRect.top + 200);
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(below.x, below.y));
    ::SendMessageW(dialog.Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(below.x, below.y));
    ::SendMessageW(dialog.Hwnd(), WM_RBUTTONUP, 0, MAKELPARAM(below.x, below.y));
    ASSERT_NE(nullptr, Last(5));
    // The notice carries -1 in place of a row, and the selection of row 1 is dropped.
    EXPECT_EQ(static_cast<WPARAM>(-1), Last(5)->wParam);
    EXPECT_EQ(-1, list->GetCurSel());
}

TEST_F(ListBoxTest, DoubleClickRenamesOnlyWhenAllowedAndAnotherRowStoresTheName) {
    // Not allowed: code 3 and nothing else.
    DoubleClick(dialog.Hwnd(), RowPoint(1).x, RowPoint(1).y);
    EXPECT_EQ((std::vector<UINT>{3}), ListCodes({3, 29}));
    EXPECT_EQ(nullptr, Editor());

    // Forgets the first double click, so that the code lists compared further down start with the
    // second one.
    dialog.messages.clear();
    list->EnableShowEdit(1);
    DoubleClick(dialog.Hwnd(), RowPoint(1).x, RowPoint(1).y);
    HWND editor = Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(::IsWindowVisible(editor));
    // The window rectangle comes in screen coordinates, while GetTextRect answers in client ones.
    // MapWindowPoints converts the rectangle as two points.
    CRect place;
    ::GetWindowRect(editor, &place);
    ::MapWindowPoints(nullptr, dialog.Hwnd(), reinterpret_cast<POINT*>(&place), 2);
    CRect expected;
    list->GetTextRect(expected);
    EXPECT_EQ(expected, place);
    EXPECT_GT(place.left, kListRect.left);
    EXPECT_LT(place.left, kListRect.left + 20) << "the editor lies over the name it replaces";
    EXPECT_EQ(CString(L"Macro 2"), WindowTextOf(editor));
    DWORD start = 0, end = 0;
    ::SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start) << "the whole text selected, so typing replaces it";
    // "Macro 2" has seven characters, so a selection from 0 to 7 covers all of it.
    EXPECT_EQ(7u, end);

    // The picture with the editor open, for a look.
    Paint();
    PumpFor(30);
    ::SetWindowTextW(editor, L"Renamed");
    PumpFor(30);
    EXPECT_TRUE(SaveScreenArea(L"list-box-rename.png", dialog.Hwnd()));

    Click(dialog.Hwnd(), RowPoint(3).x, RowPoint(3).y);
    // The order matters: 3 comes from the double click, then the rename is reported with 29 before
    // the click's own selection notice, 1. A handler of 29 therefore runs before it hears of the
    // new row.
    EXPECT_EQ((std::vector<UINT>{3, 29, 1}), ListCodes({1, 3, 29}));
    // Here lParam holds 1, the index of the renamed row, whereas the selection notice carries its
    // row in wParam.
    EXPECT_EQ(1, Last(29)->lParam);
    EXPECT_EQ(0u, Last(29)->wParam);
    EXPECT_EQ(3u, Last(1)->wParam);
    EXPECT_EQ(CString(L"Renamed"), list->GetItemText(1));
    EXPECT_FALSE(::IsWindowVisible(editor));
}

TEST_F(ListBoxTest, RowPictureSelectsTheRowWithoutNotice) {
    // Row 0 is selected but the pointer is moved over row 3, which shows that the picture is made
    // of the row under the pointer and not of the selected one.
    list->SetCurSel(0);
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(RowPoint(3).x, RowPoint(3).y));
    dialog.messages.clear();
    HBITMAP picture = list->GetControlDropBitmap();
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(3, list->GetCurSel());
    EXPECT_TRUE(dialog.messages.empty());
    // The bitmap belongs to the caller, who has to delete it. Its height is that of one row, and
    // its width follows the caption up to 300 pixels.
    const SIZE size = BitmapSize(picture);
    EXPECT_EQ(32, size.cy);
    EXPECT_GT(size.cx, 10 + 10) << "indent, caption and margin";
    EXPECT_LE(size.cx, 300);
    ::DeleteObject(picture);

    // A caption too long for the limit.
    list->ModifyItemString(3, std::wstring(200, L'W').c_str());
    picture = list->GetControlDropBitmap();
    EXPECT_EQ(300, BitmapSize(picture).cx);
    ::DeleteObject(picture);

    // A disabled list hands out no picture, although the pointer is still over a row.
    list->SetControlEnabled(FALSE);
    EXPECT_EQ(nullptr, list->GetControlDropBitmap());
}
