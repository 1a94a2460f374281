// The macro step list on a real window with real mouse messages and typing: its rows
// and columns, scrolling, inserting and swapping, the colours of lit rows, and the delay
// editor, also while rows change under it.
#include <string>

#include "ListTestSupport.h"
#include "MScroll.h"
#include "Manager.h"

namespace {

constexpr UINT kList = 226;
// 300 x 400 at (20, 20), three columns of 90 and rows of 41.
const CRect kPlace(20, 20, 320, 420);
constexpr int kColumn = 90;
constexpr int kPitch = 41;
constexpr DWORD kWindowFill = 0x3C3C3C;

int RowTop(int row, int offset = 0) { return kPlace.top + row * kPitch - offset; }
// A point in a column (0 name, 1 kind, 2 delay) of a row.
POINT At(int row, int column, int offset = 0) {
    return {kPlace.left + column * kColumn + kColumn / 2, RowTop(row, offset) + kPitch / 2};
}
CRect Cell(int row, int column) {
    return CRect(kPlace.left + column * kColumn, RowTop(row), kPlace.left + (column + 1) * kColumn, RowTop(row + 1));
}

struct Step {
    const wchar_t* text;
    int kind;
    int delay;
};

class RecordListTest : public ListTest {
public:
    void ClickOn(POINT pt) { ClickAt(pt.x, pt.y); }

protected:
    CRecordList* Open(const std::vector<Step>& steps) {
        CRecordList* list = AddRecordList(kList, kPlace);
        if (!list) return nullptr;
        list->SetItemWidth(kColumn);
        list->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        Fill(*list, steps);
        return list;
    }
    static void Fill(CRecordList& list, const std::vector<Step>& steps) {
        list.DeleteAllItems();
        for (const Step& step : steps) list.AddString(step.text, step.kind, 4, step.delay);
    }
    static std::vector<std::wstring> Texts(CRecordList& list) {
        std::vector<std::wstring> texts;
        for (const RecordItem* row : list.GetRecordItems()) texts.push_back(row->text.GetString());
        return texts;
    }
    static std::vector<int> Delays(CRecordList& list) {
        std::vector<int> delays;
        for (const RecordItem* row : list.GetRecordItems()) delays.push_back(row->delay);
        return delays;
    }
    // The codes with their wParam and lParam the list sent since the last call, without
    // the editor's text changes.
    std::vector<Notification> Sent() {
        std::vector<Notification> sent;
        for (const Notification& n : From(kList)) {
            if (n.code != BMC_EDIT_CHANGED) sent.push_back(n);
        }
        dialog.messages.clear();
        return sent;
    }
    static MScroll* BarOf(CRecordList* list) { return dynamic_cast<MScroll*>(list->GetScrollVertical()); }
};

const std::vector<Step> kThree = {{L"A", 2, 100}, {L"B", 3, 200}, {L"C", 2, 300}};

std::string Describe(const std::vector<Notification>& sent) {
    std::string text;
    for (const Notification& n : sent)
        text += "(" + std::to_string(n.code) + "," + std::to_string(n.wParam) + "," + std::to_string(n.lParam) + ")";
    return text;
}

}  // namespace

TEST_F(RecordListTest, OnlyThePanelFactoryMakesTheList) {
    RecordingParent parent;
    MControl* made = MPanel::Factory().Create(L"CRecordList", &parent, 9, kPlace, nullptr, TRUE, TRUE);
    EXPECT_NE(nullptr, dynamic_cast<CRecordList*>(made));
    delete made;
    EXPECT_EQ(nullptr, ControlFactory::Window().Create(L"CRecordList", &parent, 9, kPlace, nullptr, TRUE, TRUE));
}

