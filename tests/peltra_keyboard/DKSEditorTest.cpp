// The dynamic-keystroke stage editor: its fixed layout, the action masks both ways, bad
// indices, and spans, slots and drawing on a real window driven with real mouse messages.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ControlFactory.h"
#include "KeyboardTestSupport.h"
#include "KeyDKSCtrl.h"
#include "KeyMTCtrl.h"
#include "KeySOCDCtrl.h"
#include "MPanel.h"
#include "Manager.h"

namespace {

// The editor where the advanced-key dialog puts it; window = control + (10, 20).
constexpr int kLeft = 10;
constexpr int kTop = 20;
// The control measures 390 x 290. GetItemRect answers relative to the control, while GetItemPoint
// and the mouse work in window coordinates, so kLeft and kTop are added when going from one to the
// other.
const CRect kEditorRect(kLeft, kTop, 400, 310);

// Window point inside the action cell of row r, column c, dx right of its left edge.
POINT CellPoint(int r, int c, int dx = 5) { return {kLeft + 80 + 90 * c + dx, kTop + 90 + 50 * r}; }

// Gives DrawDKSPoint to the tests.
class ProbeEditor : public KeyDKSCtrl {
public:
    using KeyDKSCtrl::KeyDKSCtrl;
    using KeyDKSCtrl::DrawDKSPoint;
};

// Drives the editor in two ways: some tests build it on a RecordingParent without a window to
// check its records, others open it in the dialog to check mouse handling and drawing. Rows of
// cells are named by the record index of their first cell: 16, 20, 24 and 28.
class DKSEditorTest : public KeyboardTest {
protected:
    // Returns null when the window or the control cannot be made, so callers assert the result.
    // The records exist only after InitItem, and the paint comes last so that the test starts from
    // a drawn editor.
    KeyDKSCtrl* OpenEditor() {
        if (!dialog.Open(420, 330)) return nullptr;
        auto* editor = dynamic_cast<KeyDKSCtrl*>(
            dialog.CreateControl(L"KeyDKSCtrl", 41, kEditorRect, nullptr, TRUE, TRUE));
        if (!editor) return nullptr;
        editor->SetTextColor(Gdiplus::Color(0xFF202020));
        editor->InitItem();
        PaintWindowPicture(dialog.Hwnd());
        return editor;
    }
    // Moves carry no button flag even in the middle of a drag, so the editor has to know from the
    // press and release themselves that it is dragging.
    void Mouse(UINT msg, POINT pt) {
        ::SendMessageW(dialog.Hwnd(), msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    // Starts from -7, which is no mask, because GetItemState leaves its output alone for an index
    // it rejects; a bad row then shows up as -7 and not as an empty mask. The argument is a record
    // index such as 16, not a row number.
    static int Mask(KeyDKSCtrl& editor, int row) {
        int mask = -7;
        editor.GetItemState(row, mask);
        return mask;
    }

    KeyboardDialog dialog;
};

TEST_F(DKSEditorTest, InitItemBuildsThe32RecordsInOrder) {
    struct Record {
        int kind, value;
        const wchar_t* text;
        CRect rect;
        bool icon;
    };
    // The position in this list is the record index: 0 to 3 are the key slots, 4 to 7 the distance
    // headers, 8 to 11 the header icons, 12 to 15 the dividers and 16 to 31 the cells. The other
    // tests use these numbers directly, so a change of order breaks them. A header's value is in
    // tenths of a millimetre: 30 goes with 3.0mm.
    std::vector<Record> expected = {
        {1, 4, L"", CRect(5, 70, 45, 110), false},       {1, 1, L"", CRect(5, 120, 45, 160), false},
        {1, 2, L"", CRect(5, 170, 45, 210), false},      {1, 3, L"", CRect(5, 220, 45, 260), false},
        {2, 10, L"1.0mm", CRect(65, 5, 125, 25), false}, {2, 30, L"3.0mm", CRect(155, 5, 215, 25), false},
        {2, 30, L"3.0mm", CRect(245, 5, 305, 25), false}, {2, 10, L"1.0mm", CRect(335, 5, 395, 25), false},
        {11, 8, L"", CRect(80, 30, 110, 60), true},      {11, 9, L"", CRect(170, 30, 200, 60), true},
        {11, 10, L"", CRect(260, 30, 290, 60), true},    {11, 11, L"", CRect(350, 30, 380, 60), true},
    };
    for (int c = 0; c < 4; ++c) expected.push_back({12, 0, L"", CRect(94 + 90 * c, 70, 95 + 90 * c, 235), false});
    // Cells follow row by row, so row r, column c is record 16 + 4r + c with value 20 + 4r + c.
    // For r = 2 and c = 1 that is record 25, value 29, with its top left corner at (170, 175).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            expected.push_back({6, 20 + 4 * r + c, L"",
                                CRect(80 + 90 * c, 75 + 50 * r, 110 + 90 * c, 105 + 50 * r), true});

