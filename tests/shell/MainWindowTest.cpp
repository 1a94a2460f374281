// The main window in this process against the simulated keyboard: its creation and start
// view, the connection, closing and the tray, the update progress, the page switch, and
// the worker's calls onto the UI thread. Each test has a device name (and so a registry
// key, data folder and database) of its own.
#include <windows.h>
#include <dbt.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "AppMessage.h"
#include "DataFolder.h"
#include "DialogTestSupport.h"
#include "MainWindowFixture.h"
#include "WindowPicture.h"
#include "FolderPaths.h"
#include "HidDeviceManager.h"
#include "LightingControls.h"
#include "MControl.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "MControlFont.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "PaintManager.h"
#include "RealInput.h"
#include "RunsAlone.h"
#include "RegistrySettings.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "SimKeyboard.h"
#include "SimLiveColorAnimation.h"
#include "UIMessageBox.h"
#include "WindowScale.h"

namespace {

// A window of this thread with the given owner and title, found by EnumThreadWindows.
struct OwnedWindowSearch {
    HWND owner;
    const wchar_t* title;
    HWND found = nullptr;

    static BOOL CALLBACK Check(HWND candidate, LPARAM self) {
        auto* search = reinterpret_cast<OwnedWindowSearch*>(self);
        wchar_t title[32] = {};
        ::GetWindowTextW(candidate, title, 32);
        if (::GetWindow(candidate, GW_OWNER) != search->owner || std::wstring(title) != search->title) return TRUE;
        search->found = candidate;
        return FALSE;
    }
};

// What the exit function saw when it was called.
struct ExitRecord {
    int calls = 0;
    bool workerRunning = false;
    bool databaseOpen = false;
    bool trayShown = false;
    int openDevices = -1;   // the keyboard's interfaces still open
    int hidExits = 0;       // hid_exit calls
};
ExitRecord g_exit;
TestKeyboardDlg* g_exitingWindow = nullptr;

void RecordExit(UINT) {
    ++g_exit.calls;
    if (g_exitingWindow) {
        g_exit.workerRunning = g_exitingWindow->Worker().IsThreadRunning();
        g_exit.trayShown = g_exitingWindow->Frame().Tray().IsShown();
    }
    g_exit.databaseOpen = SettingsDatabase::GetInstance().IsOpened();
    g_exit.openDevices = simkbd::OpenDeviceCount();
    g_exit.hidExits = simkbd::HidExitCalls();
}

DWORD RgbOf(const Gdiplus::Color& color) { return color.GetValue() & 0x00FFFFFF; }

// The main window whose worker step can be made to wait for the UI thread.
class MainWindowTest : public MainWindowFixture<> {
protected:
    // Runs on the worker, once, after Arm.
    void Arm(std::function<void()> step) {
        m_step = std::move(step);
        m_armed = true;
    }
    std::function<void()> m_step;
    std::atomic<bool> m_armed{false};
    // The worker's steps so far.
    std::atomic<int> steps{0};
    const PaintManager& Painter() const { return *dlg->Frame().Controls().background->GetManager(); }

    // The worker's steps, each after the armed step when there is one.
    struct ArmedWorkerLink : WindowWorkerLink {
        ArmedWorkerLink(const WindowWorkerLink::Parts& parts, MainWindowTest& test) : WindowWorkerLink(parts), m_test(test) {}
        void RunWorkerStep() override {
            ++m_test.steps;
            if (m_test.m_armed.exchange(false)) m_test.m_step();
            WindowWorkerLink::RunWorkerStep();
        }
        MainWindowTest& m_test;
    };
    KeyboardDlg::PartMakers WindowParts() override {
        return {.worker = [this](const WindowWorkerLink::Parts& w) { return std::make_unique<ArmedWorkerLink>(w, *this); }};
    }

    void SetUp() override {
        MainWindowFixture::SetUp();
        g_exit = {};
        g_exitingWindow = dlg.get();
        ProgramEnd::SetExitFunction(&RecordExit);
    }
    void TearDown() override {
        CloseMainWindow();
        ProgramEnd::SetExitFunction(nullptr);
        g_exitingWindow = nullptr;
        MainWindowFixture::TearDown();
    }

    bool Connected() { return PumpUntil([&] { return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0; }); }
};
}  // namespace

TEST_F(MainWindowTest, OpensTheStartViewMarkedForTheSecondInstanceWithTrayIcon) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 1600);
    EXPECT_EQ(rect.bottom - rect.top, 850);
    EXPECT_NE(GetPropW(window, deviceName), nullptr);
    EXPECT_TRUE(dlg->Frame().Tray().IsShown());
    EXPECT_TRUE(dlg->Worker().IsThreadRunning());
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    EXPECT_EQ(deviceName, title);
    // The frame's controls exist whatever classes the library offers.
    for (UINT id : {kIdLeftPanel, kIdRightPanel, kIdLowerArea, kIdCaptionBar, kIdProfileFrame}) {
        EXPECT_NE(dlg->GetControl(id), nullptr) << id;
    }
}

// A press on the frame's background starts the window move; a press on a button stays the
// button's, so its release clicks it (the move loop would take the release). The posted
// move is taken off the queue here rather than run.
TEST_F(MainWindowTest, OnlyPressesOnTheBackgroundMoveTheWindow) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    auto press = [&](CPoint pt) {
        const LPARAM at = MAKELPARAM(pt.x, pt.y);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        MSG move{};
        const bool moves = PeekMessageW(&move, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE) &&
                           move.wParam == HTCAPTION && move.lParam == at;
        if (moves) SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);   // as the move loop ends
        else SendMessageW(window, WM_LBUTTONUP, 0, at);
        return moves;
    };
    MControl* minimize = dlg->GetControl(kIdMinButton);
    ASSERT_NE(minimize, nullptr);
    // Below the page tabs the left panel is background, whether the start view's area
    // covers it or the keyboard has connected meanwhile.
    EXPECT_TRUE(press(CPoint(100, 600)));
    EXPECT_FALSE(IsIconic(window));
    // The pointer rests on the background, then goes to the button: the first press after
    // the move is the button's.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 600));
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(minimize->GetRect().left - 3, minimize->GetRect().top + 3));
    EXPECT_FALSE(press(minimize->GetRect().CenterPoint()));
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }, 3000));
}

TEST_F(MainWindowTest, ConnectsAndReturnsToTheStartViewWhenUnplugged) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(dlg->Frame().Controls().homePanel, nullptr);
    ASSERT_NE(dlg->Frame().Controls().pageTabs, nullptr);
    EXPECT_EQ(dlg->Frame().Controls().pageTabs->GetItemCount(), 5);
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Frame().Controls().homePanel->IsVisible() && dlg->Frame().Controls().pageTabs->IsVisible(); }));
    EXPECT_TRUE(dlg->Shared().Ready().load());
    EXPECT_EQ(dlg->Frame().Controls().pageTabs->GetSelectItem(), 0);
    EXPECT_EQ(dlg->Shared().ShownPage().load(), kKeyPage);
    const WindowPicture connected = SaveWindowPicture(dlg->GetSafeHwnd(), L"main_window_connected.png");
    ASSERT_EQ(connected.cx, 1600);
    EXPECT_EQ(connected.Rgb(100, 800), RgbOf(Manager::m_left_bkcolor));    // left panel below the tabs
    EXPECT_EQ(connected.Rgb(1590, 300), RgbOf(Manager::m_right_bkcolor));  // right panel beside the page

    keyboard.Unplug();
    dlg->QueueTask(kTaskDeviceRemoved);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().homePanel->IsVisible() && !dlg->Frame().Controls().pageTabs->IsVisible(); }));
    EXPECT_FALSE(dlg->Shared().Connected().load());
    if (dlg->Frame().Controls().homeText) {
        EXPECT_EQ(dlg->Frame().Controls().homeText->GetTitle(), L"Please connect the keyboard");
    }
    const WindowPicture start = SaveWindowPicture(dlg->GetSafeHwnd(), L"main_window_start_view.png");
    ASSERT_EQ(start.cx, 1600);
    EXPECT_EQ(start.Rgb(1590, 300), RgbOf(Manager::m_left_bkcolor));   // the start view covers the window
}

