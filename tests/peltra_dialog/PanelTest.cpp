// The container panel: layout of its bars from its content, point translation while
// scrolled, the wheel and the thumb, clicks after scrolling, its factory, notifications
// passed on, managers for children made early, enabling.
#include "CArea.h"
#include "DialogTestSupport.h"
#include "MScroll.h"

namespace {

// The fixture members outlive every panel a test builds, because a test's local panels are
// destroyed before its fixture, so a panel can hold &parent for its whole life.
class PanelTest : public GdiplusTest {
protected:
    RecordingParent parent;
    ScopedExampleClasses classes;
};

// A 200 x 100 panel at (0, 100) with rows 50 high reaching 250 below its top.
MPanel* TallPanel(MObject* parent, std::vector<ClickControl*>* rows = nullptr) {
    auto* panel = new ExamplePanel(parent, 7, CRect(0, 100, 200, 200), TRUE);
    for (UINT i = 0; i < 5; ++i) {
        // The tops run 100, 150, 200, 250 and 300, so the last row ends at 350, which is 250 below
        // the panel's top at 100.
        const int top = 100 + static_cast<int>(i) * 50;
        auto* row = static_cast<ClickControl*>(
            panel->CreateControl(L"CTextButton", 30 + i, CRect(0, top, 190, top + 50), L"", TRUE, TRUE));
        // The caller only borrows these pointers. The tests never delete a row and use the rows
        // only while the panel lives.
        if (rows) rows->push_back(row);
    }
    // The rectangle does not change. The call is repeated so that the bars are laid out against
    // the five rows, which did not exist when the constructor received it.
    panel->SetRect(panel->GetRect());
    return panel;
}

}  // namespace

TEST_F(PanelTest, TallContentShowsTheVerticalBarAndShiftsPoints) {
    std::unique_ptr<MPanel> panel(TallPanel(&parent));
    MControl* vertical = panel->GetScrollVertical();
    MControl* horizontal = panel->GetScrollHorizontal();
    EXPECT_TRUE(vertical->IsVisible());
    EXPECT_FALSE(horizontal->IsVisible());
    // A bar is a strip 5 wide along the panel's edge, here 200 - 5 = 195. The hidden horizontal
    // bar below is placed by the same rule.
    EXPECT_EQ(CRect(195, 100, 200, 200), vertical->GetRect());
    EXPECT_EQ(CRect(0, 195, 200, 200), horizontal->GetRect());
    EXPECT_EQ(250, panel->GetVirtualHeight());
    auto* bar = static_cast<MScroll*>(vertical);
    EXPECT_EQ(250, bar->GetScrollMaxRange());
    // Positions run over the content height, 250, not over the 150 that can really scroll, so they
    // are scaled by 150 / 250 and rounded down: 1 gives 0, 249 gives 149, and 250 gives the full
    // 150.
    for (int pos : {0, 1, 100, 249, 250}) {
        bar->SetScrollCurrentPos(pos);
        CPoint pt(10, 120);
        // True means that the panel scrolls, not that the point moved: it is also returned at
        // position 0, where the point stays as it was.
        EXPECT_TRUE(panel->OnMousePointChange(pt));
        EXPECT_EQ(CPoint(10, 120 + 150 * pos / 250), pt) << pos;
    }
}

TEST_F(PanelTest, FittingContentKeepsBarsHiddenAndPointsAndDrawsChildren) {
    MPanel panel(&parent, 7, CRect(0, 0, 200, 100), TRUE);
    auto* area = static_cast<CRoundArea*>(panel.CreateControl(L"CRoundArea", 5, CRect(10, 10, 60, 60), nullptr,
                                                              TRUE, FALSE));
    ASSERT_NE(nullptr, area);
    EXPECT_TRUE(area->IsEnabled()) << "created enabled whatever the caller asks";
    area->SetRound(FALSE);
    area->SetColor(Gdiplus::Color(255, 1, 2, 3));
    panel.SetRect(panel.GetRect());
    EXPECT_FALSE(panel.GetScrollVertical()->IsVisible());
    EXPECT_FALSE(panel.GetScrollHorizontal()->IsVisible());
    CPoint pt(10, 20);
    EXPECT_FALSE(panel.OnMousePointChange(pt));
    EXPECT_EQ(CPoint(10, 20), pt);
    // The false answer differs from a scrollable panel at its end, which still takes the wheel.
    EXPECT_FALSE(panel.OnScroll(1, 1, CPoint(20, 20))) << "nothing to scroll";
    Surface surface(200, 100, RGB(9, 9, 9));
    panel.Draw(surface.Dc(), CRect(0, 0, 200, 100));
    EXPECT_EQ(RGB(1, 2, 3), surface.At(30, 30));
    // This point lies inside the panel but outside the area, so the backdrop must survive: the
    // panel paints no background of its own here.
    EXPECT_EQ(RGB(9, 9, 9), surface.At(100, 80));
}