    // Stands in for the window and counts repaint requests, so the records can be checked without
    // opening one.
    RecordingParent parent;
    KeyDKSCtrl editor(&parent, 41, kEditorRect, TRUE, TRUE);
    EXPECT_EQ(0, editor.GetItemCount());
    editor.InitItem();
    EXPECT_EQ(0, parent.repaints) << "InitItem does not repaint";
    ASSERT_EQ(32, editor.GetItemCount());
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        const Record& want = expected[i];
        // The outputs are given values no record holds, so a call that wrote nothing would fail
        // the comparisons.
        CString text = L"unset";
        int value = -1, second = -1;
        editor.GetItemValue(i, text, value, second);
        EXPECT_EQ(want.kind, editor.GetItemKind(i));
        EXPECT_EQ(want.value, value);
        EXPECT_EQ(0, second) << "never given a second value";
        EXPECT_EQ(CString(want.text), text);
        EXPECT_EQ(want.rect, editor.GetItemRect(i));
        EXPECT_EQ(want.icon, editor.HasItemIcon(i) != FALSE) << "icon loaded from the skin folder";
        EXPECT_EQ(0, editor.GetItemSpanEnd(i));
        // The point is the record's top left corner moved into window coordinates: record 0 at (5,
        // 70) answers (15, 90).
        EXPECT_EQ(CPoint(want.rect.left + kLeft, want.rect.top + kTop), editor.GetItemPoint(i));
    }

    // InitItem again starts over: values and spans back, current back to slot 0.
    editor.SetCurValue(L"A", 4, 2);
    // Changes a header, and the next line a row of cells, so that the second InitItem has
    // something to restore.
    editor.SetItemValue(5, L"2.5mm", 25, 0);
    editor.SetItemState(16, 0x0FF);
    editor.InitItem();
    // Still 32 and not 64: the old records are replaced, not added to.
    ASSERT_EQ(32, editor.GetItemCount());
    CString text;
    int value = 0, second = 0;
    editor.GetItemValue(5, text, value, second);
    EXPECT_EQ(CString(L"3.0mm"), text);
    EXPECT_EQ(30, value);
    EXPECT_EQ(0, Mask(editor, 16));
    EXPECT_EQ(0, editor.GetCurItem());
    editor.DeleteAllItems();
    EXPECT_EQ(0, editor.GetItemCount());
}

