// Message entry of a real window: mouse events reach the control under the cursor with
// their points, capture, window and control drags, the wheel, keys with their modifier
// code, Tab traversal, deactivation, the tooltip and the reflection to child windows.
#include "PaintTestSupport.h"
#include "RealInput.h"
#include "TooltipText.h"

#include <commctrl.h>

#include <string>

#include "MAirBladder.h"
#include "UniqueHandle.h"

namespace {

class InputTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        ASSERT_NE(nullptr, host.Open());
        left = new SolidControl(&host, 1, CRect(10, 10, 110, 60), RGB(200, 0, 0));
        right = new SolidControl(&host, 2, CRect(150, 10, 250, 60), RGB(0, 200, 0));
        host.manager.AddControl(left);
        host.manager.AddControl(right);
    }

    PaintHost host;
    SolidControl* left = nullptr;
    SolidControl* right = nullptr;
};

}  // namespace

TEST_F(InputTest, ClickReachesTheControlUnderTheCursorWithItsPoint) {
    host.Mouse(WM_MOUSEMOVE, 160, 20);
    EXPECT_EQ(right, host.manager.GetHoverControl());
    EXPECT_EQ(CPoint(160, 20), right->Last("move"));

    host.Mouse(WM_LBUTTONDOWN, 170, 30, MK_LBUTTON);
    EXPECT_EQ(1, right->Count("down"));
    EXPECT_EQ(CPoint(170, 30), right->Last("down"));
    EXPECT_EQ(host.Hwnd(), ::GetCapture());
    EXPECT_TRUE(host.manager.IsCaptured());
    EXPECT_EQ(right, host.manager.GetFocusControl());

    host.Mouse(WM_LBUTTONUP, 171, 31);
    EXPECT_EQ(CPoint(171, 31), right->Last("up"));
    EXPECT_FALSE(host.manager.IsCaptured());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(right, host.manager.GetHoverControl());

    // A right click goes the same way.
    host.Mouse(WM_RBUTTONDOWN, 172, 32, MK_RBUTTON);
    host.Mouse(WM_RBUTTONUP, 173, 33);
    EXPECT_EQ(CPoint(172, 32), right->Last("rdown"));
    EXPECT_EQ(CPoint(173, 33), right->Last("rup"));
    // The other control saw the move that chose the hover control, and nothing else.
    ASSERT_EQ(1u, left->events.size());
    EXPECT_EQ("move", left->events[0].name);
}

TEST_F(InputTest, CaptureKeepsMovesWithThePressedControlUntilRelease) {
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    host.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    ASSERT_EQ(left, host.manager.GetHoverControl());
    right->events.clear();

    // Over the other control, then outside the window: the pressed control gets them.
    host.Mouse(WM_MOUSEMOVE, 200, 30, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, -40, 500, MK_LBUTTON);
    EXPECT_EQ(CPoint(-40, 500), left->Last("move"));
    EXPECT_EQ(0, right->Count("move"));
    EXPECT_EQ(host.Hwnd(), ::GetCapture());

    // Released outside its rect: it gets the release and stops being the hover control.
    host.Mouse(WM_LBUTTONUP, 200, 30);
    EXPECT_EQ(CPoint(200, 30), left->Last("up"));
    EXPECT_EQ(nullptr, host.manager.GetHoverControl());
    host.Mouse(WM_MOUSEMOVE, 200, 30);
    EXPECT_EQ(right, host.manager.GetHoverControl());
    EXPECT_EQ(CPoint(200, 30), right->Last("move"));
}

TEST_F(InputTest, DoubleClickReachesTheHoverControl) {
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    host.Mouse(WM_LBUTTONDBLCLK, 21, 22, MK_LBUTTON);
    // The control has no double-click handling of its own: a second press.
    EXPECT_EQ(CPoint(21, 22), left->Last("down"));
    EXPECT_EQ(left, host.manager.GetHoverControl());
}

TEST_F(InputTest, PressOnEmptyAreaMovesTheWindowOnlyWhenAllowed) {
    host.Mouse(WM_LBUTTONDOWN, 300, 250, MK_LBUTTON);
    ASSERT_EQ(1u, host.captionPresses.size());
    EXPECT_EQ(MAKELPARAM(300, 250), host.captionPresses[0]);

    host.manager.EnableWndDrag(FALSE);
    host.Mouse(WM_LBUTTONDOWN, 300, 250, MK_LBUTTON);
    EXPECT_EQ(1u, host.captionPresses.size());
    EXPECT_EQ(0, left->Count("down") + right->Count("down"));
}

