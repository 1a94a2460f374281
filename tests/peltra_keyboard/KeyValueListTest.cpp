// The key value lists on a real window with real mouse messages.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "HostPanel.h"
#include "KeyboardTestSupport.h"
#include "KeyValueList.h"
#include "Manager.h"
#include "PaintManager.h"
#include "WindowScale.h"

namespace {

// Drives the key value list controls inside a real dialog and checks their state, the clicks they
// report and the pixels they draw. The fixture opens the dialog, its helpers create and fill a
// list, and a test then paints, sends mouse messages and reads the result from the list, from the
// dialog's record of clicks or from a captured picture. Painting comes before hovering, because
// KeyValueList has no cells until it has been drawn. Tests that loop over cases remove each list
// from the dialog's paint manager before making the next one in the same place.
constexpr UINT kListId = 86;
// The list's corner in the dialog. Mouse points and sampled pixels are in dialog coordinates and
// need it added, while entry rectangles are relative to the list.
constexpr int kLeft = 20, kTop = 20;

class ListDialog : public KeyboardDialog {
public:
    // Keeps wParam of each click from the list. It is the entry's index, not its value: a click on
    // the entry with value 104 is recorded as 4.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM) override {
        if (ctrlId == kListId && code == BMC_CLICK) picks.push_back(static_cast<int>(wParam));
        return 0;
    }
    PaintManager& Manager() { return m_PaintManager; }
    // Never emptied during a test, so each later expectation must include the earlier clicks as
    // well.
    std::vector<int> picks;
};

class KeyValueListTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, so tests can rely on
        // an open window.
        ASSERT_NE(nullptr, dialog.Open(700, 300));
    }
    void TearDown() override {
        dialog.DestroyWindow();
        KeyboardTest::TearDown();
    }
    template <class List>
    List* Make(const wchar_t* className, int width, int height) {
        // The cast gives null both when creation fails and when the control has another type, so
        // callers must check the result.
        auto* list = dynamic_cast<List*>(dialog.CreateControl(className, kListId,
                                                              CRect(kLeft, kTop, kLeft + width, kTop + height),
                                                              nullptr, TRUE, TRUE));
        // White text lets the picture tests count caption pixels by colour.
        if (list) list->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        return list;
    }
    // A KeyValueList2 of entries with values 100, 101, ... in 40-pixel cells 43 apart.
    KeyValueList2* MakeCatalogue(int entries) {
        auto* list = Make<KeyValueList2>(L"KeyValueList2", 600, 60);
        if (!list) return nullptr;
        // Clearing also sets the selection to 0, so the first entry added afterwards is already
        // the selected one.
        list->ClearAllItems();
        // Names repeat from the seventh entry on, but values do not, so select by value and not by
        // name.
        const wchar_t* names[] = {L"Player", L"Vol+", L"Vol-", L"Mute", L"Next", L"Prev"};
        for (int i = 0; i < entries; ++i)
            list->AddKeyInfo(5, 100 + i, names[i % 6], L"", CRect(43 * i, 0, 43 * i + 40, 40));
        return list;
    }
    // The picture is thrown away; the call matters for its side effect of drawing the controls.
    void Paint() { PaintWindowPicture(dialog.Hwnd()); }
    void Mouse(UINT msg, POINT pt, WPARAM keys = 0) { SendMouse(dialog.Hwnd(), msg, pt, keys); }
    void Hover(POINT pt) { HoverAt(dialog.Hwnd(), pt); }
    void Click(POINT pt) { ClickAt(dialog.Hwnd(), pt); }

    ListDialog dialog;
};

// Half of a 40-pixel cell past its left edge: entry 4 gives x = 20 + 172 + 20 = 212 and y = 40.
POINT CentreOf(int entry) { return {kLeft + 43 * entry + 20, kTop + 20}; }

}  // namespace