TEST_F(DKSEditorTest, IndicesNamingNoRecordsChangeNothingAndLeaveTheLockFree) {
    RecordingParent parent;
    ProbeEditor editor(&parent, 41, kEditorRect, TRUE, TRUE);
    editor.InitItem();
    // Marks a row in the middle and the last valid one, 28, whose fourth cell is record 31. A
    // stray write from a rejected index would show in one of them.
    editor.SetItemState(16, 0x0C3);
    editor.SetItemState(28, 0x200);
    const int repaints = parent.repaints;

    // Just below the range, just past its end, and far outside.
    for (int index : {-1, 32, 1000}) {
        SCOPED_TRACE(index);
        editor.SetItemValue(index, L"X", 9, 9);
        CString text = L"kept";
        int value = 77, second = 88;
        editor.GetItemValue(index, text, value, second);
        EXPECT_EQ(CString(L"kept"), text);
        EXPECT_EQ(77, value);
        EXPECT_EQ(88, second);
        EXPECT_EQ(CPoint(0, 0), editor.GetItemPoint(index));
        editor.ResetDKSItemState(index);
    }
    // The four-cell operations need index .. index + 3.
    Gdiplus::Bitmap bitmap(400, 300, PixelFormat32bppARGB);
    // 29 and 30 name records that exist, but a group of four from 29 would need record 32. These
    // calls therefore have a tighter upper limit, 28, than the ones above.
    for (int index : {-1, 29, 30, 32}) {
        SCOPED_TRACE(index);
        editor.SetItemState(index, 0x0FF);
        int mask = 12345;
        editor.GetItemState(index, mask);
        EXPECT_EQ(12345, mask) << "output left as given";
        Gdiplus::Graphics graphics(&bitmap);
        editor.DrawDKSPoint(graphics, index);
    }
    Gdiplus::Color drawn;
    // (365, 240) is the centre of cell 31, which the mask 0x200 set on row 28 makes active. The
    // bitmap starts fully transparent, so an alpha of 0 means nothing was drawn there.
    bitmap.GetPixel(365, 240, &drawn);
    EXPECT_EQ(0u, drawn.GetAlpha()) << "the bar of cell 31 drawn from a row that does not exist";
    EXPECT_EQ(parent.repaints, repaints);
    EXPECT_EQ(0x0C3, Mask(editor, 16));
    EXPECT_EQ(0x200, Mask(editor, 28));
    CString text;
    int value = 0, second = 0;
    editor.GetItemValue(0, text, value, second);
    EXPECT_EQ(4, value);

    // Another thread still gets the lock.
    struct Work {
        // Works on row 20, which the checks above leave alone, so the mask read at the end proves
        // that this thread got through.
        static DWORD WINAPI Run(void* p) {
            auto* e = static_cast<KeyDKSCtrl*>(p);
            e->SetItemState(20, 0x008);
            return 0;
        }
    };
    // A lock that its holder may take again would not show from this thread that an early return
    // had kept it, so the call has to come from another one.
    HANDLE thread = ::CreateThread(nullptr, 0, &Work::Run, &editor, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // The limit turns a lock that was never released into a failed check after five seconds
    // instead of a test that hangs.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 5000)) << "the lock was left held";
    ::CloseHandle(thread);
    EXPECT_EQ(0x008, Mask(editor, 20));
}

TEST_F(DKSEditorTest, MasksRoundTripAndMarkEveryCellOfASpanWithItsEnd) {
    struct Case {
        int mask;
        int ends[4];  // end column of each cell, -1 inactive
    };
    // A span from column a to b sets bit 3a alone when a equals b, otherwise bits 3a to 3b - 2.
    // Columns 0 to 2 give bits 0 to 4, 0x01F; columns 1 to 3 give bits 3 to 7, 0x0F8. The cell a
    // longer span ends in is not marked itself, which is why 0x0FF leaves column 3 at -1.
    const Case cases[] = {
        {0x001, {0, -1, -1, -1}}, {0x003, {1, -1, -1, -1}}, {0x01F, {2, 2, -1, -1}}, {0x0FF, {3, 3, 3, -1}},
        {0x008, {-1, 1, -1, -1}}, {0x018, {-1, 2, -1, -1}}, {0x0F8, {-1, 3, 3, -1}}, {0x040, {-1, -1, 2, -1}},
        {0x0C0, {-1, -1, 3, -1}}, {0x200, {-1, -1, -1, 3}}, {0x0C3, {1, -1, 3, -1}}, {0x000, {-1, -1, -1, -1}},
    };
    RecordingParent parent;
    KeyDKSCtrl editor(&parent, 41, kEditorRect, TRUE, TRUE);
    editor.InitItem();
    // The first and the last row, so an error in working from the row's base index shows at both
    // ends.
    for (int row : {16, 28}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "row " << row << " mask 0x" << std::hex << c.mask);
            editor.SetItemState(row, 0x3FF);  // something to overwrite
            editor.SetItemState(row, c.mask);
            // A cell stores its span's end as a record index, and 0 means inactive, which cannot
            // be mistaken for an end because cells start at 16. For row 28 and mask 0x0C3, cell 28
            // holds 29, cell 30 holds 31 and the other two hold 0.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(c.ends[k] < 0 ? 0 : row + c.ends[k], editor.GetItemSpanEnd(row + k)) << "cell " << k;
            EXPECT_EQ(c.mask, Mask(editor, row));
        }
    }
    EXPECT_EQ(0, Mask(editor, 20)) << "other rows untouched";
    EXPECT_EQ(0, parent.repaints) << "repaint is left to the caller";
}