TEST_F(PanelTest, WheelAndThumbScrollAndAClickAfterwardsReachesTheRightRow) {
    std::vector<ClickControl*> rows;
    std::unique_ptr<MPanel> panel(TallPanel(&parent, &rows));
    ASSERT_EQ(5u, rows.size());
    auto* bar = static_cast<MScroll*>(panel->GetScrollVertical());
    // Wheel towards the user: one row of 10 per notch.
    for (int notch = 0; notch < 25; ++notch) EXPECT_TRUE(panel->OnScroll(1, 1, CPoint(50, 150)));
    // 25 notches of 10 reach exactly 250, the end of the range.
    EXPECT_EQ(250, bar->GetScrollCurrentPos());
    EXPECT_TRUE(panel->OnScroll(1, 1, CPoint(50, 150))) << "taken even at the end";
    // Fully scrolled the panel shows content 150..250 below its top: (50, 110) is row 3.
    EXPECT_TRUE(panel->OnLButtonDown(MK_LBUTTON, CPoint(50, 110)));
    panel->OnLButtonUp(0, CPoint(50, 110));
    EXPECT_EQ(1, rows[3]->presses);
    // The row receives the press in content coordinates: 110 plus the full offset of 150 is 260,
    // inside row 3, which spans 250 to 300.
    EXPECT_EQ(CPoint(50, 260), rows[3]->lastPress);
    ASSERT_FALSE(parent.notifications.empty());
    EXPECT_EQ(33u, parent.notifications.back().id) << "the row's own id, passed on by the panel";
    EXPECT_EQ(static_cast<UINT>(BMC_CLICK), parent.notifications.back().code);

    // The thumb: 50 long on a 100 track, at the bottom now; drag it 25 up.
    parent.notifications.clear();
    // A track of 150 or less gets a thumb 50 shorter than itself, so 100 - 50 = 50. At the end of
    // the range it sits against the bottom, at 150 to 200.
    const CRect thumb = bar->GetThumbRect();
    EXPECT_EQ(CRect(195, 150, 200, 200), thumb);
    // The press must land on the thumb, because a press elsewhere on the track moves by a page.
    // The bar takes the point unshifted: with the scroll offset added, 175 would become 325 and
    // miss it.
    EXPECT_TRUE(panel->OnLButtonDown(MK_LBUTTON, CPoint(197, 175)));
    EXPECT_TRUE(panel->OnMouseMove(MK_LBUTTON, CPoint(197, 150)));
    panel->OnLButtonUp(0, CPoint(197, 150));
    // The thumb can travel 100 - 50 = 50 pixels and now stands 25 from the top, which is half of
    // the range.
    EXPECT_EQ(125, bar->GetScrollCurrentPos());  // 25 x 250 / 50
    // Only the move that shifted the thumb notifies; the press and the release add nothing.
    ASSERT_EQ(1u, parent.notifications.size());
    EXPECT_EQ(1u, parent.notifications[0].id) << "the bar's notification passes on unchanged";
    EXPECT_EQ(static_cast<UINT>(BMC_POSITION_DRAG), parent.notifications[0].code);
    // Offset 150 x 125 / 250 = 75: (50, 110) is content 185, row 1.
    EXPECT_TRUE(panel->OnLButtonDown(MK_LBUTTON, CPoint(50, 110)));
    EXPECT_EQ(1, rows[1]->presses);
    panel->OnLButtonUp(0, CPoint(50, 110));
}

TEST_F(PanelTest, ScrolledPanelDrawsItsContentShifted) {
    std::vector<ClickControl*> rows;
    std::unique_ptr<MPanel> panel(TallPanel(&parent, &rows));
    // Each row gets its own red value, 0, 10, 20, 30 or 40, so that one pixel tells which row was
    // drawn there.
    for (UINT i = 0; i < rows.size(); ++i) rows[i]->colour = RGB(10 * i, 100, 0);
    static_cast<MScroll*>(panel->GetScrollVertical())->SetScrollCurrentPos(250);
    // The surface reaches 100 past the panel's bottom and the draw rectangle covers all of it, so
    // only the panel itself can keep its rows within its bounds.
    Surface surface(200, 300, RGB(9, 9, 9));
    panel->Draw(surface.Dc(), CRect(0, 0, 200, 300));
    EXPECT_EQ(RGB(30, 100, 0), surface.At(50, 110));   // row 3 at the top
    EXPECT_EQ(RGB(40, 100, 0), surface.At(50, 190));   // row 4 at the bottom
    // Shifted up by 150, row 2 covers 50 to 100 and would paint this point if the panel did not
    // clip.
    EXPECT_EQ(RGB(9, 9, 9), surface.At(50, 90)) << "nothing above the panel";
    EXPECT_EQ(RGB(9, 9, 9), surface.At(50, 210)) << "nothing below the panel";
}

