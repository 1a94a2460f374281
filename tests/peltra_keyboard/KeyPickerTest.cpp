// The grouped key picker on a real window: its catalogue, the group headers, clicks,
// hover with tooltips, texts, the scroll bar and clearing.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "KeyFuncCtrl.h"
#include "MScroll.h"
#include "PickTestSupport.h"

namespace {

// A picker whose groups and content height the test can read.
class OpenPicker : public KeyFuncCtrl {
public:
    using KeyFuncCtrl::KeyFuncCtrl;
    // Returns the picker's own vector by reference, so a test that holds on to it sees later
    // changes to titles, cells, heights and open states.
    const std::vector<ITEM_INFO*>& Groups() const { return m_groups; }
    int Content() const { return m_nContentHeight; }
};

// The picker: 600 x 740 at (10, 10) of a 620 x 760 window; keys are 60 apart, the first
// one 10 pixels in from the left, nine keys a row.
constexpr int kLeft = 10;
constexpr int kTop = 10;
constexpr int kId = 70;

// Keeps the geometry in one place: the helpers turn offsets inside the control into window
// coordinates, which the mouse and pixel functions take.
class KeyPickerTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        OpenDialog(620, 760);
    }
    // Makes a picker without keys or arrow image. A test that needs them calls InitItemInfo and
    // then SetControlRect, or starts from LoadedPicker.
    OpenPicker* MakePicker(CRect rect = CRect(kLeft, kTop, kLeft + 600, kTop + 740)) {
        auto* picker = Adopt(new OpenPicker(&dialog, kId, rect, TRUE));
        picker->SetTextColor(Gdiplus::Color(0xFF202020));
        return picker;
    }
    // The order matters: InitItemInfo fills the groups but leaves the content height at 0, and
    // setting the unchanged rectangle again then runs the layout that computes it.
    OpenPicker* LoadedPicker() {
        OpenPicker* picker = MakePicker();
        EXPECT_TRUE(picker->SetImage(L"img_keyfunc_arrow.png", 3));
        picker->InitItemInfo();
        picker->SetControlRect(picker->GetRect());
        return picker;
    }
    // Centre of key k of a group whose keys start at `bodyTop` in the control.
    static CPoint Key(int bodyTop, int k) {
        // Column is k % 9 and row is k / 9; 25 is half of a 50 pixel key. Key(480, 17) is column 8
        // of row 1, which gives x = 10 + 10 + 480 + 25 = 525 and y = 10 + 480 + 60 + 25 = 575.
        return CPoint(kLeft + 10 + 60 * (k % 9) + 25, kTop + bodyTop + 60 * (k / 9) + 25);
    }
    // A header is 40 high, so 15 below its top is well inside it, and x = 300 is halfway across
    // the picker.
    static CPoint Header(int top) { return CPoint(kLeft + 300, kTop + top + 15); }
    void ClickAt(CPoint pt) { Click(pt.x, pt.y); }
    // The result is dereferenced unchecked, so the picker's vertical scroll control has to be an
    // MScroll.
    MScroll& Bar(OpenPicker* picker) { return *dynamic_cast<MScroll*>(picker->GetScrollVertical()); }
    // The text of the window's tooltip; empty when there is none.
    std::wstring TooltipText() { return OwnedTooltipText(dialog.Hwnd()); }
};

// One expected key. The rows of a group must stand in the picker's own order, because the
// catalogue test derives the position of a key from the number of rows of that group before it.
struct CatalogueKey {
    int group;
    const wchar_t* label;
    int code;
};

