// The window base class on real windows: creation bound to the object, the message path,
// the end of a window, the modal loops and the wrappers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "MWindow.h"
#include "Manager.h"
#include "Pump.h"
#include "RenderTestSupport.h"

namespace {

// Records what reaches the object; a test may answer a message itself.
class ProbeWindow : public MWindow {
public:
    const wchar_t* GetWindowClassName() const override { return L"PeltraProbeWindow"; }
    // Every message is recorded before the handler is asked, so one that the handler answers
    // itself still counts as seen. A handler that returns true ends the call with its own result.
    // Otherwise the base class handles the message.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(msg);
        if (handler) {
            LRESULT result = 0;
            if (handler(msg, wParam, lParam, result)) return result;
        }
        return MWindow::OnWindowMessage(msg, wParam, lParam);
    }
    BOOL OnInitDialog() override {
        ++initCalls;
        hwndAtInit = GetSafeHwnd();
        return 1;
    }
    // The handle comes in as a parameter because GetSafeHwnd may already answer null here. Both
    // values are stored so that a test can compare them.
    void OnDestroyMessage(HWND hwnd) override {
        ++destroyCalls;
        destroyedHwnd = hwnd;
        hwndAtDestroy = GetSafeHwnd();
    }
    bool Saw(UINT msg) const {
        for (UINT m : messages)
            if (m == msg) return true;
        return false;
    }

    // Returns true when it has answered the message, with the answer in the last argument. While
    // it is empty, every message goes to the base class.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> handler;
    std::vector<UINT> messages;
    int initCalls = 0;
    int destroyCalls = 0;
    HWND hwndAtInit = nullptr;
    // Both handles start at 1, which is neither null nor a handle a test expects. A null found in
    // hwndAtDestroy later was therefore written by OnDestroyMessage and is not just the initial
    // value.
    HWND destroyedHwnd = reinterpret_cast<HWND>(1);
    HWND hwndAtDestroy = reinterpret_cast<HWND>(1);
};

// A superclassed Edit under a class name of its own.
class ProbeEdit : public ProbeWindow {
public:
    // Only the pointer is kept, so the string must outlive the object. The literals used here do.
    explicit ProbeEdit(const wchar_t* super = L"Edit") : m_super(super) {}
    const wchar_t* GetWindowClassName() const override { return L"PeltraProbeEdit"; }
    const wchar_t* GetSuperClassName() const override { return m_super; }

private:
    const wchar_t* m_super;
};

// Lies in the WM_APP range, which the system leaves to applications. Tests post it to run handler
// code from inside a message loop.
constexpr UINT kStep = WM_APP + 20;

// The default WS_POPUP has no frame, so the client area is as large as the rectangle passed in.
// Later tests rely on this for their numbers.
HWND CreatePopup(ProbeWindow& window, HWND owner, CRect rc, DWORD style = WS_POPUP) {
    return window.Create(owner, L"probe", style, 0, rc);
}

}  // namespace

TEST(MWindow, CreateBindsTheObjectAndRoutesMessages) {
    ProbeWindow window;
    HWND hwnd = window.Create(nullptr);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(hwnd, window.GetSafeHwnd());
    EXPECT_EQ(1, window.initCalls);
    EXPECT_EQ(hwnd, window.hwndAtInit) << "bound before OnInitDialog";
    EXPECT_TRUE(window.Saw(WM_NCCREATE));
    EXPECT_TRUE(window.Saw(WM_CREATE));
    // A window of a plain class keeps the address of its object in its user data. A superclassed
    // window uses a property instead, as a later test shows.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&window), GetWindowLongPtrW(hwnd, GWLP_USERDATA));

    // The default creation: 800 x 600 at (0, 0), "RIRivoza", style 0x80B.
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(800, rc.right - rc.left);
    EXPECT_EQ(600, rc.bottom - rc.top);
    CString title;
    window.GetWindowTextW(title);
    EXPECT_EQ(CString(L"RIRivoza"), title);
    // The mask keeps the low 16 bits. The general WS_ bits lie above them, and the system may add
    // some of those by itself.
    EXPECT_EQ(0x80Bu, window.GetStyle() & 0xFFFF);
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    EXPECT_STREQ(L"PeltraProbeWindow", className);

    // Sent and posted messages reach OnWindowMessage with their parameters.
    WPARAM seenW = 0;
    LPARAM seenL = 0;
    window.handler = [&](UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
        if (msg != kStep) return false;
        seenW = w;
        seenL = l;
        result = 42;
        return true;
    };
    EXPECT_EQ(42, window.SendMessageW(kStep, 7, 8));
    EXPECT_EQ(7u, seenW);
    EXPECT_EQ(8, seenL);
    // Posting only queues the message, so seenW and seenL still hold 7 and 8 until the queue is
    // pumped.
    EXPECT_TRUE(window.PostMessageW(kStep, 9, 10));
    PumpPending();
    EXPECT_EQ(9u, seenW);
    EXPECT_EQ(10, seenL);

    // A second Create does nothing.
    EXPECT_EQ(hwnd, window.Create(nullptr));
    EXPECT_EQ(1, window.initCalls);
    EXPECT_TRUE(window.DestroyWindow());
}

