// The drop-down list on its own: when its scroll bar appears, where rows are hit, and
// what a press and release report.
#include "ComboTestSupport.h"

namespace {

// Draws the list into a memory surface so that its rows get their hit rectangles.
void DrawOnce(CComboBoxList& list) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // one compatible with it would be monochrome too.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 300);
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    list.SetUpdate(0, 0);
    list.Draw(dc, CRect(0, 0, 300, 300));
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

}  // namespace

TEST_F(ComboTest, ListShowsItsBarFromTheSixthItemWhenTheRowsAreTaller) {
    RecordingParent parent;
    CComboBoxList list(&parent, 88, CRect(10, 10, 110, 110), TRUE, TRUE);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(i, list.AddItem(L"row", i, nullptr, Gdiplus::Color(0xFF000000)));
        // Rows are 30 pixels high and the list is 100, so five rows (150) overflow already, yet
        // the bar waits for the sixth item.
        EXPECT_FALSE(list.GetScrollVertical()->IsVisible()) << "unchanged for the first five";
    }
    list.AddItem(L"row", 5, nullptr, Gdiplus::Color(0xFF000000));
    EXPECT_TRUE(list.GetScrollVertical()->IsVisible());
    EXPECT_EQ(180, list.GetScrollMaxRange());
    EXPECT_EQ(180, list.GetListHeight());

    // The same 180 pixels of rows in a list 290 high: the sixth item alone does not bring the bar.
    CComboBoxList tall(&parent, 88, CRect(10, 10, 110, 300), TRUE, TRUE);
    for (int i = 0; i < 6; ++i) tall.AddItem(L"row", i, nullptr, Gdiplus::Color(0xFF000000));
    EXPECT_FALSE(tall.GetScrollVertical()->IsVisible()) << "six rows fit in 290 pixels";
}

TEST_F(ComboTest, ListReportsTheRowPressedAndReleasedAndNothingElsewhere) {
    RecordingParent parent;
    CComboBoxList list(&parent, 88, CRect(10, 10, 110, 100), TRUE, TRUE);
    EXPECT_FALSE(list.OnControlMouseMove(0, CPoint(20, 20))) << "an empty list";
    for (int i = 0; i < 3; ++i) list.AddItem(L"row", i, nullptr, Gdiplus::Color(0xFF000000));
    DrawOnce(list);
    // Below the last row: no row under the mouse, so a click sends nothing.
    EXPECT_TRUE(list.OnControlMouseMove(0, CPoint(20, 10 + 95)));
    // The list starts at y 10 of its parent, so 105 is 95 within the list, below the three rows
    // that end at 90.
    EXPECT_EQ(-1, list.GetHoverRow());
    list.OnControlLButtonDown(0, CPoint(20, 105));
    list.OnControlLButtonUp(0, CPoint(20, 105));
    EXPECT_TRUE(parent.notifications.empty());

    // Counted from here because adding the rows and the first move may have asked for repaints
    // already.
    const int before = parent.repaints;
    list.OnControlMouseMove(0, CPoint(20, 10 + 45));
    // 45 / 30 gives row 1, as does the next move at 50.
    EXPECT_EQ(1, list.GetHoverRow());
    EXPECT_EQ(before + 1, parent.repaints);
    list.OnControlMouseMove(0, CPoint(60, 10 + 50));
    EXPECT_EQ(before + 1, parent.repaints) << "moving within the row does not repaint";
    list.OnControlLButtonDown(0, CPoint(60, 60));
    EXPECT_EQ(1, list.GetPressedRow());
    list.OnControlLButtonUp(0, CPoint(60, 60));
    // Press and release together send one notification; its wParam is the row.
    ASSERT_EQ(1u, parent.notifications.size());
    EXPECT_EQ(88u, parent.notifications[0].id);
    EXPECT_EQ(2u, parent.notifications[0].code);
    EXPECT_EQ(1u, parent.notifications[0].wParam);
    EXPECT_EQ(19, parent.notifications[0].lParam);
    EXPECT_EQ(0, list.DelAllItems());
    // The hover row has to be reset with the items, or it would name a row that no longer exists.
    EXPECT_EQ(-1, list.GetHoverRow());
    EXPECT_EQ(0, list.GetItemCount());
}
