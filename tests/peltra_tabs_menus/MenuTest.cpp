// The popup menu as the configuration program runs it: created on the heap at a screen
// point, rows added, run modally over a real owner window; real mouse and activation
// messages; the object deletes itself once its window is gone.
#include <algorithm>
#include <functional>
#include <vector>

#include "ControlFactory.h"
#include "MenuItem.h"
#include "MenuWnd.h"
#include "TabsMenusTestSupport.h"

namespace {

// The same number goes into each Create call here and is the one OwnerProc filters on; if the two
// differed, no choice would ever be recorded.
constexpr UINT kMenuMessage = 1834;

// A menu that counts its deletions.
class CountingMenu : public MenuWnd {
public:
    CountingMenu() : MenuWnd(nullptr) {}
    // Counting in the destructor lets a test see the self-deletion without touching the menu
    // pointer, which dangles once the window is gone.
    ~CountingMenu() override { ++deleted; }
    int Width() const { return m_nWidth; }
    // Static because it is read after the instance has died. SetUp clears it once per test, so a
    // test that runs several cases and checks the count resets it for each.
    static int deleted;
};
int CountingMenu::deleted = 0;

// The owner window: records what the menu posts to it, and whether the menu window
// still existed at that moment.
struct Posted {
    UINT msg;
    // For a checkable row this is the check state before the click, 0 or 1; a plain row's choice
    // carries 0.
    WPARAM wParam;
    // The id of the chosen row, such as 102.
    LPARAM lParam;
    bool menuAlive;
};
std::vector<Posted> g_posted;
// Set by ProfileMenu and not cleared afterwards, so it names the last menu made there. Menus that
// a test creates by itself do not change it.
HWND g_menuWindow = nullptr;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The window is tested when the message is dispatched, not when it is posted, so menuAlive
    // tells whether the menu outlived the delivery of its choice.
    if (msg == kMenuMessage) g_posted.push_back({msg, wParam, lParam, ::IsWindow(g_menuWindow) != 0});
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Each call registers the class again. After the first one the registration fails because the name
// is taken, and the result is ignored since the existing class serves just as well. The caller
// destroys the window.
HWND MakeTopWindow(const wchar_t* title, int x, int y) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TabsMenusOwner";
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, L"TabsMenusOwner", title, WS_POPUP | WS_VISIBLE, x, y, 120, 80, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    return hwnd;
}