TEST_F(DKSEditorTest, SpanBarRunsFromTheFirstCellToTheNextCellsLeftEdge) {
    KeyDKSCtrl* editor = OpenEditor();
    ASSERT_NE(nullptr, editor);
    // Cell 16 with its end in cell 17, so the bar stops where column 1 begins, at x = 170.
    editor->SetItemState(16, 0x003);
    editor->CalDKSItemSelect(CPoint(0, 0));
    const WindowPicture p = PaintWindowPicture(dialog.Hwnd());
    const DWORD bar = 0x3769FA;
    // Control (x, y) is window (10 + x, 20 + y); the bar spans x 80..170, y 75..105.
    auto at = [&](int x, int y) { return p.Rgb(kLeft + x, kTop + y); };
    EXPECT_EQ(bar, at(82, 90)) << "over the first cell's icon";
    EXPECT_EQ(bar, at(95, 90)) << "over the divider";
    EXPECT_EQ(bar, at(140, 90));
    EXPECT_EQ(bar, at(166, 90)) << "inside the rounded end";
    EXPECT_NE(bar, at(172, 90)) << "past the second cell's left edge";
    EXPECT_NE(bar, at(140, 140)) << "the next row";
    // The second cell still shows its icon: the plus at its centre.
    const DWORD plus = at(185, 90);
    // Compared with a tolerance, since the icon's pixels are blended when drawn.
    EXPECT_NEAR(110, static_cast<int>(plus >> 16), 12) << std::hex << plus;
    EXPECT_NEAR(124, static_cast<int>(plus & 0xFF), 12) << std::hex << plus;

    // The hovered cell is drawn 3 pixels larger on every side: its round icon then
    // reaches 2 pixels above the cell's top.
    const DWORD above = at(275, 74);
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(kLeft + 275, kTop + 90));
    // (275, 90) is the centre of column 2 in the first row, whose left edge is at 260; that is
    // record 16 + 2.
    EXPECT_EQ(18, editor->GetHoverItem());
    const DWORD hovered = PaintWindowPicture(dialog.Hwnd()).Rgb(kLeft + 275, kTop + 74);
    EXPECT_NE(above, hovered);
    EXPECT_NEAR(200, static_cast<int>(hovered >> 16), 30) << std::hex << hovered;
    dialog.DestroyWindow();
}