TEST(MWindow, EndOfWindowRunsOnDestroyMessageOnceAfterUnbinding) {
    ProbeWindow window;
    HWND hwnd = window.Create(nullptr);
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(1, window.destroyCalls);
    EXPECT_EQ(hwnd, window.destroyedHwnd);
    EXPECT_EQ(nullptr, window.hwndAtDestroy) << "already unbound";
    EXPECT_EQ(nullptr, window.GetSafeHwnd());
    EXPECT_TRUE(window.Saw(WM_DESTROY));
    EXPECT_FALSE(window.Saw(WM_NCDESTROY)) << "WM_NCDESTROY never reaches OnWindowMessage";
    // The object is unbound by now, so the second call has no window to destroy. It fails without
    // a second OnDestroyMessage.
    EXPECT_FALSE(window.DestroyWindow());
    EXPECT_EQ(1, window.destroyCalls);

    // The object can be used again.
    HWND again = window.Create(nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(2, window.initCalls);
    window.DestroyWindow();
    EXPECT_EQ(2, window.destroyCalls);
}

TEST(MWindow, ObjectDeletedWhileItsWindowLivesTakesTheWindowWithIt) {
    // On the window's thread: the window goes with the object.
    auto window = std::make_unique<ProbeWindow>();
    HWND hwnd = window->Create(nullptr);
    ASSERT_TRUE(hwnd);
    // The handle was copied to a local beforehand, because the object can't be asked once it is
    // gone.
    window.reset();
    EXPECT_FALSE(IsWindow(hwnd));

    // A superclassed child: the property goes with the window.
    ProbeWindow parent;
    ASSERT_TRUE(parent.Create(nullptr));
    auto edit = std::make_unique<ProbeEdit>();
    HWND child = edit->Create(parent.GetSafeHwnd(), L"", WS_CHILD, 0, CRect(0, 0, 50, 20));
    ASSERT_TRUE(child);
    edit.reset();
    EXPECT_FALSE(IsWindow(child));

    // Deleted on another thread, where the window cannot be destroyed: it is unbound, and
    // its messages afterwards reach no object.
    window = std::make_unique<ProbeWindow>();
    hwnd = window->Create(nullptr);
    ASSERT_TRUE(hwnd);
    // Windows lets only the creating thread destroy a window, so the destructor on this thread
    // can't take the window with it. The join makes sure that it has finished before the checks
    // below.
    std::thread([&] { window.reset(); }).join();
    ASSERT_TRUE(IsWindow(hwnd));
    // If the old address were still here, the message sent next would be routed to a deleted
    // object.
    EXPECT_EQ(0, GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    SendMessageW(hwnd, kStep, 1, 2);
    PumpPending();
    // No object is bound to the window any more, so the test ends it through the Win32 function
    // and the raw handle.
    DestroyWindow(hwnd);
    parent.DestroyWindow();
}

TEST(MWindow, TwoWindowsOfOneClass) {
    ProbeWindow a, b;
    HWND first = a.Create(nullptr);
    // The class name is already registered by the first window, and the second creation must work
    // all the same. The rectangle from 10 to 410 gives the width of 400 checked below.
    HWND second = b.Create(nullptr, CRect(10, 20, 410, 320));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    RECT rc;
    GetWindowRect(second, &rc);
    EXPECT_EQ(10, rc.left);
    EXPECT_EQ(400, rc.right - rc.left);
    a.DestroyWindow();
    b.DestroyWindow();
}

TEST(MWindow, FailedCreationStillCallsOnInitDialog) {
    ProbeWindow window;
    // Answering WM_NCCREATE with FALSE makes Windows abandon the creation, so Create gets no
    // handle.
    window.handler = [](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg != WM_NCCREATE) return false;
        result = FALSE;  // refuse the window
        return true;
    };
    EXPECT_EQ(nullptr, window.Create(nullptr));
    // The hook runs although there is no window, so an override must not take a successful
    // creation for granted.
    EXPECT_EQ(1, window.initCalls);
    EXPECT_EQ(nullptr, window.GetSafeHwnd());

    // Registration fails for a superclass that does not exist: no window, no OnInitDialog.
    ProbeEdit missing(L"PeltraNoSuchClass");
    // This failure comes earlier than the one above: without a registered class no creation is
    // tried, hence 0 calls of OnInitDialog here against 1 there.
    EXPECT_EQ(nullptr, missing.Create(nullptr));
    EXPECT_EQ(0, missing.initCalls);
    EXPECT_FALSE(missing.RegisterSuperClass());
}

TEST(MWindow, SuperclassedWindowKeepsTheObjectInItsProperty) {
    ProbeWindow parent;
    ASSERT_TRUE(parent.Create(nullptr));
    ProbeEdit edit;
    HWND hwnd = edit.Create(parent.GetSafeHwnd(), L"start", WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 100, 20));
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(&edit, GetPropW(hwnd, L"Control"));
    // The comparison is evaluated first, and its false is what equals 0. The user data must hold
    // something other than the object's address.
    EXPECT_EQ(0, GetWindowLongPtrW(hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(&edit));
    // What the object passes on reaches the Edit's own procedure.
    edit.SetWindowTextW(L"typed text");
    CString text;
    edit.GetWindowTextW(text);
    EXPECT_EQ(CString(L"typed text"), text);
    EXPECT_EQ(10, edit.GetWindowTextLengthW());
    EXPECT_TRUE(edit.Saw(WM_SETTEXT));
    EXPECT_EQ(parent.GetSafeHwnd(), edit.GetParentHwnd());

    // Windows destroys the children with their parent, so the edit's end runs although nobody
    // calls DestroyWindow on the edit object.
    parent.DestroyWindow();  // takes the child with it
    EXPECT_EQ(1, edit.destroyCalls);
    EXPECT_EQ(nullptr, edit.GetSafeHwnd());
    EXPECT_EQ(nullptr, GetPropW(hwnd, L"Control"));
}

// ShowModal disables the owner while it runs, ShowModal2 does not; both return the
// wParam of the posted WM_CLOSE and leave the owner enabled and focused.
TEST(MWindow, ModalLoopsReturnThePostedCloseResultAndRestoreTheOwner) {
    const struct {
        bool second;
        WPARAM result;
        BOOL ownerEnabledDuringLoop;
    } cases[] = {{false, 6, FALSE}, {false, 1, FALSE}, {true, 7, TRUE}};
    for (const auto& c : cases) {
        ProbeWindow owner;
        ASSERT_TRUE(CreatePopup(owner, nullptr, CRect(0, 0, 300, 200)));
        owner.ShowWindow(SW_SHOW);
        ProbeWindow dialog;
        ASSERT_TRUE(CreatePopup(dialog, owner.GetSafeHwnd(), CRect(20, 20, 120, 120)));
        // Neither TRUE nor FALSE, so the comparison after the loop also fails if the handler never
        // ran.
        BOOL ownerEnabled = -1;
        dialog.handler = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
            if (msg == kStep) {
                ownerEnabled = IsWindowEnabled(owner.GetSafeHwnd());
                // The result travels in the wParam of the queued message: in the first case 6 is
                // posted here and ShowModal returns 6.
                dialog.PostMessageW(WM_CLOSE, c.result, 0);
            }
            return false;  // WM_CLOSE goes on to DefWindowProc, which destroys the window
        };
        // Posted before the loop starts, it waits in the queue. The handler therefore runs inside
        // the loop, when the owner is already in its modal state.
        dialog.PostMessageW(kStep);
        UINT result = c.second ? dialog.ShowModal2(SW_SHOW) : dialog.ShowModal(SW_SHOW);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.ownerEnabledDuringLoop, ownerEnabled);
        EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
        EXPECT_EQ(owner.GetSafeHwnd(), GetFocus());
        EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
        EXPECT_EQ(1, dialog.destroyCalls);
        owner.DestroyWindow();
    }
}