// The settings dialog, the key test and the key-function popup belong to the keyboard
// that was connected: a connection change closes each of them.
TEST_F(MainWindowTest, AConnectionChangeClosesTheSettingsKeyTestAndKeyFunctionWindows) {
    constexpr UINT kKeyFunctionPopupButton = 97;   // on the key assignment page
    ASSERT_NE(Open(), nullptr);
    struct Case {
        const wchar_t* window;
        std::function<void()> open;   // returns when the window has ended
    };
    const Case cases[] = {
        {L"SettingDlg", [&] { dialog_test::ClickControl(dlg.get(), kIdSettingsButton); }},
        {L"KeyTestDlg", [&] { dlg->Settings().OpenKeyTestDialog(); }},
        {L"CustomKeyFuncCtrlDlg", [&] { dialog_test::ClickControl(dlg.get(), kKeyFunctionPopupButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.window)));
        ASSERT_TRUE(PumpUntil([&] {
            return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0 && dlg->Frame().Controls().pageTabs->IsVisible();
        }));
        PumpUntil([] { return false; }, 200);   // what the connection posted has been handled
        bool seen = false;
        dialog_test::UiScript script({[&] {
                                          if (!dialog_test::FindDialogWindow(c.window)) return false;
                                          seen = true;
                                          keyboard.Unplug();
                                          dlg->QueueTask(kTaskDeviceRemoved);
                                          return true;
                                      },
                                      [&] { return dialog_test::FindDialogWindow(c.window) == nullptr; }});
        c.open();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(PumpUntil([&] { return script.Finished(); }, 5000));
        ASSERT_TRUE(PumpUntil([&] { return !dlg->Shared().Connected().load(); }));
        keyboard.Plug();
        dlg->QueueTask(kTaskDeviceArrived);
    }
}

namespace {
// The paints while the main window is being created (no other library window is open):
// how many, and the first one.
int g_creationPaints = 0;
WindowPicture g_firstPaint;
void NoteCreationPaint(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect&) {
    if (g_creationPaints++ > 0) return;
    g_firstPaint.cx = cx;
    g_firstPaint.cy = cy;
    g_firstPaint.pixels.resize(static_cast<size_t>(cx) * cy);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) g_firstPaint.pixels[static_cast<size_t>(y) * cx + x] = rows[static_cast<size_t>(cy - 1 - y) * cx + x];
    }
}
}  // namespace

// The window is drawn as it appears, before the message loop runs (the worker's first
// calls keep the loop busy), and its start view says the keyboard is being loaded until
// the connection finds none.
TEST_F(MainWindowTest, TheWindowIsDrawnAsItAppearsAndSaysLoadingUntilNoKeyboardIsFound) {
    keyboard.Unplug();
    g_creationPaints = 0;
    g_firstPaint = WindowPicture();
    PaintManager::SetPaintObserver(&NoteCreationPaint);
    HWND window = dlg->CreateMainWindow();
    PaintManager::SetPaintObserver(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    ASSERT_GE(g_creationPaints, 1);
    ASSERT_EQ(g_firstPaint.cx, 1600);
    EXPECT_EQ(g_firstPaint.Rgb(100, 600), RgbOf(Manager::m_left_bkcolor));   // the start view, not black
    ASSERT_NE(dlg->Frame().Controls().homeText, nullptr);
    EXPECT_EQ(dlg->Frame().Controls().homeText->GetTitle(), L"Loading the keyboard...");
    SaveWindowPicture(window, L"main_window_loading.png");

    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().homeText->GetTitle() == L"Please connect the keyboard"; }));
    EXPECT_TRUE(dlg->Frame().Controls().homePanel->IsVisible());
    SaveWindowPicture(window, L"main_window_no_keyboard.png");
    keyboard.Plug();
}

namespace {
// What the main window had started when its first picture was painted: its pages, its
// worker, its tray icon.
TestKeyboardDlg* g_paintedWindow = nullptr;
bool g_pagesAtFirstPaint = true;
bool g_workerAtFirstPaint = true;
bool g_trayAtFirstPaint = true;
void NoteFirstPaintAndPages(PaintManager* manager, HDC surface, const BYTE* bits, int cx, int cy, const CRect& area) {
    if (g_creationPaints == 0 && g_paintedWindow) {
        g_pagesAtFirstPaint = g_paintedWindow->Start().PagesBuilt();
        g_workerAtFirstPaint = g_paintedWindow->Worker().IsThreadRunning();
        g_trayAtFirstPaint = g_paintedWindow->Frame().Tray().Data().hWnd != nullptr;
    }
    NoteCreationPaint(manager, surface, bits, cx, cy, area);
}

// The pixels of a part of the window that two pictures of it show otherwise.
size_t DifferingPixels(const WindowPicture& a, const WindowPicture& b, const CRect& part) {
    size_t differing = 0;
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) differing += a.Rgb(x, y) != b.Rgb(x, y);
    }
    return differing;
}

// The tab strip shown over the start view, as the connection shows it, and a real click
// on the tab (60 high from y = 95); the click is sent, so it is handled before anything
// posted.
void ShowTabsAndClickTab(TestKeyboardDlg& window, HWND hwnd, int tab) {
    window.Frame().Controls().homePanel->SetVisible(FALSE);
    window.Frame().Controls().pageTabs->SetVisible(TRUE);
    const LPARAM where = MAKELPARAM(115, 125 + 60 * tab);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, where);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, where);
}
}  // namespace

// The window opens centred in the work area where it fits; on a smaller screen it is shown
// scaled down, whole and centred, so its title buttons (settings, minimise, close) are
// inside the work area too.
TEST_F(MainWindowTest, OpensInsideTheWorkAreaWithItsTitleButtonsOnTheScreen) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    RECT opened{};
    ::GetWindowRect(window, &opened);
    MONITORINFO screen{};
    screen.cbSize = sizeof(screen);
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen));
    EXPECT_EQ(opened.left, screen.rcWork.left + (screen.rcWork.right - screen.rcWork.left - 1600) / 2);
    EXPECT_EQ(opened.top, screen.rcWork.top + (screen.rcWork.bottom - screen.rcWork.top - 850) / 2);
    const struct {
        RECT work;
        POINT at;
    } cases[] = {
        {{0, 0, 1920, 1040}, {160, 95}},     // 1920 x 1080 less its taskbar
        {{0, 0, 1366, 728}, {0, 1}},         // 1366 x 768 less its taskbar: 1366 x 726
        {{0, 40, 1366, 768}, {0, 41}},       // the taskbar at the top
        {{100, 0, 1700, 900}, {100, 25}},    // exactly as wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.work.right);
        dlg->PlaceInWorkArea(c.work);
        RECT placed{};
        ::GetWindowRect(window, &placed);
        EXPECT_EQ(placed.left, c.at.x);
        EXPECT_EQ(placed.top, c.at.y);
        for (UINT id : {kIdSettingsButton, kIdMinButton, kIdCloseButton}) {
            const CRect composed = dlg->GetControl(id)->GetRect();
            POINT corners[2] = {{composed.left, composed.top}, {composed.right, composed.bottom}};
            for (POINT& corner : corners) WindowScale::ComposedToScreen(window, &corner);
            const CRect button(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
            EXPECT_GE(button.left, c.work.left) << id;
            EXPECT_LE(button.right, c.work.right) << id;
            EXPECT_GE(button.top, c.work.top) << id;
        }
    }
}