// Groups 0 and 1 carry the usage ids of the HID keyboard page.
const CatalogueKey kCatalogue[] = {
    {0, L"A", 4}, {0, L"B", 5}, {0, L"C", 6}, {0, L"D", 7}, {0, L"E", 8}, {0, L"F", 9}, {0, L"G", 10},
    {0, L"H", 11}, {0, L"I", 12}, {0, L"J", 13}, {0, L"K", 14}, {0, L"L", 15}, {0, L"M", 16}, {0, L"N", 17},
    {0, L"O", 18}, {0, L"P", 19}, {0, L"Q", 20}, {0, L"R", 21}, {0, L"S", 22}, {0, L"T", 23}, {0, L"U", 24},
    {0, L"V", 25}, {0, L"W", 26}, {0, L"X", 27}, {0, L"Y", 28}, {0, L"Z", 29}, {0, L"1", 30}, {0, L"2", 31},
    {0, L"3", 32}, {0, L"4", 33}, {0, L"5", 34}, {0, L"6", 35}, {0, L"7", 36}, {0, L"8", 37}, {0, L"9", 38},
    {0, L"0", 39}, {0, L"~", 0x35}, {0, L"-", 0x2D}, {0, L"=", 0x2E}, {0, L"[", 0x2F}, {0, L"]", 0x30},
    {0, L"\\", 0x31}, {0, L";", 0x33}, {0, L"'", 0x34}, {0, L",<", 0x36}, {0, L".>", 0x37}, {0, L"/?", 0x38},
    {1, L"Esc", 0x29}, {1, L"Tab", 0x2B}, {1, L"Caps", 0x39}, {1, L"Backsapce", 0x2A}, {1, L"Enter", 0x28},
    {1, L"Space", 0x2C}, {1, L"L-Ctrl", 0xE0}, {1, L"R-Ctrl", 0xE4}, {1, L"L-Shift", 0xE1},
    {1, L"R-Shift", 0xE5}, {1, L"L-Alt", 0xE2}, {1, L"R-Alt", 0xE6}, {1, L"L-Win", 0xE3}, {1, L"R-Win", 0xE7},
    {1, L"Menu", 0x65}, {1, L"\u2191", 0x52}, {1, L"\u2190", 0x50}, {1, L"\u2193", 0x51}, {1, L"\u2192", 0x4F},
    {1, L"PrtSc", 0x46}, {1, L"ScrL", 0x47}, {1, L"Pause", 0x48}, {1, L"Home", 0x4A}, {1, L"End", 0x4D},
    {1, L"Ins", 0x49}, {1, L"Del", 0x4C}, {1, L"PgUp", 0x4B}, {1, L"PgDn", 0x4E}, {1, L"F1", 0x3A},
    {1, L"F2", 0x3B}, {1, L"F3", 0x3C}, {1, L"F4", 0x3D}, {1, L"F5", 0x3E}, {1, L"F6", 0x3F}, {1, L"F7", 0x40},
    {1, L"F8", 0x41}, {1, L"F9", 0x42}, {1, L"F10", 0x43}, {1, L"F11", 0x44}, {1, L"F12", 0x45},
    {1, L"NumLock", 0x53}, {1, L"Num 1", 0x59}, {1, L"Num 2", 0x5A}, {1, L"Num 3", 0x5B}, {1, L"Num 4", 0x5C},
    {1, L"Num 5", 0x5D}, {1, L"Num 6", 0x5E}, {1, L"Num 7", 0x5F}, {1, L"Num 8", 0x60}, {1, L"Num 9", 0x61},
    {1, L"Num 0", 0x62}, {1, L"Num .", 0x63}, {1, L"Num +", 0x57}, {1, L"Num -", 0x56}, {1, L"Num *", 0x55},
    {1, L"Num /", 0x54}, {1, L"Num Enter", 0x58},
    {2, L"My Computer", 500}, {2, L"Calculator ", 501}, {2, L"Email", 502}, {2, L"Multimedia", 503},
    {2, L"Play/Pause", 504}, {2, L"Stop", 505}, {2, L"Previous", 506}, {2, L"Next", 507}, {2, L"Volume +", 508},
    {2, L"Volume -", 509}, {2, L"Volume Mute", 510}, {2, L"Web", 511}, {2, L"Web Refresh", 512},
    {2, L"Web Stop", 513}, {2, L"Web Backward", 514}, {2, L"Web Foreward", 515}, {2, L"Web Favorites", 516},
    {2, L"Web Search", 517}, {2, L"Fn", 175},
};

}  // namespace