// A modal window over an owner that another modal window keeps disabled (a wait dialog
// over the main window under the settings dialog) leaves it disabled when it ends.
TEST(MWindow, ModalLoopsLeaveAnOwnerDisabledThatTheyDidNotDisable) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "ShowModal2" : "ShowModal");
        ProbeWindow owner;
        ASSERT_TRUE(CreatePopup(owner, nullptr, CRect(0, 0, 300, 200)));
        owner.ShowWindow(SW_SHOW);
        // Stands for the other modal window. A loop that always enabled the owner at its end would
        // make it usable while that other window still counts on it being blocked.
        EnableWindow(owner.GetSafeHwnd(), FALSE);
        ProbeWindow dialog;
        ASSERT_TRUE(CreatePopup(dialog, owner.GetSafeHwnd(), CRect(20, 20, 120, 120)));
        dialog.handler = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
            if (msg == kStep) dialog.PostMessageW(WM_CLOSE, 1, 0);
            return false;
        };
        dialog.PostMessageW(kStep);
        EXPECT_EQ(1u, second ? dialog.ShowModal2(SW_SHOW) : dialog.ShowModal(SW_SHOW));
        EXPECT_FALSE(IsWindowEnabled(owner.GetSafeHwnd()));
        owner.DestroyWindow();
    }
}

