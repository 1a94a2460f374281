// The paint manager of a real window: the control factory, lookup by id, ownership of
// the controls, window settings, and the fast-timer list.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ControlTestSupport.h"

namespace {

class PaintManagerTest : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        // The log is shared by the test controls and outlives a single test. Without the clear,
        // deletions counted for id 1 in one test would add to those of the next.
        Log().Clear();
    }
};

// Test constructors plugged into the factory under names of its table.
MControl* MakeTestControl(const ControlCreateArgs& args) {
    auto* control = new TestControl(args.parent, args.id, args.rect, args.visible, args.enabled, L"TestControl");
    control->title = args.title ? args.title : L"<none>";
    control->tabType = args.tabType;
    return control;
}

}  // namespace

TEST_F(PaintManagerTest, FactoryCreatesByExactNameWithTheTableArguments) {
    ScopedFactoryEntry button(L"MButton", MakeTestControl);
    ScopedFactoryEntry round(L"CRoundArea", MakeTestControl);
    ScopedFactoryEntry text(L"MText", MakeTestControl);
    ScopedFactoryEntry tab(L"KeyTypeTab", MakeTestControl);
    ASSERT_TRUE(button.Listed() && round.Listed() && text.Listed() && tab.Listed());
    // A name that is not in the factory's table cannot be replaced, which is why ColorView is
    // refused here and again in the cases below.
    EXPECT_FALSE(ScopedFactoryEntry(L"ColorView", MakeTestControl).Listed());

    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;

    // Kind 0 goes to the areas and kind 1 to the controls. The rows that create something all pass
    // FALSE as enabledArg, so a TRUE in the enabled column shows that the factory left the
    // caller's value out.
    struct Case {
        UINT kind;
        const wchar_t* name;
        BOOL enabledArg;
        bool created;
        BOOL enabled;
        const wchar_t* title;
        int tabType;
    } cases[] = {
        {1, L"MButton", FALSE, true, FALSE, L"title", 0},   // T, V, E: the caller's enabled value
        {1, L"CRoundArea", FALSE, true, TRUE, L"<none>", 0},  // V, E1: always enabled, no title
        {0, L"MText", FALSE, true, TRUE, L"title", 0},        // T, V: no enabled argument
        {1, L"KeyTypeTab", FALSE, true, TRUE, L"<none>", 1},
        {1, L"mbutton", TRUE, false, 0, nullptr, 0},
        {1, L"ColorView", TRUE, false, 0, nullptr, 0},
        {1, L"MButton ", TRUE, false, 0, nullptr, 0},
        {1, L"", TRUE, false, 0, nullptr, 0},
        {1, nullptr, TRUE, false, 0, nullptr, 0},
    };
    UINT id = 100;
    size_t areas = 0, controls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : L"(null)");
        // The id advances for refused names too, so the nine rows use 101 to 109 and no lookup can
        // find a control of an earlier row.
        MControl* made = pm.CreateControl(c.kind, &host, c.name, ++id, CRect(1, 2, 3, 4), L"title", TRUE, c.enabledArg);
        ASSERT_EQ(c.created, made != nullptr);
        // Refused rows stop here; their null title must not reach the std::wstring built below.
        if (!made) continue;
        (c.kind == 0 ? areas : controls)++;
        auto* control = static_cast<TestControl*>(made);
        EXPECT_EQ(c.enabled, control->IsEnabled());
        EXPECT_EQ(std::wstring(c.title), control->title);
        EXPECT_EQ(c.tabType, control->tabType);
        EXPECT_EQ(&pm, control->GetManager());
        EXPECT_EQ(&pm, control->initManager);
        EXPECT_EQ(static_cast<MObject*>(&host), control->GetParantObject());
        EXPECT_EQ(CRect(1, 2, 3, 4), control->GetRect());
        EXPECT_EQ(made, pm.GetControl(id));
    }
    // Three rows of kind 1 are created (MButton, CRoundArea, KeyTypeTab), so the list holds 3; the
    // MText area is found by id but is not counted in it.
    EXPECT_EQ(controls, pm.GetControls()->size());

    // The two short forms choose the list; any other kind leaves the control to the caller.
    MControl* area = pm.CreateArea(&host, L"MText", 200, CRect(), L"a", TRUE, TRUE);
    MControl* control = pm.CreateControl(&host, L"MButton", 201, CRect(), L"b", TRUE, TRUE);
    EXPECT_EQ(controls + 1, pm.GetControls()->size());
    EXPECT_EQ(control, pm.GetControls()->back());
    EXPECT_EQ(area, pm.GetControl(200));
    // Kind 2 sets the manager but enters neither list, so no lookup finds the control and the
    // window will not delete it. The unique_ptr owns it and, declared after host, releases it
    // while the manager still exists.
    std::unique_ptr<MControl> loose(pm.CreateControl(2u, &host, L"MButton", 202, CRect(), L"c", TRUE, TRUE));
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(nullptr, pm.GetControl(202));
    EXPECT_EQ(&pm, loose->GetManager());
    (void)areas;
}