TEST_F(KeyPickerTest, CatalogueHoldsEveryKeyInOrderWithItsCode) {
    OpenPicker* picker = MakePicker();
    picker->InitItemInfo();
    const auto& groups = picker->Groups();
    ASSERT_EQ(3u, groups.size());
    struct GroupRow {
        const wchar_t* title;
        // The height stored at loading, before any drawing. Drawing replaces it with the height of
        // the wrapped rows, such as 360 instead of 300 for group 0.
        int expanded, bodyHeight;
    };
    const GroupRow rows[] = {
        {L"#\u57FA\u672C\u5B57\u7B26", 1, 300}, {L"#\u6269\u5C55\u5B57\u7B26", 0, 250}, {L"#\u7279\u6B8A\u5B57\u7B26", 0, 100}};
    for (int g = 0; g < 3; ++g) {
        EXPECT_STREQ(rows[g].title, groups[g]->title.GetString());
        EXPECT_EQ(rows[g].expanded, groups[g]->expanded);
        EXPECT_EQ(rows[g].bodyHeight, groups[g]->bodyHeight);
    }
    // Next unread position in each group, so that one pass over the flat table checks all three
    // groups.
    int next[3] = {0, 0, 0};
    for (const CatalogueKey& want : kCatalogue) {
        SCOPED_TRACE(testing::Message() << "group " << want.group << " key " << next[want.group]);
        // Ends the test before the index below runs past a group that has too few keys.
        ASSERT_LT(next[want.group], static_cast<int>(groups[want.group]->items.size()));
        const int k = next[want.group]++;
        const KeyPickerItem& key = *groups[want.group]->items[k];
        EXPECT_STREQ(want.label, key.name.GetString());
        EXPECT_EQ(want.code, key.code);
        // Special keys but "Fn" have their icon; the others none.
        EXPECT_EQ(want.group == 2 && want.code != 175, key.icon != nullptr);
        // Loading places the keys twelve to a row, 50 apart and 42 in size. Key 13 is column 1 of
        // row 1, so its cell is (55, 50, 97, 92). Drawing later moves the cells to nine a row.
        EXPECT_EQ(CRect(5 + 50 * (k % 12), 50 * (k / 12), 47 + 50 * (k % 12), 42 + 50 * (k / 12)), CRect(key.cell));
    }
    // The loop finds missing or wrong keys, but would not notice extra ones at the end of a group;
    // the sizes do.
    EXPECT_EQ(47u, groups[0]->items.size());
    EXPECT_EQ(57u, groups[1]->items.size());
    EXPECT_EQ(19u, groups[2]->items.size());
    EXPECT_EQ(0, picker->Content()) << "loading leaves the content height to the next layout";
}

TEST_F(KeyPickerTest, GroupsOpenAndCloseAndWrapNineKeysARow) {
    const CRect area(kLeft, kTop, kLeft + 595, kTop + 740);
    // Taken before the picker exists, as the picture of the bare background that later pixels are
    // compared with. The area is 595 wide, which is also the row stride for indexing into it.
    const std::vector<COLORREF> empty = PixelsIn(dialog.Hwnd(), area);
    OpenPicker* picker = MakePicker();
    EXPECT_EQ(empty, PixelsIn(dialog.Hwnd(), area)) << "nothing before the catalogue";
    ASSERT_TRUE(picker->SetImage(L"img_keyfunc_arrow.png", 3));
    picker->InitItemInfo();
    picker->SetControlRect(picker->GetRect());
    // Three headers of 40 and the open body of 300 make 420. That is less than the view of 740, so
    // the bar stays hidden.
    EXPECT_EQ(40 + 300 + 40 + 40, Bar(picker).GetScrollMaxRange());
    EXPECT_FALSE(Bar(picker).IsVisible());

    // Group 0 open below its grey header; 1 and 2 are bare header bands at 400 and 440.
    const COLORREF grey = RGB(0x57, 0x57, 0x57);
    EXPECT_EQ(grey, PixelAt(dialog.Hwnd(), kLeft + 300, kTop + 15));
    EXPECT_EQ(RGB(255, 255, 255), PixelAt(dialog.Hwnd(), kLeft + 10 + 25, kTop + 40 + 4)) << "key A";
    // Header 1 is drawn at 40 + 360 = 400, below the wrapped body, although the scroll range above
    // still counted 300. A closed header shows the background, so its pixel equals the one in the
    // earlier picture.
    for (int top : {400, 440}) EXPECT_EQ(empty[(top + 15) * 595 + 300], PixelAt(dialog.Hwnd(), kLeft + 300, kTop + top + 15));
    const auto& groups = picker->Groups();
    // Cells are relative to the control, not to the window: 50 wide, 60 apart and starting below
    // the 40 pixel header.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(CRect(10 + 60 * k, 40, 60 + 60 * k, 90), CRect(groups[0]->items[k]->cell));
    EXPECT_EQ(CRect(10, 100, 60, 150), CRect(groups[0]->items[9]->cell));
    // 47 keys at nine a row take six rows, and 6 * 60 = 360.
    EXPECT_EQ(360, groups[0]->bodyHeight) << "five wraps";

    // A header click on group 1 opens it: the stored bodies make the content height.
    ClickAt(Header(400));
    EXPECT_TRUE(dialog.messages.empty()) << "a header click reports nothing";
    EXPECT_EQ(1, groups[1]->expanded);
    // Group 0 now counts with the 360 stored by drawing, while group 1 has not been drawn open yet
    // and still counts with its 250 from loading. The sum is 730.
    EXPECT_EQ(40 + 360 + 40 + 250 + 40, Bar(picker).GetScrollMaxRange());
    // Called only to make the window draw, because drawing is what updates the body height of
    // group 1. The pixel itself is not used.
    PixelAt(dialog.Hwnd(), 0, 0);
    // 57 keys fill six rows of nine and leave three for a seventh, and 7 * 60 = 420.
    EXPECT_EQ(420, groups[1]->bodyHeight) << "six wraps, the last row holding three keys";
    EXPECT_EQ(grey, PixelAt(dialog.Hwnd(), kLeft + 300, kTop + 400 + 15));
    ClickAt(Header(400));
    EXPECT_EQ(0, groups[1]->expanded);
}

