// The profile list on a real window with real mouse messages: scrolling to the end and
// by the wheel, the press area and the name, the looks of the row states, the rows by
// index and by data, and the rename editor.
#include <string>

#include "ListTestSupport.h"
#include "MScroll.h"
#include "Manager.h"

namespace {

constexpr UINT kList = 41;
// 200 x 200 at (20, 20): boxes 190 wide and 33 high at a 36-pixel pitch.
const CRect kPlace(20, 20, 220, 220);
constexpr int kPitch = 36;
constexpr DWORD kGrey = 0x808080;    // the press image's dots, cell 1
constexpr DWORD kOrange = 0xC95100;  // cell 2
constexpr DWORD kWindowFill = 0x3C3C3C;

// The top of a row's box in the window with the view moved down by offset.
int BoxTop(int row, int offset = 0) { return kPlace.top + row * kPitch - offset; }
// A point on the row's name and on its press area (20 x 20 near the box's right end).
POINT OnName(int row, int offset = 0) { return {kPlace.left + 40, BoxTop(row, offset) + 16}; }
POINT OnPress(int row, int offset = 0) { return {kPlace.left + 175, BoxTop(row, offset) + 16}; }
CRect PressArea(int row) { return CRect(kPlace.left + 165, BoxTop(row) + 6, kPlace.left + 185, BoxTop(row) + 26); }

CString RowName(int i) { return CString(std::wstring(L"Profile ").append(std::to_wstring(i + 1)).c_str()); }

class ProfileListTest : public ListTest {
protected:
    ProfileList* Open(int rows) {
        ProfileList* list = AddProfileList(kList, kPlace);
        for (int i = 0; list && i < rows; ++i) list->AddItem(RowName(i), 100 + i, L"");
        return list;
    }
    void ClickOn(POINT pt) { ClickAt(pt.x, pt.y); }
    // Codes and lParams the list sent since the last call, without the editor's text
    // changes.
    std::vector<std::pair<UINT, LPARAM>> Sent() {
        std::vector<std::pair<UINT, LPARAM>> sent;
        for (const Notification& n : From(kList)) {
            if (n.code != BMC_EDIT_CHANGED) sent.push_back({n.code, n.lParam});
        }
        dialog.messages.clear();
        return sent;
    }
    static MScroll* BarOf(ProfileList* list) { return dynamic_cast<MScroll*>(list->GetScrollVertical()); }
};

using Sends = std::vector<std::pair<UINT, LPARAM>>;

}  // namespace

TEST_F(ProfileListTest, BothFactoriesMakeTheList) {
    RecordingParent parent;
    for (ControlFactory* factory : {&ControlFactory::Window(), &MPanel::Factory()}) {
        MControl* made = factory->Create(L"ProfileList", &parent, 7, kPlace, nullptr, TRUE, FALSE);
        ASSERT_NE(nullptr, dynamic_cast<ProfileList*>(made));
        EXPECT_TRUE(made->IsEnabled()) << "the list starts enabled";
        delete made;
    }
}

