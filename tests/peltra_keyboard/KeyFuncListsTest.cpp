// The key-function item lists and the typed tile list on a real window: picks by press
// and release, selection by data, layout, scrolling and their pictures.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "ControlFactory.h"
#include "KeyFuncLists.h"
#include "MListBoxEx.h"
#include "MScroll.h"
#include "PickTestSupport.h"

namespace {

// Every list made with At starts here, so a client point is this offset plus a point inside the
// list.
constexpr int kLeft = 10;
constexpr int kTop = 10;

class KeyFuncListsTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        OpenDialog(720, 520);
    }
    static CRect At(int w, int h) { return CRect(kLeft, kTop, kLeft + w, kTop + h); }
    // The list must have a vertical bar that is an MScroll, because the result of the cast is
    // dereferenced at once.
    static MScroll& Bar(MPanel* list) { return *dynamic_cast<MScroll*>(list->GetScrollVertical()); }
    template <class List>
    static void Fill(List* list, int count) {
        // Data is 100 + index, so a check that mixes up an item's data and its index fails.
        for (int i = 0; i < count; ++i) list->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i, L"");
    }
    // Colour of a client pixel as 0xRRGGBB.
    DWORD Rgb(int x, int y) {
        const COLORREF c = PixelAt(dialog.Hwnd(), x, y);
        // COLORREF keeps red in the lowest byte, so red and blue change places: 0x003C3CC8 becomes
        // 0xC83C3C.
        return (static_cast<DWORD>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
};

}  // namespace