// A row that keeps a check state; made in place of the plain rows while a
// ScopedCheckableRows lives.
class CheckableRow : public MenuItem {
public:
    CheckableRow(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
        : MenuItem(parent, id, rect, title, visible, enabled) {
        // Set after the base constructor has run, on the row itself. Without it SetCheck leaves a
        // row at 0, as a plain MenuItem does.
        m_bCheckable = 1;
    }
    static MControl* Create(const ControlCreateArgs& a) {
        return new CheckableRow(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
    }
    int Look() const { return m_nLook; }
};

// Rows are affected at creation, so an instance must exist before the menu's rows are added and
// the casts to CheckableRow hold only for those rows. The destructor puts back the creator that
// was registered before, which keeps later tests on plain rows.
struct ScopedCheckableRows {
    ScopedCheckableRows() { ControlFactory::Window().Register(L"MenuItem", &CheckableRow::Create, &previous); }
    ~ScopedCheckableRows() { ControlFactory::Window().Register(L"MenuItem", previous); }
    // The initializer runs before the constructor's body, so it does not overwrite the creator
    // that Register stores here.
    ControlCreator previous = nullptr;
};

// Runs once from a thread timer inside the menu's modal loop.
std::function<void()> g_timerAction;
void CALLBACK RunTimerAction(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    // The timer is killed before the action runs, so messages pumped by the action cannot start it
    // a second time. An empty function is skipped, as calling one would throw.
    if (g_timerAction) g_timerAction();
}

// Ends a menu run that should already have ended, with the value 77.
void CALLBACK CloseStillOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    // Posted rather than sent, so the modal loop takes it from its queue. If the menu closed in
    // the meantime nothing happens.
    if (::IsWindow(g_menuWindow)) ::PostMessageW(g_menuWindow, 1090, 77, 0);
}

class MenuTest : public GdiplusTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the owner window lives entirely
        // within it.
        GdiplusTest::SetUp();
        g_posted.clear();
        CountingMenu::deleted = 0;
        owner = MakeTopWindow(L"Owner", 700, 600);
        // A failure here skips the test body, but TearDown still runs; destroying a null window
        // merely fails.
        ASSERT_NE(nullptr, owner);
    }
    void TearDown() override {
        ::DestroyWindow(owner);
        GdiplusTest::TearDown();
    }

    // A menu of the program's profile kind: width 120 at (100, 100), three rows.
    CountingMenu* ProfileMenu(int rows = 3) {
        auto* menu = new CountingMenu;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(menu->Create(owner, CPoint(100, 100), kMenuMessage, CString(L""), 30, 120, BACK_MODE_FRAME));
        const wchar_t* titles[] = {L"New profile", L"Delete profile", L"Rename profile"};
        // Rows get the ids 101, 102 and 103, and the string keys such as L"102" address them
        // later. There are three titles, so rows must lie between 0 and 3.
        for (int i = 0; i < rows; ++i) menu->AddMenu(titles[i], 101 + i, CString(L""), 0, -1);
        g_menuWindow = menu->GetSafeHwnd();
        return menu;
    }
    static int Height(HWND hwnd) {
        RECT rect{};
        ::GetWindowRect(hwnd, &rect);
        return rect.bottom - rect.top;
    }
    // Posts client-point mouse messages to the menu window.
    static void PostMouse(HWND menu, UINT msg, CPoint pt, WPARAM flags = 0) {
        ::PostMessageW(menu, msg, flags, MAKELPARAM(pt.x, pt.y));
    }

    HWND owner = nullptr;
};

// Row centres of the default layout: rows start 12 pixels down and are 30 high.
const CPoint kRow101(60, 27);
// 12 for the top margin, 30 for the row above and 15 for half a row give y = 57; x = 60 is the
// middle of the 120 pixel width.
const CPoint kRow102(60, 57);
const CPoint kRow103(60, 87);