TEST_F(ProfileListTest, AddingScrollsToTheLastRowAndTheWheelMovesTheView) {
    ProfileList* list = Open(5);
    ASSERT_NE(nullptr, list);
    EXPECT_FALSE(BarOf(list)->IsVisible()) << "180 pixels of rows in 200";
    EXPECT_EQ(Rgb(kNormal), Paint().Rgb(120, BoxTop(0) + 16)) << "rows that fit start at the top";
    for (int i = 5; i < 9; ++i) list->AddItem(RowName(i), 100 + i, L"");
    EXPECT_EQ(9, list->AddItem(RowName(9), 109, L""));
    MScroll* bar = BarOf(list);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(360, bar->GetScrollMaxRange());
    EXPECT_EQ(360, bar->GetScrollCurrentPos());
    // The view is 160 pixels down: the last box ends 3 pixels above the list's bottom.
    const auto picture = Paint();
    EXPECT_EQ(Rgb(kNormal), picture.Rgb(120, BoxTop(9, 160) + 16));
    EXPECT_EQ(kWindowFill, picture.Rgb(120, kPlace.bottom - 2));
    ClickOn(OnName(9, 160));
    EXPECT_EQ((Sends{{BMC_CLICK, 9}}), Sent());

    // Which row lies under the list's top edge: the view moves by 100 of the bar's 360
    // per notch, 160 pixels of rows over the whole range.
    list->SetScrollPos(5);
    EXPECT_EQ(0, bar->GetScrollCurrentPos());
    const struct {
        int notchesDown;
        int position;
        int rowAtTop;
    } steps[] = {{0, 0, 0}, {1, 100, 1}, {1, 200, 2}, {3, 360, 4}, {-1, 260, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        MoveTo(120, 30);
        Wheel(120, 30, step.notchesDown);
        EXPECT_EQ(step.position, bar->GetScrollCurrentPos());
        ClickAt(120, 30);
        EXPECT_EQ((Sends{{BMC_CLICK, step.rowAtTop}}), Sent());
    }
    // A press on the bar's track above the thumb pages up to the top; the bar's report
    // reaches the window unchanged and the view follows.
    ClickAt(kPlace.right - 2, kPlace.top + 10);
    const std::vector<Notification> moved = From(1);
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(BMC_POSITION_DRAG, moved[0].code);
    EXPECT_EQ(0u, moved[0].wParam);
    dialog.messages.clear();
    ClickAt(120, 30);
    EXPECT_EQ((Sends{{BMC_CLICK, 0}}), Sent());
}

TEST_F(ProfileListTest, AReleaseOnThePressAreaSendsNineAndElsewhereOnTheRowTwo) {
    ProfileList* list = Open(3);
    ASSERT_NE(nullptr, list);
    const int middle = BoxTop(1) + 16;
    const struct {
        int x, y;
        Sends sent;
    } cases[] = {
        {kPlace.left + 40, middle, {{BMC_CLICK, 1}}},         // the name
        {kPlace.left + 175, middle, {{BMC_ITEM_PRESS, 1}}},   // the press area's middle
        {kPlace.left + 165, middle - 10, {{BMC_ITEM_PRESS, 1}}},  // its top left corner
        {kPlace.left + 164, middle, {{BMC_CLICK, 1}}},        // just left of it
        {kPlace.left + 185, middle, {{BMC_CLICK, 1}}},        // just right of it, still the box
        {kPlace.left + 192, middle, {}},                      // right of the box: no row
        {kPlace.left + 40, BoxTop(1) + 34, {}},               // the gap below the box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MoveTo(400, 400);
        ClickAt(c.x, c.y);
        const Sends sent = Sent();
        EXPECT_EQ(c.sent, sent);
        if (!c.sent.empty()) {
            EXPECT_EQ(1, list->GetSelectItem());
        }
    }
    for (const Notification& n : dialog.messages) EXPECT_EQ(0u, n.wParam);
}

TEST_F(ProfileListTest, SelectedAndHoveredRowsShowThePressImageAndANameOutsideTheRowsSelectsNothing) {
    ProfileList* list = Open(3);
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(list->SetImage(L"img_profile_more.png", 2));
    const struct {
        const char* what;
        int selection;
        std::vector<POINT> moves;
        DWORD looks[3];  // the dots on each row's press area; 0 when none
        int data;
    } cases[] = {
        {"nothing selected", -1, {}, {0, 0, 0}, 0},
        {"row 1 selected", 1, {}, {0, kGrey, 0}, 101},
        {"a selection beyond the rows", 99, {}, {0, 0, 0}, 0},
        {"row 2 hovered", -1, {OnName(2)}, {0, 0, kGrey}, 0},
        {"row 2's press area hovered", -1, {OnName(2), OnPress(2)}, {0, 0, kOrange}, 0},
        {"row 0 selected and its press area hovered", 0, {OnName(0), OnPress(0)}, {kOrange, 0, 0}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTo(400, 400);
        list->SetSelectItem(c.selection);
        for (const POINT& pt : c.moves) MoveTo(pt.x, pt.y);
        EXPECT_EQ(c.selection, list->GetSelectItem());
        EXPECT_EQ(c.data, list->GetCurData());
        const auto picture = Paint();
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(c.looks[row] == kGrey, HasPixelNear(picture, PressArea(row), kGrey, 12));
            EXPECT_EQ(c.looks[row] == kOrange, HasPixelNear(picture, PressArea(row), kOrange, 12));
        }
    }
    // A hovered row's box, and the highlight behind its press area while the pointer is on it.
    list->SetSelectItem(-1);
    MoveTo(400, 400);
    MoveTo(OnName(2).x, OnName(2).y);
    EXPECT_EQ(Rgb(kHover), Paint().Rgb(kPlace.left + 163, BoxTop(2) + 16));
    MoveTo(OnPress(2).x, OnPress(2).y);
    const auto picture = Paint();
    EXPECT_EQ(Rgb(kHover), picture.Rgb(kPlace.left + 100, BoxTop(2) + 16));
    EXPECT_EQ(Rgb(kNormal), picture.Rgb(kPlace.left + 163, BoxTop(2) + 16)) << "the highlight's fill";
}

TEST_F(ProfileListTest, RowsAnswerByIndexAndByDataAndDrawTheirIcons) {
    ProfileList* list = Open(3);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(3, list->AddItem(L"With icon", 7, L"img_profile_more.png"));
    EXPECT_EQ(4, list->AddItem(L"Missing icon", 8, L"no_such_profile_icon.png"));
    list->SetScrollPos(0);
    const auto picture = Paint();
    EXPECT_TRUE(HasPixelNear(picture, CRect(25, BoxTop(3) + 6, 45, BoxTop(3) + 26), kGrey, 12));
    EXPECT_FALSE(HasPixelNear(picture, CRect(25, BoxTop(4) + 6, 45, BoxTop(4) + 26), kGrey, 12));

    list->SetCurData(102);
    EXPECT_EQ(2, list->GetSelectItem());
    list->SetCurData(999);
    EXPECT_EQ(2, list->GetSelectItem()) << "no row with the data";
    int data = -5;
    CString text;
    list->GetCurValue(data, text);
    EXPECT_EQ(102, data);
    EXPECT_EQ(CString(L"Profile 3"), text);
    EXPECT_EQ(101, list->GetItemData(1));
    EXPECT_TRUE(list->SetItemText(1, L"Renamed"));
    EXPECT_EQ(CString(L"Renamed"), list->GetItemText(1));
    for (int outside : {-1, 5}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(0, list->GetItemData(outside));
        EXPECT_FALSE(list->SetItemText(outside, L"x"));
        EXPECT_EQ(CString(), list->GetItemText(outside));
        list->DeleteItem(outside);
        EXPECT_EQ(5, list->GetItemCount());
        EXPECT_EQ(2, list->GetSelectItem());
    }
    list->SetSelectItem(7);
    data = -5;
    text = L"kept";
    list->GetCurValue(data, text);
    EXPECT_EQ(-5, data);
    EXPECT_EQ(CString(L"kept"), text);

    list->DeleteItem(0);
    EXPECT_EQ(4, list->GetItemCount());
    EXPECT_EQ(-1, list->GetSelectItem());
    EXPECT_EQ(CString(L"Renamed"), list->GetItemText(0));
    list->ClearList();
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_FALSE(BarOf(list)->IsVisible());
    EXPECT_EQ(0, BarOf(list)->GetScrollCurrentPos());
}

TEST_F(ProfileListTest, TheEditorRenamesTheSelectedRowAndReportsAChangedName) {
    ProfileList* list = Open(3);
    ASSERT_NE(nullptr, list);
    CRect place;
    list->ShowEdit();
    list->GetTextRect(place);
    EXPECT_EQ(nullptr, Editor()) << "no selection, no editor";
    EXPECT_TRUE(place.IsRectEmpty());

    list->SetSelectItem(1);
    list->ShowEdit();
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor(), ::GetFocus());
    list->GetTextRect(place);
    // Over the name: past the icon, short of the press area, inside the row, a line of
    // the list's text high and on the row's middle, where the row draws the name.
    const int size = Manager::GetFontWidth();
    EXPECT_EQ(kPlace.left + 32, place.left);
    EXPECT_EQ(kPlace.left + 160, place.right);
    EXPECT_GE(place.top, BoxTop(1));
    EXPECT_LE(place.bottom, BoxTop(1) + 33);
    EXPECT_GE(place.Height(), size);
    EXPECT_NEAR(place.top + place.bottom, 2 * BoxTop(1) + 33, 4);
    EXPECT_EQ(place, EditorPlace());
    EXPECT_EQ(CString(L"Profile 2"), WindowText(Editor()));
    DWORD start = 0, end = 0;
    ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start) << "the whole name selected, so typing replaces it";
    EXPECT_EQ(9u, end);

    // The edited row keeps its box and place; the row below stays where it was.
    const auto picture = Paint();
    EXPECT_EQ(Rgb(kNormal), picture.Rgb(kPlace.left + 10, BoxTop(1) + 16));
    EXPECT_EQ(kWindowFill, picture.Rgb(kPlace.left + 10, BoxTop(1) + 34));
    EXPECT_EQ(Rgb(kNormal), picture.Rgb(kPlace.left + 10, BoxTop(2) + 16));

    TypeOver(L"Work");
    Sent();
    ClickOn(OnName(2));
    EXPECT_EQ((Sends{{BMC_EDIT_HIDDEN, 1}, {BMC_CLICK, 2}}), Sent());
    EXPECT_EQ(CString(L"Work"), list->GetItemText(1));
    EXPECT_FALSE(EditorShown());

    // The same name typed back is no change.
    list->SetSelectItem(1);
    list->ShowEdit();
    TypeOver(L"Work");
    Sent();
    ClickOn(OnName(0));
    EXPECT_EQ((Sends{{BMC_CLICK, 0}}), Sent());
    EXPECT_FALSE(EditorShown());
    list->GetTextRect(place);
    EXPECT_TRUE(place.IsRectEmpty());
}