// A press on any background moves the window: the frame's, and a page's own where none
// of its controls lies (its plain filled areas are background too); a press on a control
// stays the control's. Each page is saved with the places tried marked: green where a
// press moves the window, red where it must not.
TEST_F(MainWindowTest, PressesOnAnyBackgroundMoveTheWindowOnEveryPage) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().pageTabs->IsVisible() != FALSE; }));
    auto moves = [&](CPoint pt) {
        const LPARAM at = MAKELPARAM(pt.x, pt.y);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        MSG move{};
        const bool moved = PeekMessageW(&move, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE) &&
                           move.wParam == HTCAPTION && move.lParam == at;
        if (moved) SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
        else SendMessageW(window, WM_LBUTTONUP, 0, at);
        return moved;
    };
    struct Place {
        CPoint at;
        bool moves;
    };
    const struct {
        int tab;
        const wchar_t* file;
        std::vector<Place> places;
    } pages[] = {
        // The controls pressed are ones whose click changes nothing lasting (a key of the
        // picture, a macro of the list).
        {0, L"main_window_moves_key_page.png", {{{1200, 750}, true}, {{521, 321}, false}}},
        {1, L"main_window_moves_performance_page.png", {{{1181, 760}, true}, {{521, 300}, false}}},
        {2, L"main_window_moves_advanced_page.png", {{{800, 700}, true}, {{380, 300}, false}, {{1400, 500}, false}}},
        {3, L"main_window_moves_macro_page.png", {{{510, 400}, true}, {{300, 200}, false}}},
        {4, L"main_window_moves_lighting_page.png", {{{1000, 690}, true}, {{521, 300}, false}}},
    };
    // The frame's own background on every page, and its page tabs.
    const Place frame[] = {{{900, 30}, true}, {{100, 600}, true}, {{1597, 500}, true}, {{700, 847}, true}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.tab);
        ShowTabsAndClickTab(*dlg, window, page.tab);
        PumpFor(200);
        WindowPicture map = PaintWindowPicture(window);
        ASSERT_FALSE(map.Empty());
        std::vector<Place> places(std::begin(frame), std::end(frame));
        places.push_back({CPoint(115, 125 + 60 * page.tab), false});   // the page's own tab
        places.insert(places.end(), page.places.begin(), page.places.end());
        for (const Place& place : places) {
            EXPECT_EQ(moves(place.at), place.moves) << place.at.x << "," << place.at.y;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    map.pixels[static_cast<size_t>(place.at.y + dy) * map.cx + place.at.x + dx] = place.moves ? 0xFF00FF00 : 0xFFFF0000;
        }
        SavePicturePng(map, page.file);
    }
}

// The frame (title bar, left panel, start view) is painted before any page is built and
// before the tray icon, the device table and the worker start. The pages are built in the
// message loop, which answers between them; the devices and the worker follow. A click
// on a page's tab that comes while the pages are still being built is answered with the
// page as it looks once the start has run its course.
TEST_F(MainWindowTest, TheFrameIsPaintedBeforeThePagesAndAnEarlyPageSwitchShowsThePageWhole) {
    keyboard.Unplug();   // nothing fills the pages: both pictures of the page compare
    g_creationPaints = 0;
    g_firstPaint = WindowPicture();
    g_paintedWindow = dlg.get();
    g_pagesAtFirstPaint = g_workerAtFirstPaint = g_trayAtFirstPaint = true;
    PaintManager::SetPaintObserver(&NoteFirstPaintAndPages);
    HWND window = dlg->CreateMainWindow(SW_SHOWNORMAL, KeyboardDlg::DeviceStart::kInMessageLoop);
    PaintManager::SetPaintObserver(nullptr);
    g_paintedWindow = nullptr;
    ASSERT_NE(window, nullptr);
    ASSERT_GE(g_creationPaints, 1);
    ASSERT_EQ(g_firstPaint.cx, 1600);
    EXPECT_FALSE(g_pagesAtFirstPaint) << "the pages were built before the first paint";
    EXPECT_FALSE(dlg->Start().PagesBuilt()) << "the window answers only once every page is built";
    EXPECT_FALSE(dlg->Worker().IsThreadRunning());
    EXPECT_FALSE(g_workerAtFirstPaint) << "the worker started before the first paint";
    EXPECT_FALSE(g_trayAtFirstPaint) << "the tray icon was added before the first paint";
    // The title bar and the left panel are drawn, not black.
    EXPECT_EQ(g_firstPaint.Rgb(100, 600), RgbOf(Manager::m_left_bkcolor));
    EXPECT_GT(g_firstPaint.ColourCount(CRect(0, 0, 1600, 60)), 2u);
    EXPECT_EQ(g_firstPaint.CountColour(CRect(0, 2, 1600, 60), 0), 0u);
    ASSERT_TRUE(SavePicturePng(g_firstPaint, L"main_window_first_paint.png"));

    // The performance page asked for by a click that comes through the message loop while
    // the pages are still being built: posted now, it is handled after the first of them.
    dlg->Frame().Controls().homePanel->SetVisible(FALSE);
    dlg->Frame().Controls().pageTabs->SetVisible(TRUE);
    const LPARAM tab = MAKELPARAM(115, 125 + 60 * 1);
    PostMessageW(window, WM_MOUSEMOVE, 0, tab);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, tab);
    PostMessageW(window, WM_LBUTTONUP, 0, tab);
    // The messages one at a time until the press has been handled: its answer is looked
    // at before the start that follows it (the worker's connection) changes the view.
    MSG message{};
    bool pressed = false;
    for (const ULONGLONG deadline = ::GetTickCount64() + 30000; !pressed && ::GetTickCount64() < deadline;) {
        if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
        pressed = message.hwnd == window && message.message == WM_LBUTTONDOWN;
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(dlg->Shared().ShownPage().load(), kPerformancePage);
    EXPECT_TRUE(dlg->Start().PagesBuilt());
    ASSERT_TRUE(dlg->Frame().Controls().performancePage->IsVisible());
    EXPECT_FALSE(dlg->Frame().Controls().performancePage->GetRect().IsRectEmpty());
    const WindowPicture early = SaveWindowPicture(window, L"main_window_early_page_switch.png");

    // The same page after the start has run its course (no keyboard: the start view is
    // back), reached again the same way.
    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().homeText->GetTitle() == L"Please connect the keyboard"; }));
    EXPECT_TRUE(dlg->Worker().IsThreadRunning());
    EXPECT_EQ(dlg->Frame().Tray().Data().hWnd, window);
    // Without the page tabs nothing is drawn ahead, and no idle tick waits to: the timer
    // that draws ahead is not running (KillTimer finds none).
    PumpFor(300);
    EXPECT_FALSE(::KillTimer(window, StartSequence::kDrawAheadTimerId)) << "the draw-ahead ticks go on without the pages";
    ShowTabsAndClickTab(*dlg, window, 0);
    ShowTabsAndClickTab(*dlg, window, 1);
    const WindowPicture settled = PaintWindowPicture(window);
    ASSERT_EQ(early.cx, settled.cx);
    const CRect page = dlg->Frame().Controls().performancePage->GetRect();
    EXPECT_GT(early.ColourCount(page), 20u) << "the page is not drawn";
    const size_t differing = DifferingPixels(early, settled, page);
    EXPECT_LT(differing, static_cast<size_t>(page.Width()) * page.Height() / 100) << "the early page differs from the built one";
    keyboard.Plug();
}