TEST_F(RecordListTest, AddingScrollsToTheLastRowAndTheWheelMovesTheView) {
    std::vector<Step> steps;
    for (int i = 0; i < 19; ++i) steps.push_back({L"K", 2 + i % 2, i});
    CRecordList* list = Open(steps);
    ASSERT_NE(nullptr, list);
    MScroll* bar = BarOf(list);
    EXPECT_EQ(19, list->AddString(L"Last", 3, 4, 19));
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(820, bar->GetScrollMaxRange());
    EXPECT_EQ(820, bar->GetScrollCurrentPos());
    // The view is 420 pixels down: the last row ends at the list's bottom.
    ClickOn(At(19, 0, 420));
    EXPECT_EQ(19, list->GetCurSel());
    EXPECT_EQ(Rgb(kLitRow), Paint().Rgb(kPlace.left + 150, kPlace.bottom - 5));
    // One notch up: the bar's 720 of 820, 368 pixels down.
    MoveTo(100, 30);
    Wheel(100, 30, -1);
    EXPECT_EQ(720, bar->GetScrollCurrentPos());
    ClickAt(100, 30);
    EXPECT_EQ(9, list->GetCurSel());
}

// A page that goes frees the list's picture (as large as the list); drawn again when the
// page comes back, the list shows the same rows, scrolled and lit as before.
TEST_F(RecordListTest, TheListDrawnAgainAfterItsPageWentLooksAsBefore) {
    std::vector<Step> steps;
    for (int i = 0; i < 25; ++i) steps.push_back({i % 2 ? L"Ctrl" : L"A", 2 + i % 3, 5 * i});
    CRecordList* list = Open(steps);
    ASSERT_NE(nullptr, list);
    MoveTo(100, 30);
    Wheel(100, 30, -1);
    ClickAt(100, 30);
    ASSERT_GE(list->GetCurSel(), 0);
    const auto before = Paint();
    list->ReleaseSpareDrawingCaches();
    const auto after = Paint();
    size_t differing = 0;
    for (int y = kPlace.top; y < kPlace.bottom; ++y)
        for (int x = kPlace.left; x < kPlace.right; ++x) differing += before.Rgb(x, y) != after.Rgb(x, y);
    EXPECT_EQ(0u, differing);
}

// Rows appended together are the rows appended one by one: the same rows, the bar at the
// end and the same picture; no rows given change nothing.
TEST_F(RecordListTest, RowsAppendedTogetherAreAsRowsAppendedOneByOne) {
    std::vector<Step> steps;
    for (int i = 0; i < 30; ++i) steps.push_back({i % 3 ? L"K" : L"Shift", 2 + i % 4, 10 * i});
    CRecordList* list = Open(steps);
    ASSERT_NE(nullptr, list);
    MScroll* bar = BarOf(list);
    const std::vector<std::wstring> texts = Texts(*list);
    const std::vector<int> delays = Delays(*list);
    const int position = bar->GetScrollCurrentPos();
    const WindowPicture oneByOne = Paint();

    list->DeleteAllItems();
    EXPECT_EQ(-1, list->AddStrings({}));
    EXPECT_EQ(0, list->GetItemCount());
    std::vector<RecordItem> rows;
    for (const Step& step : steps) rows.push_back({step.text, step.kind, 4, step.delay, RECT{}});
    EXPECT_EQ(29, list->AddStrings(rows));
    EXPECT_EQ(texts, Texts(*list));
    EXPECT_EQ(delays, Delays(*list));
    EXPECT_EQ(position, bar->GetScrollCurrentPos());
    const WindowPicture together = Paint();
    size_t differing = 0;
    for (int y = kPlace.top; y < kPlace.bottom; ++y)
        for (int x = kPlace.left; x < kPlace.right; ++x) differing += oneByOne.Rgb(x, y) != together.Rgb(x, y);
    EXPECT_EQ(0u, differing);
}