TEST_F(KeyValueListTest, BothListsAreKnownToBothFactories) {
    for (const wchar_t* name : {L"KeyValueList", L"KeyValueList2"}) {
        MControl* made = dialog.CreateControl(name, 1, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(std::wstring(name), made->GetClassNameW());
        EXPECT_TRUE(made->IsDragDrop());
        EXPECT_NE(nullptr, MPanel::Factory().Create(name, nullptr, 1, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE));
    }
}

TEST_F(KeyValueListTest, KeyValueListLaysItsCellsInRows) {
    struct Case {
        int width;
        std::vector<const wchar_t*> texts;
        std::vector<POINT> origins;
    };
    // Cells are 60 pixels with a gap of 5, so they start 65 apart. At width 300 the fourth ends at
    // 255 and a fifth would end at 320, so it wraps. An entry named exactly "Reset" also ends its
    // row; "reset" does not. At width 130 Reset fills the row's last place, and both breaks count:
    // F3 lands at 130 and not at 65.
    const Case cases[] = {
        {300, {L"F1", L"F2", L"F3", L"F4", L"F5"}, {{0, 0}, {65, 0}, {130, 0}, {195, 0}, {0, 65}}},
        {600, {L"Reset", L"F2", L"F3"}, {{0, 0}, {0, 65}, {65, 65}}},
        {600, {L"reset", L"F2"}, {{0, 0}, {65, 0}}},
        {130, {L"F1", L"Reset", L"F3"}, {{0, 0}, {65, 0}, {0, 130}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* list = Make<KeyValueList>(L"KeyValueList", c.width, 260);
        ASSERT_NE(nullptr, list);
        for (size_t i = 0; i < c.texts.size(); ++i) list->AddKeyInfo(static_cast<int>(i), c.texts[i], L"");
        EXPECT_TRUE(list->GetItemCell(0).IsRectEmpty()) << "no cell before the first drawing";
        Paint();
        for (size_t i = 0; i < c.origins.size(); ++i) {
            EXPECT_EQ(CRect(c.origins[i].x, c.origins[i].y, c.origins[i].x + 60, c.origins[i].y + 60),
                      list->GetItemCell(static_cast<int>(i)))
                << i;
        }
        dialog.Manager().RemoveControl(list);
    }
}

TEST_F(KeyValueListTest, AnUndrawnListIgnoresTheMouse) {
    auto* list = Make<KeyValueList>(L"KeyValueList", 300, 200);
    ASSERT_NE(nullptr, list);
    list->AddKeyInfo(7, L"F7", L"");
    // The handlers are called directly, without a paint first. The point would lie inside the
    // first 60-pixel cell had the list been drawn.
    list->OnControlMouseMove(0, CPoint(kLeft + 30, kTop + 30));
    EXPECT_EQ(-1, list->GetHoverIndex());
    EXPECT_EQ(nullptr, list->GetControlDropBitmap());
    EXPECT_EQ(0, list->OnControlLButtonUp(0, CPoint(kLeft + 30, kTop + 30)));
    EXPECT_TRUE(dialog.picks.empty());
    // This is -1 seen as unsigned, meaning no selection. Nothing has cleared this list, so it does
    // not have the selection 0 that clearing gives.
    EXPECT_EQ(0xFFFFFFFFu, list->GetSelectKeyItem());
}

TEST_F(KeyValueListTest, APressSelectsAndEveryReleasePicks) {
    KeyValueList2* list = MakeCatalogue(6);
    ASSERT_NE(nullptr, list);
    // Drops the initial selection of entry 0, so that the selection seen below can only come from
    // the press.
    list->SetSelectKeyValue(-1);
    Paint();
    // The drag image is made for the hovered entry, so the pointer has to be over it before the
    // press.
    Hover(CentreOf(4));
    Mouse(WM_LBUTTONDOWN, CentreOf(4), MK_LBUTTON);
    EXPECT_EQ(4u, list->GetSelectKeyItem()) << "the press selects through the drag image";
    EXPECT_TRUE(dialog.picks.empty());
    const CPoint on4(CentreOf(4));
    // This direct call already reports a click, although it returns 0.
    EXPECT_EQ(0, list->OnControlLButtonUp(0, on4)) << "the release does not change the selection";
    Mouse(WM_LBUTTONUP, CentreOf(4));
    Click(CentreOf(4));
    // One pick each from the direct call, the release message and the full click.
    EXPECT_EQ((std::vector<int>{4, 4, 4}), dialog.picks);
    CString text;
    int group = 0;
    EXPECT_EQ(104u, list->GetSelectKeyValue(text, group));
    EXPECT_EQ(CString(L"Next"), text);
    EXPECT_EQ(5, group);

    Click(CentreOf(1));
    EXPECT_EQ(1u, list->GetSelectKeyItem());
    // Cell 0 ends at 40 and cell 1 starts at 43, so a release at 42 hits neither and adds no pick.
    Click({kLeft + 42, kTop + 20});   // the gap between cells 0 and 1
    EXPECT_EQ((std::vector<int>{4, 4, 4, 1}), dialog.picks);
}

TEST_F(KeyValueListTest, TheDragImageSelectsTheHoveredEntryQuietly) {
    KeyValueList2* list = MakeCatalogue(6);
    ASSERT_NE(nullptr, list);
    Paint();
    Hover(CentreOf(3));
    // Asking for the image is not a pure query: it selects the hovered entry, but sends no click
    // to the dialog. The caller must delete the bitmap it receives.
    HBITMAP image = list->GetControlDropBitmap();
    ASSERT_NE(nullptr, image);
    BITMAP info{};
    ASSERT_NE(0, ::GetObjectW(image, sizeof(info), &info));
    ::DeleteObject(image);
    EXPECT_EQ(44, info.bmWidth) << "the cell grown by 2 on every side";
    EXPECT_EQ(44, info.bmHeight);
    EXPECT_EQ(3u, list->GetSelectKeyItem());
    // The last of the six cells ends at 43 * 5 + 40 = 255, so 300 is over no entry. There is then
    // no image, and the old selection stays.
    Hover({kLeft + 300, kTop + 20});
    EXPECT_EQ(nullptr, list->GetControlDropBitmap());
    EXPECT_EQ(3u, list->GetSelectKeyItem());
    EXPECT_TRUE(dialog.picks.empty());
    list->SetControlEnabled(FALSE);
    Hover(CentreOf(3));
    EXPECT_EQ(nullptr, list->GetControlDropBitmap());
}

TEST_F(KeyValueListTest, SelectionByValueAndAfterClearing) {
    KeyValueList2* list = MakeCatalogue(3);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0u, list->GetSelectKeyItem()) << "cleared, then filled: the first entry";
    list->SetSelectKeyValue(102);
    EXPECT_EQ(2u, list->GetSelectKeyItem());
    // A value that no entry has leaves the selection alone, whereas -1 below removes it.
    list->SetSelectKeyValue(999);
    EXPECT_EQ(2u, list->GetSelectKeyItem());
    int value = 0;
    CString text;
    list->GetCurValue(value, text);
    EXPECT_EQ(102, value);
    EXPECT_EQ(CString(L"Vol-"), text);

    list->SetSelectKeyValue(-1);
    // The outputs are filled beforehand to show that a lookup without a selection leaves them
    // untouched.
    CString kept = L"kept";
    int group = 9;
    value = 9;
    EXPECT_EQ(0xFFFFFFFFu, list->GetSelectKeyValue(kept, group));
    list->GetCurValue(value, kept);
    EXPECT_EQ(CString(L"kept"), kept);
    EXPECT_EQ(9, group);
    EXPECT_EQ(9, value);

    list->ClearAllItems();
    EXPECT_EQ(0u, list->GetSelectKeyItem());
    EXPECT_EQ(0xFFFFFFFFu, list->GetSelectKeyValue(kept, group)) << "selection 0 of an empty list";
    // The selection was already 0, so this entry becomes the selected one without a further call.
    list->AddKeyInfo(2, 500, L"Player", L"", CRect(0, 0, 40, 40));
    EXPECT_EQ(500u, list->GetSelectKeyValue(kept, group));
}

TEST_F(KeyValueListTest, CellBackgroundsFollowTheLoadedImages) {
    // Entry 0 selected, entry 2 plain; the pixel sampled lies inside each cell.
    const DWORD plainFill = Manager::m_right_bkcolor.GetValue() & 0xFFFFFF;
    const DWORD litFill = Manager::m_left_bkcolor.GetValue() & 0xFFFFFF;
    const DWORD image = 0xC83C3C;
    const std::wstring strip = WriteSkinImage(40, 40);
    struct Case {
        const wchar_t* normal;
        const wchar_t* selected;
        DWORD selectedCell;
        bool plainIsBackground;
        DWORD plainCell;
    };
    // With only the normal image loaded, both cells get flat fills, the selected one in the lit
    // colour. With only the selected image loaded, the selected cell shows it and the plain cell
    // has no background at all.
    const Case cases[] = {
        {strip.c_str(), L"missing_value_bkg.png", litFill, false, plainFill},
        {L"missing_value_bkg.png", strip.c_str(), image, true, 0},
    };
    for (const Case& c : cases) {
        KeyValueList2* list = MakeCatalogue(3);
        ASSERT_NE(nullptr, list);
        list->SetKeyBkg(c.normal, c.selected);
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        EXPECT_EQ(c.selectedCell, shot.Rgb(kLeft + 10, kTop + 35));
        // The three cells end at 126, so the pixel at 300 shows the bare list to compare with.
        if (c.plainIsBackground)
            EXPECT_EQ(shot.Rgb(kLeft + 300, kTop + 35), shot.Rgb(kLeft + 86 + 10, kTop + 35)) << "no background";
        else
            EXPECT_EQ(c.plainCell, shot.Rgb(kLeft + 86 + 10, kTop + 35));
        dialog.Manager().RemoveControl(list);
    }
}

TEST_F(KeyValueListTest, ListsAsTheUserSeesThem) {
    KeyValueList2* catalogue = MakeCatalogue(6);
    ASSERT_NE(nullptr, catalogue);
    catalogue->SetSelectKeyValue(102);
    auto* rows = Make<KeyValueList>(L"KeyValueList", 300, 200);
    ASSERT_NE(nullptr, rows);
    // Moves the second list below the catalogue, which is 60 pixels high and was made at the same
    // corner.
    rows->SetRect(CRect(kLeft, kTop + 80, kLeft + 300, kTop + 280));
    for (const wchar_t* text : {L"Reset", L"Play / Pause", L"Vol+", L"Vol-", L"Mute", L"Next"})
        rows->AddKeyInfo(1, text, L"");
    Paint();
    // Reset has the first row to itself, so the point (95, 95) in the list is the centre of the
    // third entry, whose cell runs from 65 to 125 both ways.
    Hover({kLeft + 95, kTop + 80 + 95});
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "key_value_lists");
    // The catalogue's grey entries with white names.
    const CRect entries(kLeft, kTop, kLeft + 43 * 6, kTop + 40);
    // Six cells of 40 x 40 hold 9600 pixels; the limit leaves room for captions and the selected
    // entry.
    EXPECT_GT(shot.CountColour(entries, 0x454545), 5000u);
    EXPECT_GT(shot.CountNear(entries, 0xFFFFFF, 40), 150u);
    // The rows' framed entries with white names; the hovered one has the red frame and
    // corner.
    const CRect rowArea(kLeft, kTop + 80, kLeft + 300, kTop + 280);
    EXPECT_GT(shot.CountColour(rowArea, 0x646464), 800u);
    EXPECT_GT(shot.CountNear(rowArea, 0xFFFFFF, 40), 150u);
    EXPECT_GT(shot.CountColour(CRect(kLeft + 65, kTop + 145, kLeft + 130, kTop + 210), 0xDC4F2E), 100u);
}

// The catalogue's captions, shrunk to fit their 40-pixel cells, stay readable on a
// window shown scaled down (a 1600 x 850 window on 1366 x 768 and 1280 x 720 screens):
// each caption's tallest line is shown at least 6.5 pixels high (the capitals of a
// 9-pixel text), and what does not fit at that size is cut inside its cell, never drawn
// over the gap beside it. Drawn at their smallest size of 9 pixels at 1280 x 720 their
// capitals were shown 6.4 pixels high.
TEST_F(KeyValueListTest, ShrunkCaptionsStayReadableOnAWindowShownScaledDown) {
    const struct {
        const char* name;
        double factor;
        const wchar_t* shot;
    } screens[] = {{"1920x1080", 1.0, L"key_value_captions_1920x1080.png"},
                   {"1366x768", 1366.0 / 1600, L"key_value_captions_1366x768.png"},
                   {"1280x720", 1280.0 / 1600, L"key_value_captions_1280x720.png"}};
    const wchar_t* captions[] = {L"Calculator", L"Brightness Down", L"Media Select", L"My Computer",
                                 L"Screen Saver Settings"};
    // Accepts light grey as well as white, so the smoothed edges of letters count as text.
    const auto white = [](DWORD p) { return (p >> 16 & 0xFF) > 0xA0 && (p >> 8 & 0xFF) > 0xA0 && (p & 0xFF) > 0xA0; };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        WindowScale::SetFactor(dialog.Hwnd(), s.factor);
        auto* list = Make<KeyValueList2>(L"KeyValueList2", 600, 60);
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < static_cast<int>(std::size(captions)); ++i)
            list->AddKeyInfo(5, 100 + i, captions[i], L"", CRect(43 * i, 0, 43 * i + 40, 40));
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        ASSERT_FALSE(shot.Empty());
        for (int i = 0; i < static_cast<int>(std::size(captions)); ++i) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(captions[i])));
            const CRect cell(kLeft + 43 * i, kTop, kLeft + 43 * i + 40, kTop + 40);
            int tallest = 0, run = 0;
            // Counts consecutive pixel rows containing text; an empty row ends the run, so the
            // longest run is the tallest line.
            for (int y = cell.top; y < cell.bottom; ++y) {
                run = shot.Count(CRect(cell.left, y, cell.right, y + 1), white) > 0 ? run + 1 : 0;
                tallest = std::max(tallest, run);
            }
            // The picture is taken before scaling, so the height is multiplied by the factor. At
            // 0.8 a line of 8 rows gives 6.4 and fails, while 9 rows give 7.2.
            EXPECT_GE(tallest * s.factor, 6.5) << "tallest line " << tallest << " px composed";
            // Cells are 40 wide and 43 apart, so these 3 columns are the whole gap.
            EXPECT_EQ(shot.Count(CRect(cell.right, cell.top, cell.right + 3, cell.bottom), white), 0u) << "spilt";
        }
        EXPECT_TRUE(SavePicturePng(s.factor < 1.0 ? PaintShownPicture(dialog.Hwnd()) : shot, s.shot));
        dialog.Manager().RemoveControl(list);
    }
    WindowScale::SetFactor(dialog.Hwnd(), 1.0);
}