namespace {
// What the window shows at `place` now (saved as `png`) beside a paint of it with every
// drawing of `control` made anew from the window's own pixels: the colours shown there,
// the pixels that differ, and how many may (half a percent: anti-aliased edges). Pictures
// of two sizes differ everywhere.
struct ShownBesideAnew {
    size_t colours = 0;
    size_t differing = 0;
    size_t allowed = 0;
};
ShownBesideAnew CompareWithDrawnAnew(HWND window, MControl* control, const CRect& place, const wchar_t* png) {
    const WindowPicture first = SaveWindowPicture(window, png);
    control->SetUpdate(0, 0);
    ::InvalidateRect(window, nullptr, FALSE);
    const WindowPicture anew = PaintWindowPicture(window);
    const size_t area = static_cast<size_t>(place.Width()) * place.Height();
    if (first.cx != anew.cx || first.cy != anew.cy) return {0, area, area / 200};
    return {first.ColourCount(place), DifferingPixels(first, anew, place), area / 200};
}

// A tooltip window owned by `owner` among the thread's windows. A named callback: a lambda
// has no stdcall conversion in 32-bit builds.
struct TooltipSearch {
    HWND owner;
    bool found = false;
};
BOOL CALLBACK FindOwnedTooltip(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<TooltipSearch*>(param);
    wchar_t className[32] = {};
    ::GetClassNameW(hwnd, className, 32);
    if (::GetWindow(hwnd, GW_OWNER) == search->owner && ::lstrcmpiW(className, L"tooltips_class32") == 0) search->found = true;
    return search->found ? FALSE : TRUE;
}
}  // namespace

// Once connected and idle, the window draws the pages not shown ahead of their first
// visit: each holds drawings before it is first shown, and the first visit shows what a
// drawing of the shown page made anew shows (over the pixels beneath it there, with the
// lower area or, for the macro page, without).
TEST_F(MainWindowTest, PagesDrawnAheadShowOnTheirFirstVisitWhatTheyDrawAnew) {
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Start().PagesDrawnAhead(); }));
    // The tooltip window is made then too, before the first hover of a control with a tip.
    TooltipSearch search{window};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindOwnedTooltip, reinterpret_cast<LPARAM>(&search));
    EXPECT_TRUE(search.found) << "no tooltip window was made ahead";
    const struct {
        int tab;
        MControl* FrameControls::*page;
        const wchar_t* picture;
    } pages[] = {{1, &FrameControls::performancePage, L"drawn_ahead_performance.png"},
                 {2, &FrameControls::advancedKeyPage, L"drawn_ahead_advanced_keys.png"},
                 {3, &FrameControls::macroPage, L"drawn_ahead_macros.png"},
                 {4, &FrameControls::lightingPage, L"drawn_ahead_lighting.png"}};
    for (const auto& entry : pages) {
        SCOPED_TRACE(entry.picture);
        MControl* page = dlg->Frame().Controls().*entry.page;
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsVisible());
        bool drawn = false;
        {
            ScopedLock lock(page->GetControlsLock());
            for (MControl* child : *page->GetControls()) drawn = drawn || (child->IsVisible() && child->GetUpdate());
        }
        EXPECT_TRUE(drawn) << "the page holds no drawings before its first visit";
        if (entry.tab == 4) keyboard.ClearReceived();
        ShowTabsAndClickTab(*dlg, window, entry.tab);
        ASSERT_TRUE(page->IsVisible());
        if (entry.tab == 4) {
            // The lighting page reads the keyboard's colours at its first visit (the connect
            // reads none): the keys it lights then are the read's, not the drawing's.
            ASSERT_TRUE(PumpUntil([&] { return keyboard.ReceivedCommands(0xDE).size() >= 7; }));
            PumpFor(300);
        }
        const WindowPicture first = SaveWindowPicture(window, entry.picture);
        // Everything of the page drawn anew from the window's own pixels.
        page->SetUpdate(0, 0);
        ::InvalidateRect(window, nullptr, FALSE);
        const WindowPicture anew = PaintWindowPicture(window);
        ASSERT_EQ(first.cx, anew.cx);
        const CRect place = page->GetRect();
        const size_t differing = DifferingPixels(first, anew, place);
        EXPECT_LT(differing, static_cast<size_t>(place.Width()) * place.Height() / 200) << "the first visit looks otherwise";
    }

    // The key page's "Functions" tab (the second of its function tabs, 120 x 36 each from
    // (260, 510)): its catalogue list holds its drawing before the tab is first chosen.
    ShowTabsAndClickTab(*dlg, window, 0);
    MControl* keyPage = dlg->Frame().Controls().keyPage;
    ASSERT_TRUE(keyPage->IsVisible());
    MControl* catalogue = keyPage->GetControl(87);
    ASSERT_NE(catalogue, nullptr);
    ASSERT_FALSE(catalogue->IsVisible());
    EXPECT_TRUE(catalogue->GetUpdate()) << "the catalogue holds no drawing before the tab's first visit";
    const LPARAM functionsTab = MAKELPARAM(260 + 120 + 60, 510 + 18);
    SendMessageW(window, WM_MOUSEMOVE, 0, functionsTab);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, functionsTab);
    SendMessageW(window, WM_LBUTTONUP, 0, functionsTab);
    ASSERT_TRUE(catalogue->IsVisible());
    const ShownBesideAnew shown = CompareWithDrawnAnew(window, keyPage, catalogue->GetRect(), L"drawn_ahead_key_functions_tab.png");
    EXPECT_GT(shown.colours, 2u) << "the catalogue is not drawn";
    EXPECT_LT(shown.differing, shown.allowed) << "the tab's first visit looks otherwise";

    // The last idle step builds the settings dialog, hidden, for its first open to show;
    // the main window stays the active one.
    const auto settingsDialog = [&] {
        OwnedWindowSearch search{window, L"SettingDlg"};
        ::EnumThreadWindows(::GetCurrentThreadId(), &OwnedWindowSearch::Check, reinterpret_cast<LPARAM>(&search));
        return search.found;
    };
    ASSERT_TRUE(PumpUntil([&] { return settingsDialog() != nullptr; }));
    EXPECT_FALSE(::IsWindowVisible(settingsDialog()));
    EXPECT_NE(::GetActiveWindow(), settingsDialog());
}