// A pointer that has not moved gives no mouse move: the press itself finds the control
// under it, in a window that has seen no move yet and where a control appeared in the
// place of the one the last move found (a Next button giving way to Apply).
TEST_F(InputTest, PressUnderAStillPointerReachesTheControlUnderIt) {
    host.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(1, left->Count("down"));
    EXPECT_EQ(1, left->Count("up"));

    host.Mouse(WM_MOUSEMOVE, 160, 20);
    ASSERT_EQ(right, host.manager.GetHoverControl());
    right->SetVisible(FALSE);
    auto* shown = new SolidControl(&host, 3, CRect(150, 10, 250, 60), RGB(0, 0, 200));
    host.manager.AddControl(shown);
    host.Mouse(WM_LBUTTONDOWN, 160, 20, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 160, 20);
    EXPECT_EQ(1, shown->Count("down"));
    EXPECT_EQ(1, shown->Count("up"));
    EXPECT_EQ(0, right->Count("down"));
    EXPECT_EQ(shown, host.manager.GetHoverControl());
    EXPECT_TRUE(host.captionPresses.empty());

    // Inside a control: a child hidden since the last move no longer takes the press.
    auto* child = new SolidControl(left, 4, CRect(20, 20, 60, 50), RGB(0, 200, 200));
    left->AddChild(child);
    host.Mouse(WM_MOUSEMOVE, 30, 30);
    child->SetVisible(FALSE);
    host.Mouse(WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 30, 30);
    EXPECT_EQ(0, child->Count("down"));
    EXPECT_EQ(2, left->Count("down"));
}

TEST_F(InputTest, PressElsewhereTakesTheFocusFromTheFocusControl) {
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    host.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    host.Mouse(WM_LBUTTONUP, 20, 20);
    ASSERT_EQ(left, host.manager.GetFocusControl());
    ASSERT_EQ(std::vector<BOOL>{1}, left->focusCalls);

    host.Mouse(WM_MOUSEMOVE, 160, 20);
    host.Mouse(WM_LBUTTONDOWN, 160, 20, MK_LBUTTON);
    EXPECT_EQ((std::vector<BOOL>{1, 0}), left->focusCalls);
    EXPECT_EQ(std::vector<BOOL>{1}, right->focusCalls);
    EXPECT_EQ(right, host.manager.GetFocusControl());
}

// The drag of a drag-capable control starts once the held mouse leaves the system's
// drag rectangle around the press point, on either axis; smaller moves stay moves.
TEST_F(InputTest, DragStartsBeyondTheSystemDragDistanceOnEitherAxis) {
    const int cx = ::GetSystemMetrics(SM_CXDRAG);
    const int cy = ::GetSystemMetrics(SM_CYDRAG);
    ASSERT_GT(cx, 1);
    left->SetDragDrop(TRUE);
    left->dragPicture = true;
    struct Case {
        std::vector<CPoint> moves;  // relative to the press point
        bool starts;
    } cases[] = {
        {{CPoint(1, 0)}, false},
        {{CPoint(cx, cy)}, false},
        {{CPoint(1, 0), CPoint(2, 1), CPoint(cx, 0)}, false},  // slow moves add up from the press point
        {{CPoint(cx + 1, 0)}, true},
        {{CPoint(0, -(cy + 1))}, true},
        {{CPoint(cx + 1, cy + 1)}, true},
        {{CPoint(1, 1), CPoint(cx + 1, 1)}, true},
    };
    for (const Case& c : cases) {
        const CPoint press(40, 30);
        host.Mouse(WM_MOUSEMOVE, press.x, press.y);
        host.Mouse(WM_LBUTTONDOWN, press.x, press.y, MK_LBUTTON);
        ASSERT_TRUE(host.manager.IsCaptured());
        left->events.clear();
        for (const CPoint& move : c.moves) host.Mouse(WM_MOUSEMOVE, press.x + move.x, press.y + move.y, MK_LBUTTON);
        const int delivered = left->Count("move");
        if (c.starts) {
            EXPECT_EQ(static_cast<int>(c.moves.size()) - 1, delivered) << c.moves.back().x << "," << c.moves.back().y;
            EXPECT_FALSE(host.manager.IsCaptured());
            EXPECT_NE(host.Hwnd(), ::GetCapture());
        } else {
            EXPECT_EQ(static_cast<int>(c.moves.size()), delivered) << c.moves.back().x << "," << c.moves.back().y;
            EXPECT_TRUE(host.manager.IsCaptured());
        }
        host.Mouse(WM_LBUTTONUP, press.x, press.y);
    }

    // A control that cannot be dragged never starts one.
    host.Mouse(WM_MOUSEMOVE, 160, 20);
    host.Mouse(WM_LBUTTONDOWN, 160, 20, MK_LBUTTON);
    host.Mouse(WM_MOUSEMOVE, 160 + 3 * cx, 20 + 3 * cy, MK_LBUTTON);
    EXPECT_EQ(CPoint(160 + 3 * cx, 20 + 3 * cy), right->Last("move"));
    EXPECT_TRUE(host.manager.IsCaptured());
}