TEST_F(DKSEditorTest, PressDragAndReleaseMakeOrClearActions) {
    // One gesture on one row. With moves empty it is a plain click, released where it was pressed.
    struct Case {
        const char* what;
        int row;        // first cell of the row
        int startMask;  // the row before
        POINT press;
        std::vector<POINT> moves;  // with the button held
        POINT release;
        int mask;  // the row after
    };
    // A press on an inactive cell starts a span, and the release column ends it. A release left of
    // the pressed cell leaves nothing. A press on a covered cell clears the whole span it belongs
    // to, even from its third cell, but not a second span in the same row: 0x0C3 keeps 0x0C0.
    const Case cases[] = {
        {"click right of an inactive cell's left edge", 16, 0, CellPoint(0, 0), {}, CellPoint(0, 0), 0x001},
        {"drag from column 0 to column 2", 16, 0, CellPoint(0, 0), {CellPoint(0, 1), CellPoint(0, 2)},
         CellPoint(0, 2), 0x01F},
        {"drag from column 1 to the right end", 20, 0, CellPoint(1, 1), {CellPoint(1, 3, 20)}, CellPoint(1, 3, 20),
         0x0F8},
        {"release left of the pressed cell", 20, 0, CellPoint(1, 1), {CellPoint(1, 0)}, CellPoint(1, 0), 0},
        {"click on the third cell of a span from the first", 24, 0x0FF, CellPoint(2, 2), {}, CellPoint(2, 2), 0},
        {"click on the first cell of one of two spans", 28, 0x0C3, CellPoint(3, 0), {}, CellPoint(3, 0), 0x0C0},
    };
    KeyDKSCtrl* editor = OpenEditor();
    ASSERT_NE(nullptr, editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One editor serves all the cases, so what the previous gesture left is cleared first.
        for (int row : {16, 20, 24, 28}) editor->SetItemState(row, 0);
        editor->SetItemState(c.row, c.startMask);
        // Starts each gesture from the same cell, so the pointer's place at the end of the
        // previous case does not carry over.
        Mouse(WM_MOUSEMOVE, CPoint(2, 2));
        Mouse(WM_MOUSEMOVE, c.press);
        Mouse(WM_LBUTTONDOWN, c.press);
        for (POINT pt : c.moves) Mouse(WM_MOUSEMOVE, pt);
        Mouse(WM_LBUTTONUP, c.release);
        EXPECT_FALSE(editor->IsDragging());
        EXPECT_EQ(c.mask, Mask(*editor, c.row));
        // A gesture may change only the row it began in.
        for (int row : {16, 20, 24, 28})
            if (row != c.row) {
                EXPECT_EQ(0, Mask(*editor, row)) << "row " << row;
            }
    }
    dialog.DestroyWindow();
}

TEST_F(DKSEditorTest, DragPreviewWaitsForTenPixelsAndStopsAtTheRightLimit) {
    KeyDKSCtrl* editor = OpenEditor();
    ASSERT_NE(nullptr, editor);
    const POINT press = CellPoint(2, 0);  // anchor: window x 90
    Mouse(WM_MOUSEMOVE, press);
    Mouse(WM_LBUTTONDOWN, press);
    ASSERT_TRUE(editor->IsDragging());
    // Window x = 100 is exactly 10 from the anchor at 90, which still counts as within, so the
    // drag point stays at (0, 0).
    Mouse(WM_MOUSEMOVE, CPoint(100, press.y + 6));
    EXPECT_EQ(CPoint(0, 0), editor->GetDragPoint()) << "within 10 pixels of the anchor";
    Mouse(WM_MOUSEMOVE, CPoint(170, press.y));
    EXPECT_EQ(CPoint(170, press.y), editor->GetDragPoint());
    Mouse(WM_MOUSEMOVE, CPoint(172, press.y + 1));
    EXPECT_EQ(CPoint(170, press.y), editor->GetDragPoint()) << "moves of 2 pixels are filtered";
    // Control x = 470 lies past the limit. The move is ignored and not cut back to the limit, so
    // the last accepted point stays.
    Mouse(WM_MOUSEMOVE, CPoint(kLeft + 470, press.y));
    EXPECT_EQ(CPoint(170, press.y), editor->GetDragPoint()) << "at the right limit";

    // The preview runs from the pressed cell's left edge to the pointer, over the cells.
    const WindowPicture p = PaintWindowPicture(dialog.Hwnd());
    // The preview covers window x 90 to 170, so 130 and 95 lie inside it and 175 just outside.
    EXPECT_EQ(0x19F0EAu, p.Rgb(130, press.y));
    EXPECT_EQ(0x19F0EAu, p.Rgb(95, press.y)) << "over the pressed cell";
    EXPECT_NE(0x19F0EAu, p.Rgb(175, press.y));
    SaveScreenshot(dialog.Hwnd(), "dks_editor_drag");
    // Window x = 200 is control x 190, past column 1's left edge at 170 but short of column 2's at
    // 260, so the span ends in column 1. The mask comes from the release point and not from the
    // last preview point, 170.
    Mouse(WM_LBUTTONUP, CPoint(200, press.y));
    EXPECT_EQ(0x003, Mask(*editor, 24)) << "released right of the second cell's left edge";
    EXPECT_EQ(CPoint(0, 0), editor->GetDragPoint());
    dialog.DestroyWindow();
}