// A change of the window's scale after the pages were drawn ahead (a work area or a
// resolution changed: 1920x1080 to 1280x720 or smaller) draws them ahead again at the new
// factor: each page's first visit then shows what the page draws anew there (readings no
// smaller than the least readable size), and the settings dialog kept for its first open
// takes the new factor too.
TEST_F(MainWindowTest, AScaleChangeDrawsThePagesAheadAgainAtTheNewFactor) {
    struct ScaleRestore {
        ~ScaleRestore() { WindowScale::SetWorkAreaOverride(nullptr); }
    } restore;
    const RECT full{0, 0, 1920, 1080};
    WindowScale::SetWorkAreaOverride(&full);
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Start().PagesDrawnAhead(); }));
    const auto settingsDialog = [&] {
        OwnedWindowSearch search{window, L"SettingDlg"};
        ::EnumThreadWindows(::GetCurrentThreadId(), &OwnedWindowSearch::Check, reinterpret_cast<LPARAM>(&search));
        return search.found;
    };
    ASSERT_TRUE(PumpUntil([&] { return settingsDialog() != nullptr; }));
    // A click where a page tab is shown (60 high from y = 95, composed).
    const auto clickTab = [&](int tab) {
        POINT at{115, 125 + 60 * tab};
        WindowScale::ComposedToScreen(window, &at);
        ::ScreenToClient(window, &at);
        const LPARAM where = MAKELPARAM(at.x, at.y);
        SendMessageW(window, WM_MOUSEMOVE, 0, where);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
        SendMessageW(window, WM_LBUTTONUP, 0, where);
    };
    // What a page shows now equals what its keyboard picture draws anew at the factor
    // now (its readings and names sized for it), nothing drawn at the old factor.
    const auto showsItsPictureAsDrawnAnew = [&](MControl* page, UINT pictureId, const wchar_t* shownPicture) {
        ASSERT_TRUE(page->IsVisible());
        const WindowPicture first = PaintWindowPicture(window);
        if (shownPicture) SavePicturePng(PaintShownPicture(window), shownPicture);
        page->SetUpdate(0, 0);
        ::InvalidateRect(window, nullptr, FALSE);
        const WindowPicture anew = PaintWindowPicture(window);
        ASSERT_EQ(first.cx, anew.cx);
        MControl* picture = page->GetControl(pictureId);
        ASSERT_NE(picture, nullptr);
        const CRect place = picture->GetRect();
        EXPECT_GT(first.ColourCount(place), 2u) << "the picture is not drawn";
        EXPECT_EQ(DifferingPixels(first, anew, place), 0u) << "the page shows drawings of the old factor";
    };
    MControl* performance = dlg->Frame().Controls().performancePage;
    MControl* advancedKeys = dlg->Frame().Controls().advancedKeyPage;
    clickTab(1);
    PaintWindowPicture(window);
    for (const RECT small : {RECT{0, 0, 1280, 720}, RECT{0, 0, 1024, 600}}) {
        SCOPED_TRACE(small.right);
        // The performance page shown as the screen changes.
        WindowScale::SetWorkAreaOverride(&small);
        dlg->PlaceInWorkArea(small);
        const double factor = WindowScale::Factor(window);
        ASSERT_LT(factor, 1.0);
        showsItsPictureAsDrawnAnew(performance, 260, small.right == 1280 ? L"scale_change_performance_1280x720.png"
                                                                         : L"scale_change_performance_1024x600.png");
        EXPECT_FALSE(dlg->Start().PagesDrawnAhead()) << "the drawings made ahead at the old factor are kept";
        ASSERT_TRUE(PumpUntil([&] { return dlg->Start().PagesDrawnAhead(); }));
        EXPECT_EQ(WindowScale::Factor(settingsDialog()), factor) << "the kept settings dialog keeps the old factor";
        // The advanced-key page drawn ahead, at its first visit since.
        ASSERT_FALSE(advancedKeys->IsVisible());
        clickTab(2);
        showsItsPictureAsDrawnAnew(advancedKeys, 108, nullptr);
        clickTab(1);
    }
}

namespace {
// The page's visible controls that hold their drawings, and all its visible controls.
std::pair<size_t, size_t> DrawnControls(MControl* page) {
    size_t drawn = 0, shown = 0;
    ScopedLock lock(page->GetControlsLock());
    for (MControl* child : *page->GetControls()) {
        if (!child->IsVisible()) continue;
        ++shown;
        if (child->GetUpdate()) ++drawn;
    }
    return {drawn, shown};
}
}  // namespace

// A page drawn ahead gives way to the user's input between pieces of a few controls: the
// window is seen idle with the page partly drawn, and a click on its tab then (real input
// through the window's loop) shows the page complete and right, as it draws anew; the
// steps after it go on.
TEST_F(MainWindowTest, AClickWhileAPageIsDrawnAheadShowsItCompleteAndRight) {
    RequireTheCaseRunsAlone("real clicks");
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    // The performance page: the first drawn ahead (the key page is shown).
    MControl* page = dlg->Frame().Controls().performancePage;
    ASSERT_NE(page, nullptr);
    const auto partlyDrawn = [&] {
        const auto [drawn, shown] = DrawnControls(page);
        return drawn > 0 && drawn < shown;
    };
    ASSERT_TRUE(PumpUntil([&] { return partlyDrawn() || dlg->Start().PagesDrawnAhead(); }));
    ASSERT_TRUE(partlyDrawn()) << "the page was drawn ahead whole in one go";
    ASSERT_FALSE(page->IsVisible());
    POINT tab{115, 125 + 60 * 1};
    ::ClientToScreen(window, &tab);
    ClickScreenAt(tab);
    ASSERT_TRUE(PumpUntil([&] { return page->IsVisible(); }));
    PumpFor(300);
    const ShownBesideAnew shown = CompareWithDrawnAnew(window, page, page->GetRect(), L"click_while_drawn_ahead_performance.png");
    EXPECT_GT(shown.colours, 20u) << "the page is not drawn";
    EXPECT_LT(shown.differing, shown.allowed) << "the page shows otherwise than drawn anew";
    EXPECT_TRUE(PumpUntil([&] { return dlg->Start().PagesDrawnAhead(); })) << "the steps after the page did not go on";
}

// The pages are not drawn ahead inside the loop of a modal box over the window: its
// ticks wait, and go on once the box has gone.
TEST_F(MainWindowTest, NoPageIsDrawnAheadInsideAModalBoxsLoop) {
    struct ScaleRestore {
        ~ScaleRestore() { WindowScale::SetWorkAreaOverride(nullptr); }
    } restore;
    const RECT full{0, 0, 1920, 1080}, small{0, 0, 1280, 720};
    WindowScale::SetWorkAreaOverride(&full);
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Start().PagesDrawnAhead(); }));
    // A scale change starts the steps again; the box opens at once.
    WindowScale::SetWorkAreaOverride(&small);
    dlg->PlaceInWorkArea(small);
    ASSERT_FALSE(dlg->Start().PagesDrawnAhead());
    bool drawnInsideTheBox = false;
    ULONGLONG openedAt = 0;
    dialog_test::UiScript script({[&] {
                                      if (!dialog_test::FindDialogWindow(L"MessageBox")) return false;
                                      openedAt = ::GetTickCount64();
                                      return true;
                                  },
                                  [&] {
                                      drawnInsideTheBox = drawnInsideTheBox || dlg->Start().PagesDrawnAhead();
                                      // Long enough for every step to run many times over.
                                      if (::GetTickCount64() - openedAt < 1500) return false;
                                      ::PostMessageW(dialog_test::FindDialogWindow(L"MessageBox"), WM_CLOSE, 1, 0);
                                      return true;
                                  }});
    ShowMessageBox(window, L"A question", L"Title", 0);
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(drawnInsideTheBox) << "pages were drawn ahead inside the box's loop";
    EXPECT_TRUE(PumpUntil([&] { return dlg->Start().PagesDrawnAhead(); })) << "the steps did not go on after the box";
}