TEST_F(KeyPickerTest, ClicksReportKeyCodesAndHoverReadsTheKey) {
    OpenPicker* picker = LoadedPicker();
    ClickAt(Key(40, 0));
    ClickAt(Header(440));  // group 2 opens below the closed group 1
    // With group 0 open and group 1 closed, the header of group 2 is at 440 and its keys start at
    // 480. Keys 8 and 18 are "Volume +" (508) and "Fn" (175).
    ClickAt(Key(480, 8));
    ClickAt(Key(480, 18));
    const PickDialog::Message expected[] = {{kId, 2, 0, 4}, {kId, 2, 0, 508}, {kId, 2, 0, 175}};
    // Three messages for four clicks, since the header click between them sends none. The key code
    // travels in the last field.
    ASSERT_EQ(3u, dialog.messages.size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(expected[i], dialog.messages[i]) << i;
    SaveScreenshot(dialog.Hwnd(), "key_picker_groups_0_and_2");

    // Icon keys show their name as tooltip from the second move on; name keys none.
    const CPoint search = Key(480, 17);
    Mouse(WM_MOUSEMOVE, search.x, search.y);
    EXPECT_EQ(0, dialog.Manager().GetTooltipCtrlID());
    // One pixel further is still the same key. The first move only enters the key; the tooltip
    // comes with this one.
    Mouse(WM_MOUSEMOVE, search.x + 1, search.y);
    EXPECT_EQ(kId, dialog.Manager().GetTooltipCtrlID());
    EXPECT_EQ(L"Web Search", TooltipText());
    const CPoint a = Key(40, 0);
    Mouse(WM_MOUSEMOVE, a.x, a.y);
    Mouse(WM_MOUSEMOVE, a.x + 1, a.y);
    EXPECT_EQ(0, dialog.Manager().GetTooltipCtrlID());
    EXPECT_EQ(L"", TooltipText());

    // Group 0 closed and group 1 open: "Num Enter" is key 56 of a body at 80.
    ClickAt(Header(0));
    ClickAt(Header(40));
    const CPoint numEnter = Key(80, 56);
    Mouse(WM_MOUSEMOVE, numEnter.x, numEnter.y);
    // Start values that differ from both expected results, so GetCurValue is seen to write the
    // code as well as the name.
    int code = -1;
    CString name = L"?";
    picker->GetCurValue(code, name);
    EXPECT_EQ(0x58, code);
    EXPECT_STREQ(L"Num Enter", name.GetString());
    // A key under the pointer is also the drag image, once the owner allows dragging.
    EXPECT_FALSE(picker->IsDragDrop());
    picker->SetDragDrop(1);
    EXPECT_TRUE(picker->IsDragDrop());
    HBITMAP image = picker->GetControlDropBitmap();
    EXPECT_NE(nullptr, image);
    // The bitmap is released here by the caller, once for each successful call.
    if (image) ::DeleteObject(image);
    // The point lies right of the picker's edge at 610 and above its top at 10. Leaving the
    // control clears the hovered key, which then reads as code 0 with an empty name and gives no
    // drag image.
    Mouse(WM_MOUSEMOVE, 615, 5);
    picker->GetCurValue(code, name);
    EXPECT_EQ(0, code);
    EXPECT_STREQ(L"", name.GetString());
    EXPECT_EQ(nullptr, picker->GetControlDropBitmap());
}

TEST_F(KeyPickerTest, TextsChangeOnlyWhereTheyBelong) {
    OpenPicker* picker = LoadedPicker();
    const auto& groups = picker->Groups();
    // Only keys of group 2 can be renamed by code. 501 is its second key, while code 4 belongs to
    // "A" in group 0 and changes nothing.
    picker->SetItemDesc(501, L"Rechner");
    EXPECT_STREQ(L"Rechner", groups[2]->items[1]->name.GetString());
    picker->SetItemDesc(4, L"Nope");
    EXPECT_STREQ(L"A", groups[0]->items[0]->name.GetString()) << "code 4 lies in group 0";
    // The two indices next to the valid range 0 to 2. Both are refused with 0, where a change
    // returns 1.
    for (int bad : {-1, 3}) EXPECT_EQ(0, picker->SetItemText(bad, L"Title")) << bad;
    EXPECT_EQ(1, picker->SetItemText(1, L"Extended"));
    EXPECT_STREQ(L"Extended", groups[1]->title.GetString());
}

TEST_F(KeyPickerTest, ClosingScrollingAndClearing) {
    // With all groups closed the content is three headers of 40, that is 120. It exceeds a view of
    // 100, so the bar shows, and fits into 200, so it does not.
    struct Case {
        int height;
        bool barShown;
    };
    int left = kLeft;
    for (const Case c : {Case{100, true}, Case{200, false}}) {
        OpenPicker* picker = MakePicker(CRect(left, 400, left + 300, 400 + c.height));
        // Each picker is 300 wide, so a step of 305 puts the second beside the first without
        // overlap. Both start at 400, below the third picker, which ends at 310.
        left += 305;
        picker->InitItemInfo();
        // Closes the group that is open after loading and lays the picker out again, so no
        // SetControlRect is needed before the bar is read.
        picker->ResetKeyState();
        EXPECT_EQ(c.barShown, Bar(picker).IsVisible() != 0) << c.height;
        EXPECT_EQ(120, Bar(picker).GetScrollMaxRange());
        for (const auto* group : picker->Groups()) EXPECT_EQ(0, group->expanded);
    }

    // Content 420 in a view 300 high: a notch moves the bar by 100, and no further than 420.
    OpenPicker* picker = MakePicker(CRect(kLeft, kTop, kLeft + 600, kTop + 300));
    picker->InitItemInfo();
    picker->SetControlRect(picker->GetRect());
    ASSERT_TRUE(Bar(picker).IsVisible());
    PixelAt(dialog.Hwnd(), 0, 0);
    Wheel(300, 100, 1);
    EXPECT_EQ(100, Bar(picker).GetScrollCurrentPos());
    // Six more notches would reach 100 + 600 = 700, but the position stops at the range of 420.
    Wheel(300, 100, 6);
    EXPECT_EQ(420, Bar(picker).GetScrollCurrentPos());
    picker->ResetKeyState();
    // The groups are closed again, so there is nothing to scroll and the wheel is reported as not
    // handled.
    EXPECT_FALSE(picker->OnControlScroll(1, 1, CPoint(300, 100))) << "120 fits in 300";

    // Cleared: the bar hides, nothing but the background is drawn, a click sends nothing.
    picker->ClearItems();
    EXPECT_FALSE(Bar(picker).IsVisible());
    EXPECT_EQ(0, Bar(picker).GetScrollMaxRange());
    // Aims at the place where key A was, to show that no cell is left to be hit.
    ClickAt(Key(40, 0));
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(KeyPickerTest, ArrowStripCountsAtLeastOneCell) {
    OpenPicker* picker = MakePicker();
    struct Case {
        int cells, cellWidth;
    };
    // The image is 48 wide. Three cells make each 16 wide, while 0 and -2 both count as one cell
    // of the full 48.
    for (const Case c : {Case{3, 16}, Case{0, 48}, Case{-2, 48}}) {
        EXPECT_TRUE(picker->SetImage(L"img_keyfunc_arrow.png", c.cells)) << c.cells;
        EXPECT_EQ(CSize(c.cellWidth, 16), picker->GetImageSize()) << c.cells;
    }
    // Comes after successful loads, so the pixel check below also shows that no earlier arrow is
    // still drawn at that place once a load has failed.
    EXPECT_FALSE(picker->SetImage(L"no_such_arrows.png", 3));
    picker->InitItemInfo();
    picker->SetControlRect(picker->GetRect());
    EXPECT_EQ(RGB(0x57, 0x57, 0x57), PixelAt(dialog.Hwnd(), kLeft + 577, kTop + 12)) << "no arrow drawn";
}