TEST_F(MenuTest, RowsStackUnderTheTopMarginAndSizeTheWindow) {
    struct Case {
        const char* name;
        std::function<void(CountingMenu&)> build;
        int rows;
        int height;
    };
    // Heights are the 12 pixel top margin, the visible rows at 30 each and 6 pixels at the bottom:
    // three rows give 108, and hiding one gives 78. Without rows there is no such sum and the
    // window keeps its 120 by 120 size.
    const std::vector<Case> cases = {
        {"no rows keep the creation square", [](CountingMenu&) {}, 0, 120},
        {"three rows", [](CountingMenu&) {}, 3, 12 + 90 + 6},
        {"an invisible row takes no space", [](CountingMenu& m) { m.SetItemVisible(L"102", 0); }, 3, 12 + 60 + 6},
        {"a separator takes four pixels", [](CountingMenu& m) { m.AddSeparator(150, L""); }, 3, 12 + 90 + 4 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingMenu::deleted = 0;
        CountingMenu* menu = ProfileMenu(c.rows);
        c.build(*menu);
        const HWND hwnd = menu->GetSafeHwnd();
        EXPECT_EQ(c.height, Height(hwnd));
        if (c.rows > 0) {
            // Rows are inset 5 pixels on both sides, so the right edge is 120 - 5 = 115, and the
            // first row spans 12 to 42. The changes made by the cases concern row 102 or come
            // after the last row, so row 101 stays put.
            EXPECT_EQ(CRect(5, 12, 115, 42), menu->GetControl(101)->GetRect());
        }
        ::DestroyWindow(hwnd);
        // The deletion happens within DestroyWindow, without pumping messages. From there on the
        // menu pointer must not be used.
        EXPECT_EQ(1, CountingMenu::deleted);
    }
}

TEST_F(MenuTest, ATitleWiderThanTheRowsWidensTheMenuAndEveryRow) {
    CountingMenu* menu = ProfileMenu(1);
    menu->AddMenu(L"A title far wider than this small menu", 102, CString(L""), 0, -1);
    // The exact width depends on how the title is measured, so the window and the rows are
    // compared with the menu's own figure instead of a fixed number.
    const int width = menu->Width();
    EXPECT_GT(width, 120);
    RECT window{};
    ::GetWindowRect(menu->GetSafeHwnd(), &window);
    EXPECT_EQ(width, window.right - window.left);
    // This row was laid out for a width of 120 before the long title came, so it must be laid out
    // again when the menu widens.
    EXPECT_EQ(width - 5, menu->GetControl(101)->GetRect().right);
    EXPECT_EQ(width - 5, menu->GetControl(102)->GetRect().right);
    ::DestroyWindow(menu->GetSafeHwnd());
}

TEST_F(MenuTest, RowChangesBeforeCreateWaitForTheWindowAndLaterOnesApplyAtOnce) {
    auto* menu = new CountingMenu;
    menu->AddMenu(L"One", 101, CString(L""), 0, -1);
    menu->AddMenu(L"Two", 102, CString(L""), 0, -1);
    menu->AddMenu(L"Three", 103, CString(L""), 0, -1);
    menu->SetItemTitle(L"101", L"Renamed");
    menu->SetItemVisible(L"102", 0);
    menu->SetItemEnable(L"103", 0);
    ASSERT_TRUE(menu->Create(owner, CPoint(100, 100), kMenuMessage, CString(L""), 30, 120, BACK_MODE_FRAME));
    const HWND hwnd = menu->GetSafeHwnd();
    // Row 102 is hidden, leaving two rows of 30: 12 + 60 + 6 = 78. The disabled row 103 still
    // takes its space.
    EXPECT_EQ(12 + 60 + 6, Height(hwnd));
    EXPECT_STREQ(L"Renamed", static_cast<MenuItem*>(menu->GetControl(101))->GetTitle());
    EXPECT_FALSE(menu->GetControl(102)->IsVisible());
    EXPECT_FALSE(menu->GetControl(103)->IsEnabled());
    // A plain row keeps no check state.
    EXPECT_EQ(0, static_cast<MenuItem*>(menu->GetControl(101))->SetCheck(1));
    menu->SetItemVisible(L"101", 0);
    // Just row 103 is left, so the window shrinks to 48 without another Create or show call.
    EXPECT_EQ(12 + 30 + 6, Height(hwnd));
    ::DestroyWindow(hwnd);
    EXPECT_EQ(1, CountingMenu::deleted);
}

// A click is a press and a release inside one row.
TEST_F(MenuTest, OnlyAPressAndReleaseInTheSameRowPostsTheChoice) {
    struct Step {
        UINT msg;
        CPoint pt;
        WPARAM flags;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<LPARAM> posted;  // row ids posted to the owner
        // Null leaves all rows enabled.
        const wchar_t* disabled = nullptr;  // key of a row disabled first
    };
    const std::vector<Case> cases = {
        {"click on a row",
         {{WM_MOUSEMOVE, kRow102, 0}, {WM_LBUTTONDOWN, kRow102, MK_LBUTTON}, {WM_LBUTTONUP, kRow102, 0}},
         {102}},
        {"press on one row, release on another",
         {{WM_MOUSEMOVE, kRow101, 0},
          {WM_LBUTTONDOWN, kRow101, MK_LBUTTON},
          {WM_MOUSEMOVE, kRow103, MK_LBUTTON},
          {WM_LBUTTONUP, kRow103, 0}},
         {}},
        {"press, leave and come back before the release",
         {{WM_MOUSEMOVE, kRow101, 0},
          {WM_LBUTTONDOWN, kRow101, MK_LBUTTON},
          {WM_MOUSEMOVE, kRow103, MK_LBUTTON},
          {WM_MOUSEMOVE, kRow101, MK_LBUTTON},
          {WM_LBUTTONUP, kRow101, 0}},
         {101}},
        // (Esc closes the menu without a choice; the popup tests show that.)
        {"right button and a letter key do nothing",
         {{WM_MOUSEMOVE, kRow102, 0},
          {WM_RBUTTONDOWN, kRow102, MK_RBUTTON},
          {WM_RBUTTONUP, kRow102, 0},
          {WM_KEYDOWN, CPoint('A', 0), 0}},
         {}},
        {"a disabled row does nothing",
         {{WM_MOUSEMOVE, kRow102, 0}, {WM_LBUTTONDOWN, kRow102, MK_LBUTTON}, {WM_LBUTTONUP, kRow102, 0}},
         {},
         L"102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_posted.clear();
        CountingMenu::deleted = 0;
        CountingMenu* menu = ProfileMenu();
        const HWND hwnd = menu->GetSafeHwnd();
        if (c.disabled) menu->SetItemEnable(c.disabled, 0);
        for (const Step& step : c.steps) {
            // A key step carries its virtual key code in pt.x, so it cannot go through PostMouse,
            // which would pack the point into lParam.
            if (step.msg == WM_KEYDOWN)
                ::PostMessageW(hwnd, WM_KEYDOWN, step.pt.x, 0);
            else
                PostMouse(hwnd, step.msg, step.pt, step.flags);
        }
        // Whatever the steps leave open is closed by the library's close request, whose
        // value comes back from the modal run.
        ::PostMessageW(hwnd, 1090, 55, 0);
        // The steps are already queued, so the modal loop handles them in order and meets the
        // close request last. Showing without activation keeps a loss of activation from ending
        // the run early. The menu has deleted itself on return, so only hwnd and copied values are
        // used below.
        const UINT result = menu->ShowModal(SW_SHOWNOACTIVATE);
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(1, CountingMenu::deleted);
        // A choice ends the run with 0 before the close request counts: a click on row 102 gives 0
        // and posts 102. With no choice the run lasts until the request and returns its 55.
        EXPECT_EQ(c.posted.empty() ? 55u : 0u, result);
        // Nothing is pumped after ShowModal, so the owner must have received the choice during the
        // run. The assertion is fatal because the loop below indexes g_posted.
        ASSERT_EQ(c.posted.size(), g_posted.size());
        for (size_t i = 0; i < c.posted.size(); ++i) {
            EXPECT_EQ(kMenuMessage, g_posted[i].msg);
            EXPECT_EQ(0u, g_posted[i].wParam);
            EXPECT_EQ(c.posted[i], g_posted[i].lParam);
            EXPECT_TRUE(g_posted[i].menuAlive);
        }
    }
}

TEST_F(MenuTest, ACheckableRowReportsItsPressAndKeepsItsCheckWithoutClosing) {
    // Must come before ProfileMenu, which creates the row; otherwise the cast to CheckableRow
    // below would be wrong.
    ScopedCheckableRows checkable;
    struct Case {
        const wchar_t* group;
        int before, after;
    };
    // Outside a group a click toggles the check. In a named group it leaves the row checked
    // whatever the state before, so 1 stays 1 and 0 becomes 1.
    const Case cases[] = {{L"", 0, 1}, {L"", 1, 0}, {L"Menu Group", 1, 1}, {L"Menu Group", 0, 1}};
    for (const Case& c : cases) {
        // Prints the length of the group name, 0 or 10, since the message stream is narrow and the
        // name is wide.
        SCOPED_TRACE(testing::Message() << "group '" << CString(c.group).str().size() << "' from " << c.before);
        g_posted.clear();
        CountingMenu* menu = ProfileMenu(1);
        const HWND hwnd = menu->GetSafeHwnd();
        auto* row = static_cast<CheckableRow*>(menu->GetControl(101));
        row->SetGroupName(c.group);
        EXPECT_EQ(c.before, row->SetCheck(c.before));
        menu->ShowWindow(SW_SHOWNOACTIVATE);
        ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(kRow101.x, kRow101.y));
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kRow101.x, kRow101.y));
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(kRow101.x, kRow101.y));
        EXPECT_EQ(c.after, row->GetCheck());
        // The look still follows the state before the click. In the first case GetCheck already
        // gives 1, while the look is the unchecked hover and the posted wParam is 0.
        EXPECT_EQ(c.before ? MenuItem::LOOK_CHECKED_HOVER : MenuItem::LOOK_HOVER, row->Look());
        // The mouse messages were sent directly and no modal loop runs here, so the posted report
        // arrives only when the test pumps.
        ASSERT_TRUE(PumpUntil([] { return !g_posted.empty(); }, 3000));
        EXPECT_EQ(kMenuMessage, g_posted[0].msg);
        EXPECT_EQ(static_cast<WPARAM>(c.before), g_posted[0].wParam);
        EXPECT_EQ(101, g_posted[0].lParam);
        // Gives a close that was merely posted time to arrive; without this wait the check below
        // could pass too early.
        PumpFor(50);
        EXPECT_TRUE(::IsWindow(hwnd));
        ::DestroyWindow(hwnd);
    }
}