// The connect reads no live colours: the lighting page reads them at its first visit, and
// its picture then shows the keys lit as the keyboard lights them; the reads after that
// change nothing while the keyboard's colours stay.
TEST_F(MainWindowTest, TheLightingPagesFirstVisitReadsAndShowsTheKeyboardsColours) {
    constexpr BYTE kLit[3] = {0x20, 0xC0, 0x40};
    {
        std::lock_guard<std::recursive_mutex> lock(keyboard.Mutex());
        std::vector<uint8_t>& live = keyboard.Memory(simkbd::kLiveColorsMemory, 0);
        for (size_t i = 0; i + 2 < live.size(); i += 3) std::copy(std::begin(kLit), std::end(kLit), live.begin() + i);
    }
    HWND window = OpenConnected();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Start().PagesDrawnAhead(); }));
    PumpFor(300);
    EXPECT_TRUE(keyboard.ReceivedCommands(0xDE).empty()) << "the connect read the live colours";
    keyboard.ClearReceived();
    ShowTabsAndClickTab(*dlg, window, 4);
    MControl* page = dlg->Frame().Controls().lightingPage;
    ASSERT_TRUE(page->IsVisible());
    const CRect place = page->GetRect();
    // A whole read (seven reports) while the page is shown, and what it posted handled.
    ASSERT_TRUE(PumpUntil([&] { return keyboard.ReceivedCommands(0xDE).size() >= 7; }));
    PumpFor(300);
    const WindowPicture first = SaveWindowPicture(window, L"lighting_first_visit.png");
    EXPECT_GT(first.CountColour(place, RGB(kLit[2], kLit[1], kLit[0])), 100u) << "the keys are not lit as the keyboard lights them";
    const size_t reads = keyboard.ReceivedCommands(0xDE).size();
    ASSERT_TRUE(PumpUntil([&] { return keyboard.ReceivedCommands(0xDE).size() >= reads + 7; }));
    PumpFor(300);
    const WindowPicture afterRead = SaveWindowPicture(window, L"lighting_first_visit_after_read.png");
    ASSERT_EQ(first.cx, afterRead.cx);
    const size_t differing = DifferingPixels(first, afterRead, place);
    EXPECT_LT(differing, static_cast<size_t>(place.Width()) * place.Height() / 200) << "a read of the same colours changed the picture";
}

TEST_F(MainWindowTest, CloseButtonHidesToTheTrayOrEndsTheProgramInOrder) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    WriteRegistryString(L"exit_mode", L"1");
    EXPECT_EQ(dlg->OnMessage(kIdCloseButton, 2, 0, 0), 1);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(dlg->Frame().Tray().IsShown());
    EXPECT_EQ(g_exit.calls, 0);
    PostMessageW(window, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));

    WriteRegistryString(L"exit_mode", L"0");
    ASSERT_TRUE(PumpUntil([&] { return SettingsDatabase::GetInstance().IsOpened(); }));
    ASSERT_TRUE(Connected());
    ASSERT_GT(simkbd::OpenDeviceCount(), 0);
    const int hidExitsBefore = simkbd::HidExitCalls();
    dlg->OnMessage(kIdCloseButton, 2, 0, 0);
    EXPECT_EQ(g_exit.calls, 1);
    EXPECT_FALSE(g_exit.workerRunning);
    EXPECT_FALSE(g_exit.databaseOpen);
    EXPECT_FALSE(g_exit.trayShown);
    // The keyboard's interfaces are closed and hidapi released before the exit.
    EXPECT_EQ(g_exit.openDevices, 0);
    EXPECT_EQ(g_exit.hidExits, hidExitsBefore + 1);

    // The tray menu's exit item and WM_TRAYEXIT 610 end it the same way; other values do not.
    SendMessageW(window, WM_TRAYEXIT, 0, 5);
    EXPECT_EQ(g_exit.calls, 1);
    SendMessageW(window, WM_TRAYEXIT, 0, 610);
    EXPECT_EQ(g_exit.calls, 2);
    SendMessageW(window, WM_COMMAND, 100, 0);
    EXPECT_EQ(g_exit.calls, 3);
}

// The close button takes the window off the screen before the program waits for the
// worker's step in progress (a keyboard read or write may take a while) and ends.
TEST_F(MainWindowTest, TheWindowLeavesTheScreenBeforeTheProgramWaitsForTheWorker) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return SettingsDatabase::GetInstance().IsOpened(); }));
    WriteRegistryString(L"exit_mode", L"0");
    struct Seen {
        std::atomic<bool> stepping{false};
        std::atomic<int> shownWhileWaitedFor{-1};
    };
    auto seen = std::make_shared<Seen>();
    TestKeyboardDlg* owner = dlg.get();
    Arm([seen, owner, window] {
        seen->stepping = true;
        // The step lasts until the worker is asked to stop (at most 5 s).
        for (int i = 0; i < 500 && !owner->Worker().Stopping(); ++i) Sleep(10);
        seen->shownWhileWaitedFor = ::IsWindowVisible(window) ? 1 : 0;
    });
    ASSERT_TRUE(PumpUntil([&] { return seen->stepping.load(); }));
    dlg->OnMessage(kIdCloseButton, 2, 0, 0);
    EXPECT_EQ(g_exit.calls, 1);
    EXPECT_EQ(seen->shownWhileWaitedFor.load(), 0) << "the window stayed on the screen while the worker's step ended";
    EXPECT_FALSE(IsWindowVisible(window));
}

// A live-colour read of a keyboard that answers slowly (seven pieces and the frame's two
// reports at 300 ms each) is given up when the program ends: the close ends it at once,
// with no notice that a write is awaited and nothing more asked of the keyboard, and the
// connection is not taken for lost on the way.
TEST_F(MainWindowTest, ACloseDuringALiveColourReadOfASlowKeyboardEndsTheProgramAtOnce) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().pageTabs->IsVisible() != FALSE; }));
    WriteRegistryString(L"exit_mode", L"0");
    dlg->OnPageTabSelected(4);   // the lighting page
    ASSERT_TRUE(Connected());
    keyboard.SetAnswerLatency(300);
    simkbd::AnimateLiveColors(keyboard, 50);
    keyboard.ClearReceived();
    // A read under way: its first request (address 0) asked for, the others not yet. The
    // page's entry writes nothing the keyboard shows, so a read may already run at the
    // clear: the last request tells where a read stands, not the count since.
    const auto piecesAsked = [&] { return keyboard.ReceivedCommands(0xDE).size(); };
    const auto readJustBegun = [&] {
        const auto asked = keyboard.ReceivedCommands(0xDE);
        return !asked.empty() && asked.back().bytes[6] == 0 && asked.back().bytes[7] == 0;
    };
    ASSERT_TRUE(PumpUntil(readJustBegun, 30000));
    const size_t asked = piecesAsked();
    dlg->OnMessage(kIdCloseButton, 2, 0, 0);
    EXPECT_EQ(g_exit.calls, 1) << "the close waited for the read";
    EXPECT_EQ(dialog_test::FindDialogWindow(L"WaitDlg"), nullptr) << "a read was taken for a write";
    EXPECT_FALSE(g_exit.workerRunning);
    EXPECT_EQ(g_exit.openDevices, 0);
    EXPECT_LE(piecesAsked(), asked + 1) << "the read went on";
    EXPECT_FALSE(HidDeviceManager::GetInstance().IsDeviceLost());
    keyboard.SetAnswerLatency(0);
}

