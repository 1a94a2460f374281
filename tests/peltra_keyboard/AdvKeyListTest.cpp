// The two advanced-key lists on a real window with real mouse messages: the card list of
// a profile's advanced keys and the single-column entry list.
#include <string>
#include <vector>

#include "KeyDKSCtrlEx.h"
#include "KeyDKSList.h"
#include "KeyboardTestSupport.h"
#include "MPanel.h"
#include "MScroll.h"
#include "Manager.h"
#include "PaintManager.h"

namespace {

// The lists under test are created with this id, so the dialog can tell their notifications from
// those of the panel (id 50) and of controls made with other ids.
constexpr UINT kListId = 126;

// A window that records the notifications of its controls.
class ListDialog : public KeyboardDialog {
public:
    // Only the code is kept, in order of arrival. Tests read it straight after sending a mouse
    // message, so they count on a list notifying its window before SendMessageW returns.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) override {
        if (ctrlId == kListId) codes.push_back(code);
        return 0;
    }
    PaintManager& Manager() { return m_PaintManager; }
    // Grows for the whole test unless it is cleared. A test that expects silence, or must not see
    // an older code through LastCode, clears it first.
    std::vector<UINT> codes;
};

// Gives each test an open window with one panel covering it, and helpers that build a styled list
// in that panel and drive it with mouse messages. The panel starts at (0, 0), so a list's
// rectangle and the mouse points share the window's coordinates.
class AdvKeyListTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        // The size holds the largest layouts used below: a card list 1300 wide and entry lists
        // reaching down to y = 510. A failure here is fatal, so googletest skips the test body but
        // still calls TearDown.
        ASSERT_NE(nullptr, dialog.Open(1320, 520));
        // The card list is built by panels only: the lists live in a panel of the window.
        panel = new MPanel(&dialog, 50, CRect(0, 0, 1320, 520), TRUE);
        {
            // The dialog's control list is changed only while its lock is held; the braces end the
            // lock before the panel is given its manager.
            ScopedLock held(dialog.Manager().GetControlsLock());
            dialog.GetControls()->push_back(panel);
        }
        // The panel is constructed directly and not through CreateControl, so its manager has to
        // be set by hand, before a test builds a list in it.
        panel->SetManager(&dialog.Manager());
    }
    // Undoes SetUp in reverse: the window goes while the base fixture's set-up still stands.
    void TearDown() override {
        dialog.DestroyWindow();
        KeyboardTest::TearDown();
    }

    // Returns null when the panel makes no control or one of another class, so callers assert the
    // result before using it. The panel keeps the list; a test that wants it gone early calls
    // RemoveControl.
    KeyDKSCtrlEx* MakeCards(CRect rect) {
        auto* list = dynamic_cast<KeyDKSCtrlEx*>(panel->CreateControl(L"KeyDKSCtrlEx", kListId, rect, nullptr, TRUE, TRUE));
        if (list) Style(list);
        return list;
    }
    // The kind decides how many key boxes a row shows: 1 shows four, 3 shows two and 5 shows one,
    // as EntryRowKindsShowTheirKeyBoxes checks. The result is null under the same conditions as in
    // MakeCards.
    KeyDKSList* MakeRows(CRect rect, int kind) {
        auto* list = dynamic_cast<KeyDKSList*>(panel->CreateControl(L"KeyDKSList", kListId, rect, nullptr, TRUE, TRUE));
        if (!list) return nullptr;
        Style(list);
        list->SetCtrlType(kind);
        return list;
    }
    // A template, because it needs only that both list classes have setters of these names. A test
    // may override a setting afterwards, as the screenshot test does with the colour and icon of
    // the entry lists.
    template <typename List>
    void Style(List* list) {
        list->SetFont(Manager::GetFontName().GetString(), 13, Gdiplus::FontStyleRegular);
        list->SetTextColor(Gdiplus::Color(0xFF202020));
        list->SetIconFile(L"img_key_dks.png");
        list->SetEditDelIconFile(L"icon//key_edit_del.png");
    }
    // Reads a single pixel just to force a drawing. The lists place their cards and rows while
    // drawing, so clicks and rectangle queries need a Paint after the content changes.
    void Paint() { PixelsIn(dialog.Hwnd(), CRect(0, 0, 1, 1)); }
    void Mouse(UINT msg, int x, int y) { ::SendMessageW(dialog.Hwnd(), msg, 0, MAKELPARAM(x, y)); }
    // Sends what a real click sends, moves included, because the lists work out what lies under
    // the pointer from the moves before the press.
    void Click(int x, int y) {
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_MOUSEMOVE, x, y);   // the second move finds the hovered card's parts
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }
    // Positive notches scroll down and negative ones up, which is why the sign is turned round for
    // WHEEL_DELTA. WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages here,
    // so the client point is converted first.
    void Wheel(int x, int y, int notches) {
        POINT pt{x, y};
        ::ClientToScreen(dialog.Hwnd(), &pt);
        // Sends one message per notch, as a wheel does, so Wheel(x, y, 20) is twenty messages and
        // not one large delta.
        for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
            ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, notches < 0 ? WHEEL_DELTA : -WHEEL_DELTA),
                           MAKELPARAM(pt.x, pt.y));
    }
    UINT LastCode() const { return dialog.codes.empty() ? 0 : dialog.codes.back(); }

    ListDialog dialog;
    MPanel* panel = nullptr;
};