TEST_F(PanelTest, FactoryKnowsItsOwnTableExactly) {
    MPanel panel(&parent, 7, CRect(0, 0, 200, 100), TRUE);
    // Names must match exactly: a difference in case or a trailing blank is enough to get null.
    for (const wchar_t* name : {L"CTextArea", L"croundarea", L"CRoundArea ", L"", L"NoSuchControl"})
        EXPECT_EQ(nullptr, panel.CreateControl(name, 5, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE)) << name;
    EXPECT_EQ(nullptr, panel.CreateControl(nullptr, 5, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE));
    // A refused name leaves no entry behind under the requested id.
    EXPECT_EQ(nullptr, panel.GetControl(5));
    // The title-and-enabled rule reaches the constructor: a disabled button stays disabled.
    MControl* button = panel.CreateControl(L"CTextButton", 6, CRect(0, 0, 10, 10), L"x", TRUE, FALSE);
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->IsEnabled());
    // Kind 0 goes to the areas, another kind to the caller; the parent is the one given.
    MControl* area = panel.CreateArea(L"CArea", 8, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE);
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(area, panel.GetControl(8));
    // This overload only builds the control. The panel does not register it, as the lookup of id 9
    // below shows, so the test has to own it.
    std::unique_ptr<MControl> loose(panel.CreateControl(9, &parent, L"CArea", 9, CRect(0, 0, 1, 1), nullptr, 1, 1));
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(&parent, loose->GetParantObject());
    EXPECT_EQ(nullptr, panel.GetControl(9));
    // The vertical bar is found by id like a child, under id 1.
    EXPECT_EQ(panel.GetScrollVertical(), panel.GetControl(1));
}

TEST_F(PanelTest, ChildrenMadeBeforeTheManagerGetItWithThePanel) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    PaintManager* manager = &dialog.Manager();
    // Built with new and not through the dialog's factory, the panel has no manager until
    // SetManager is called, and the test must delete it.
    auto* outer = new ExamplePanel(&dialog, 60, CRect(0, 0, 100, 100), TRUE);
    auto* inner = static_cast<MPanel*>(outer->CreateControl(L"MTabLayout", 61, CRect(0, 0, 50, 50), nullptr, 1, 1));
    MControl* leaf = inner->CreateControl(L"CTextButton", 62, CRect(0, 0, 10, 10), L"", TRUE, TRUE);
    MControl* area = outer->CreateArea(L"CRoundArea", 63, CRect(0, 0, 10, 10), nullptr, TRUE, TRUE);
    EXPECT_EQ(nullptr, leaf->GetManager());
    outer->SetManager(manager);
    // The manager has to pass through two levels, from outer to inner to leaf, and also reach the
    // inner panel's own scroll bar.
    for (MControl* control : {static_cast<MControl*>(inner), leaf, area, inner->GetScrollVertical()})
        EXPECT_EQ(manager, control->GetManager()) << control->GetControlID();
    EXPECT_EQ(CSize(4, 72), static_cast<MScroll*>(inner->GetScrollVertical())->GetImageSize());
    // The panel goes before the window, while the dialog whose manager it points to is still
    // whole.
    delete outer;
    dialog.DestroyWindow();
}

TEST_F(PanelTest, DisablingThePanelDisablesItsChildren) {
    std::vector<ClickControl*> rows;
    std::unique_ptr<MPanel> panel(TallPanel(&parent, &rows));
    panel->SetEnabled(FALSE);
    for (ClickControl* row : rows) EXPECT_FALSE(row->IsEnabled());
    panel->SetEnabled(TRUE);
    for (ClickControl* row : rows) EXPECT_TRUE(row->IsEnabled());
}

TEST_F(PanelTest, ChildRepaintInvalidatesLaterOverlappingChildren) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    auto* panel = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 70, CRect(0, 0, 100, 100), nullptr, 1, 1));
    ASSERT_NE(nullptr, panel);
    // Creation order is drawing order, so a later child lies on top of an earlier one where they
    // overlap.
    MControl* below = panel->CreateControl(L"CRoundArea", 71, CRect(0, 0, 50, 50), nullptr, TRUE, TRUE);
    MControl* above = panel->CreateControl(L"CRoundArea", 72, CRect(20, 20, 70, 70), nullptr, TRUE, TRUE);
    MControl* apart = panel->CreateControl(L"CRoundArea", 73, CRect(80, 80, 90, 90), nullptr, TRUE, TRUE);
    Surface surface(100, 100, RGB(0, 0, 0));
    panel->Draw(surface.Dc(), CRect(0, 0, 100, 100));
    // After a draw each child is marked as up to date. The rest of the test watches which marks
    // are cleared.
    ASSERT_TRUE(below->GetUpdate() && above->GetUpdate() && apart->GetUpdate());
    below->UpdateControl(TRUE, FALSE);
    EXPECT_FALSE(below->GetUpdate());
    // Repainting the lower child would cover the part they share, 20 to 50 both ways, so the upper
    // one must be drawn again too. The third child touches neither and keeps its mark.
    EXPECT_FALSE(above->GetUpdate());
    EXPECT_TRUE(apart->GetUpdate());
    dialog.DestroyWindow();
}