// The lighting page entered again and its effects tab clicked, on a keyboard that
// answers slowly and already shows the stored effect: the keyboard is only read (its
// live colours), so a close right after ends the program at once; a write of what it
// shows would hold the close for seconds, with the notice that the end waits for it.
TEST_F(MainWindowTest, ACloseRightAfterEnteringTheLightingPageOfASlowKeyboardEndsTheProgramAtOnce) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().pageTabs->IsVisible() != FALSE; }));
    WriteRegistryString(L"exit_mode", L"0");
    simkbd::AnimateLiveColors(keyboard, 50);
    // A first visit: what it sends is written, then the colours are read.
    keyboard.ClearReceived();
    dlg->OnPageTabSelected(4);
    ASSERT_TRUE(PumpUntil([&] { return !keyboard.ReceivedCommands(0xDE).empty(); }, 30000));
    dlg->OnPageTabSelected(0);
    ASSERT_TRUE(Connected());
    PumpFor(300);

    keyboard.SetAnswerLatency(300);
    keyboard.ClearReceived();
    dlg->OnPageTabSelected(4);
    LRESULT routed = 0;
    dlg->Views().lighting->Route(kIdLightTabs, BMC_CLICK, 0, 0, routed);   // the effects tab
    PumpFor(100);
    dlg->OnMessage(kIdCloseButton, 2, 0, 0);
    EXPECT_EQ(g_exit.calls, 1) << "the close waited for a write";
    EXPECT_EQ(dialog_test::FindDialogWindow(L"WaitDlg"), nullptr);
    EXPECT_TRUE(keyboard.ReceivedCommands(0x06).empty()) << "a light mode the keyboard shows was written";
    EXPECT_FALSE(g_exit.workerRunning);
    keyboard.SetAnswerLatency(0);
}

// Alt+F4 on the window, and the system's close command (Alt+F4 pressed in an edit of the
// window, the taskbar's menu), act as the close button: to the tray with exit mode 1, else
// the program ends.
TEST_F(MainWindowTest, AltF4AndTheSystemCloseActAsTheCloseButton) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return SettingsDatabase::GetInstance().IsOpened(); }));
    const LPARAM altF4 = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(VK_F4, MAPVK_VK_TO_VSC)) << 16) | (1 << 29);
    const struct {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    } presses[] = {{"Alt+F4", WM_SYSKEYDOWN, VK_F4, altF4}, {"system close", WM_SYSCOMMAND, SC_CLOSE, 0}};
    int exits = 0;
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        // On the screen again after the end before (which took it off).
        ::ShowWindow(window, SW_SHOW);
        ASSERT_TRUE(::IsWindowVisible(window));
        WriteRegistryString(L"exit_mode", L"1");
        ::PostMessageW(window, press.msg, press.wParam, press.lParam);
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(window); }, 3000)) << "hidden to the tray";
        EXPECT_EQ(g_exit.calls, exits);
        PostMessageW(window, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));

        WriteRegistryString(L"exit_mode", L"0");
        ::PostMessageW(window, press.msg, press.wParam, press.lParam);
        EXPECT_TRUE(PumpUntil([&] { return g_exit.calls == exits + 1; }, 3000)) << "the program ends";
        exits = g_exit.calls;
        // F4 without Alt is no close.
        ::PostMessageW(window, WM_SYSKEYDOWN, VK_F4, altF4 & ~(1 << 29));
        PumpFor(100);
        EXPECT_EQ(g_exit.calls, exits);
    }
}

// Left alone, the window wakes for nothing: its 16 ms fast timer sleeps on every page and
// in the tray, as no control there animates, and starts again for a control that does.
TEST_F(MainWindowTest, TheFastTimerSleepsOnEveryStillPageAndInTheTray) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(PumpUntil([&] { return dlg->Frame().Controls().pageTabs->IsVisible() != FALSE; }));
    const auto ticksOverASecond = [&] {
        PumpFor(500);   // what the page's first reads bring settles
        const UINT before = Painter().GetFastTimerTicks();
        PumpFor(1000);
        return Painter().GetFastTimerTicks() - before;
    };
    // A still window may be woken now and then (a page shown, a control made visible),
    // each wake costing a tick or two; a timer that never sleeps ticks about 60 times.
    constexpr UINT kStillTicks = 6;
    const struct {
        int tab;
        int page;
    } pages[] = {{0, kKeyPage}, {1, kPerformancePage}, {2, kAdvancedKeyPage},
                 {3, kMacroPage}, {4, kLightPage}};
    for (const auto& page : pages) {
        // The page tabs down the left panel, 60 high from y = 95.
        const LPARAM at = MAKELPARAM(115, 125 + 60 * page.tab);
        PostMessageW(window, WM_MOUSEMOVE, 0, at);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(window, WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == page.page; })) << page.tab;
        EXPECT_LE(ticksOverASecond(), kStillTicks) << "page tab " << page.tab;
    }

    WriteRegistryString(L"exit_mode", L"1");
    EXPECT_EQ(dlg->OnMessage(kIdCloseButton, 2, 0, 0), 1);
    ASSERT_FALSE(IsWindowVisible(window));
    EXPECT_LE(ticksOverASecond(), kStillTicks) << "in the tray";
    EXPECT_FALSE(Painter().IsFastTimerAwake());
}

// Hidden to the tray, or with no keyboard, the worker polls nothing: a step waits for a
// task, and the window shown again ends the wait at once.
TEST_F(MainWindowTest, TheWorkerSleepsInTheTrayAndWithoutAKeyboardUntilATaskOrTheWindowShown) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    // Connected, with the pages read from the keyboard and shown.
    ASSERT_TRUE(WaitConnected());
    PumpFor(500);
    const auto stepsOver = [&](DWORD ms) {
        const int before = steps;
        PumpFor(ms);
        return steps - before;
    };
    // Shown, a step waits for the keyboard's next report (or a task), a second at most,
    // instead of polling: it still steps, at least once a second.
    EXPECT_GE(stepsOver(2100), 2);

    WriteRegistryString(L"exit_mode", L"1");
    EXPECT_EQ(dlg->OnMessage(kIdCloseButton, 2, 0, 0), 1);
    ASSERT_FALSE(IsWindowVisible(window));
    PumpFor(300);
    EXPECT_LE(stepsOver(2000), 4) << "in the tray";
    // Shown from the tray: the next step runs at once, not when the wait runs out.
    PostMessageW(window, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
    const int hidden = steps;
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
    EXPECT_TRUE(PumpUntil([&] { return steps - hidden >= 1; }, 400)) << "not woken when shown";

    // Unplugged (no removal message reaches the worker's wait): it waits for the arrival.
    keyboard.Unplug();
    dlg->QueueTask(kTaskDeviceRemoved);
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Shared().Connected().load() && dlg->Worker().Tasks().Count() == 0; }));
    PumpFor(300);
    EXPECT_LE(stepsOver(2000), 4) << "without a keyboard";
    // Plugged in again: the arrival's task ends the wait.
    keyboard.Plug();
    dlg->QueueTask(kTaskDeviceArrived);
    EXPECT_TRUE(PumpUntil([&] { return dlg->Shared().Connected().load(); }, 5000));
}