TEST_F(MenuTest, ActivatingAnotherWindowClosesTheMenuWithoutAChoice) {
    const HWND other = MakeTopWindow(L"Other", 900, 600);
    struct Case {
        const char* name;
        bool modal2;
        HWND target;
    };
    // The target matters as well as the call: in the second case the activation goes to the menu's
    // own owner, which must close it too.
    const Case cases[] = {{"another window under ShowModal", false, other}, {"the owner under ShowModal2", true, owner}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_posted.clear();
        CountingMenu::deleted = 0;
        CountingMenu* menu = ProfileMenu();
        const HWND hwnd = menu->GetSafeHwnd();
        const HWND target = c.target;
        // ShowModal blocks, so the switch has to come from a timer that its loop dispatches. The
        // handle is captured by value because the function is kept in a global that outlives this
        // iteration.
        g_timerAction = [target] { ::SetForegroundWindow(target); };
        ::SetTimer(nullptr, 0, 50, &RunTimerAction);
        // Should the menu stay open, this close request ends the run with 77.
        const UINT_PTR guard = ::SetTimer(nullptr, 0, 3000, &CloseStillOpenMenu);
        // SW_SHOWNORMAL activates the menu, which it needs before it can lose the activation.
        const UINT result = c.modal2 ? menu->ShowModal2(SW_SHOWNORMAL) : menu->ShowModal(SW_SHOWNORMAL);
        ::KillTimer(nullptr, guard);
        // 0 shows that the menu closed by itself; the guard timer would have made it 77.
        EXPECT_EQ(0u, result);
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(1, CountingMenu::deleted);
        EXPECT_TRUE(g_posted.empty());
    }
    g_timerAction = nullptr;
    ::DestroyWindow(other);
}