// A row put between others leaves the view where it stands (an appended one scrolls to
// the end); ShowRows moves the view the least that shows the rows asked for, and clicks
// land on the rows as they are then drawn.
TEST_F(RecordListTest, AnInsertKeepsTheViewAndShowRowsMovesItTheLeast) {
    std::vector<Step> steps;
    for (int i = 0; i < 20; ++i) steps.push_back({L"K", 2 + i % 2, i});
    CRecordList* list = Open(steps);
    ASSERT_NE(nullptr, list);
    MScroll* bar = BarOf(list);
    MoveTo(100, 30);
    for (int notch = 0; notch < 10; ++notch) Wheel(100, 30, -1);
    ASSERT_EQ(0, bar->GetScrollCurrentPos());
    list->InsertString(2, L"X", 2, 4, 1);
    EXPECT_EQ(0, bar->GetScrollCurrentPos()) << "the view stays at the top";
    // 21 rows of 41 in 400 pixels: the view goes down to the first offset that shows
    // rows 15 and 16 whole, back up to row 1's top, and stays for rows in view.
    const struct {
        int first, last;
        int offset;   // of the view afterwards
    } cases[] = {{15, 16, 17 * kPitch - 400}, {16, 16, 17 * kPitch - 400}, {1, 1, kPitch}, {1, 9, kPitch},
                 {12, 12, 13 * kPitch - 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
        list->ShowRows(c.first, c.last);
        for (int row : {c.first, c.last}) {
            ClickOn(At(row, 0, c.offset));
            EXPECT_EQ(row, list->GetCurSel());
            EXPECT_EQ(RowTop(row, c.offset), list->GetItemRect(row).top);
        }
    }
    // More rows than the list shows: from the first on.
    list->ShowRows(0, 20);
    ClickOn(At(0, 0));
    EXPECT_EQ(0, list->GetCurSel());
    list->ShowRows(3, 30);   // no such rows: nothing moves
    EXPECT_EQ(0, bar->GetScrollCurrentPos());
    list->InsertString(-1, L"Y", 3, 4, 1);
    ClickOn(At(21, 0, 22 * kPitch - 400));
    EXPECT_EQ(21, list->GetCurSel()) << "an appended row scrolls to the end";
}

TEST_F(RecordListTest, ColumnsShowTheNameTheKindOfStepAndTheDelay) {
    CRecordList* list = Open({{L"A", 2, 100}, {L"B", 0, 200}, {L"C", 5, 300}, {L"", 4, 400}});
    ASSERT_NE(nullptr, list);
    EXPECT_FALSE(BarOf(list)->IsVisible());
    const auto picture = Paint();
    const struct {
        int row, column;
        bool ink;
    } cells[] = {{0, 0, true}, {0, 1, true}, {0, 2, true}, {1, 1, false}, {1, 2, true},
                 {2, 1, true}, {3, 0, false}, {3, 1, true}, {4, 0, false}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(c.ink, HasPixelNear(picture, Cell(c.row, c.column), 0xFFFFFF, 0x90));
    }
}

TEST_F(RecordListTest, InsertingAppendsAtTheEndAndRefusesAnIndexPastIt) {
    CRecordList* list = Open({});
    ASSERT_NE(nullptr, list);
    const struct {
        std::vector<Step> start;
        int index;
        int answer;
        std::vector<std::wstring> texts;
    } cases[] = {
        {{}, 5, 0, {L"X"}},
        {{{L"A", 2, 1}, {L"B", 3, 2}}, 2, 2, {L"A", L"B", L"X"}},
        {{{L"A", 2, 1}, {L"B", 3, 2}}, -1, 2, {L"A", L"B", L"X"}},
        {{{L"A", 2, 1}, {L"B", 3, 2}}, 0, 2, {L"X", L"A", L"B"}},
        {{{L"A", 2, 1}, {L"B", 3, 2}}, 3, -1, {L"A", L"B"}},
        {{{L"A", 2, 1}, {L"B", 3, 2}}, -2, -1, {L"A", L"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Fill(*list, c.start);
        EXPECT_EQ(c.answer, list->InsertString(c.index, L"X", 2, 30, 50));
        EXPECT_EQ(c.texts, Texts(*list));
    }
    Fill(*list, {{L"A", 2, 1}});
    list->InsertString(0, L"X", 5, 30, 50);
    const RecordItem& row = *list->GetRecordItems()[0];
    EXPECT_EQ((std::vector<int>{5, 30, 50}), (std::vector<int>{row.kind, row.value, row.delay}));
}

TEST_F(RecordListTest, SwappingExchangesTwoRowsInPlaceAndIgnoresOthers) {
    CRecordList* list = Open(kThree);
    ASSERT_NE(nullptr, list);
    const struct {
        int a, b;
        std::vector<std::wstring> texts;
    } cases[] = {{0, 0, {L"A", L"B", L"C"}},
                 {-1, 2, {L"A", L"B", L"C"}},
                 {1, 3, {L"A", L"B", L"C"}},
                 {0, 2, {L"C", L"B", L"A"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
        Fill(*list, kThree);
        list->SwapItem(c.a, c.b);
        EXPECT_EQ(c.texts, Texts(*list));
    }
    const std::vector<RecordItem*> swapped = list->GetRecordItems();
    list->SwapItem(0, 2);
    EXPECT_EQ(swapped[0], list->GetRecordItems()[2]) << "the rows themselves move";
}

// The selected and the hovered row are lit (their own fill and border) and keep the
// list's text colour, which is chosen to read on the page's fill they stand on.
TEST_F(RecordListTest, SelectedAndHoveredRowsAreLitAndDrawnInTheListsTextColour) {
    CRecordList* list = Open(kThree);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->SetCurSel(3));
    EXPECT_EQ(0, list->SetCurSel(-2));
    EXPECT_EQ(1, list->SetCurSel(0));
    ::UpdateWindow(dialog.Hwnd());
    MoveTo(At(2, 1).x, At(2, 1).y);
    const auto picture = Paint();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const bool lit = row != 1;
        EXPECT_EQ(lit, picture.Rgb(kPlace.left + 10, RowTop(row) + 5) == Rgb(kLitRow));
        EXPECT_TRUE(HasPixelNear(picture, Cell(row, 0), 0xFFFFFF, 12));
    }
}

TEST_F(RecordListTest, TheDelayEditorOpensOnTheDelayColumnAndStoresWhatWasTyped) {
    CRecordList* list = Open(kThree);
    ASSERT_NE(nullptr, list);
    ClickOn(At(0, 2));
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor(), ::GetFocus());
    EXPECT_EQ(CString(L"100"), WindowText(Editor()));
    DWORD start = 0, end = 0;
    ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start) << "the whole delay selected, so typing replaces it";
    EXPECT_EQ(3u, end);
    CRect place;
    list->GetTextRect(place);
    // Over the delay column, inside the row, a line of the list's text high and on the
    // row's middle, where the row draws the delay.
    const int size = Manager::GetFontWidth();
    EXPECT_EQ(kPlace.left + 2 * kColumn, place.left);
    EXPECT_EQ(kPlace.left + 3 * kColumn, place.right);
    EXPECT_GE(place.top, RowTop(0));
    EXPECT_LE(place.bottom, RowTop(0) + kPitch);
    EXPECT_GE(place.Height(), size);
    EXPECT_NEAR(place.top + place.bottom, 2 * RowTop(0) + kPitch, 4);
    EXPECT_EQ(place, EditorPlace());

    TypeOver(L"25x0");
    EXPECT_EQ(CString(L"250"), WindowText(Editor())) << "digits only";
    Sent();
    ClickOn(At(1, 0));
    const auto sent = Sent();
    ASSERT_EQ(2u, sent.size()) << Describe(sent);
    EXPECT_EQ(BMC_EDIT_HIDDEN, sent[0].code);
    EXPECT_EQ(0, sent[0].lParam);
    EXPECT_EQ(BMC_LBUTTON_DOWN, sent[1].code);
    EXPECT_EQ(1u, sent[1].wParam);
    EXPECT_EQ((std::vector<int>{250, 200, 300}), Delays(*list));
    EXPECT_FALSE(EditorShown());

    // Emptied, then the focus goes to a press outside the list: 10 is stored.
    ClickOn(At(2, 2));
    TypeOver(L"");
    Sent();
    MoveTo(500, 480);
    ClickAt(500, 480);
    EXPECT_EQ((std::vector<int>{250, 200, 10}), Delays(*list));
    const auto closed = Sent();
    ASSERT_EQ(1u, closed.size()) << Describe(closed);
    EXPECT_EQ(BMC_EDIT_HIDDEN, closed[0].code);
    EXPECT_EQ(2, closed[0].lParam);
}

TEST_F(RecordListTest, PressesOnTheEditedRowKeepTheEditorOpen) {
    CRecordList* list = Open(kThree);
    ASSERT_NE(nullptr, list);
    ClickOn(At(1, 2));
    ASSERT_TRUE(EditorShown());
    TypeOver(L"42");
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        Sent();
        ClickOn(At(1, column));
        EXPECT_TRUE(EditorShown());
        const auto sent = Sent();
        ASSERT_EQ(1u, sent.size()) << Describe(sent);
        EXPECT_EQ(BMC_LBUTTON_DOWN, sent[0].code);
        EXPECT_EQ(1u, sent[0].wParam);
    }
    EXPECT_EQ(CString(L"42"), WindowText(Editor()));
    EXPECT_EQ((std::vector<int>{100, 200, 300}), Delays(*list));
}