TEST(MWindow, ShowModalOfAWindowDestroyedWithoutCloseReturnsZero) {
    ProbeWindow dialog;
    ASSERT_TRUE(CreatePopup(dialog, nullptr, CRect(0, 0, 100, 100)));
    dialog.handler = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        // The window is gone when the handler returns false, so the base class still receives this
        // kStep without a window. No WM_CLOSE was posted, hence the result 0.
        if (msg == kStep) dialog.DestroyWindow();
        return false;
    };
    dialog.PostMessageW(kStep);
    EXPECT_EQ(0u, dialog.ShowModal(SW_SHOW));

    ProbeWindow none;
    // Without a window no loop is run, and the largest UINT value tells this apart from the 0 of a
    // loop that ended without a result.
    EXPECT_EQ(static_cast<UINT>(-1), none.ShowModal(SW_SHOW));
    EXPECT_EQ(static_cast<UINT>(-1), none.ShowModal2(SW_SHOW));
}

TEST(MWindow, QuitInsideANestedLoopEndsBothLoops) {
    ProbeWindow outer, inner;
    ASSERT_TRUE(CreatePopup(outer, nullptr, CRect(0, 0, 200, 200)));
    UINT innerResult = 99;
    // The inner loop runs inside this handler, so the outer loop can't go on before the inner
    // ShowModal has returned. The initial 99 shows whether it did.
    outer.handler = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == kStep) {
            CreatePopup(inner, outer.GetSafeHwnd(), CRect(10, 10, 100, 100));
            inner.PostMessageW(kStep);
            innerResult = inner.ShowModal(SW_SHOW);
        }
        return false;
    };
    inner.handler = [&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        // Taking WM_QUIT removes it from the thread, so a loop that ends on it must post it again.
        // Otherwise the outer loop would go on waiting.
        if (msg == kStep) PostQuitMessage(3);
        return false;
    };
    outer.PostMessageW(kStep);
    EXPECT_EQ(0u, outer.ShowModal(SW_SHOW));
    EXPECT_EQ(0u, innerResult);
    // Both windows are still there; the quit was passed on once more for an outer loop.
    EXPECT_TRUE(IsWindow(outer.GetSafeHwnd()));
    EXPECT_TRUE(IsWindow(inner.GetSafeHwnd()));
    MSG msg;
    // Also clears the quit from the thread, where it would end the next loop run on it. The code 3
    // has passed through both loops unchanged.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
    // The inner window is owned by the outer one, so Windows destroys it as well.
    outer.DestroyWindow();
}