TEST_F(ProfileListTest, AnOpenEditIsStoredOrDroppedBeforeTheRowsChange) {
    const struct {
        const char* what;
        int edited;
        void (*change)(ProfileList&);
        Sends sent;
        std::vector<const wchar_t*> names;
        bool editorShown;
    } cases[] = {
        {"a second ShowEdit on another row", 0,
         [](ProfileList& l) {
             l.SetSelectItem(2);
             l.ShowEdit();
         },
         {{BMC_EDIT_HIDDEN, 0}}, {L"Typed", L"Profile 2", L"Profile 3"}, true},
        {"the edited row deleted", 0, [](ProfileList& l) { l.DeleteItem(0); }, {}, {L"Profile 2", L"Profile 3"},
         false},
        {"another row deleted", 1, [](ProfileList& l) { l.DeleteItem(0); }, {{BMC_EDIT_HIDDEN, 1}},
         {L"Typed", L"Profile 3"}, false},
        {"the list cleared", 1, [](ProfileList& l) { l.ClearList(); }, {}, {}, false},
        {"a row added", 1, [](ProfileList& l) { l.AddItem(L"Profile 4", 103, L""); }, {{BMC_EDIT_HIDDEN, 1}},
         {L"Profile 1", L"Typed", L"Profile 3", L"Profile 4"}, false},
    };
    ProfileList* list = Open(0);
    ASSERT_NE(nullptr, list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->ClearList();
        for (int i = 0; i < 3; ++i) list->AddItem(RowName(i), 100 + i, L"");
        list->SetSelectItem(c.edited);
        list->ShowEdit();
        ASSERT_TRUE(EditorShown());
        TypeOver(L"Typed");
        Sent();
        c.change(*list);
        EXPECT_EQ(c.sent, Sent());
        EXPECT_EQ(c.editorShown, EditorShown());
        if (c.editorShown) {
            EXPECT_EQ(CString(L"Profile 3"), WindowText(Editor()));
        }
        // A later close writes nowhere.
        list->HideEdit(1);
        EXPECT_TRUE(Sent().empty());
        ASSERT_EQ(static_cast<int>(c.names.size()), list->GetItemCount());
        for (int i = 0; i < list->GetItemCount(); ++i) EXPECT_EQ(CString(c.names[i]), list->GetItemText(i));
    }
}

TEST_F(ProfileListTest, OverALayeredWindowTheEditorFloatsAtScreenPlaces) {
    dialog.Manager().SetLayeredWindow(TRUE);
    ProfileList* list = Open(3);
    ASSERT_NE(nullptr, list);
    POINT origin{0, 0};
    ::ClientToScreen(dialog.Hwnd(), &origin);
    // The first edit makes the editor, the second moves it.
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        list->SetSelectItem(row);
        list->ShowEdit();
        HWND editor = ::GetFocus();
        wchar_t kind[32] = {};
        ::GetClassNameW(editor, kind, 32);
        ASSERT_EQ(std::wstring(L"FSEditWindow"), kind);
        EXPECT_EQ(static_cast<DWORD>(WS_POPUP), static_cast<DWORD>(::GetWindowLongW(editor, GWL_STYLE)) & WS_POPUP);
        CRect place;
        list->GetTextRect(place);
        place.OffsetRect(origin.x, origin.y);
        EXPECT_EQ(place, ScreenRect(editor));
        EXPECT_EQ(CString(RowName(row)), WindowText(editor));
    }
    dialog.Manager().SetLayeredWindow(FALSE);
}
