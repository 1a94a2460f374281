// The item operations of the combo boxes: the selection keeps naming its item through
// inserts and deletes, bad indexes are refused, and selecting by index or data notifies
// nobody.
#include <functional>

#include "ComboTestSupport.h"
#include "LibraryFailure.h"

namespace {

// A row is run against both box classes, so operation takes their common base. selectFirst has to
// be a valid index for the filled list, because the test asserts that selecting it succeeds.
struct SelectionCase {
    const char* name;
    int selectFirst;                            // SetCurSel before the operation
    std::function<void(MComboBoxBase&)> operation;
    int selection;                              // GetCurSel after it
    const wchar_t* shown;                       // GetTitle after it
    LONG data;                                  // GetCurData after it
    int count;
};

// Items A..D with data 1..4.
void Fill(MComboBoxBase& box) {
    // Data starts at 1, so the 0 that GetCurData answers without a selection can't be taken for
    // one of these items.
    box.AddItem(L"A", 1);
    box.AddItem(L"B", 2);
    box.AddItem(L"C", 3);
    box.AddItem(L"D", 4);
}

// Index 2 is C with data 3. Inserting N at 0 or 2 pushes C to index 3, while inserting at 3 leaves
// it at 2; text and data stay C and 3 either way. Deleting index 0 moves C down to 1, and deleting
// C itself gives -1, an empty text and 0. Refused calls must leave these values as they were.
const SelectionCase kSelectionCases[] = {
    {"insert before the selection", 2, [](MComboBoxBase& b) { b.InsertItem(0, L"N", 9); }, 3, L"C", 3, 5},
    {"insert at the selection", 2, [](MComboBoxBase& b) { b.InsertItem(2, L"N", 9); }, 3, L"C", 3, 5},
    {"insert after the selection", 2, [](MComboBoxBase& b) { b.InsertItem(3, L"N", 9); }, 2, L"C", 3, 5},
    {"append", 2, [](MComboBoxBase& b) { b.AddItem(L"N", 9); }, 2, L"C", 3, 5},
    {"delete the selected item", 2, [](MComboBoxBase& b) { b.DeleteItem(2); }, -1, L"", 0, 3},
    {"delete an earlier item", 2, [](MComboBoxBase& b) { b.DeleteItem(0); }, 1, L"C", 3, 3},
    {"delete a later item", 2, [](MComboBoxBase& b) { b.DeleteItem(3); }, 2, L"C", 3, 3},
    {"delete the last item while selected", 3, [](MComboBoxBase& b) { b.DeleteItem(3); }, -1, L"", 0, 3},
    {"delete -1 removes nothing", 2, [](MComboBoxBase& b) { EXPECT_TRUE(b.DeleteItem(-1)); }, 2, L"C", 3, 4},
    {"select by data", 0, [](MComboBoxBase& b) { EXPECT_TRUE(b.SelectData(4)); }, 3, L"D", 4, 4},
    {"select by unknown data", 1, [](MComboBoxBase& b) { EXPECT_FALSE(b.SelectData(99)); }, 1, L"B", 2, 4},
    {"SetCurSel(-2) is refused", 1, [](MComboBoxBase& b) { EXPECT_FALSE(b.SetCurSel(-2)); }, 1, L"B", 2, 4},
    {"SetCurSel past the end is refused", 1, [](MComboBoxBase& b) { EXPECT_FALSE(b.SetCurSel(4)); }, 1, L"B", 2, 4},
    {"SetCurSel(-1) clears", 1, [](MComboBoxBase& b) { EXPECT_TRUE(b.SetCurSel(-1)); }, -1, L"", 0, 4},
    {"renaming the selected item renames the shown text", 1,
     [](MComboBoxBase& b) { EXPECT_TRUE(b.SetItemText(1, L"Bee")); }, 1, L"Bee", 2, 4},
    {"renaming another item", 1, [](MComboBoxBase& b) { EXPECT_TRUE(b.SetItemText(2, L"Sea")); }, 1, L"B", 2, 4},
    {"everything deleted", 1, [](MComboBoxBase& b) { EXPECT_TRUE(b.DelAllItems()); }, -1, L"", 0, 0},
};

}  // namespace