TEST_F(DKSEditorTest, KeysFillSlotsInTurnAndAClickedSlotIsEmptiedForTheNextKey) {
    KeyDKSCtrl* editor = OpenEditor();
    ASSERT_NE(nullptr, editor);
    // Reads a slot as one tuple so that name, code and second value are compared together; the -1
    // start values show up if nothing is written.
    auto slot = [&](int index) {
        CString name;
        int code = -1, second = -1;
        editor->GetItemValue(index, name, code, second);
        return std::make_tuple(std::wstring(name.GetString()), code, second);
    };
    // Each call fills the current slot and then moves current on by one, so four calls fill slots
    // 0 to 3 and leave current at 4. Record 4 is a header, so a further key must be dropped there
    // and not written.
    editor->SetCurValue(L"A", 4, 2);
    editor->SetCurValue(L"B", 5, 2);
    editor->SetCurValue(L"C", 6, 2);
    EXPECT_EQ(std::make_tuple(std::wstring(L"A"), 4, 2), slot(0));
    EXPECT_EQ(std::make_tuple(std::wstring(L"B"), 5, 2), slot(1));
    EXPECT_EQ(std::make_tuple(std::wstring(L"C"), 6, 2), slot(2));
    EXPECT_EQ(std::make_tuple(std::wstring(L""), 3, 0), slot(3)) << "untouched slot";
    editor->SetCurValue(L"D", 7, 2);
    EXPECT_EQ(4, editor->GetCurItem());
    editor->SetCurValue(L"E", 8, 2);
    EXPECT_EQ(std::make_tuple(std::wstring(L"D"), 7, 2), slot(3)) << "a fifth key is ignored";
    EXPECT_EQ(std::make_tuple(std::wstring(L"1.0mm"), 10, 0), slot(4)) << "the header after the slots";
    EXPECT_EQ(4, editor->GetCurItem());

    // A click on slot 1 empties it and makes it the slot for the next key.
    const POINT slot1{kLeft + 25, kTop + 140};
    Mouse(WM_MOUSEMOVE, slot1);
    Mouse(WM_LBUTTONDOWN, slot1);
    Mouse(WM_LBUTTONUP, slot1);
    // The emptied slot holds code 0, not the 1 that InitItem gives it.
    EXPECT_EQ(std::make_tuple(std::wstring(L""), 0, 0), slot(1));
    EXPECT_EQ(1, editor->GetCurItem());
    editor->SetCurValue(L"Esc", 41, 2);
    EXPECT_EQ(std::make_tuple(std::wstring(L"Esc"), 41, 2), slot(1));

    // Current moves to the next slot by position, not to the next empty one: slot 2 still holds C
    // and would be overwritten by the next key.
    EXPECT_EQ(2, editor->GetCurItem());

    // An entry dragged over slot 3 makes it current once it rests there; leaving the
    // editor keeps current; cells are not drop targets.
    const CPoint slot3(kLeft + 25, kTop + 240);
    editor->DragMove(slot3);
    EXPECT_EQ(3, editor->GetHoverItem());
    EXPECT_EQ(2, editor->GetCurItem()) << "not yet resting";
    // The second call 3 pixels away counts as resting; the first one only set the hover.
    editor->DragMove(CPoint(slot3.x + 3, slot3.y + 3));
    EXPECT_EQ(3, editor->GetCurItem());
    editor->DragMove(CellPoint(0, 1));
    EXPECT_EQ(-1, editor->GetHoverItem());
    // Outside the control, which ends at x = 400 and starts at y = 20.
    editor->DragMove(CPoint(405, 5));
    EXPECT_EQ(-1, editor->GetHoverItem());
    EXPECT_EQ(3, editor->GetCurItem());
    editor->SetCurValue(L"Tab", 43, 2);
    EXPECT_EQ(std::make_tuple(std::wstring(L"Tab"), 43, 2), slot(3));
    dialog.DestroyWindow();
}