TEST_F(KeyFuncListsTest, FactoriesMakeEachClassByName) {
    struct Case {
        const wchar_t* name;
        // Whether the window's factory knows the name as well. The panel factory has to know all
        // five.
        bool window;
    };
    const Case cases[] = {{L"KeyFuncCtrl", true}, {L"KeyFuncType", true}, {L"KeyFuncValue", true},
                          {L"KeyMenuFuncType", true}, {L"MListBoxEx", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        // No control list takes these controls over, so the unique_ptrs delete them at the end of
        // each round.
        std::unique_ptr<MControl> byPanel(MPanel::Factory().Create(c.name, &dialog, 80, At(50, 50), nullptr, TRUE, 0));
        ASSERT_NE(nullptr, byPanel);
        // The last argument is 0, and the control still has to come out enabled.
        EXPECT_TRUE(byPanel->IsEnabled());
        std::unique_ptr<MControl> byWindow(
            ControlFactory::Window().Create(c.name, &dialog, 81, At(50, 50), nullptr, TRUE, 0));
        EXPECT_EQ(c.window, byWindow != nullptr);
    }
}

TEST_F(KeyFuncListsTest, PressSelectsAndReleaseReportsThePick) {
    // Lists 400 x 450: grids of four cells a row, menu rows 70 high.
    struct Case {
        const char* what;
        std::function<MControl*(PickTest&)> make;
        std::function<CPoint(int)> centre;
        // A client point inside the list but on no item: between the first two cells of a grid, or
        // below the menu's last row, which ends at 6 x 70 = 420 of 450.
        CPoint gap;
        PickDialog::Message pick;  // pressing item 2, moving to item 5, releasing there
    };
    // Builds a function that gives the centre of item i, with the sizes copied into it so that it
    // can outlive this call. For the type list (80 x 70, gap 10), item 5 is in column 1 of row 1:
    // x = 10 + 90 + 40 = 140, y = 10 + 80 + 35 = 125.
    auto grid = [](int cw, int ch, int gap) {
        return [=](int i) { return CPoint(kLeft + (i % 4) * (cw + gap) + cw / 2, kTop + (i / 4) * (ch + gap) + ch / 2); };
    };
    // The classes report the same gesture differently. The two grids end their message with 2, the
    // index of the pressed item, while the menu sends 105, the data of item 5, where the button
    // was released. The selection is item 2 in all three.
    const Case cases[] = {
        {"type", [this](PickTest&) -> MControl* {
             auto* list = Adopt(new KeyFuncType(&dialog, 90, At(400, 450), TRUE, 1));
             Fill(list, 6);
             return list;
         },
         grid(80, 70, 10), CPoint(kLeft + 85, kTop + 30), {90, 2, 0, 2}},
        {"value", [this](PickTest&) -> MControl* {
             auto* list = Adopt(new KeyFuncValue(&dialog, 91, At(400, 450), TRUE, 1));
             Fill(list, 6);
             return list;
         },
         grid(80, 36, 10), CPoint(kLeft + 85, kTop + 18), {91, 2, 0, 2}},
        {"menu", [this](PickTest&) -> MControl* {
             auto* list = Adopt(new KeyMenuFuncType(&dialog, 92, At(400, 450), TRUE, 1));
             for (int i = 0; i < 6; ++i) list->AddItem(L"Title", L"Description", 100 + i, L"");
             return list;
         },
         [](int i) { return CPoint(kLeft + 200, kTop + 70 * i + 35); }, CPoint(kLeft + 200, kTop + 430),
         {92, 2, 105, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous list sent, so the count below belongs to this list alone.
        dialog.messages.clear();
        MControl* list = c.make(*this);
        const CPoint two = c.centre(2);
        const CPoint five = c.centre(5);
        Mouse(WM_MOUSEMOVE, two.x, two.y);
        Mouse(WM_LBUTTONDOWN, two.x, two.y);
        Mouse(WM_MOUSEMOVE, five.x, five.y);
        Mouse(WM_LBUTTONUP, five.x, five.y);
        ASSERT_EQ(1u, dialog.messages.size());
        EXPECT_EQ(c.pick, dialog.messages[0]);
        // A click that hits no item sends nothing and also leaves the selection alone: the checks
        // below still expect item 2.
        Click(c.gap.x, c.gap.y);
        EXPECT_EQ(1u, dialog.messages.size()) << "a release on a gap";

        // The item lists share their selection rules: check them through each class.
        auto check = [&](auto* typed) {
            // The press made the selection; moving to item 5 and releasing there did not change
            // it.
            EXPECT_EQ(2, typed->GetSelectItem());
            EXPECT_EQ(102, typed->GetCurData());
            typed->SetCurData(999);
            EXPECT_EQ(2, typed->GetSelectItem()) << "unknown data keeps the selection";
            typed->SetCurData(104);
            EXPECT_EQ(4, typed->GetSelectItem());
            EXPECT_EQ(105, typed->GetItemData(5));
            // The six items have indexes 0 to 5, so 6 is the first one out of range. Reading it
            // gives 0, writing reports 0 and a negative index gives an empty text.
            EXPECT_EQ(0, typed->GetItemData(6));
            EXPECT_EQ(0, typed->SetItemText(6, L"x"));
            EXPECT_EQ(1, typed->SetItemText(1, L"Renamed"));
            EXPECT_STREQ(L"Renamed", typed->GetItemText(1).GetString());
            EXPECT_STREQ(L"", typed->GetItemText(-1).GetString());
            typed->SetSelectItem(-1);
            EXPECT_EQ(0, typed->GetCurData()) << "nothing selected";
            typed->ClearList();
            EXPECT_EQ(-1, typed->GetSelectItem());
        };
        if (auto* t = dynamic_cast<KeyFuncType*>(list)) check(t);
        // These checks have to run before the shared ones, which end by clearing the list.
        if (auto* v = dynamic_cast<KeyFuncValue*>(list)) {
            int data = 7;
            CString text = L"kept";
            v->SetSelectItem(-1);
            // With nothing selected, both output arguments keep what the caller put in them.
            v->GetCurValue(data, text);
            EXPECT_EQ(7, data);
            EXPECT_STREQ(L"kept", text.GetString());
            v->SetSelectItem(3);
            v->GetCurValue(data, text);
            EXPECT_EQ(103, data);
            EXPECT_STREQ(L"Item 3", text.GetString());
            // The shared checks start by expecting item 2, so the selection is put back.
            v->SetSelectItem(2);
            check(v);
        }
        if (auto* m = dynamic_cast<KeyMenuFuncType*>(list)) check(m);
        // The next list takes the same place in the window; hiding this one leaves the mouse
        // messages to it.
        list->SetVisible(FALSE);
    }
}

TEST_F(KeyFuncListsTest, TypeListScrollsItsContentByTheBar) {
    // Opened makes Cell callable from the test.
    auto* list = Adopt(new Opened<KeyFuncType>(&dialog, 93, At(400, 200), TRUE, 1));
    Fill(list, 20);
    // Content of 500 in a list 200 high leaves 300 pixels hidden. The bar is checked only after
    // the rectangle has been set again, to the same value.
    list->SetAllItemHeight(500);
    list->SetControlRect(list->GetRect());
    ASSERT_TRUE(Bar(list).IsVisible());
    // The bar's range is the whole content height, not the hidden 300 pixels. Bar positions
    // therefore have to be scaled to get pixels: 100 / 500 x 300 = 60.
    EXPECT_EQ(500, Bar(list).GetScrollMaxRange());
    PixelAt(dialog.Hwnd(), 0, 0);
    const CRect before = list->Cell(4);
    Wheel(kLeft + 100, kTop + 100, 1);
    EXPECT_EQ(100, Bar(list).GetScrollCurrentPos());
    PixelAt(dialog.Hwnd(), 0, 0);
    CRect after = list->Cell(4);
    // The cell moved up by 60, so moving it back down has to give the old place.
    after.OffsetRect(0, 60);
    EXPECT_EQ(before, after) << "100 of 500 is 60 of the 300 hidden pixels";

    list->SetAllItemHeight(150);
    list->SetControlRect(list->GetRect());
    EXPECT_FALSE(Bar(list).IsVisible());
    // Kept for comparison, because the bar need not have returned to 0 when the content became
    // shorter.
    const int position = Bar(list).GetScrollCurrentPos();
    // FALSE means that the list did not take the scroll. The wheel message after it checks the
    // same through the window.
    EXPECT_FALSE(list->OnControlScroll(1, 1, CPoint(kLeft + 100, kTop + 100)));
    Wheel(kLeft + 100, kTop + 100, 1);
    EXPECT_EQ(position, Bar(list).GetScrollCurrentPos()) << "the wheel moves nothing";
}

TEST_F(KeyFuncListsTest, EmptyContentPaintsTheBackground) {
    const CRect area = At(300, 200);
    // Taken before any list exists, so it is the bare window that the empty lists have to match
    // pixel for pixel.
    const std::vector<COLORREF> empty = PixelsIn(dialog.Hwnd(), area);
    auto* type = Adopt(new KeyFuncType(&dialog, 94, area, TRUE, 1));
    type->SetControlRect(area);
    EXPECT_EQ(empty, PixelsIn(dialog.Hwnd(), area));
    // Otherwise the second comparison would see both lists, one over the other.
    type->SetVisible(FALSE);
    auto* tiles = Adopt(new MListBoxEx(&dialog, 95, area, TRUE, 1));
    tiles->SetControlRect(area);
    EXPECT_EQ(empty, PixelsIn(dialog.Hwnd(), area));
}

TEST_F(KeyFuncListsTest, GridsWrapBeforeACellWouldReachTheEdge) {
    struct Case {
        const char* what;
        std::function<MControl*()> make;
        // Relative to the list's own corner: the first cell is at (0, 0) although the list starts
        // at (10, 10) in the window.
        std::vector<CPoint> origins;
    };
    // Value cells are 80 wide with a gap of 10; a fourth would span 270 to 350 and leave the 280
    // wide list, so it starts a new row at 36 + 10 = 46. In the second case a second tile would
    // end at 130 + 120 = 250, exactly on the edge, and that already wraps. Tile rows are 5 apart:
    // 30 + 5 = 35 and 50 + 5 = 55.
    const Case cases[] = {
        {"value 280 wide",
         [this] {
             auto* list = Adopt(new Opened<KeyFuncValue>(&dialog, 96, At(280, 200), TRUE, 1));
             Fill(list, 4);
             return list;
         },
         {{0, 0}, {90, 0}, {180, 0}, {0, 46}}},
        {"tiles 120 wide in 250",
         [this] {
             auto* list = Adopt(new Opened<MListBoxEx>(&dialog, 97, At(250, 200), TRUE, 1));
             for (int i = 0; i < 3; ++i) list->AddItem(L"Tile", i, L"", 0);
             return list;
         },
         {{0, 0}, {0, 35}, {0, 70}}},
        {"tiles 80 wide in 300",
         [this] {
             auto* list = Adopt(new Opened<MListBoxEx>(&dialog, 98, At(300, 200), TRUE, 1));
             list->SetWitdhAndHeight(80, 50);
             for (int i = 0; i < 4; ++i) list->AddItem(L"Tile", i, L"", 0);
             return list;
         },
         {{0, 0}, {90, 0}, {180, 0}, {0, 55}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MControl* list = c.make();
        PixelAt(dialog.Hwnd(), 0, 0);
        for (size_t i = 0; i < c.origins.size(); ++i) {
            CRect cell;
            // Cell is reachable only through the Opened types, so each has to be tried by its own
            // cast.
            if (auto* v = dynamic_cast<Opened<KeyFuncValue>*>(list)) cell = v->Cell(static_cast<int>(i));
            if (auto* t = dynamic_cast<Opened<MListBoxEx>*>(list)) cell = t->Cell(static_cast<int>(i));
            EXPECT_EQ(c.origins[i], cell.TopLeft()) << i;
        }
        list->SetVisible(FALSE);
    }
}

TEST_F(KeyFuncListsTest, MenuRowsAfterTheFourthKeepItsTitleColour) {
    // Five rows of 70 need 350 pixels, so the fifth is fully visible in 360.
    auto* menu = Adopt(new KeyMenuFuncType(&dialog, 99, At(400, 360), TRUE, 1));
    for (int i = 0; i < 5; ++i) menu->AddItem(L"MMMMMMMM", L"description", i, L"");
    auto inkOf = [&](int row) {
        std::vector<DWORD> found;
        // Covers only the part of the row where the title stands, in the 0xRRGGBB order of the
        // expected colours.
        for (COLORREF c : PixelsIn(dialog.Hwnd(), CRect(kLeft + 50, kTop + 70 * row + 20, kLeft + 250, kTop + 70 * row + 40)))
            found.push_back((static_cast<DWORD>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        return found;
    };
    // Rows 0 to 3 have a colour each, and row 4 repeats the one of row 3.
    const DWORD titles[] = {0xFFD836, 0x33D374, 0xFF39A1, 0xF1F1F1, 0xF1F1F1};
    for (int row = 0; row < 5; ++row) {
        const std::vector<DWORD> ink = inkOf(row);
        // Looks for the exact colour, which only a fully covered pixel has. The run of wide
        // letters in the title offers many strokes for one.
        EXPECT_NE(ink.end(), std::find(ink.begin(), ink.end(), titles[row])) << row;
    }
}

TEST_F(KeyFuncListsTest, TilesPickAndAHoveredTileLooksSelected) {
    auto* tiles = Adopt(new Opened<MListBoxEx>(&dialog, 100, At(300, 200), TRUE, 1));
    tiles->SetWitdhAndHeight(80, 50);
    // Tiles 0 and 1 have the same name and no icon, so their pictures can differ only by their
    // state.
    tiles->AddItem(L"Wave", 11, L"", 3);
    tiles->AddItem(L"Wave", 12, L"", 4);
    tiles->AddItem(L"Pictured", 13, WriteSkinImage(64, 10).c_str(), 5);
    // The selection goes by data (11), and the type reported afterwards is the last value passed
    // to AddItem (3).
    tiles->SetCurData(11);
    EXPECT_EQ(3, tiles->GetCurType());
    EXPECT_EQ(3, tiles->GetLightCount());
    // Tile 0 selected, tile 1 hovered: the same picture.
    Mouse(WM_MOUSEMOVE, kLeft + 90 + 40, kTop + 25);
    const std::vector<COLORREF> selected = PixelsIn(dialog.Hwnd(), CRect(kLeft, kTop, kLeft + 80, kTop + 50));
    const std::vector<COLORREF> hovered = PixelsIn(dialog.Hwnd(), CRect(kLeft + 90, kTop, kLeft + 170, kTop + 50));
    EXPECT_EQ(selected, hovered);
    // Six pixels inside the left edge, where the tile's fill shows: 0x3C3C3C for a hovered or
    // selected tile, 0x454545 for a plain one.
    EXPECT_EQ(0x3C3C3CU, Rgb(kLeft + 90 + 6, kTop + 25));
    // Still inside the list, but on no tile, so the hover has to end without the mouse leaving the
    // control.
    Mouse(WM_MOUSEMOVE, kLeft + 290, kTop + 190);
    EXPECT_EQ(0x454545U, Rgb(kLeft + 90 + 6, kTop + 25)) << "no longer hovered";
    // The icon's first quarter, stretched over the tile.
    const DWORD red = Rgb(kLeft + 180 + 4, kTop + 4);
    EXPECT_EQ(0xC83C3CU, red);

    dialog.messages.clear();
    Click(kLeft + 180 + 40, kTop + 25);
    // Below the only row, which ends at 50.
    Click(kLeft + 40, kTop + 120);
    ASSERT_EQ(1u, dialog.messages.size()) << "a release on empty space sends nothing";
    EXPECT_EQ((PickDialog::Message{100, 2, 0, 2}), dialog.messages[0]);
    EXPECT_EQ(13, tiles->GetCurData());
    EXPECT_EQ(5, tiles->GetCurType());
    tiles->ClearList();
    EXPECT_EQ(0, tiles->GetCurData());
    EXPECT_EQ(0, tiles->GetCurType());
}

// A change of the hovered or the selected tile repaints only the places of the tiles
// whose look changed, from the drawing the list keeps, and the tiles then look exactly
// as the whole list drawn anew.
TEST_F(KeyFuncListsTest, TilesRepaintOnlyTheTilesWhoseLookChanged) {
    // Tiles 80 x 50 with gaps of 10: four a row.
    auto* tiles = Adopt(new Opened<MListBoxEx>(&dialog, 105, At(380, 200), TRUE, 1));
    tiles->SetFont(L"AlibabaPuHuiTi-Regular", 12, Gdiplus::FontStyleRegular);
    tiles->SetWitdhAndHeight(80, 50);
    for (int i = 0; i < 8; ++i) tiles->AddItem((L"Effect number " + std::to_wstring(i)).c_str(), i, L"", 0);
    // The first step relies on tile 0 being selected and no tile hovered.
    tiles->SetSelectItem(0);
    PixelAt(dialog.Hwnd(), 0, 0);
    // Cell is relative to the list, while mouse messages and repaint places use window
    // coordinates, hence the shift.
    const auto place = [&](int tile) {
        CRect cell = tiles->Cell(tile);
        cell.OffsetRect(kLeft, kTop);
        return cell;
    };
    const auto move = [&](CPoint at) { ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y)); };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> changed;  // the tiles whose look changes
    };
    // Each step starts from the state the one before it left, so the order counts. A hovered tile
    // looks like the selected one, which is why moving onto selected tile 0 changes only tile 6,
    // and leaving the list changes none. In the last step tile 3 loses the selection and tile 7
    // gains the look by hover and keeps it when pressed.
    const Step steps[] = {
        {"pointer onto tile 5", [&] { move(place(5).CenterPoint()); }, {5}},
        {"pointer from tile 5 to tile 6", [&] { move(place(6).CenterPoint()); }, {5, 6}},
        {"pointer onto the selected tile", [&] { move(place(0).CenterPoint()); }, {6}},
        {"pointer off the list", [&] { move(CPoint(kLeft + 500, kTop + 300)); }, {}},
        {"the owner selects tile 3", [&] { tiles->SetSelectItem(3); }, {0, 3}},
        {"the owner selects tile 3 by its data again", [&] { tiles->SetCurData(3); }, {}},
        {"a press on tile 7",
         [&] {
             const CPoint at = place(7).CenterPoint();
             move(at);
             ::SendMessageW(dialog.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
         },
         {3, 7}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        dialog.repaintsAsked.clear();
        step.act();
        // Each repaint stays within a changed tile and its outline's reach (less than
        // half the gap), keeping the drawing; each changed tile is repainted.
        std::vector<CRect> reaches;
        // For a step that changes no tile this stays empty, and then any repaint request fails the
        // check below.
        for (int tile : step.changed) {
            CRect reach = place(tile);
            reach.InflateRect(5, 5);
            reaches.push_back(reach);
        }
        for (const PickDialog::Repaint& asked : dialog.repaintsAsked) {
            EXPECT_FALSE(asked.rebuild);
            // The request has to lie whole inside a single reach: its common part with that reach
            // must equal the request itself. One rectangle spanning two changed tiles fails, and
            // so does an empty one, for which IntersectRect returns zero.
            const bool within = std::any_of(reaches.begin(), reaches.end(), [&](const CRect& reach) {
                CRect common;
                return common.IntersectRect(&reach, &asked.place) && common == asked.place;
            });
            EXPECT_TRUE(within) << asked.place.left << "," << asked.place.top << " " << asked.place.Width() << " x "
                                << asked.place.Height();
        }
        for (int tile : step.changed) {
            // Covering the centre shows that the tile itself was repainted, not just a strip of
            // its border.
            const CPoint centre = place(tile).CenterPoint();
            EXPECT_TRUE(std::any_of(dialog.repaintsAsked.begin(), dialog.repaintsAsked.end(),
                                    [&](const PickDialog::Repaint& asked) { return asked.place.PtInRect(centre); }))
                << "tile " << tile;
        }
        // What the list shows is what it shows drawn whole anew.
        const std::vector<COLORREF> shown = PixelsIn(dialog.Hwnd(), tiles->GetRect());
        // Called for its effect of drawing the whole list anew. The repaints it asks for do not
        // count, because the next step clears the record first.
        tiles->SetAllItemHeight(0);
        EXPECT_EQ(shown, PixelsIn(dialog.Hwnd(), tiles->GetRect()));
    }
    SaveScreenshot(dialog.Hwnd(), "tiles_hover_and_selection");
}

TEST_F(KeyFuncListsTest, SavesEachListAsPicture) {
    auto* type = Adopt(new KeyFuncType(&dialog, 101, CRect(10, 10, 360, 250), TRUE, 1));
    type->SetTextColor(Gdiplus::Color(0xFF202020));
    type->AddItem(L"Volume +", 1, L"icon//icon_vol_up.png");
    type->AddItem(L"Play/Pause", 2, L"icon//icon_playpause.png");
    type->AddItem(L"Email", 3, L"icon//icon_email.png");
    // An icon file that cannot be found must not keep the item out of the list.
    type->AddItem(L"No icon", 4, L"icon//missing.png");
    type->AddItem(L"Web Search", 5, L"icon//icon_web_search.png");
    // 400 is more than the list's height of 240, so the picture includes the scroll bar.
    type->SetAllItemHeight(400);
    type->SetControlRect(type->GetRect());
    type->SetCurData(2);

    auto* value = Adopt(new KeyFuncValue(&dialog, 102, CRect(370, 10, 650, 110), TRUE, 1));
    value->SetTextColor(Gdiplus::Color(0xFF202020));
    // The items share data 0, so the selection below has to go by index.
    for (const wchar_t* name : {L"Left", L"Middle", L"Right", L"Back", L"Forward"}) value->AddItem(name, 0, L"");
    value->SetSelectItem(1);

    auto* menu = Adopt(new KeyMenuFuncType(&dialog, 103, CRect(370, 120, 700, 510), TRUE, 1));
    menu->AddItem(L"Macro", L"Plays a recorded sequence", 1, L"icon//icon_multimedia.png");
    menu->AddItem(L"Key", L"Sends another key", 2, L"icon//icon_pc.png");
    menu->AddItem(L"Media", L"Controls the player", 3, L"icon//icon_next.png");
    menu->AddItem(L"Disabled", L"The key does nothing", 4, L"icon//icon_web_stop.png");
    menu->AddItem(L"Fifth", L"Keeps the fourth colour", 5, L"");
    menu->SetSelectItem(1);

    auto* tiles = Adopt(new MListBoxEx(&dialog, 104, CRect(10, 270, 290, 390), TRUE, 1));
    tiles->SetFont(L"AlibabaPuHuiTi-ExtraBold", 14, Gdiplus::FontStyleRegular);
    tiles->SetWitdhAndHeight(80, 30);
    for (const wchar_t* mode : {L"Static", L"Breath", L"Wave", L"Ripple", L"Off"}) tiles->AddItem(mode, 0, L"", 0);
    // 110 fits in the height of 120, so this list is drawn without a scroll bar.
    tiles->SetAllItemHeight(110);
    tiles->SetControlRect(tiles->GetRect());
    tiles->SetSelectItem(2);
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "key_function_lists");
    // The type and value lists: white tiles with dark names.
    for (const CRect& list : {CRect(10, 10, 360, 250), CRect(370, 10, 650, 110)}) {
        // Five value cells of 80 x 36 cover 14400 pixels, so the limit leaves room for the names
        // and the marked cell.
        EXPECT_GT(shot.CountColour(list, 0xFFFFFF), 10000u) << list.left;
        EXPECT_GT(shot.CountNear(list, 0x202020, 16), 80u) << list.left;
    }
    // The menu's light names and descriptions, and the frame of its selected entry.
    EXPECT_GT(shot.CountNear(CRect(370, 120, 700, 510), 0xE6E6E6, 24), 1000u);
    // The mode tiles on their grey fill with light names.
    const CRect modes(10, 270, 290, 390);
    // Four of the five tiles are plain, 4 x 80 x 30 = 9600 pixels less their names; the selected
    // one has the darker fill.
    EXPECT_GT(shot.CountColour(modes, 0x454545), 5000u);
    EXPECT_GT(shot.CountNear(modes, 0xDCDCDC, 32), 200u);
}