// Refreshing the frame inside WM_WINDOWPOSCHANGED raises the message again; the menu
// must answer the nested one at once instead of recursing.
TEST_F(MenuTest, ResizingRefreshesTheFrameWithoutRecursing) {
    struct DepthMenu : CountingMenu {
        int depth = 0;
        int deepest = 0;
        BOOL OnWindowPosChanged(WINDOWPOS* pos) override {
            // The depth counts calls still in progress: the outer call is 1 and one raised inside
            // it is 2. The deepest value survives the decrement below.
            deepest = std::max(deepest, ++depth);
            // A bound that keeps a recursing menu from taking the test program down.
            const BOOL result = depth < 20 ? CountingMenu::OnWindowPosChanged(pos) : 1;
            --depth;
            return result;
        }
    };
    auto* menu = new DepthMenu;
    ASSERT_TRUE(menu->Create(owner, CPoint(100, 100), kMenuMessage, CString(L""), 30, 120, BACK_MODE_FRAME));
    menu->ShowWindow(SW_SHOWNOACTIVATE);
    // The window is already shown, so adding this row resizes it from 120 to 48 pixels and sets
    // off the position change under test.
    menu->AddMenu(L"One", 101, CString(L""), 0, -1);
    EXPECT_EQ(12 + 30 + 6, Height(menu->GetSafeHwnd()));
    // One nested call is expected, so 2 is the limit. It must be read before DestroyWindow, which
    // deletes the menu.
    EXPECT_LE(menu->deepest, 2);
    ::DestroyWindow(menu->GetSafeHwnd());
    EXPECT_EQ(1, CountingMenu::deleted);
}