TEST_F(DKSEditorTest, BothFactoriesMakeTheEditorsEnabled) {
    // Declared outside the loops so that it outlives each control made with it as owner.
    MPanel owner(nullptr, 1, CRect(0, 0, 500, 400), TRUE);
    for (const wchar_t* name : {L"KeyDKSCtrl", L"KeyMTCtrl", L"KeySOCDCtrl"}) {
        for (ControlFactory* factory : {&ControlFactory::Window(), &MPanel::Factory()}) {
            SCOPED_TRACE(testing::Message() << CString(name).GetString() << (factory == &MPanel::Factory()));
            // The last argument is FALSE, and the control must come out enabled all the same. The
            // test holds and deletes it, since the factory is called directly and nothing here
            // adds it to the panel.
            std::unique_ptr<MControl> made(factory->Create(name, &owner, 41, CRect(10, 20, 400, 310), nullptr, TRUE, FALSE));
            ASSERT_NE(nullptr, made);
            const bool rightClass = std::wstring(name) == L"KeyDKSCtrl"  ? dynamic_cast<KeyDKSCtrl*>(made.get()) != nullptr
                                    : std::wstring(name) == L"KeyMTCtrl" ? dynamic_cast<KeyMTCtrl*>(made.get()) != nullptr
                                                                         : dynamic_cast<KeySOCDCtrl*>(made.get()) != nullptr;
            EXPECT_TRUE(rightClass);
            EXPECT_EQ(CRect(10, 20, 400, 310), made->GetRect());
            EXPECT_EQ(41u, made->GetControlID());
            EXPECT_TRUE(made->IsVisible());
            EXPECT_TRUE(made->IsEnabled()) << "both tables create the editors enabled";
        }
    }
}

}  // namespace

// A key's name stays whole in its 40-pixel slot, in the editor's own face and size as the
// advanced-key editor shows it: the two keys of a pair read apart ("Ctrl_L" and "Ctrl_R",
// not "Ctrl_" twice), the name smaller or on two lines where it must be.
TEST_F(DKSEditorTest, KeyNamesStayWholeInTheirSlots) {
    KeyDKSCtrl* editor = OpenEditor();
    ASSERT_NE(nullptr, editor);
    // Replaces the dark text colour set by OpenEditor with white.
    editor->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    const std::pair<const wchar_t*, const wchar_t*> pairs[] = {
        {L"Ctrl_L", L"Ctrl_R"}, {L"Shift_L", L"Shift_R"}, {L"Alt_L", L"Alt_R"}, {L"Win_L", L"Win_R"}};
    // Slot r's inside in window pixels, clear of its frame (the slots are (5, 70 + 50 r) to
    // (45, 110 + 50 r); the current one has a 2-pixel frame).
    auto inside = [](int r) { return CRect(kLeft + 9, kTop + 74 + 50 * r, kLeft + 41, kTop + 106 + 50 * r); };
    // The names of a pair differ only at their end, so names cut off on the right would draw the
    // same picture in both slots.
    for (const auto& [left, right] : pairs) {
        SCOPED_TRACE(testing::Message() << CString(left).GetString());
        editor->SetItemValue(0, left, 0xE0, 2);
        editor->SetItemValue(1, right, 0xE4, 2);
        const WindowPicture shot = PaintWindowPicture(dialog.Hwnd());
        std::vector<DWORD> first, second;
        // Takes the same 32 x 32 area from both slots, so the two lists line up pixel by pixel.
        for (int y = 0; y < inside(0).Height(); ++y) {
            for (int x = 0; x < inside(0).Width(); ++x) {
                first.push_back(shot.Rgb(inside(0).left + x, inside(0).top + y));
                second.push_back(shot.Rgb(inside(1).left + x, inside(1).top + y));
            }
        }
        // One differing pixel is enough to pass, which is why the frames had to be kept out: slot
        // 0 is current and framed differently from slot 1.
        EXPECT_NE(first, second) << "the two names read alike";
        if (std::wstring(left) == L"Ctrl_L") SaveScreenshot(dialog.Hwnd(), "dks_editor_slot_names");
    }
    dialog.DestroyWindow();
}
