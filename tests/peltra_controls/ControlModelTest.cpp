// The control object model on its own: event dispatch to children, repaint requests
// to the parent, parent walks, focus and key routing, positions, the drawing cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ControlTestSupport.h"

namespace {

// The log is one object shared by the whole test program, and controls still write to it from
// their destructors as a test ends. It is therefore emptied before each test, or counts and events
// of the previous one would satisfy or spoil the checks.
class ControlModelTest : public ::testing::Test {
protected:
    void SetUp() override { Log().Clear(); }
};

// Looks for an exact "id:event" entry, such as "2:blur", anywhere since the last clear. It tells
// neither how often nor in which order events came; tests that need the order compare the whole
// list.
bool Happened(const std::wstring& event) {
    const auto& events = Log().events;
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace

// Without its double-click flag the child counts the double click as another press: one from the
// button down, one from the double click, so 2. With the flag set the press count stays at 2 and
// the double click is counted on its own.
TEST_F(ControlModelTest, DoubleClickWithoutFlagReachesChildAsSecondPress) {
    RecordingParent parent;
    TestControl panel(&parent, 10, CRect(0, 0, 200, 200));
    TestControl* child = panel.AddChild(new TestControl(nullptr, 11, CRect(10, 10, 60, 60)));
    EXPECT_TRUE(panel.OnLButtonDown(MK_LBUTTON, CPoint(20, 20)));
    EXPECT_EQ(child, panel.HotChild());
    EXPECT_TRUE(panel.OnLButtonUp(0, CPoint(20, 20)));
    EXPECT_TRUE(panel.OnLButtonDblClk(MK_LBUTTON, CPoint(20, 20)));
    EXPECT_EQ(2, child->presses);
    EXPECT_EQ(0, child->doubleClicks);

    child->SetDoubleClick(TRUE);
    EXPECT_TRUE(panel.OnLButtonDblClk(MK_LBUTTON, CPoint(20, 20)));
    EXPECT_EQ(2, child->presses);
    EXPECT_EQ(1, child->doubleClicks);
}

// Both children are of the same class and lie under the mouse, so only id and rectangle tell them
// apart. The panel's offset of (0, 100) turns (195, 50) into (195, 150) for the content child,
// while the child with id 1 gets the point as it came.
TEST_F(ControlModelTest, ScrollBarsGetTheUntranslatedPointOtherChildrenTheContentPoint) {
    RecordingParent parent;
    TestControl panel(&parent, 10, CRect(0, 0, 200, 200));
    panel.contentOffset = CPoint(0, 100);
    TestControl* bar = panel.AddChild(new TestControl(nullptr, 1, CRect(190, 0, 200, 200)));
    TestControl* other = panel.AddChild(new TestControl(nullptr, 7, CRect(0, 0, 200, 400)));
    panel.OnMouseMove(0, CPoint(195, 50));
    EXPECT_EQ(CPoint(195, 50), bar->lastMove);
    EXPECT_EQ(CPoint(195, 150), other->lastMove);

    // The press goes to the last child under its own point: the content child.
    panel.OnLButtonDown(MK_LBUTTON, CPoint(195, 50));
    EXPECT_EQ(other, panel.HotChild());
    EXPECT_EQ(CPoint(195, 150), other->lastPress);
}

// A drag belongs to the child that took the press, even when the mouse is over a sibling or
// outside the panel.
TEST_F(ControlModelTest, MovesWithTheButtonHeldStayWithThePressedChild) {
    RecordingParent parent;
    TestControl panel(&parent, 10, CRect(0, 0, 200, 200));
    TestControl* left = panel.AddChild(new TestControl(nullptr, 11, CRect(0, 0, 50, 50)));
    TestControl* right = panel.AddChild(new TestControl(nullptr, 12, CRect(100, 0, 150, 50)));
    panel.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
    ASSERT_TRUE(panel.Pressed());
    // The first point lies over the right child, the second outside the panel's 200 x 200 area;
    // both must still arrive at the left child.
    for (CPoint pt : {CPoint(120, 10), CPoint(500, 500)}) {
        EXPECT_TRUE(panel.OnMouseMove(MK_LBUTTON, pt));
        EXPECT_EQ(pt, left->lastMove);
    }
    // (-1, -1) is the starting value of lastMove, so the right child has seen no move at all.
    EXPECT_EQ(CPoint(-1, -1), right->lastMove);

    // Released, the hover follows the mouse again.
    panel.OnLButtonUp(0, CPoint(500, 500));
    panel.OnMouseMove(0, CPoint(120, 10));
    EXPECT_EQ(right, panel.HotChild());
    EXPECT_EQ(CPoint(120, 10), right->lastMove);
}

// The three children cover the same square and each fails for a different reason, so the press at
// (10, 10) falls through all of them and the panel handles it itself.
TEST_F(ControlModelTest, HiddenDisabledOrUnresponsiveChildrenTakeNoPress) {
    RecordingParent parent;
    TestControl panel(&parent, 10, CRect(0, 0, 200, 200));
    TestControl* hidden = panel.AddChild(new TestControl(nullptr, 11, CRect(0, 0, 50, 50), FALSE));
    TestControl* disabled = panel.AddChild(new TestControl(nullptr, 12, CRect(0, 0, 50, 50), TRUE, FALSE));
    TestControl* deaf = panel.AddChild(new TestControl(nullptr, 13, CRect(0, 0, 50, 50)));
    deaf->SetRresponse(FALSE);
    EXPECT_TRUE(panel.OnLButtonDown(MK_LBUTTON, CPoint(10, 10)));
    EXPECT_EQ(nullptr, panel.HotChild());
    EXPECT_EQ(1, panel.presses);
    EXPECT_EQ(0, hidden->presses + disabled->presses + deaf->presses);

    // A control without the response flag ignores the mouse altogether.
    panel.SetRresponse(FALSE);
    EXPECT_FALSE(panel.OnLButtonDown(MK_LBUTTON, CPoint(10, 10)));
    EXPECT_EQ(1, panel.presses);
}

// A notification climbs one parent at a time through OnBaseMessage and keeps the id of the control
// that sent it. The answer travels back the same way.
TEST_F(ControlModelTest, NotificationsReachTheParentWithTheChildId) {
    RecordingParent window;
    TestControl outer(&window, 10, CRect(0, 0, 300, 300));
    TestControl* middle = outer.AddChild(new TestControl(nullptr, 20, CRect(0, 0, 200, 200)));
    TestControl* inner = middle->AddChild(new TestControl(nullptr, 30, CRect(10, 10, 50, 50)));
    // 77 is what RecordingParent returns; getting it here shows that both containers hand the
    // answer back unchanged.
    EXPECT_EQ(77, inner->SendMessageW(BMC_ITEM_DELETE, 1, 2));
    // The point (20, 20) lies in all three controls, but only the innermost one handles the press
    // and sends its own notification. A press handled by a container as well would make more than
    // two entries.
    outer.OnLButtonDown(MK_LBUTTON, CPoint(20, 20));
    ASSERT_EQ(2u, window.notifications.size());
    EXPECT_EQ(30u, window.notifications[0].id);
    EXPECT_EQ(static_cast<UINT>(BMC_ITEM_DELETE), window.notifications[0].code);
    EXPECT_EQ(1u, window.notifications[0].wParam);
    EXPECT_EQ(2, window.notifications[0].lParam);
    EXPECT_EQ(30u, window.notifications[1].id);
    EXPECT_EQ(static_cast<UINT>(BMC_LBUTTON_DOWN), window.notifications[1].code);
    EXPECT_TRUE(Happened(L"20:notified"));
}

// A visible control asks its parent to repaint when its place or visibility changes; a hidden one
// stays silent unless the request is forced.
TEST_F(ControlModelTest, RepaintRequestsGoToTheParent) {
    RecordingParent parent;
    TestControl control(&parent, 10, CRect(10, 10, 50, 50));

    control.SetRect(CRect(30, 30, 100, 80));
    ASSERT_EQ(1u, parent.updates.size());
    // The request covers the old and the new place together: (10, 10, 50, 50) joined with (30, 30,
    // 100, 80) gives (10, 10, 100, 80). With the new place alone, the old picture would stay on
    // screen.
    EXPECT_EQ(CRect(10, 10, 100, 80), parent.updates[0].rect);
    EXPECT_TRUE(parent.updates[0].rebuild);
    EXPECT_EQ(&control, parent.updates[0].control);
    // The four-number form takes left, top, width and height, so the right edge is 5 + 10 = 15 and
    // the bottom 6 + 20 = 26.
    control.SetRect(5, 6, 10, 20);
    EXPECT_EQ(CRect(5, 6, 15, 26), control.GetRect());

    parent.updates.clear();
    control.SetVisible(TRUE);  // unchanged: nothing
    EXPECT_TRUE(parent.updates.empty());
    control.SetVisible(FALSE);  // hidden: the area it leaves is repainted
    ASSERT_EQ(1u, parent.updates.size());
    EXPECT_EQ(control.GetRect(), parent.updates[0].rect);

    parent.updates.clear();
    control.SetEnabled(FALSE);  // invisible: the flag changes, no request
    EXPECT_FALSE(control.IsEnabled());
    // Moving a hidden control changes nothing on screen, so this and the unforced update below
    // send no request either.
    control.SetRect(CRect(0, 0, 1, 1));
    control.UpdateControl(TRUE, FALSE);
    EXPECT_TRUE(parent.updates.empty());
    control.UpdateControl(TRUE, TRUE);  // forced
    EXPECT_EQ(1u, parent.updates.size());

    parent.updates.clear();
    control.SetVisible(TRUE, FALSE);  // shown without a request
    EXPECT_TRUE(parent.updates.empty());
    // The first argument reaches the parent as the rebuild flag, here FALSE, where the move above
    // sent TRUE.
    control.UpdateAControl(FALSE, FALSE);
    ASSERT_EQ(1u, parent.updates.size());
    EXPECT_FALSE(parent.updates[0].rebuild);
}

// The walk asks only about the parents, not about the control itself. A parent that is not a
// control ends it with TRUE whatever its class name, even a null one; having no parent at all
// gives FALSE.
TEST_F(ControlModelTest, ParentVisibilityWalkStopsAtTheFirstParentThatIsNotAControl) {
    RecordingParent dialog;
    dialog.m_className = L"MDialog";
    RecordingParent popup;  // a window object of another class
    TestControl onDialog(&dialog, 1, CRect());
    TestControl onPopup(&popup, 2, CRect());
    TestControl orphan(nullptr, 3, CRect());
    EXPECT_TRUE(onDialog.IsParentVisible());
    EXPECT_TRUE(onPopup.IsParentVisible());
    EXPECT_FALSE(orphan.IsParentVisible());

    TestControl* middle = onPopup.AddChild(new TestControl(nullptr, 4, CRect()));
    TestControl* leaf = middle->AddChild(new TestControl(nullptr, 5, CRect()));
    EXPECT_TRUE(leaf->IsParentVisible());
    // Hiding the top control makes everything below it report FALSE, also the leaf whose direct
    // parent is still visible. The hidden control itself still reports TRUE, because its own
    // parent is the window object.
    onPopup.SetVisible(FALSE);
    EXPECT_FALSE(leaf->IsParentVisible());
    EXPECT_FALSE(middle->IsParentVisible());
    EXPECT_TRUE(onPopup.IsParentVisible());
}

// Duplicate ids are allowed, and the first match in search order wins. For 30 that is the child
// inside the first control, ahead of the later direct child.
TEST_F(ControlModelTest, GetControlSearchesDepthFirstControlsBeforeAreas) {
    TestControl root(nullptr, 1, CRect());
    TestControl* first = root.AddChild(new TestControl(nullptr, 10, CRect()));
    TestControl* grandchild = first->AddChild(new TestControl(nullptr, 30, CRect()));
    root.AddChild(new TestControl(nullptr, 30, CRect()));
    TestControl* area = root.AddChild(new TestControl(nullptr, 40, CRect()), true);
    // This control lies one level deeper than the area with the same id and was added after it,
    // yet it is found first, because the whole control tree is searched before the areas.
    TestControl* nestedInControl = first->AddChild(new TestControl(nullptr, 40, CRect()));
    EXPECT_EQ(grandchild, root.GetControl(30));
    EXPECT_EQ(nestedInControl, root.GetControl(40));
    EXPECT_NE(area, root.GetControl(40));
    EXPECT_EQ(nullptr, root.GetControl(99));
    EXPECT_EQ(nullptr, root.GetControl(1));  // its own id is not searched
}

// Removing a child deletes it together with its own children, so the manager must drop its focus
// pointer first or it would keep pointing at a deleted control.
TEST_F(ControlModelTest, RemovingTheFocusedChildClearsTheWindowFocusFirst) {
    PaintManager manager;
    TestControl parent(nullptr, 1, CRect(0, 0, 100, 100));
    // The manager is set before the children are added, because AddChild passes on the one the
    // parent has at that moment.
    parent.SetManager(&manager);
    TestControl* child = parent.AddChild(new TestControl(nullptr, 2, CRect(0, 0, 10, 10)));
    TestControl* grandchild = child->AddChild(new TestControl(nullptr, 3, CRect(0, 0, 10, 10)));
    manager.SetFocusControl(child);
    EXPECT_TRUE(child->IsFocusControl());
    EXPECT_EQ(0, parent.RemoveControl(child));
    EXPECT_EQ(nullptr, manager.GetFocusControl());
    EXPECT_TRUE(Happened(L"2:blur"));
    // From here on the child and grandchild pointers are dangling. The log, keyed by id, is what
    // can still be asked, and a count of 1 rules out a double delete.
    EXPECT_EQ(1, Log().destroyed[2]);
    EXPECT_EQ(1, Log().destroyed[3]);
    EXPECT_TRUE(parent.GetControls()->empty());
    (void)grandchild;

    // A control that is not a child is left alone.
    TestControl stranger(nullptr, 4, CRect());
    // The result is 0 here as well as for a real removal, so it does not tell whether anything was
    // removed; the destroy count does.
    EXPECT_EQ(0, parent.RemoveControl(&stranger));
    EXPECT_EQ(0, Log().destroyed[4]);
}

// The two controls have no common parent and share only the manager, which is how the second press
// can take the focus from the first.
TEST_F(ControlModelTest, PressTakesTheWindowFocusFromAnotherControl) {
    PaintManager manager;
    TestControl first(nullptr, 1, CRect(0, 0, 50, 50));
    TestControl second(nullptr, 2, CRect(60, 0, 110, 50));
    first.SetManager(&manager);
    second.SetManager(&manager);
    first.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
    EXPECT_EQ(&first, manager.GetFocusControl());
    second.OnLButtonDown(MK_LBUTTON, CPoint(70, 10));
    EXPECT_EQ(&second, manager.GetFocusControl());
    EXPECT_TRUE(Happened(L"1:blur"));
}

TEST_F(ControlModelTest, KeysGoToTheFocusedChildThenTheShortcut) {
    TestControl panel(nullptr, 1, CRect(0, 0, 100, 100));
    TestControl* plain = panel.AddChild(new TestControl(nullptr, 2, CRect()));
    TestControl* focused = panel.AddChild(new TestControl(nullptr, 3, CRect()));
    // Both children would accept the key, so the log shows which one was asked.
    focused->handlesKeys = TRUE;
    plain->handlesKeys = TRUE;
    focused->SetFocusedFlag(TRUE);
    EXPECT_TRUE(panel.OnKeyDown('A', 1, 0));
    EXPECT_TRUE(Happened(L"3:key"));
    EXPECT_FALSE(Happened(L"2:key"));

    // A focused child that is hidden ends the search.
    focused->SetVisible(FALSE);
    // The visible sibling would still handle the key, but it is not asked in place of the hidden
    // one.
    EXPECT_FALSE(panel.OnKeyDown('A', 1, 0));

    // The base answers its shortcut key with exactly its modifier.
    struct Case {
        // The modifier is given as a virtual key code such as VK_CONTROL, not as a bit mask, and
        // the flags of the key event must equal it. The last row checks that a control without a
        // shortcut does not answer key 0.
        UINT key, modifier, vk, flags;
        BOOL handled;
    } cases[] = {
        {'S', VK_CONTROL, 'S', VK_CONTROL, 1},
        {'S', VK_CONTROL, 'S', 0, 0},
        {'S', 0, 'T', 0, 0},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TestControl control(nullptr, 9, CRect());
        control.SetShortcut(c.key, c.modifier);
        EXPECT_EQ(c.handled, control.OnKeyDown(c.vk, 1, c.flags)) << c.key << " " << c.vk << " " << c.flags;
    }
}

// Mode 0 counts from the start, or back from the end when the flag is set: 5 + 10.9 is cut to 15,
// and 100 - 10 is 90. Mode 1 counts from the middle in the same two directions, 50 + 10 and 50 -
// 10. Mode 2 is a percentage of the span: 33 % of 10 to 20 gives 13, and 150 % of 0 to 200 stops
// at 200.
TEST_F(ControlModelTest, PositionItemResolvesInsideTheSpan) {
    struct Case {
        FS_POSITION_ITEM item;
        int a, b, expected;
    } cases[] = {
        {{0, FALSE, 10.9f}, 5, 100, 15}, {{0, TRUE, 10.0f}, 5, 100, 90},  {{1, FALSE, 10.0f}, 0, 100, 60},
        {{1, TRUE, 10.0f}, 0, 100, 40},  {{2, FALSE, 50.0f}, 0, 200, 100}, {{2, FALSE, 150.0f}, 0, 200, 200},
        {{2, FALSE, 33.0f}, 10, 20, 13}, {{3, FALSE, 10.0f}, 0, 100, 0},
    };
    TestControl control(nullptr, 1, CRect());
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, control.PositionItem2Value(c.item, c.a, c.b))
            << "mode " << c.item.mode << " value " << c.item.value;
    }
}

