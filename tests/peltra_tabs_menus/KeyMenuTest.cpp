// The key-function menu as the configuration program runs it: created on the heap over a
// real owner window with a screen rectangle, entries added, run modally; real mouse and
// activation messages; the object deletes itself once its window is gone. Both classes,
// MenuExWnd and KeyMenuWnd, run through every case.
#include <functional>
#include <memory>
#include <vector>

#include "KeyFuncLists.h"
#include "MenuExWnd.h"
#include "TabsMenusTestSupport.h"

namespace {

constexpr UINT kPickMessage = 1851;

int g_deleted = 0;

// Counts the deletions of either class.
template <class Menu>
class Counted : public Menu {
public:
    Counted() : Menu(nullptr) {}
    ~Counted() override { ++g_deleted; }
};

struct Posted {
    WPARAM wParam;
    LPARAM lParam;
    bool menuAlive;
};
std::vector<Posted> g_posted;
HWND g_menuWindow = nullptr;

LRESULT CALLBACK PickOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kPickMessage) g_posted.push_back({wParam, lParam, ::IsWindow(g_menuWindow) != 0});
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakePickOwner(const wchar_t* title, int x, int y) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &PickOwnerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KeyMenuOwner";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, L"KeyMenuOwner", title, WS_POPUP | WS_VISIBLE, x, y, 120, 80, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

std::function<void()> g_timerAction;
void CALLBACK RunPickTimerAction(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (g_timerAction) g_timerAction();
}

// Ends a run that should already have ended, with the value 77.
void CALLBACK CloseStillOpenKeyMenu(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (::IsWindow(g_menuWindow)) ::PostMessageW(g_menuWindow, 1090, 77, 0);
}

// One kind of menu under test: makes the object and answers it as a MenuExWnd.
struct Kind {
    const char* name;
    std::function<MenuExWnd*()> make;
};
const Kind kKinds[] = {
    {"MenuExWnd", [] { return static_cast<MenuExWnd*>(new Counted<MenuExWnd>); }},
    {"KeyMenuWnd", [] { return static_cast<MenuExWnd*>(new Counted<KeyMenuWnd>); }},
};

// Client points inside the first and second entry: the list starts 10 pixels in and its
// rows are 70 pixels high.
const CPoint kEntry0(150, 45);
const CPoint kEntry1(150, 115);

class KeyMenuTest : public GdiplusTest {
protected:
    void SetUp() override {
        GdiplusTest::SetUp();
        g_posted.clear();
        g_deleted = 0;
        owner = MakePickOwner(L"Owner", 700, 600);
        ASSERT_NE(nullptr, owner);
    }
    void TearDown() override {
        g_timerAction = nullptr;
        ::DestroyWindow(owner);
        GdiplusTest::TearDown();
    }

    // The program's kind of key-function menu at (100, 100, 400, 500) with two entries.
    MenuExWnd* OpenMenu(const Kind& kind) {
        MenuExWnd* menu = kind.make();
        EXPECT_TRUE(menu->Create(owner, CRect(100, 100, 400, 500), kPickMessage, CString(L"")));
        menu->AddItem(L"Single key", L"One key sends one code", 31, L"");
        menu->AddItem(L"Macro", L"One key plays a recorded macro", 47, L"");
        g_menuWindow = menu->GetSafeHwnd();
        return menu;
    }
    // OpenMenu with nothing posted or deleted yet.
    MenuExWnd* FreshMenu(const Kind& kind) {
        g_posted.clear();
        g_deleted = 0;
        return OpenMenu(kind);
    }
    // The window's list, read through the member the class keeps for it.
    static KeyMenuFuncType* List(MenuExWnd* menu) {
        struct Peek : MenuExWnd {
            using MenuExWnd::m_pList;
        };
        return menu->*(&Peek::m_pList);
    }

    HWND owner = nullptr;
};

TEST_F(KeyMenuTest, TheListFillsTheWindowTenPixelsInFromEveryEdge) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        g_deleted = 0;
        MenuExWnd* menu = OpenMenu(kind);
        const HWND hwnd = menu->GetSafeHwnd();
        ASSERT_NE(nullptr, hwnd);
        EXPECT_FALSE(::IsWindowVisible(hwnd));
        EXPECT_EQ(static_cast<LONG_PTR>(WS_EX_TOOLWINDOW), ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        // Shown, the window has no frame left: the client area is the whole rectangle.
        menu->ShowWindow(SW_SHOWNOACTIVATE);
        RECT window{}, client{};
        ::GetWindowRect(hwnd, &window);
        ::GetClientRect(hwnd, &client);
        EXPECT_EQ(CRect(100, 100, 400, 500), CRect(window));
        EXPECT_EQ(CRect(0, 0, 300, 400), CRect(client));
        KeyMenuFuncType* list = List(menu);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(CRect(10, 10, 290, 390), list->GetRect());
        EXPECT_EQ(static_cast<MObject*>(menu), list->GetParantObject());
        EXPECT_EQ(47, list->GetItemData(1));
        ::DestroyWindow(hwnd);
        EXPECT_EQ(1, g_deleted);
    }
}