TEST_F(ComboTest, SelectionKeepsNamingItsItemAndNotifiesNobody) {
    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.name);
        for (bool second : {false, true}) {
            // The parent and the boxes are new for each run, so the final check on notifications
            // covers the filling, the first selection and the operation together.
            RecordingParent parent;
            MComboBox first(&parent, 5, CRect(0, 0, 200, 30), TRUE, TRUE);
            MComboBox2 other(&parent, 5, CRect(0, 0, 200, 30), TRUE, TRUE);
            // The cast gives the conditional a common type: one arm is already a base reference
            // and the other converts to it. Without it the two sibling classes would not compile
            // here.
            MComboBoxBase& box = second ? static_cast<MComboBoxBase&>(other) : first;
            Fill(box);
            ASSERT_TRUE(box.SetCurSel(c.selectFirst));
            c.operation(box);
            EXPECT_EQ(c.selection, box.GetCurSel());
            EXPECT_EQ(CString(c.shown), box.GetTitle());
            EXPECT_EQ(c.data, box.GetCurData());
            EXPECT_EQ(c.count, box.GetItemCount());
            EXPECT_TRUE(parent.notifications.empty());
        }
    }
}

TEST_F(ComboTest, BadIndexesAreRefused) {
    RecordingParent parent;
    MComboBox box(&parent, 5, CRect(0, 0, 200, 30), TRUE, TRUE);
    EXPECT_EQ(-1, box.InsertItem(0, L"x")) << "an empty list takes only -1";
    Fill(box);
    EXPECT_EQ(-1, box.InsertItem(-2, L"x"));
    // Four items take the indexes 0 to 3. The count itself, 4, is refused too, so naming one past
    // the end does not append.
    EXPECT_EQ(-1, box.InsertItem(4, L"x"));
    // A bad index reads as 0, the same answer as for an item whose data is 0, so the value alone
    // can't reveal the mistake.
    EXPECT_EQ(0, box.GetItemData(-1));
    EXPECT_EQ(0, box.GetItemData(4));
    EXPECT_FALSE(box.SetItemData(4, 7));
    EXPECT_FALSE(box.SetItemText(-1, L"x"));
    EXPECT_EQ(CString(), box.GetItemText(9));
    EXPECT_FALSE(box.DeleteItem(4));
    EXPECT_FALSE(box.DeleteItem(-2));
    EXPECT_EQ(4, box.GetItemCount());
    EXPECT_EQ(0, box.GetCurData()) << "nothing selected";
    EXPECT_EQ(-1, box.FindData(99));
    EXPECT_EQ(2, box.FindData(3));

    // Inserting at the front answers the last index, not the new item's.
    EXPECT_EQ(4, box.InsertItem(0, L"front", 0, nullptr));
    // There are five items now: D has moved from 3 to 4, which is the index the insert answered.
    EXPECT_EQ(CString(L"front"), box.GetItemText(0));
    EXPECT_EQ(CString(L"D"), box.GetItemText(4));
    EXPECT_TRUE(box.SetItemData(0, 42));
    EXPECT_EQ(42, box.GetItemData(0));
}

TEST_F(ComboTest, ShownTextSettersOfTheEditBox) {
    RecordingParent parent;
    MComboBox box(&parent, 5, CRect(0, 0, 200, 30), TRUE, TRUE);
    Fill(box);
    box.SetCurSel(0);
    box.SetEditText(L"typed");
    EXPECT_EQ(CString(L"typed"), box.GetTitleEx());
    EXPECT_EQ(CString(L"typed"), box.GetEditText()) << "no edit window: the shown text";
    EXPECT_EQ(CString(L"A"), box.GetItemText(0)) << "the item keeps its text";
    // The throw on null has to leave the shown text alone, which the next check confirms.
    EXPECT_THROW(box.SetEditText(nullptr), LibraryFailure);
    EXPECT_EQ(CString(L"typed"), box.GetTitleEx());
    box.SetTextColor(Gdiplus::Color(0xFF102030));
    // The ARGB value loses its alpha and turns into a COLORREF, which keeps blue in the higher
    // byte: 0xFF102030 becomes 0x302010.
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), box.GetEditTextColor());
    EXPECT_EQ(0xFBFBFBu, box.GetEditBKColor());
}
