// Scroll bars: page and thumb geometry, row moves, position clamping at the ends,
// page moves and thumb drags with their notifications, inactive bars and drawing.
#include "DialogTestSupport.h"
#include "MScroll.h"
#include "Manager.h"
#include "TestOutput.h"

namespace {

class ScrollBarTest : public GdiplusTest {
protected:
    RecordingParent parent;
};

}  // namespace

TEST_F(ScrollBarTest, NewBarComputesItsPageFromItsLength) {
    const struct {
        int length, range, page;
    } cases[] = {
        {300, 1000, 300},   // length x 10 >= range: the page is the length
        {50, 1000, 100},    // length x 10 < range: a tenth of the range
        {100, 1000, 100},   // exactly ten times
    };
    for (const auto& c : cases) {
        CScrollVertical bar(&parent, 1, CRect(0, 0, 5, c.length), TRUE);
        EXPECT_EQ(1000, bar.GetScrollMaxRange());
        EXPECT_EQ(0, bar.GetScrollCurrentPos());
        EXPECT_EQ(c.page, bar.GetScrollPage()) << c.length;
        EXPECT_FALSE(bar.ScrollRow(-1));
        EXPECT_TRUE(bar.ScrollRow(1));
        EXPECT_EQ(10, bar.GetScrollCurrentPos()) << "row step 10";
    }
}

TEST_F(ScrollBarTest, ThumbLengthHasAMinimumAndShrinksOnShortTracks) {
    const struct {
        int length, range, page, thumb;
    } cases[] = {
        {400, 1000, 100, 100},  // 40 by share, raised to 100
        {400, 1000, 500, 200},  // by share
        {120, 1000, 50, 70},    // a track of 150 or less: track - 50
        {150, 1000, 10, 100},   // 150 - 50 = 100 is not above 100: track - 50
    };
    for (const auto& c : cases) {
        CScrollVertical bar(&parent, 1, CRect(0, 0, 5, c.length), TRUE);
        bar.SetScrollInfo(c.range, 0, c.page, 0);
        EXPECT_EQ(c.thumb, bar.GetThumbRect().Height()) << c.length << "/" << c.page;
        EXPECT_EQ(CRect(0, 0, 5, c.thumb), bar.GetThumbRect());
    }
}

TEST_F(ScrollBarTest, RowMovesStopAtBothEnds) {
    CScrollHorizontal bar(&parent, 2, CRect(0, 0, 300, 5), TRUE);
    bar.SetScrollInfo(95, 90, 10, 0);
    EXPECT_TRUE(bar.ScrollRow(1));
    EXPECT_EQ(95, bar.GetScrollCurrentPos());
    EXPECT_FALSE(bar.ScrollRow(1));
    EXPECT_TRUE(bar.ScrollRow(-20));
    EXPECT_EQ(0, bar.GetScrollCurrentPos());
    EXPECT_TRUE(parent.notifications.empty()) << "setters and row moves notify nobody";
}

TEST_F(ScrollBarTest, PositionPastTheRangeIsPulledBackOnlyByTheVerticalBar) {
    CScrollVertical vertical(&parent, 1, CRect(0, 0, 5, 400), TRUE);
    vertical.SetScrollInfo(1000, 0, 100, 0);
    vertical.SetScrollCurrentPos(1500);
    EXPECT_EQ(1000, vertical.GetScrollCurrentPos());
    EXPECT_EQ(CRect(0, 300, 5, 400), vertical.GetThumbRect());

    CScrollHorizontal horizontal(&parent, 2, CRect(0, 0, 400, 5), TRUE);
    horizontal.SetScrollInfo(1000, 0, 100, 0);
    horizontal.SetScrollCurrentPos(1500);
    EXPECT_EQ(1500, horizontal.GetScrollCurrentPos());
    EXPECT_EQ(400, horizontal.GetThumbRect().left) << "left where the formula puts it";

    vertical.SetScrollFinalPos();
    EXPECT_EQ(1000, vertical.GetScrollCurrentPos());
    vertical.SetScrollBeginPos();
    EXPECT_EQ(CRect(0, 0, 5, 100), vertical.GetThumbRect());
}