TEST_F(InputTest, WheelScrollsByWholeNotchesInItsDirection) {
    struct Case {
        short delta;
        std::vector<UINT> directions;
    } cases[] = {
        {240, {0, 0}},
        {-120, {1}},
        {-360, {1, 1, 1}},
        {60, {}},
        {-119, {}},
    };
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    for (const Case& c : cases) {
        left->scrollDirections.clear();
        POINT screen = {30, 30};
        ::ClientToScreen(host.Hwnd(), &screen);
        ::SendMessageW(host.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(screen.x, screen.y));
        EXPECT_EQ(c.directions, left->scrollDirections) << c.delta;
        EXPECT_EQ(c.directions.empty() ? 0 : 1, host.manager.OnMouseWheel(0, c.delta, CPoint(screen))) << c.delta;
    }
    EXPECT_TRUE(right->scrollDirections.empty());

    // The hover control does not take it: the control under the point in the list does.
    left->scrollResult = 0;
    host.Mouse(WM_MOUSEMOVE, 160, 20);
    POINT screen = {20, 20};
    ::ClientToScreen(host.Hwnd(), &screen);
    left->scrollDirections.clear();
    ::SendMessageW(host.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(std::vector<UINT>{0}, left->scrollDirections);
    EXPECT_TRUE(right->scrollDirections.empty());
}

TEST_F(InputTest, KeysCarryTheModifierCode) {
    struct Case {
        bool shift, ctrl, alt;
        UINT code;
    } cases[] = {
        {false, false, false, 0}, {true, false, false, 16}, {false, true, false, 17},
        {false, false, true, 18}, {true, true, false, 17},  {false, true, true, 19},
    };
    host.Mouse(WM_MOUSEMOVE, 160, 20);
    for (const Case& c : cases) {
        ScopedModifiers modifiers(c.shift, c.ctrl, c.alt);
        right->keyModifiers.clear();
        ::SendMessageW(host.Hwnd(), WM_KEYDOWN, 'A', 0);
        EXPECT_EQ(std::vector<UINT>{c.code}, right->keyModifiers);
    }
    // Not taken by the hover control: offered to the controls in list order.
    right->keyResult = 0;
    right->keyModifiers.clear();
    ::SendMessageW(host.Hwnd(), WM_KEYDOWN, 'B', 0);
    EXPECT_EQ(1u, left->keyModifiers.size());
    EXPECT_EQ(1u, right->keyModifiers.size());
    // Key-up messages do not reach the controls.
    ::SendMessageW(host.Hwnd(), WM_KEYUP, 'B', 0);
    EXPECT_EQ(1u, left->keyModifiers.size());
}

TEST_F(InputTest, TabMovesTheFocusInListOrder) {
    auto* hidden = new SolidControl(&host, 3, CRect(10, 100, 60, 120), 0, FALSE);
    auto* third = new SolidControl(&host, 4, CRect(70, 100, 120, 120), 0);
    auto* disabled = new SolidControl(&host, 5, CRect(130, 100, 180, 120), 0);
    host.manager.AddControl(hidden);
    host.manager.AddControl(third);
    host.manager.AddControl(disabled);
    left->SetTabStop(TRUE);
    hidden->SetTabStop(TRUE);
    third->SetTabStop(TRUE);
    disabled->SetTabStop(TRUE);
    disabled->SetEnabled(FALSE);  // `right` is no tab stop

    auto pressTab = [&] {
        host.messages.clear();
        ::PostMessageW(host.Hwnd(), WM_KEYDOWN, VK_TAB, 0);
        Pump(&host.manager, 0);
    };
    pressTab();
    EXPECT_EQ(left, host.manager.GetFocusControl());
    EXPECT_FALSE(host.Saw(WM_KEYDOWN));  // consumed by the traversal
    pressTab();
    EXPECT_EQ(third, host.manager.GetFocusControl());
    EXPECT_EQ((std::vector<BOOL>{1, 0}), left->focusCalls);
    pressTab();
    EXPECT_EQ(left, host.manager.GetFocusControl());
    {
        ScopedModifiers shift(true, false, false);
        pressTab();
        EXPECT_EQ(third, host.manager.GetFocusControl());
        pressTab();
        EXPECT_EQ(left, host.manager.GetFocusControl());
    }
    {
        ScopedModifiers ctrl(false, true, false);
        pressTab();
        EXPECT_EQ(left, host.manager.GetFocusControl());
        EXPECT_TRUE(host.Saw(WM_KEYDOWN));  // not consumed
    }
    EXPECT_TRUE(hidden->focusCalls.empty());
    EXPECT_TRUE(disabled->focusCalls.empty());
    EXPECT_TRUE(right->focusCalls.empty());
}

TEST_F(InputTest, DeactivationAndLeavingEndPressAndHover) {
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    host.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    ::SendMessageW(host.Hwnd(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(CPoint(-1, -1), left->Last("up"));
    EXPECT_EQ(nullptr, host.manager.GetHoverControl());
    EXPECT_FALSE(host.manager.IsCaptured());

    host.Mouse(WM_MOUSEMOVE, 160, 20);
    ASSERT_EQ(right, host.manager.GetHoverControl());
    ::SendMessageW(host.Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(CPoint(-1, -1), right->Last("move"));
    EXPECT_EQ(nullptr, host.manager.GetHoverControl());
}

// A window hidden while another kept the activation gets no deactivation: its hover and
// press still end, so that it is not shown again with a control lit that the pointer has
// long left.
TEST_F(InputTest, HidingAWindowThatIsNotActiveEndsItsHoverAndPress) {
    // Another window of the thread takes the activation.
    const UniqueHandle<ClosedBy<HWND, &::DestroyWindow>> other(
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, other.Get());
    ::SetActiveWindow(other.Get());
    ASSERT_EQ(other.Get(), ::GetActiveWindow());
    host.Mouse(WM_MOUSEMOVE, 160, 20);
    ASSERT_EQ(right, host.manager.GetHoverControl());
    ::ShowWindow(host.Hwnd(), SW_HIDE);
    EXPECT_EQ(nullptr, host.manager.GetHoverControl());
    EXPECT_EQ(CPoint(-1, -1), right->Last("move"));

    ::ShowWindow(host.Hwnd(), SW_SHOWNA);
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    host.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    ASSERT_TRUE(host.manager.IsCaptured());
    ::ShowWindow(host.Hwnd(), SW_HIDE);
    EXPECT_EQ(CPoint(-1, -1), left->Last("up"));
    EXPECT_FALSE(host.manager.IsCaptured());
    EXPECT_EQ(nullptr, ::GetCapture());
}

// The pointer's arrival asks to be told when it leaves; under Wine the system then looks
// at the pointer once per hover time while it rests over the window, so the time asked
// for is long (the hover message itself is not used).
TEST_F(InputTest, ThePointerOverTheWindowIsTrackedForItsLeaveAtASlowPace) {
    ::SetWindowPos(host.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    POINT at{20, 20};
    ::ClientToScreen(host.Hwnd(), &at);
    MoveRealPointer(at.x, at.y);
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    TRACKMOUSEEVENT tracked = {sizeof(tracked), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(::TrackMouseEvent(&tracked));
    EXPECT_EQ(host.Hwnd(), tracked.hwndTrack);
    EXPECT_TRUE(tracked.dwFlags & TME_LEAVE);
    EXPECT_GE(tracked.dwHoverTime, 1000u);
    ::SendMessageW(host.Hwnd(), WM_MOUSELEAVE, 0, 0);
    ::SetWindowPos(host.Hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TEST_F(InputTest, TooltipShowsTheHoverControlsText) {
    left->SetTooltip(L"Left tip");
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    HWND tip = host.manager.TooltipWindow();
    ASSERT_NE(nullptr, tip);
    wchar_t className[64] = {};
    ::GetClassNameW(tip, className, 64);
    EXPECT_STREQ(L"tooltips_class32", className);
    EXPECT_EQ(L"Left tip", TooltipText(tip, host.Hwnd()));
    EXPECT_EQ(1, host.manager.GetTooltipCtrlID());

    // Moving to a control without a tip clears it.
    host.Mouse(WM_MOUSEMOVE, 160, 20);
    EXPECT_EQ(L"", TooltipText(tip, host.Hwnd()));
    EXPECT_EQ(0, host.manager.GetTooltipCtrlID());
}

// The tooltip window made ahead of the first hover stays silent until a control with a
// tip is hovered, and is the one that hover uses.
TEST_F(InputTest, ATooltipPreparedAheadIsTheOneTheFirstHoverShows) {
    host.manager.PrepareTooltip();
    HWND tip = host.manager.TooltipWindow();
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(L"", TooltipText(tip, host.Hwnd()));
    host.manager.PrepareTooltip();
    EXPECT_EQ(tip, host.manager.TooltipWindow());

    left->SetTooltip(L"Left tip");
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(tip, host.manager.TooltipWindow());
    EXPECT_EQ(L"Left tip", TooltipText(tip, host.Hwnd()));
    EXPECT_EQ(1, host.manager.GetTooltipCtrlID());
}

namespace {

// A child window that records what reaches it and answers with a fixed value.
struct ChildRecord {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
ChildRecord g_child;

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= 0x2000 && msg < 0x3000) {
        g_child = {msg, wParam, lParam};
        return 1234;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(InputTest, ChildNotificationsAreReflectedToTheChild) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PeltraPaintReflectChild";
    ::RegisterClassW(&wc);
    HWND child = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 0, 0, 10, 10, host.Hwnd(), nullptr,
                                   wc.hInstance, nullptr);
    ASSERT_NE(nullptr, child);
    const LPARAM childParam = reinterpret_cast<LPARAM>(child);
    const struct {
        UINT msg, reflected;
    } cases[] = {{WM_COMMAND, 0x2111}, {WM_CTLCOLOREDIT, 0x2133}, {WM_CTLCOLORSTATIC, 0x2138}};
    for (const auto& c : cases) {
        g_child = {};
        EXPECT_EQ(1234, ::SendMessageW(host.Hwnd(), c.msg, 0x00030007, childParam)) << c.msg;
        EXPECT_EQ(c.reflected, g_child.msg);
        EXPECT_EQ(0x00030007u, g_child.wParam);
        EXPECT_EQ(childParam, g_child.lParam);
    }
    g_child = {};
    EXPECT_EQ(0, ::SendMessageW(host.Hwnd(), WM_COMMAND, 5, 0));  // a menu or accelerator command
    EXPECT_EQ(0u, g_child.msg);
}

TEST_F(InputTest, BalloonCallsAnswerForTheWindowsOwnBalloon) {
    POINT anchor = {10, 10};
    EXPECT_EQ(0, host.manager.ShowAirBladder(TRUE, 3));  // no balloon yet
    EXPECT_EQ(1, host.manager.SetAirBladderMsg(L"tip", anchor, AIRBLADDER_TYPE(5), AIRBLADDER_MODE(5)));
    ASSERT_NE(nullptr, host.manager.Balloon());
    const HWND balloon = host.manager.Balloon()->GetSafeHwnd();
    EXPECT_EQ(host.Hwnd(), ::GetWindow(balloon, GW_OWNER));
    // ShowWindow's answer: whether the window was visible before.
    EXPECT_NE(0, host.manager.ShowAirBladder(TRUE, 3));
    EXPECT_NE(0, host.manager.ShowAirBladder(FALSE, 3));
    EXPECT_FALSE(::IsWindowVisible(balloon));
    EXPECT_EQ(0, host.manager.ShowAirBladder(FALSE, 3));
}