TEST_F(PaintManagerTest, EveryRegisteredClassIsCreatedByName) {
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    UINT id = 1000;
    // No test constructor is plugged in here, so the registered constructors themselves run, and
    // each must accept the same plain arguments.
    for (const wchar_t* name : ControlFactory::Window().RegisteredNames()) {
        SCOPED_TRACE(name);
        MControl* control = host.manager.CreateControl(&host, name, ++id, CRect(0, 0, 50, 20), L"x", TRUE, TRUE);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(&host.manager, control->GetManager());
        EXPECT_EQ(control, host.manager.GetControl(id));
    }
    // The host object outlives its window, so its manager can still be asked whether the list was
    // emptied.
    EXPECT_TRUE(::DestroyWindow(host.Hwnd()));
    EXPECT_TRUE(host.manager.GetControls()->empty());
}

TEST_F(PaintManagerTest, LookupIsDepthFirstWithControlsBeforeAreas) {
    ScopedFactoryEntry entry(L"MButton", MakeTestControl);
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    // The area with id 5 is created first, so finding the nested control instead cannot be a
    // matter of creation order.
    MControl* area = pm.CreateArea(&host, L"MButton", 5, CRect(), L"", TRUE, TRUE);
    auto* panel = static_cast<TestControl*>(pm.CreateControl(&host, L"MButton", 1, CRect(), L"", TRUE, TRUE));
    pm.CreateControl(&host, L"MButton", 7, CRect(), L"", TRUE, TRUE);
    TestControl* nested = panel->AddChild(new TestControl(nullptr, 5, CRect()));
    // AddChild returns the child, which lets the calls chain. The tree is 1 with children 5 and 2,
    // and 7 below 2; the search for 7 goes 1, 5, 2, 7 and ends before it reaches the top-level 7.
    TestControl* deeper = panel->AddChild(new TestControl(nullptr, 2, CRect()))->AddChild(new TestControl(nullptr, 7, CRect()));
    EXPECT_EQ(nested, pm.GetControl(5));   // a panel's child before an area with the same id
    EXPECT_EQ(deeper, pm.GetControl(7));   // a grandchild before a later sibling
    EXPECT_EQ(nullptr, pm.GetControl(42));
    EXPECT_NE(area, pm.GetControl(5));
    // The nested control was built without a parent or manager, so it can only have got this one
    // by being added to the panel.
    EXPECT_EQ(nested->GetManager(), &pm);
}

TEST_F(PaintManagerTest, DestroyingTheWindowDeletesEveryControlOnce) {
    ScopedFactoryEntry button(L"MButton", MakeTestControl);
    ScopedFactoryEntry area(L"CArea", MakeTestControl);
    // Declared outside the block, because the deletions are counted after the host and its manager
    // are gone too.
    std::set<UINT> ids;
    {
        HostWindow host;
        ASSERT_NE(nullptr, host.CreateHost());
        PaintManager& pm = host.manager;
        for (UINT id = 1; id <= 3; ++id) {
            auto* control = static_cast<TestControl*>(pm.CreateControl(&host, L"MButton", id, CRect(), L"", TRUE, TRUE));
            control->AddChild(new TestControl(nullptr, id * 10, CRect()))->AddChild(new TestControl(nullptr, id * 100, CRect()));
            control->AddChild(new TestControl(nullptr, id * 10 + 1, CRect()), true);
            pm.CreateArea(&host, L"CArea", id + 1000, CRect(), L"", TRUE, TRUE);
            // Each round adds five different ids, for id 2 these are 2, 20, 200, 21 and 1002.
            // Three rounds give 15 with no overlap, so a count of 1 per id means one deletion per
            // object.
            ids.insert({id, id * 10, id * 100, id * 10 + 1, id + 1000});
        }
        // The focus is on a child, not a top-level control, so the release must also drop a focus
        // that lies deeper in the tree.
        pm.SetFocusControl(pm.GetControl(20));
        EXPECT_TRUE(Log().destroyed.empty());
        EXPECT_TRUE(::DestroyWindow(host.Hwnd()));
        EXPECT_EQ(nullptr, pm.GetFocusControl());
        EXPECT_TRUE(pm.GetControls()->empty());
        EXPECT_EQ(nullptr, pm.GetControl(1));
        pm.DestroyData();  // a second release does nothing
    }
    // The total is compared first, since indexing the log with a missing id would add an entry and
    // change its size.
    EXPECT_EQ(ids.size(), Log().destroyed.size());
    for (UINT id : ids) EXPECT_EQ(1, Log().destroyed[id]) << id;
}