TEST_F(KeyMenuTest, AddItemBeforeCreateDoesNothing) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        g_deleted = 0;
        MenuExWnd* menu = kind.make();
        menu->AddItem(L"Early", L"Added before the window", 5, L"");
        ASSERT_TRUE(menu->Create(owner, CRect(100, 100, 400, 500), kPickMessage, CString(L"")));
        KeyMenuFuncType* list = List(menu);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(CString(), list->GetItemText(0));
        menu->AddItem(L"Late", L"Added after the window", 6, L"");
        EXPECT_EQ(CString(L"Late"), list->GetItemText(0));
        delete menu;
        EXPECT_EQ(1, g_deleted);
    }
}

// A pick is a press and a release on one entry; it posts (message, entry data, 100)
// while the window still exists, then the window goes and its object with it.
TEST_F(KeyMenuTest, PickingAnEntryPostsItsDataAndClosesTheWindow) {
    struct Case {
        const char* name;
        CPoint at;
        std::vector<WPARAM> posted;  // entry data posted to the owner
    };
    const Case cases[] = {
        {"first entry", kEntry0, {31}},
        {"second entry", kEntry1, {47}},
        {"below the entries", CPoint(150, 300), {}},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << ": " << c.name);
            MenuExWnd* menu = FreshMenu(kind);
            const HWND hwnd = menu->GetSafeHwnd();
            menu->ShowWindow(SW_SHOWNOACTIVATE);
            // The menu hit-tests what it drew.
            PaintWindowPicture(hwnd);
            ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(c.at.x, c.at.y));
            ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
            ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
            // Whatever the clicks leave open is closed by the library's close request.
            ::PostMessageW(hwnd, 1090, 55, 0);
            const UINT result = menu->ShowModal(SW_SHOWNOACTIVATE);
            EXPECT_FALSE(::IsWindow(hwnd));
            EXPECT_EQ(1, g_deleted);
            EXPECT_EQ(c.posted.empty() ? 55u : 0u, result);
            ASSERT_EQ(c.posted.size(), g_posted.size());
            for (size_t i = 0; i < c.posted.size(); ++i) {
                EXPECT_EQ(c.posted[i], g_posted[i].wParam);
                EXPECT_EQ(100, g_posted[i].lParam);
                EXPECT_TRUE(g_posted[i].menuAlive);
            }
        }
    }
}

TEST_F(KeyMenuTest, ClosingWithoutAPickPostsNothing) {
    const HWND other = MakePickOwner(L"Other", 900, 600);
    struct Case {
        const char* name;
        std::function<void(MenuExWnd*)> close;
        UINT result;
    };
    const Case cases[] = {
        {"another window activated", [other](MenuExWnd*) { ::SetForegroundWindow(other); }, 0},
        {"CloseWindow", [](MenuExWnd* m) { m->CloseWindow(); }, 0},
        {"the library's close request", [](MenuExWnd* m) { ::PostMessageW(m->GetSafeHwnd(), 1090, 9, 0); }, 9},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << ": " << c.name);
            MenuExWnd* menu = FreshMenu(kind);
            const HWND hwnd = menu->GetSafeHwnd();
            g_timerAction = [&c, menu] { c.close(menu); };
            ::SetTimer(nullptr, 0, 50, &RunPickTimerAction);
            const UINT_PTR guard = ::SetTimer(nullptr, 0, 3000, &CloseStillOpenKeyMenu);
            const UINT result = menu->ShowModal(SW_SHOWNORMAL);
            ::KillTimer(nullptr, guard);
            EXPECT_EQ(c.result, result);
            EXPECT_FALSE(::IsWindow(hwnd));
            EXPECT_EQ(1, g_deleted);
            EXPECT_TRUE(g_posted.empty());
        }
    }
    ::DestroyWindow(other);
}

TEST_F(KeyMenuTest, OpenMenuDrawsItsEntriesOnTheDarkBackground) {
    MenuExWnd* menu = OpenMenu(kKinds[1]);
    const HWND hwnd = menu->GetSafeHwnd();
    menu->ShowWindow(SW_SHOWNOACTIVATE);
    WindowPicture capture;
    capture = PaintWindowPicture(hwnd);
    // The entries know their places once drawn; the one under the pointer is outlined.
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(kEntry1.x, kEntry1.y));
    capture = PaintWindowPicture(hwnd);
    EXPECT_TRUE(SavePicturePng(capture, L"key_menu_open.png"));
    EXPECT_NE(0x3F4440u, capture.Rgb(11, 80 + 35));
    EXPECT_EQ(0x646464u, capture.Rgb(0, 0));
    EXPECT_EQ(0x3F4440u, capture.Rgb(5, 5));
    ::DestroyWindow(hwnd);
    EXPECT_EQ(1, g_deleted);
}

}  // namespace