TEST(MWindow, WrappersWithoutAWindowAnswerTheirDefaults) {
    ProbeWindow w;
    RECT rc = {1, 2, 3, 4};
    POINT pt = {5, 6};
    CString text(L"kept");
    EXPECT_EQ(0, w.GetClientRect(&rc));
    EXPECT_EQ(0, w.GetWindowRect(&rc));
    // The -1 tells a missing window from an empty text, whose length is 0.
    EXPECT_EQ(-1, w.GetWindowTextLengthW());
    w.GetWindowTextW(text);
    EXPECT_EQ(CString(L"kept"), text);
    w.SetWindowTextW(L"x");
    // Win32 takes a null handle here as a request to repaint all windows, so the wrapper must stop
    // before the call.
    w.InvalidateRect(CRect(0, 0, 1, 1), TRUE);
    EXPECT_EQ(0, w.EnableWindow(TRUE));
    EXPECT_EQ(0, w.IsWindowEnabled());
    EXPECT_EQ(0, w.IsWindowVisible());
    EXPECT_EQ(0, w.IsIconic());
    EXPECT_EQ(nullptr, w.SetCapture());
    EXPECT_EQ(nullptr, w.SetFocus());
    EXPECT_EQ(0, w.ReleaseCapture());
    // With a null handle Win32 would start a timer of the thread and return its id. The 0 shows
    // that this didn't happen.
    EXPECT_EQ(0u, w.SetTimer(1, 10));
    EXPECT_EQ(0, w.KillTimer(1));
    EXPECT_EQ(0, w.ClientToScreen(&pt));
    EXPECT_EQ(0, w.ScreenToClient(&pt));
    EXPECT_EQ(0, w.ClientToScreen(&rc));
    EXPECT_EQ(0, w.ScreenToClient(&rc));
    // The point and the rectangle still have their first values, so a failed conversion leaves its
    // argument alone.
    EXPECT_EQ(5, pt.x);
    EXPECT_EQ(1, rc.left);
    EXPECT_EQ(0, w.SetWindowPos(nullptr, 0, 0, 1, 1, 0));
    EXPECT_EQ(0, w.MoveWindow(0, 0, 1, 1));
    EXPECT_EQ(0, w.MoveWindow(&rc));
    EXPECT_EQ(0, w.DestroyWindow());
    EXPECT_EQ(0, w.SendMessageW(kStep));
    // Win32 would accept a null handle and post to the thread's own queue. The wrapper reports
    // failure instead.
    EXPECT_EQ(0, w.PostMessageW(kStep));
    EXPECT_EQ(0, w.ShowWindow(SW_SHOW));
    EXPECT_EQ(0u, w.GetStyle());
    EXPECT_EQ(0u, w.GetExStyle());
    EXPECT_EQ(0, w.ModifyStyle(0, WS_VISIBLE));
    EXPECT_EQ(0, w.ModifyExStyle(0, WS_EX_TOPMOST));
    EXPECT_EQ(nullptr, w.GetSafeHwnd());
    EXPECT_EQ(nullptr, w.GetParentHwnd());
    w.CenterWindow(nullptr);
    w.BringToTop();
    w.SetIcon(1301);
    EXPECT_TRUE(w.messages.empty());
}

TEST(MWindow, WrappersActOnTheWindow) {
    ProbeWindow w;
    ASSERT_TRUE(CreatePopup(w, nullptr, CRect(100, 100, 300, 250)));
    // The return value tells whether the style changed. CreatePopup has already set WS_POPUP, so
    // adding it again gives 0.
    EXPECT_EQ(0, w.ModifyStyle(0, WS_POPUP)) << "unchanged style";
    EXPECT_EQ(1, w.ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED));
    EXPECT_TRUE(w.GetStyle() & WS_BORDER);
    EXPECT_EQ(1, w.ModifyExStyle(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(w.GetExStyle() & WS_EX_TOOLWINDOW);
    // The border must go before the measurements below, which need a client area equal to the
    // window: 300 - 100 = 200 wide and 250 - 100 = 150 high.
    EXPECT_EQ(1, w.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED));

    RECT client = {};
    EXPECT_TRUE(w.GetClientRect(&client));
    EXPECT_EQ(200, client.right);
    EXPECT_EQ(150, client.bottom);
    RECT rc = {10, 20, 30, 40};
    // The client origin lies at (100, 100) on the screen, so left 10 becomes 110 and bottom 40
    // becomes 140. ScreenToClient takes the same amounts off again.
    EXPECT_TRUE(w.ClientToScreen(&rc));
    EXPECT_EQ(110, rc.left);
    EXPECT_EQ(140, rc.bottom);
    EXPECT_TRUE(w.ScreenToClient(&rc));
    EXPECT_EQ(10, rc.left);
    EXPECT_EQ(40, rc.bottom);
    EXPECT_TRUE(w.MoveWindow(50, 60, 120, 80));
    RECT moved = {};
    w.GetWindowRect(&moved);
    EXPECT_EQ(50, moved.left);
    EXPECT_EQ(80, moved.bottom - moved.top);

    // A window timer arrives through OnWindowMessage with its id.
    UINT_PTR tickId = 0;
    w.handler = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        if (msg == WM_TIMER) tickId = wParam;
        return false;
    };
    EXPECT_NE(0u, w.SetTimer(17, 1));
    // The loop below runs until the handler has stored a timer id. This works because the id 17
    // differs from the initial 0.
    MSG msg;
    while (tickId == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    EXPECT_EQ(17u, tickId);
    EXPECT_TRUE(w.KillTimer(17));

    // The icon resource of the application, big and small.
    w.SetIcon(1301);
    EXPECT_NE(0, w.SendMessageW(WM_GETICON, ICON_BIG));
    EXPECT_NE(0, w.SendMessageW(WM_GETICON, ICON_SMALL));
    w.DestroyWindow();
}