// The ids are 11, 12 and 13, so the id of a card is 11 plus its index. The third card comes from
// AddItem1 and carries the entry key 701.
void AddThreeCards(KeyDKSCtrlEx& list) {
    list.AddItem(L"A", 14, L"B", L"C", L"D", L"E", 11);
    list.AddItem(L"F", 15, L"G", L"H", L"", L"", 12);
    list.AddItem1(L"J", L"K", 18, 701, L"Last wins", 13);
}

// ---- Card list ----

TEST_F(AdvKeyListTest, CardListIsBuiltOnlyByPanels) {
    // The same call that works on the panel must give null on the dialog, while the entry list is
    // made by the dialog too.
    EXPECT_EQ(nullptr, dialog.CreateControl(L"KeyDKSCtrlEx", 90, CRect(0, 0, 100, 100), nullptr, TRUE, TRUE));
    EXPECT_NE(nullptr, MakeCards(CRect(0, 0, 100, 100)));
    EXPECT_NE(nullptr, dialog.CreateControl(L"KeyDKSList", 91, CRect(0, 0, 100, 100), nullptr, TRUE, TRUE));
}

TEST_F(AdvKeyListTest, CardsFillEachLineTheWidthHolds) {
    struct Case {
        int width;
        int contentHeight;
        POINT cardOrigins[3];
    };
    // Cards lie 400 apart across and 60 down. At width 800 two share a line, so three cards take
    // two lines, 120 high; at 650 each has its own line, 180 high; at 1300 one line of 60 holds
    // them.
    const Case cases[] = {
        {800, 120, {{0, 0}, {400, 0}, {0, 60}}},
        {650, 180, {{0, 0}, {0, 60}, {0, 120}}},
        {1300, 60, {{0, 0}, {400, 0}, {800, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        KeyDKSCtrlEx* list = MakeCards(CRect(0, 0, c.width, 400));
        ASSERT_NE(nullptr, list);
        AddThreeCards(*list);
        EXPECT_EQ(c.contentHeight, list->GetContentHeight());
        Paint();
        // Goes from the last card to the first, so each click has to move the selection. At width
        // 800, card 2 is clicked at (200, 85), its origin (0, 60) plus (200, 25), and must report
        // id 13.
        for (int card = 2; card >= 0; --card) {
            Click(c.cardOrigins[card].x + 200, c.cardOrigins[card].y + 25);
            EXPECT_EQ(card, list->GetSelectItem());
            EXPECT_EQ(11 + card, list->GetMacroValue());
        }
        // The next width creates a list with the same id in the same place, so this one has to be
        // gone first. The pointer must not be used afterwards.
        panel->RemoveControl(list);   // deletes it
    }
}

TEST_F(AdvKeyListTest, LowerCardsOfANarrowListScrollIntoView) {
    KeyDKSCtrlEx* list = MakeCards(CRect(0, 0, 650, 100));
    ASSERT_NE(nullptr, list);
    AddThreeCards(*list);
    EXPECT_EQ(180, list->GetContentHeight());
    Paint();
    // Far more notches than needed: 180 of content in a list 100 high leaves 80 to scroll, and the
    // position must stop there. The third card then lies at 40 to 100, so the click at y = 75
    // falls on it.
    Wheel(100, 50, 20);
    Paint();
    // Scrolled to the end, the third card fills the list's lower part.
    Click(200, 75);
    EXPECT_EQ(2, list->GetSelectItem());
    EXPECT_EQ(BMC_CLICK, LastCode());
}

TEST_F(AdvKeyListTest, CardOperations) {
    KeyDKSCtrlEx* list = MakeCards(CRect(0, 0, 800, 300));
    ASSERT_NE(nullptr, list);
    list->AddItem1(L"A", L"B", 17, 5, L"", 1);
    list->AddItem1(L"A", L"B", 17, 5, L"", 2);
    EXPECT_EQ(60, list->GetContentHeight()) << "one card for one entry key";
    list->AddItem(L"C", 16, L"D", L"", L"", L"", 3);
    // Had the key -1 matched the card from AddItem, there would be two cards on one line and a
    // height of 60. Three cards at two to a line give the 120 expected next.
    list->AddItem1(L"E", L"F", 18, -1, L"", 4);   // AddItem's cards carry no entry key to match
    EXPECT_EQ(120, list->GetContentHeight());

    // Selects by id, not by index: id 3 belongs to the second card, so the selected index becomes
    // 1.
    list->SetSelectValue(3);
    EXPECT_EQ(1, list->GetSelectItem());
    list->SetSelectValue(999);
    EXPECT_EQ(1, list->GetSelectItem()) << "an unknown id keeps the selection";

    int id = 0;
    CString text = L"kept";
    list->GetMacroValue(id, text);
    EXPECT_EQ(3, id);
    EXPECT_EQ(CString(L"kept"), text) << "kind 16 leaves the text";
    // The empty second name is left out of the joined text with its plus sign, so A, nothing, C
    // and D read as A+C+D.
    list->AddItem(L"G", 1, L"A", L"", L"C", L"D", 9);
    list->SetSelectValue(9);
    list->GetMacroValue(id, text);
    EXPECT_EQ(9, id);
    EXPECT_EQ(CString(L"A+C+D"), text);

    list->DeleteItem(42);
    EXPECT_EQ(3, list->GetSelectItem()) << "an index naming no card does nothing";
    // Deleting a card drops the selection to -1 even though the selected card was another one, and
    // the id reads 0. Deleting all the cards, below, gives -2 instead, so the two results must be
    // kept apart.
    list->DeleteItem(0);
    EXPECT_EQ(-1, list->GetSelectItem());
    EXPECT_EQ(0, list->GetMacroValue());
    list->DeleteAllItems();
    EXPECT_EQ(0, list->GetMacroValue());
    EXPECT_EQ(-2, list->GetSelectItem());
    EXPECT_EQ(0, list->GetContentHeight());
    EXPECT_FALSE(list->GetScrollVertical()->IsVisible());
    EXPECT_EQ(0, static_cast<MScroll*>(list->GetScrollVertical())->GetScrollMaxRange());
}

TEST_F(AdvKeyListTest, ReleasesOnACardTellDeleteFromClick) {
    // The list starts at (20, 20) and not at the origin, so a mix-up of list and window
    // coordinates would make the clicks miss.
    KeyDKSCtrlEx* list = MakeCards(CRect(20, 20, 820, 320));
    ASSERT_NE(nullptr, list);
    AddThreeCards(*list);
    Paint();
    // The delete icon (24 x 24) is centred in (340, 0)-(390, 50) of a card: 353-377, 13-37.
    const int iconLeft = 20 + 353, iconTop = 20 + 13;
    Click(iconLeft - 4, iconTop + 10);
    EXPECT_EQ(BMC_ITEM_DELETE, LastCode()) << "4 pixels outside the drawn icon still deletes";
    Click(iconLeft + 5, iconTop + 5);
    EXPECT_EQ(BMC_ITEM_DELETE, LastCode());
    Click(20 + 200, 20 + 25);
    EXPECT_EQ(BMC_CLICK, LastCode());
    Click(20 + 400 + 200, 20 + 25);
    EXPECT_EQ(1, list->GetSelectItem());
    EXPECT_EQ(4u, dialog.codes.size()) << "every release on a card notifies once";

    // The hovered (here also selected) card is framed darker than the others.
    Mouse(WM_MOUSEMOVE, 20 + 200, 20 + 25);
    Mouse(WM_MOUSEMOVE, 20 + 200, 20 + 25);
    // Both samples lie on a card's top edge at the same x: y = 20 for the hovered first card, y =
    // 80 for the card on the line below it.
    const COLORREF lit = PixelAt(dialog.Hwnd(), 20 + 100, 20);
    const COLORREF plain = PixelAt(dialog.Hwnd(), 20 + 100, 20 + 60);
    EXPECT_LT(GetRValue(lit) + GetGValue(lit), 200);
    EXPECT_GT(GetRValue(plain) + GetGValue(plain), 250);
}

TEST_F(AdvKeyListTest, CardsNarrowerThanAFullCardKeepEveryPartInside) {
    struct Case {
        int width;
        int cardWidth;
    };
    // A card is 390 wide, or the list's width less 5 when that is smaller: 272 gives 267, 390
    // gives 385 and 800 keeps 390. The 5 pixels are kept free although 400 of height holds the
    // cards without scrolling.
    for (const Case& c : {Case{272, 267}, Case{390, 385}, Case{800, 390}}) {
        SCOPED_TRACE(c.width);
        dialog.codes.clear();
        KeyDKSCtrlEx* list = MakeCards(CRect(20, 20, 20 + c.width, 420));
        ASSERT_NE(nullptr, list);
        AddThreeCards(*list);
        EXPECT_EQ(CRect(), list->GetItemRect(0)) << "no card is placed before the first drawing";
        Paint();
        CRect shown = list->GetRect();
        shown.right -= 5;   // the scroll bar
        for (int card = 0; card < 3; ++card) {
            const CRect rect = list->GetItemRect(card);
            // Both rectangles are in window coordinates, so they can be compared with the list's
            // own rectangle and clicked as they are.
            const CRect icon = list->GetDeleteIconRect(card);
            EXPECT_EQ(c.cardWidth, rect.Width()) << card;
            EXPECT_TRUE(rect.left >= shown.left && rect.right <= shown.right) << card;
            EXPECT_TRUE(icon.left >= rect.left && icon.right <= rect.right && icon.top >= rect.top &&
                        icon.bottom <= rect.bottom)
                << card;
            // The icon is drawn where it answers.
            EXPECT_NE(RGB(0xE8, 0xE8, 0xE8), PixelAt(dialog.Hwnd(), (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
            Click((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
            EXPECT_EQ(BMC_ITEM_DELETE, LastCode()) << card;
            Click(rect.left + 20, (rect.top + rect.bottom) / 2);
            EXPECT_EQ(BMC_CLICK, LastCode()) << card;
        }
        EXPECT_EQ(CString(L"Last wins"), list->GetItemText(2));
        EXPECT_EQ(3, list->GetItemCount());
        panel->RemoveControl(list);
    }
}

TEST_F(AdvKeyListTest, WheelScrollsCardsOnlyWhenTheyOverflow) {
    KeyDKSCtrlEx* list = MakeCards(CRect(0, 0, 800, 100));
    ASSERT_NE(nullptr, list);
    list->AddItem(L"A", 14, L"B", L"", L"", L"", 1);
    Paint();
    auto* bar = static_cast<MScroll*>(list->GetScrollVertical());
    // The resting position is read and not assumed to be 0; the check is only that the wheel
    // leaves it alone.
    const int fitting = bar->GetScrollCurrentPos();
    Wheel(100, 50, 1);
    EXPECT_EQ(fitting, bar->GetScrollCurrentPos()) << "one line fits: the wheel is not taken";
    // Makes six cards on three lines, 180 high in a list of 100, so the bar has to appear.
    for (int i = 0; i < 5; ++i) list->AddItem(L"A", 14, L"B", L"", L"", L"", 2 + i);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(0, bar->GetScrollCurrentPos()) << "a list that starts to overflow shows its top";
    Wheel(100, 50, 1);
    const int oneNotch = bar->GetScrollCurrentPos();
    EXPECT_GT(oneNotch, 0);
    Wheel(100, 50, -1);
    EXPECT_EQ(0, bar->GetScrollCurrentPos());
}

// ---- Entry list ----

TEST_F(AdvKeyListTest, EntryListDrawsOnlyTheRowsInView) {
    KeyDKSList* list = MakeRows(CRect(0, 0, 400, 200), 0);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(-1, list->GetFirstDrawn());
    for (int i = 0; i < 5; ++i) list->AddItem(L"A", L"", L"", L"", i + 1);
    Paint();
    EXPECT_EQ(0, list->GetFirstDrawn());
    // Four of the five rows reach into the 200 pixels of height; the fifth lies below and must not
    // be counted as drawn.
    EXPECT_EQ(3, list->GetLastDrawn());
    EXPECT_EQ(0, list->GetRowOffset());
}

TEST_F(AdvKeyListTest, EveryRowOfTheSpacedKindsCanBeReached) {
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        KeyDKSList* list = MakeRows(CRect(0, 0, 400, 200), kind);
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 20; ++i) list->AddItem(L"A", L"B", L"C", L"D", 100 + i);
        Paint();
        // Sixty notches for twenty rows run well past the end, so the position has to stop with
        // row 19 in view; its id is 100 + 19 = 119.
        Wheel(100, 100, 60);
        Paint();
        EXPECT_EQ(19, list->GetLastDrawn());
        // The last row lies wholly inside the list: a click on its lower part selects it.
        Click(150, 200 - 12);
        EXPECT_EQ(119, list->GetMacroValue());
        panel->RemoveControl(list);   // deletes it
    }
}

TEST_F(AdvKeyListTest, EntryRowReleasesTellDeleteEditAndClick) {
    KeyDKSList* list = MakeRows(CRect(0, 0, 400, 200), 3);
    ASSERT_NE(nullptr, list);
    list->AddItem(L"A", L"B", L"", L"", 7);
    list->AddItem(L"C", L"D", L"", L"", 8);
    // Not drawn yet: the list ignores the mouse.
    Click(100, 25);
    EXPECT_TRUE(dialog.codes.empty());
    Paint();
    // W = 400 (no bar); delete icon left = 13 + 345 = 358, edit icon 303, icons 13-37 high.
    struct Case {
        int x, y;
        UINT code;
    };
    // Rows of this kind lie 60 apart, so the last case hits the delete icon of the second row. The
    // release only notifies and selects: the row stays, and its id 8 and text are read below.
    for (const Case& c : {Case{370, 25, BMC_ITEM_DELETE}, Case{315, 25, BMC_ITEM_EDIT}, Case{100, 25, BMC_CLICK},
                          Case{370, 60 + 25, BMC_ITEM_DELETE}}) {
        Click(c.x, c.y);
        EXPECT_EQ(c.code, LastCode()) << c.x << ", " << c.y;
    }
    EXPECT_EQ(8, list->GetMacroValue());
    int id = 0;
    CString text;
    list->GetMacroValue(id, text);
    EXPECT_EQ(CString(L"C+D"), text);

    // Removing the row is left to the code that receives the notification. Afterwards nothing is
    // selected, so the id reads 0.
    list->DeleteItem(list->GetSelectItem());
    EXPECT_EQ(0, list->GetMacroValue());
    dialog.codes.clear();
    Click(100, 25);
    EXPECT_TRUE(dialog.codes.empty()) << "ignores the mouse until drawn again";
    Paint();
    Click(100, 25);
    EXPECT_EQ(BMC_CLICK, LastCode());
    EXPECT_EQ(7, list->GetMacroValue());
}

TEST_F(AdvKeyListTest, EntryRowKindsShowTheirKeyBoxes) {
    struct Case {
        int kind;
        int boxes;
    };
    for (const Case& c : {Case{1, 4}, Case{3, 2}, Case{5, 1}}) {
        SCOPED_TRACE(c.kind);
        KeyDKSList* list = MakeRows(CRect(0, 0, 400, 100), c.kind);
        ASSERT_NE(nullptr, list);
        // The names are empty so that no letter covers the centre of a box, where the fill is
        // sampled.
        list->AddItem(L"", L"", L"", L"", 1);
        // Looks at all four places, so a surplus box fails as well as a missing one. For kind 3
        // the fill must show at x = 80 and 130 but not at 180 and 230.
        for (int box = 0; box < 4; ++box) {
            // The box's dark fill at its centre (boxes at x = 60 + 50 k, 40 wide).
            const COLORREF centre = PixelAt(dialog.Hwnd(), 60 + 50 * box + 20, 25);
            EXPECT_EQ(box < c.boxes, centre == RGB(0x0F, 0x17, 0x1C)) << "box " << box;
        }
        panel->RemoveControl(list);   // deletes it
    }
}

TEST_F(AdvKeyListTest, HoveredEntryRowIsTheDragImage) {
    KeyDKSList* list = MakeRows(CRect(0, 0, 400, 200), 3);
    ASSERT_NE(nullptr, list);
    list->AddItem(L"A", L"B", L"", L"", 7);
    EXPECT_FALSE(list->IsDragDrop()) << "starts without dragging";
    list->SetDragDrop(TRUE);
    EXPECT_TRUE(list->IsDragDrop());
    Paint();
    EXPECT_EQ(nullptr, list->GetControlDropBitmap()) << "no row hovered";
    Mouse(WM_MOUSEMOVE, 100, 25);
    // The caller owns the bitmap and deletes it. It measures 403 x 58, the 400 x 55 row plus 3
    // pixels each way.
    HBITMAP image = list->GetControlDropBitmap();
    ASSERT_NE(nullptr, image);
    BITMAP info{};
    GetObjectW(image, sizeof info, &info);
    EXPECT_EQ(400 + 3, info.bmWidth);
    EXPECT_EQ(55 + 3, info.bmHeight);
    DeleteObject(image);
    // The row is still hovered and dragging still on, so it is the disabled state alone that
    // withholds the image.
    list->SetControlEnabled(FALSE);
    EXPECT_EQ(nullptr, list->GetControlDropBitmap());
}

TEST_F(AdvKeyListTest, BothListsScreenshot) {
    // 180 high is just enough for six cards, two to a line on three lines of 60. The AddItem1
    // cards below need different entry keys, or they would merge into one.
    KeyDKSCtrlEx* cards = MakeCards(CRect(10, 10, 830, 190));
    ASSERT_NE(nullptr, cards);
    cards->AddItem(L"A", 14, L"B", L"C", L"D", L"E", 1);
    cards->AddItem(L"F", 15, L"G", L"H", L"", L"", 2);
    cards->AddItem(L"J", 16, L"K", L"", L"", L"", 3);
    cards->AddItem1(L"L", L"M", 17, 4, L"", 4);
    cards->AddItem1(L"N", L"O", 18, 5, L"Last wins", 5);
    cards->AddItem1(L"P", L"Q", 19, 6, L"Both keys", 6);
    cards->SetSelectValue(2);
    int y = 200;
    for (int kind : {1, 3, 5}) {
        KeyDKSList* rows = MakeRows(CRect(10, y, 450, y + 100), kind);
        ASSERT_NE(nullptr, rows);
        // The entry list is drawn dark: light names and a single type icon.
        rows->SetTextColor(Gdiplus::Color(0xFFE0E0E0));
        rows->SetIconFile(L"icon/img_key3.png");
        rows->AddItem(L"Q", L"W", L"E", L"R", 1);
        rows->AddItem(L"Ctrl", L"C", L"", L"", 2);
        y += 105;
    }
    const WindowPicture shot = SaveScreenshot(dialog.Hwnd(), "advanced_key_lists");
    // Six cards on their light fill, each with its red delete cross.
    const CRect cardArea(10, 10, 830, 190);
    EXPECT_GT(shot.CountColour(cardArea, 0xE8E8E8), 90000u);
    // A floor of 20 red pixels for each of the six cards; the counts here are lower bounds, not
    // exact figures.
    EXPECT_GT(shot.CountColour(cardArea, 0xE04B4B), 6 * 20u);
    // Each entry list: its dark key caps and their light names.
    for (int top : {200, 305, 410}) {
        const CRect rows(10, top, 450, top + 100);
        EXPECT_GT(shot.CountColour(rows, 0x0F171C), 2000u) << top;
        EXPECT_GT(shot.CountNear(rows, 0xE0E0E0, 0x30), 200u) << top;
    }
}

}  // namespace