TEST_F(ControlModelTest, CursorKeywordsAndTooltipText) {
    TestControl control(nullptr, 1, CRect(0, 0, 10, 10));
    EXPECT_EQ(0, control.SetCursorEx(L"hand"));
    HCURSOR hand = control.Cursor();
    // Loading a system cursor returns the same shared handle each time, so handles can be compared
    // and none has to be destroyed.
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), hand);
    EXPECT_EQ(0, control.SetCursorEx(L"pointer"));
    EXPECT_EQ(hand, control.Cursor());
    // A null keyword is accepted and leaves the current cursor in place, whereas a null tooltip
    // further down empties the text.
    EXPECT_EQ(0, control.SetCursorEx(nullptr));
    EXPECT_EQ(hand, control.Cursor());

    control.SetTooltip(L"tip");
    EXPECT_EQ(CString(L"tip"), control.GetTooltip());
    control.SetTooltip(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(control.GetTooltip().IsEmpty());
    EXPECT_EQ(nullptr, control.GetFocusControl(&control));
    EXPECT_EQ(0, control.GetTooltipCtrlID());
}

TEST_F(ControlModelTest, DrawingPutsAreasBelowTheControlAndChildrenAbove) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC, because a new memory DC holds a monochrome bitmap and
    // would give a monochrome one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 200);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    {
        // The panel lives in an inner block, so it and its children are gone before the DC is
        // taken apart.
        TestControl panel(nullptr, 1, CRect(0, 0, 100, 100));
        panel.AddChild(new TestControl(nullptr, 2, CRect(10, 10, 20, 20)), true);
        panel.AddChild(new TestControl(nullptr, 3, CRect(150, 150, 160, 160)), true);  // outside: not drawn
        panel.AddChild(new TestControl(nullptr, 4, CRect(30, 30, 40, 40)));
        panel.AddChild(new TestControl(nullptr, 5, CRect(30, 30, 40, 40), FALSE));  // hidden
        Log().events.clear();
        panel.Draw(dc, CRect(0, 0, 200, 200));
        // Area 3 lies inside the clip but outside the panel's 100 x 100 rectangle, so the panel's
        // own bounds limit its children too.
        EXPECT_EQ((std::vector<std::wstring>{L"2:draw", L"1:draw", L"4:draw"}), Log().events);

        // Outside the clip nothing is drawn.
        Log().events.clear();
        panel.Draw(dc, CRect(120, 120, 200, 200));
        EXPECT_TRUE(Log().events.empty());

        // The cache is kept while valid; invalidating reaches overlapping children only.
        HDC first = panel.MemoryDc();
        ASSERT_NE(nullptr, first);
        EXPECT_TRUE(panel.GetUpdate());
        auto* inside = static_cast<TestControl*>(panel.GetControl(4));
        TestControl* outside = panel.AddChild(new TestControl(nullptr, 6, CRect(300, 300, 310, 310)));
        // Child 6 is marked valid by hand, so that the flag still being set later shows the
        // panel's invalidation passed it by.
        outside->SetUpdate(TRUE, 0);
        panel.SetUpdate(FALSE, 0);
        EXPECT_FALSE(panel.GetUpdate());
        EXPECT_FALSE(inside->GetUpdate());
        EXPECT_TRUE(outside->GetUpdate());
        panel.Draw(dc, CRect(0, 0, 200, 200));
        // Drawing after the invalidation refills the existing memory surface; the same DC shows it
        // was not created anew.
        EXPECT_EQ(first, panel.MemoryDc());
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

// A child gets ticks only when it is visible and its timer flag is set. The panel ticks on each
// call although its own flag was not set here.
TEST_F(ControlModelTest, TimerTicksReachRunningVisibleChildren) {
    TestControl panel(nullptr, 1, CRect());
    TestControl* running = panel.AddChild(new TestControl(nullptr, 2, CRect()));
    TestControl* idle = panel.AddChild(new TestControl(nullptr, 3, CRect()));
    TestControl* hidden = panel.AddChild(new TestControl(nullptr, 4, CRect(), FALSE));
    running->SetRunTimer(TRUE);
    hidden->SetRunTimer(TRUE);
    EXPECT_FALSE(panel.OnTimer());
    running->tickResult = TRUE;
    // The panel's own tick still returns 0, so this TRUE comes from the running child.
    EXPECT_TRUE(panel.OnTimer());
    EXPECT_EQ(2, panel.ticks);
    EXPECT_EQ(2, running->ticks);
    EXPECT_EQ(0, idle->ticks + hidden->ticks);
}