TEST_F(PaintManagerTest, RemoveAndClearDeleteControlsAndDropHoverAndFocus) {
    ScopedFactoryEntry button(L"MButton", MakeTestControl);
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    MControl* first = pm.CreateControl(&host, L"MButton", 1, CRect(), L"", TRUE, TRUE);
    MControl* second = pm.CreateControl(&host, L"MButton", 2, CRect(), L"", TRUE, TRUE);
    MControl* area = pm.CreateArea(&host, L"MButton", 3, CRect(), L"", TRUE, TRUE);
    pm.SetFocusControl(first);
    // This deletes the control, so first dangles from here on; only its id is used to check the
    // log.
    pm.RemoveControl(first);
    EXPECT_EQ(1, Log().destroyed[1]);
    EXPECT_EQ(nullptr, pm.GetFocusControl());
    pm.RemoveControl(area);  // areas are not searched
    EXPECT_EQ(0, Log().destroyed[3]);

    pm.SetFocusControl(second);
    // Only the control list is emptied. The area survives until ClearAllControls, which takes
    // both.
    pm.ClearControls();
    EXPECT_EQ(1, Log().destroyed[2]);
    EXPECT_EQ(nullptr, pm.GetFocusControl());
    EXPECT_EQ(area, pm.GetControl(3));
    pm.ClearAllControls();
    EXPECT_EQ(1, Log().destroyed[3]);
}

TEST_F(PaintManagerTest, WindowBindingAndSettings) {
    HostWindow host;
    // The rectangle is 330 - 10 = 320 wide and 260 - 20 = 240 high, and the client size below
    // equals it, so the host window has no border or caption.
    ASSERT_NE(nullptr, host.CreateHost(CRect(10, 20, 330, 260)));
    PaintManager& pm = host.manager;
    EXPECT_EQ(host.Hwnd(), pm.GetPaintWnd());
    EXPECT_EQ(host.Hwnd(), pm.GetToolTipWnd());
    EXPECT_NE(nullptr, pm.GetPaintDC());
    EXPECT_EQ(static_cast<MWindow*>(&host), pm.GetMDialog());
    EXPECT_EQ(102u, pm.GetScrollVID());
    EXPECT_EQ(101u, pm.GetScrollHID());
    int cx = 0, cy = 0;
    pm.GetClientSize(cx, cy);
    EXPECT_EQ(320, cx);
    EXPECT_EQ(240, cy);

    // Size limits reach WM_GETMINMAXINFO; the "man" size is the minimum size.
    pm.SetWindowMixSize(200, 100);
    pm.SetWindowMaxSize(900, 0);
    pm.GetWindowManSize(cx, cy);
    EXPECT_EQ(200, cx);
    EXPECT_EQ(100, cy);
    MINMAXINFO info{};
    // Both heights start at 555, a value no setting uses, so finding it afterwards proves that a
    // maximum of 0 leaves the field alone.
    info.ptMaxSize.y = info.ptMaxTrackSize.y = 555;
    ::SendMessageW(host.Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(200, info.ptMinTrackSize.x);
    EXPECT_EQ(100, info.ptMinTrackSize.y);
    EXPECT_EQ(900, info.ptMaxTrackSize.x);
    EXPECT_EQ(900, info.ptMaxSize.x);
    EXPECT_EQ(555, info.ptMaxTrackSize.y);  // 0: no limit

    // Both message forms deliver synchronously; without a window they give 0.
    const UINT probe = WM_APP + 5;
    host.messages.clear();
    // No message loop runs between this call and the count, so a message that was merely queued
    // would be counted as 0.
    pm.PostMessageW(probe, 0, 0);
    EXPECT_EQ(1, std::count(host.messages.begin(), host.messages.end(), probe));
    EXPECT_TRUE(::DestroyWindow(host.Hwnd()));
    EXPECT_EQ(0, pm.SendMessageW(probe, 0, 0));
    EXPECT_EQ(nullptr, pm.GetPaintDC());
}

TEST_F(PaintManagerTest, InvalidHandleBindsNothing) {
    PaintManager pm;
    pm.Init(nullptr, nullptr);
    // A value that is not null but names no window must be refused like null, leaving the manager
    // unbound.
    pm.Init(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234)), nullptr);
    EXPECT_EQ(nullptr, pm.GetPaintWnd());
    EXPECT_EQ(0u, pm.GetScrollVID());
    EXPECT_EQ(nullptr, pm.FindTempFont(L"AlibabaPuHuiTi-Regular"));  // no fonts were loaded
}