TEST_F(MainWindowTest, FlashProgressClimbsOnePerTimerTickUpToTheLastValue) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_FLASH_PROGRESS, 50, 0), 1);
    EXPECT_EQ(dlg->Dialogs().ReceivedProgress(), 50);
    for (int tick = 1; tick <= 60; ++tick) {
        SendMessageW(window, WM_TIMER, DeviceWorker::kUpdateTimerId, 0);
        ASSERT_EQ(dlg->Dialogs().ShownProgress(), std::min(tick, 50)) << tick;
    }
}

TEST_F(MainWindowTest, OnlyInterfaceNotificationsReachTheDeviceLink) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    dlg->Worker().Stop();   // the queue stays as the notifications leave it
    size_t before = dlg->Worker().Tasks().Count();
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume)), 0);
    EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume)), 0);
    EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0), 0);
    EXPECT_EQ(dlg->Worker().Tasks().Count(), before);
}

TEST(MainWindowPagesTest, PerformancePageQueuesTheSettingsOnEnteringAndLeaving) {
    TestKeyboardDlg dlg(ProgramPages());   // no window, no worker: the queue only fills
    size_t queued = dlg.Worker().Tasks().Count();
    struct Step {
        int tab;
        int page;
        size_t added;
    };
    // Tabs: 0 keys, 1 performance, 2 advanced keys, 3 macros, 4 lighting.
    for (const Step& step : {Step{0, 1, 0}, Step{1, 7, 1}, Step{3, 3, 1}, Step{1, 7, 1}, Step{4, 4, 1}, Step{9, 0, 0}}) {
        EXPECT_EQ(dlg.OnPageTabSelected(step.tab), 1);
        EXPECT_EQ(dlg.Shared().ShownPage().load(), step.page) << step.tab;
        EXPECT_EQ(dlg.Worker().Tasks().Count() - queued, step.added) << step.tab;
        queued = dlg.Worker().Tasks().Count();
    }
    EXPECT_EQ(dlg.Shared().RestoreTab().load(), 4);   // a tab without a page leaves the restored tab
}

TEST_F(MainWindowTest, WorkerCallOntoTheUiThreadRunsInsideANestedModalLoop) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    MDialog nested;
    ASSERT_NE(nested.Create(window, L"NestedLoop", WS_POPUP, 0, CRect(0, 0, 50, 50)), nullptr);
    std::atomic<bool> ran{false};
    std::atomic<bool> answered{false};
    DWORD uiThread = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::thread worker([&] {
        answered = dlg->RunOnUiThread([&] {
            ran = true;
            ranOn = GetCurrentThreadId();
        });
        PostMessageW(nested.GetSafeHwnd(), WM_CLOSE, 0, 0);
    });
    nested.ShowModal(SW_SHOW);
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn.load(), uiThread);
}

TEST_F(MainWindowTest, StoppingTheWorkerEndsAUiCallThatWaits) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Connected());
    std::atomic<int> state{0};
    std::atomic<bool> ran{false};
    Arm([&] {
        state = 1;
        bool done = dlg->RunOnUiThread([&] { ran = true; });
        state = done ? 2 : 3;
    });
    // Pump until the worker is inside the call, then hold its message back: from here
    // the UI thread does not run it, and the call waits until the worker is stopped.
    MSG held{};
    bool holding = false;
    ULONGLONG deadline = GetTickCount64() + 30000;
    while (!holding && GetTickCount64() < deadline) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        if (state != 0 && msg.message == kWorkerUiMessage) {
            held = msg;
            holding = true;
            break;
        }
        DispatchMessageW(&msg);
    }
    ASSERT_TRUE(holding);
    Sleep(100);
    EXPECT_EQ(state.load(), 1);
    dlg->Worker().Stop();
    EXPECT_EQ(state.load(), 3);
    DispatchMessageW(&held);   // too late: the call is dropped, not run
    EXPECT_FALSE(ran);
}

// Work another thread posted to the window and the window never ran goes when the window
// goes, whether the window is destroyed or its object deleted: it is freed (with what it
// holds) and never runs.
namespace {
void ExpectPostedWorkFreedUnrunAsTheWindowGoes(std::unique_ptr<TestKeyboardDlg>& dlg, HWND window, bool deleteTheObject) {
    std::atomic<bool> ran{false};
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    TestKeyboardDlg& posting = *dlg;
    std::thread poster([&posting, &ran, held = std::move(held)] { EXPECT_TRUE(posting.PostToUiThread([&ran, held] { ran = true; })); });
    poster.join();   // not pumped: the work waits in the window's queue
    ASSERT_FALSE(watch.expired());
    if (deleteTheObject) {
        dlg->Worker().Stop();
        dlg.reset();
    } else {
        ::DestroyWindow(window);
    }
    EXPECT_TRUE(watch.expired());
    PumpPending();
    EXPECT_FALSE(ran);
}
}  // namespace

TEST_F(MainWindowTest, PostedWorkTheWindowNeverRanIsFreedUnrunWhenTheWindowIsDestroyed) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ExpectPostedWorkFreedUnrunAsTheWindowGoes(dlg, window, false);
}

TEST_F(MainWindowTest, PostedWorkTheWindowNeverRanIsFreedUnrunWhenTheWindowObjectIsDeleted) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    g_exitingWindow = nullptr;
    ExpectPostedWorkFreedUnrunAsTheWindowGoes(dlg, window, true);
}

namespace {
std::vector<std::wstring> g_boxes;
int RecordBox(HWND, const CString& message, const CString&, int) {
    g_boxes.push_back(message.GetString());
    return IDOK;
}
}  // namespace

TEST_F(MainWindowTest, ASettingsFileThatIsNoDatabaseIsReportedOnceAndANewOneUsed) {
    // The built-in keyboard's settings file, filled with bytes that are no database.
    CString path = SettingsDatabase::DatabasePath(dataFolder, L"Koru");
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<BYTE> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<BYTE>(i * 131 + 7);
    DWORD written = 0;
    WriteFile(file, noise.data(), static_cast<DWORD>(noise.size()), &written, nullptr);
    CloseHandle(file);

    g_boxes.clear();
    shell_services::SetShowMessageBox(&RecordBox);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return !g_boxes.empty(); }));
    EXPECT_NE(g_boxes[0].find(std::wstring(path.GetString()) + L".not-a-database"), std::wstring::npos) << g_boxes[0];
    EXPECT_TRUE(SettingsDatabase::GetInstance().IsOpened());

    // A reconnect opens the new database: nothing more to tell.
    dlg->QueueTask(kTaskReconnect);
    PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; });
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(g_boxes.size(), 1u);
    shell_services::SetShowMessageBox(nullptr);
    DeleteFileW(path + L".not-a-database");
}