TEST_F(RecordListTest, AnOpenEditIsStoredOrDroppedBeforeTheRowsChange) {
    const struct {
        const char* what;
        int edited;
        void (*change)(RecordListTest&, CRecordList&);
        int storedRow;  // lParam of code 29, -1 for none
        std::vector<int> delays;
        const wchar_t* editorText;  // NULL: the editor is hidden
    } cases[] = {
        {"a press on another row's delay", 0, [](RecordListTest& t, CRecordList&) { t.ClickOn(At(1, 2)); }, 0,
         {555, 200, 300}, L"200"},
        {"the edited row deleted", 1, [](RecordListTest&, CRecordList& l) { l.DeleteItem(1); }, -1, {100, 300},
         nullptr},
        {"another row deleted", 2, [](RecordListTest&, CRecordList& l) { l.DeleteItem(0); }, 2, {200, 555}, nullptr},
        {"every row deleted", 1, [](RecordListTest&, CRecordList& l) { l.DeleteAllItems(); }, -1, {}, nullptr},
        {"a row inserted above", 1, [](RecordListTest&, CRecordList& l) { l.InsertString(0, L"X", 2, 4, 7); }, 1,
         {7, 100, 555, 300}, nullptr},
        {"the edited row swapped", 1, [](RecordListTest&, CRecordList& l) { l.SwapItem(1, 2); }, 1,
         {100, 300, 555}, nullptr},
    };
    CRecordList* list = Open({});
    ASSERT_NE(nullptr, list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(*list, kThree);
        ClickOn(At(c.edited, 2));
        ASSERT_TRUE(EditorShown());
        TypeOver(L"555");
        Sent();
        c.change(*this, *list);
        const auto sent = Sent();
        const int stored = !sent.empty() && sent[0].code == BMC_EDIT_HIDDEN ? static_cast<int>(sent[0].lParam) : -1;
        EXPECT_EQ(c.storedRow, stored) << Describe(sent);
        EXPECT_EQ(c.delays, Delays(*list));
        EXPECT_EQ(c.editorText != nullptr, EditorShown());
        if (c.editorText) {
            EXPECT_EQ(CString(c.editorText), WindowText(Editor()));
        }
        // A later close writes nowhere.
        list->HideEdit(1);
        EXPECT_EQ(c.delays, Delays(*list));
        EXPECT_TRUE(Sent().empty());
    }
}