// A manager whose multimedia timer id the test chooses, so that ticks can be driven.
class TickingManager : public PaintManager {
public:
    // OnMTimer compares the id it is given with this member, so setting it lets a test send ticks
    // without starting a real timer.
    void SetTimerId(UINT id) { m_uMTimerId = id; }
};

TEST_F(PaintManagerTest, DeletedControlLeavesTheFastTimerList) {
    TickingManager pm;
    pm.SetTimerId(7);
    RecordingParent dialog;
    dialog.m_className = L"MDialog";
    auto* kept = new TestControl(&dialog, 1, CRect());
    auto* doomed = new TestControl(&dialog, 2, CRect());
    // The fourth argument hides this control. Its child is built with the same defaults as kept,
    // which does tick, so the child's 0 ticks come from the hidden parent.
    auto* hiddenParent = new TestControl(&dialog, 3, CRect(), FALSE);
    TestControl* underHidden = hiddenParent->AddChild(new TestControl(nullptr, 4, CRect()));
    for (TestControl* control : {kept, doomed, underHidden}) {
        // These controls do not come from the factory, so the manager is set by hand, before
        // AddMTimer enters them in its list.
        control->SetManager(&pm);
        control->SetRunTimer(TRUE);
        control->AddMTimer();
    }
    doomed->AddMTimer();  // registered twice, ticked twice
    pm.OnMTimer(7);
    pm.OnMTimer(8);  // another timer's tick does nothing
    EXPECT_EQ(1, kept->ticks);
    EXPECT_EQ(2, doomed->ticks);
    EXPECT_EQ(0, underHidden->ticks);

    // Deleting the control must remove both of its entries; one left behind would make the next
    // tick call a deleted object. DeleteFSTimer then returns FALSE because nothing is left to
    // remove.
    delete doomed;
    pm.OnMTimer(7);
    EXPECT_EQ(2, kept->ticks);
    EXPECT_FALSE(pm.DeleteFSTimer(doomed));
    EXPECT_TRUE(pm.DeleteFSTimer(kept));
    pm.OnMTimer(7);
    EXPECT_EQ(2, kept->ticks);
    delete kept;
    delete hiddenParent;
}

TEST_F(PaintManagerTest, ControlOutlivingItsManagerIsDeletedSafely) {
    ScopedFactoryEntry button(L"MButton", MakeTestControl);
    std::unique_ptr<MControl> loose;
    {
        PaintManager pm;
        // With kind 2 the manager does not own the control, so it survives the end of the block.
        loose.reset(pm.CreateControl(2u, nullptr, L"MButton", 9, CRect(), L"", TRUE, TRUE));
        ASSERT_NE(nullptr, loose);
        loose->AddMTimer();
        // The control is now both in the timer list and the focus. When the manager ends first,
        // the control must no longer refer to it, or its later deletion would reach a destroyed
        // object.
        pm.SetFocusControl(loose.get());
    }
    loose.reset();
    EXPECT_EQ(1, Log().destroyed[9]);
}

TEST_F(PaintManagerTest, AreasAreDrawnBeforeEveryControl) {
    ScopedFactoryEntry button(L"MButton", MakeTestControl);
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    pm.CreateControl(&host, L"MButton", 1, CRect(0, 0, 50, 50), L"", TRUE, TRUE);
    // The area is created between the two controls and still has to be drawn first, with the
    // controls following in creation order: 2, 1, 3.
    pm.CreateArea(&host, L"MButton", 2, CRect(0, 0, 100, 100), L"", TRUE, TRUE);
    pm.CreateControl(&host, L"MButton", 3, CRect(40, 40, 90, 90), L"", TRUE, TRUE);
    HDC dc = ::CreateCompatibleDC(pm.GetPaintDC());
    HBITMAP bitmap = ::CreateCompatibleBitmap(pm.GetPaintDC(), 100, 100);
    // The previous bitmap is kept to be selected back at the end, since a bitmap cannot be deleted
    // while it is selected into a device context.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // Events logged while the controls were created are dropped, so the list compared below holds
    // this one drawing only.
    Log().events.clear();
    pm.DrawControl(dc, CRect(0, 0, 100, 100));
    EXPECT_EQ((std::vector<std::wstring>{L"2:draw", L"1:draw", L"3:draw"}), Log().events);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}