TEST_F(ScrollBarTest, PageAtOrAboveRangeMakesAnInactiveBarThatIgnoresTheMouse) {
    CScrollVertical bar(&parent, 1, CRect(0, 0, 5, 200), TRUE);
    bar.SetScrollInfo(100, 0, 100, 0);
    EXPECT_FALSE(bar.IsActive());
    EXPECT_FALSE(bar.OnLButtonDown(MK_LBUTTON, CPoint(2, 150)));
    EXPECT_FALSE(bar.OnMouseMove(0, CPoint(2, 10)));
    EXPECT_TRUE(parent.notifications.empty());
    Surface surface(10, 210, RGB(9, 9, 9));
    bar.Draw(surface.Dc(), CRect(0, 0, 10, 210));
    EXPECT_EQ(RGB(9, 9, 9), surface.At(2, 10)) << "an inactive bar draws nothing of its own";
}

TEST_F(ScrollBarTest, PressOnTheTrackMovesOnePageAndNotifiesOnce) {
    CScrollVertical bar(&parent, 1, CRect(0, 0, 5, 400), TRUE);
    bar.SetScrollInfo(1000, 0, 250, 0);  // thumb 100 long, page move 400 x 250 / 1000 = 100
    parent.sender = &bar;
    EXPECT_TRUE(bar.OnLButtonDown(MK_LBUTTON, CPoint(2, 300)));
    EXPECT_EQ(CRect(0, 100, 5, 200), bar.GetThumbRect());
    ASSERT_EQ(1u, parent.notifications.size());
    EXPECT_EQ(1u, parent.notifications[0].id);
    EXPECT_EQ(static_cast<UINT>(BMC_POSITION_DRAG), parent.notifications[0].code);
    EXPECT_EQ(333u, parent.notifications[0].wParam);  // 100 x 1000 / 300
    EXPECT_TRUE(parent.notifications[0].changing);
    EXPECT_FALSE(bar.IsChangeing());
    bar.OnLButtonUp(0, CPoint(2, 300));

    // Near the end the move stops at the track's end.
    bar.SetScrollCurrentPos(950);
    parent.notifications.clear();
    EXPECT_TRUE(bar.OnLButtonDown(MK_LBUTTON, CPoint(2, 395)));
    EXPECT_EQ(400, bar.GetThumbRect().bottom);
    ASSERT_EQ(1u, parent.notifications.size());
    EXPECT_EQ(1000u, parent.notifications[0].wParam);
}

TEST_F(ScrollBarTest, DraggingTheThumbNotifiesForEveryMoveThatMovedIt) {
    CScrollHorizontal bar(&parent, 2, CRect(0, 0, 400, 5), TRUE);
    bar.SetScrollInfo(1000, 0, 250, 0);
    EXPECT_TRUE(bar.OnLButtonDown(MK_LBUTTON, CPoint(50, 2)));
    for (int x = 60; x <= 80; x += 10) EXPECT_TRUE(bar.OnMouseMove(MK_LBUTTON, CPoint(x, 2)));
    ASSERT_EQ(3u, parent.notifications.size());
    EXPECT_EQ(100u, parent.notifications[2].wParam);  // 30 pixels of a 300-pixel travel
    EXPECT_EQ(CRect(30, 0, 130, 5), bar.GetThumbRect());
    // Dragging back beyond the start moves only to the track's start.
    EXPECT_TRUE(bar.OnMouseMove(MK_LBUTTON, CPoint(-200, 2)));
    EXPECT_EQ(0, bar.GetThumbRect().left);
    EXPECT_EQ(0u, parent.notifications.back().wParam);
    EXPECT_TRUE(bar.OnMouseMove(MK_LBUTTON, CPoint(-300, 2)));
    EXPECT_EQ(4u, parent.notifications.size()) << "a move that moved nothing sends nothing";
    bar.OnLButtonUp(0, CPoint(-300, 2));
    parent.notifications.clear();
    bar.OnMouseMove(0, CPoint(70, 2));
    EXPECT_TRUE(parent.notifications.empty()) << "no drag after the release";
}