TEST(MWindow, CenterWindowCentresOverTheOwnerOrTheWorkArea) {
    ProbeWindow alone;
    ASSERT_TRUE(CreatePopup(alone, nullptr, CRect(0, 0, 200, 100)));
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(alone.GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &info);
    const RECT work = info.rcWork;
    RECT rc;

    alone.CenterWindow(nullptr);
    alone.GetWindowRect(&rc);
    // The window is 200 x 100, so its corner lies 100 to the left of the centre and 50 above it.
    EXPECT_EQ((work.left + work.right) / 2 - 100, rc.left);
    EXPECT_EQ((work.top + work.bottom) / 2 - 50, rc.top);

    // Larger than the work area: clamped to the right edge, then to the left one.
    ProbeWindow big;
    const int bigW = work.right - work.left + 400, bigH = work.bottom - work.top + 300;
    ASSERT_TRUE(CreatePopup(big, nullptr, CRect(0, 0, bigW, bigH)));
    // Centring puts the left edge 200 before the work area. Clamping to the right edge moves it to
    // 400 before, and the left clamp then brings it to work.left. The left clamp has to come last
    // for the top left corner to stay visible.
    big.CenterWindow(nullptr);
    big.GetWindowRect(&rc);
    EXPECT_EQ(work.left, rc.left);
    EXPECT_EQ(work.top, rc.top);

    // Over a visible owner.
    ProbeWindow owner;
    ASSERT_TRUE(CreatePopup(owner, nullptr, CRect(100, 100, 500, 400), WS_POPUP | WS_VISIBLE));
    ProbeWindow owned;
    ASSERT_TRUE(CreatePopup(owned, owner.GetSafeHwnd(), CRect(0, 0, 200, 100)));
    // The owner's centre is (300, 250). Taking off half of 200 x 100 gives (200, 200).
    owned.CenterWindow(nullptr);
    owned.GetWindowRect(&rc);
    EXPECT_EQ(200, rc.left);
    EXPECT_EQ(200, rc.top);
    // An alternate window to centre over, here the window that is alone.
    ProbeWindow other;
    ASSERT_TRUE(CreatePopup(other, nullptr, CRect(600, 300, 700, 340), WS_POPUP | WS_VISIBLE));
    // The window passed in takes precedence over the owner. Its centre is (650, 320), which gives
    // (550, 270).
    owned.CenterWindow(&other);
    owned.GetWindowRect(&rc);
    EXPECT_EQ(550, rc.left);
    EXPECT_EQ(270, rc.top);

    // A child is centred in its parent's client area.
    ProbeWindow child;
    ASSERT_TRUE(child.Create(owner.GetSafeHwnd(), L"child", WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 100, 50)));
    child.CenterWindow(nullptr);
    child.GetWindowRect(&rc);
    POINT topLeft = {rc.left, rc.top};
    // GetWindowRect answers in screen coordinates, so the corner is converted first. In the client
    // area of 400 x 300 it lies at (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
    ScreenToClient(owner.GetSafeHwnd(), &topLeft);
    EXPECT_EQ(150, topLeft.x);
    EXPECT_EQ(125, topLeft.y);

    alone.DestroyWindow();
    big.DestroyWindow();
    // Takes the owned window and the child with it, so neither is destroyed separately.
    owner.DestroyWindow();
    other.DestroyWindow();
}

TEST(MWindow, BringToTopRestoresAMinimisedWindow) {
    ProbeWindow w;
    ASSERT_TRUE(CreatePopup(w, nullptr, CRect(0, 0, 200, 100), WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ShowWindow(w.GetSafeHwnd(), SW_MINIMIZE);
    ASSERT_TRUE(w.IsIconic());
    w.BringToTop();
    // A minimised window still counts as visible to Windows, so this check, not the next one,
    // proves the restore.
    EXPECT_FALSE(w.IsIconic());
    EXPECT_TRUE(w.IsWindowVisible());
    w.DestroyWindow();
}