// A row closes its sub-menu when the row goes, and leaves alone one that is already gone.
TEST_F(MenuTest, ARowClosesItsSubMenuOnlyWhileThatStillExists) {
    for (bool subGoesFirst : {false, true}) {
        SCOPED_TRACE(subGoesFirst ? "sub-menu closed first" : "sub-menu still open");
        CountingMenu::deleted = 0;
        CountingMenu* main = ProfileMenu(1);
        auto* sub = new CountingMenu;
        // x = 220 is the right edge of the main menu, 100 + 120, so the two lie side by side.
        ASSERT_TRUE(sub->Create(owner, CPoint(220, 100), kMenuMessage, CString(L""), 30, 120, BACK_MODE_FRAME));
        const HWND subWindow = sub->GetSafeHwnd();
        static_cast<MenuItem*>(main->GetControl(101))->SetPopupMenu(sub);
        if (subGoesFirst) {
            ::DestroyWindow(subWindow);
            // From here the row has been given a pointer to a deleted object, and closing the main
            // menu must not delete it again.
            EXPECT_EQ(1, CountingMenu::deleted);
        }
        ::DestroyWindow(main->GetSafeHwnd());
        // The sub-menu's close may need messages to be pumped. When it went first the condition
        // holds at once.
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(subWindow); }, 3000));
        // One deletion for each menu, in either order of closing.
        EXPECT_EQ(2, CountingMenu::deleted);
    }
}

TEST_F(MenuTest, DeletingTheObjectTakesItsWindowAlongOnce) {
    CountingMenu* menu = ProfileMenu();
    const HWND hwnd = menu->GetSafeHwnd();
    // The reverse of the usual path: here the destructor destroys the window, whose end normally
    // deletes the object. A count of 1 shows that this does not lead to a second deletion.
    delete menu;
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(1, CountingMenu::deleted);
}

TEST_F(MenuTest, OpenMenuDrawsItsFrameRowsAndTheRowUnderThePointer) {
    CountingMenu* menu = ProfileMenu();
    const HWND hwnd = menu->GetSafeHwnd();
    menu->ShowWindow(SW_SHOWNOACTIVATE);
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(kRow102.x, kRow102.y));
    // The move was sent straight to the window, so the hover does not depend on where the real
    // pointer is.
    EXPECT_TRUE(static_cast<MenuItem*>(menu->GetControl(102))->IsHover());
    WindowPicture capture;
    capture = PaintWindowPicture(hwnd);
    EXPECT_TRUE(SavePicturePng(capture, L"menu_open.png"));
    EXPECT_EQ(0x969696u, capture.Rgb(0, 0));
    // Two pixels in from the corner the border has ended and the menu's background shows.
    EXPECT_EQ(0xFBFBFBu, capture.Rgb(2, 2));
    // The hovered row has its frame, the others none.
    const CRect hovered = menu->GetControl(102)->GetRect();
    // One pixel inside the left edge at half the row's height of 30, where the hover frame changes
    // the background colour. The same spot in row 101 below serves as the comparison.
    EXPECT_NE(0xFBFBFBu, capture.Rgb(hovered.left + 1, hovered.top + 15));
    const CRect plain = menu->GetControl(101)->GetRect();
    EXPECT_EQ(0xFBFBFBu, capture.Rgb(plain.left + 1, plain.top + 15));
    ::DestroyWindow(hwnd);
    EXPECT_EQ(1, CountingMenu::deleted);
}

}  // namespace