TEST_F(ScrollBarTest, BarsDrawTrackLineAndThumb) {
    Manager::m_normal_color = Gdiplus::Color(255, 10, 20, 30);
    Manager::m_down_color = Gdiplus::Color(255, 200, 210, 220);
    CScrollVertical vertical(&parent, 1, CRect(10, 0, 15, 400), TRUE);
    vertical.SetScrollInfo(1000, 500, 250, 0);  // thumb 100 long at 150
    Surface surface(20, 400, RGB(9, 9, 9));
    vertical.Draw(surface.Dc(), CRect(0, 0, 20, 400));
    // The track is the normal colour laid faintly over what lies below it, so a thumb
    // of the same colour still stands out.
    const COLORREF track = surface.At(12, 20);
    EXPECT_NE(RGB(9, 9, 9), track);
    EXPECT_NE(RGB(10, 20, 30), track);
    EXPECT_GE(GetBValue(track), 9);
    EXPECT_LT(GetBValue(track), 30);
    EXPECT_EQ(RGB(200, 210, 220), surface.At(12, 200));  // thumb
    EXPECT_EQ(RGB(9, 9, 9), surface.At(5, 200));       // beside the bar
    Manager::m_normal_color = Gdiplus::Color(0xFFFFFFFF);
    Manager::m_down_color = Gdiplus::Color(0xFFFFFFFF);
}

// A window whose scroll image ids are 0 gives its bars the thumb files of the skin: both
// load, and the horizontal thumb is drawn from its file.
TEST_F(ScrollBarTest, WindowWithoutScrollImageIdsDrawsTheSkinThumbs) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    dialog.Manager().SetScrollResID(0, 0);
    CScrollVertical vertical(&parent, 1, CRect(0, 0, 5, 400), TRUE);
    vertical.SetManager(&dialog.Manager());
    EXPECT_TRUE(vertical.SetImage(L"img_scroll_v.png", 1));
    CScrollHorizontal horizontal(&parent, 2, CRect(0, 0, 300, 10), TRUE);
    horizontal.SetManager(&dialog.Manager());
    EXPECT_TRUE(horizontal.SetImage(L"img_scroll_h.png", 1));

    horizontal.SetScrollInfo(1000, 0, 400, 0);
    const CRect thumb = horizontal.GetThumbRect();
    ASSERT_GT(thumb.Width(), 20);
    Surface surface(300, 10, RGB(30, 30, 30));
    horizontal.Draw(surface.Dc(), CRect(0, 0, 300, 10));
    const COLORREF middle = surface.At(thumb.CenterPoint().x, 5);
    EXPECT_GT(GetRValue(middle), 0xF0);
    EXPECT_GT(GetGValue(middle), 0xD0);
    EXPECT_LT(GetBValue(middle), 0x20);
    EXPECT_EQ(RGB(30, 30, 30), surface.At(thumb.right + 20, 1)) << "beside the thumb, off the track line";

    // A copy for a person to look at, four times as large.
    HDC screen = ::GetDC(nullptr);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, 1200, 40);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ previous = ::SelectObject(memory, picture);
    ::StretchBlt(memory, 0, 0, 1200, 40, surface.Dc(), 0, 0, 300, 10, SRCCOPY);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    EXPECT_TRUE(SavePng(picture, TestOutputFile(L"scroll_skin_thumb.png")));
    ::DeleteObject(picture);
    ::DestroyWindow(dialog.Hwnd());
}
