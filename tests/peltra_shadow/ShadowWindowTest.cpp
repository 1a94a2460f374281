// The shadow window following a real parent window: created behind it, moved and
// resized with it, hidden and shown with it, and gone with it; the parent's own
// procedure keeps getting every message once.
#include <memory>
#include <string>
#include <vector>

#include <shlobj.h>

#include "MDialog.h"
#include "Manager.h"
#include "ShadowTestSupport.h"

namespace {

constexpr int kW = 200, kH = 150;
constexpr UINT kProbe = WM_APP + 31;  // a message only the parent's own procedure answers

// The rectangle the generated shadow of a parent rectangle covers (size 10, offsets 5).
RECT Expected(RECT parent, int size = 10, int dx = 5, int dy = 5) {
    // The offsets move the rectangle and the size widens it on all four sides. A parent at
    // 100,100,300,250 gives 95,95,315,265.
    return {parent.left + dx - size, parent.top + dy - size, parent.right + dx + size, parent.bottom + dy + size};
}

// RECT has no comparison or printing of its own; as text, a failed check shows both rectangles.
std::string Describe(RECT rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// The next window of this process in the z-order in one direction.
HWND OwnNeighbour(HWND from, UINT direction) {
    HWND w = from;
    DWORD process = 0;
    // Steps at least once, so the starting window is never its own neighbour. The process id is
    // cleared on each step, so a failed lookup cannot pass with the id of the window before. The
    // result is null when the z-order ends first.
    do {
        w = ::GetWindow(w, direction);
        process = 0;
        if (w) ::GetWindowThreadProcessId(w, &process);
    } while (w && process != ::GetCurrentProcessId());
    return w;
}

// A macro, so that a failure reports the line of the test and a caller can append its own text
// with <<.
#define EXPECT_RECT(expected, actual) EXPECT_EQ(Describe(expected), Describe(actual))

// A parent window with a paint manager bound to it and a shown shadow of size 10.
class FollowingTest : public ShadowTest {
protected:
    // The order matters: the manager needs an existing window to bind to, and the size is set
    // before the shadow is created because a generated shadow of size 0 draws nothing.
    void SetUp() override {
        ShadowTest::SetUp();
        parent = std::make_unique<CountingParent>(RECT{100, 100, 100 + kW, 100 + kH});
        manager = std::make_unique<ShadowManager>();
        manager->Init(parent->Hwnd(), nullptr);
        ASSERT_EQ(1, manager->SetSize(10));
        manager->CreateShadow(TRUE, false);
        ASSERT_NE(nullptr, Shadow().Window());
        PumpPending();
    }
    // The manager goes first, so its shadow lets go of a parent that still exists, and any GDI+
    // image it holds is released before the base class ends GDI+. Tests that have already reset
    // the manager pass through here unharmed.
    void TearDown() override {
        manager.reset();
        parent.reset();
        ShadowTest::TearDown();
    }
    ProbeShadow& Shadow() { return manager->Shadow(); }
    HWND ShadowWnd() { return Shadow().Window(); }
    void Place(int x, int y, int w, int h) {
        ::SetWindowPos(parent->Hwnd(), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    std::unique_ptr<CountingParent> parent;
    std::unique_ptr<ShadowManager> manager;
};

}  // namespace

TEST_F(FollowingTest, ShadowWindowIsLayeredClickThroughAndOwnedByTheParent) {
    wchar_t name[32] = {};
    ::GetClassNameW(ShadowWnd(), name, 32);
    EXPECT_STREQ(L"ShadowWnd", name);
    const LONG_PTR ex = ::GetWindowLongPtrW(ShadowWnd(), GWL_EXSTYLE);
    // Masked, because the window may carry other extended styles as well.
    EXPECT_EQ(WS_EX_LAYERED | WS_EX_TRANSPARENT, ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT));
    EXPECT_EQ(parent->Hwnd(), ::GetWindow(ShadowWnd(), GW_OWNER));
    EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
    EXPECT_EQ(7, Shadow().Status());
    EXPECT_RECT(Expected(WindowRect(parent->Hwnd())), WindowRect(ShadowWnd()));
}

TEST_F(FollowingTest, ShadowFollowsMovesAndResizes) {
    struct Step {
        const char* what;
        int x, y, w, h;
    };
    // Shrinking redraws at once; growing waits for the parent's next paint.
    const Step steps[] = {{"move", 300, 220, kW, kH}, {"shrink", 300, 220, 160, 120}, {"move back", 40, 30, 160, 120}};
    // The steps build on each other: each starts from the place and size the one before left.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Place(s.x, s.y, s.w, s.h);
        EXPECT_RECT(Expected(RECT{s.x, s.y, s.x + s.w, s.y + s.h}), WindowRect(ShadowWnd()));
    }
    Place(50, 60, 260, 190);
    // The shadow has already moved to 50 + 5 - 10 = 45 and 60 + 5 - 10 = 55, but keeps the size
    // drawn for the 160 x 120 parent, which is 180 x 140.
    EXPECT_RECT((RECT{45, 55, 45 + 180, 55 + 140}), WindowRect(ShadowWnd())) << "grown before the paint";
    ::UpdateWindow(parent->Hwnd());
    EXPECT_RECT(Expected(RECT{50, 60, 310, 250}), WindowRect(ShadowWnd())) << "after the paint";

    // A setter redraws a shown shadow at once.
    ASSERT_EQ(1, manager->SetPosition(-3, 8));
    ASSERT_EQ(1, manager->SetSize(4));
    // With size 4 and offsets -3, 8 the expected rectangle is 43,64,311,262. No paint is forced
    // before this check.
    EXPECT_RECT(Expected(RECT{50, 60, 310, 250}, 4, -3, 8), WindowRect(ShadowWnd()));
}

TEST_F(FollowingTest, ShadowHidesWhileMinimisedOrMaximisedAndReturnsOnRestore) {
    // Each round ends restored, so maximising starts from a normal window and not from a minimised
    // one.
    for (int command : {SW_MINIMIZE, SW_MAXIMIZE}) {
        SCOPED_TRACE(command);
        ::ShowWindow(parent->Hwnd(), command);
        PumpPending();
        EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));
        ::ShowWindow(parent->Hwnd(), SW_RESTORE);
        PumpPending();
        EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
        EXPECT_RECT(Expected(WindowRect(parent->Hwnd())), WindowRect(ShadowWnd()));
    }
    // Hidden and shown with the parent.
    ::ShowWindow(parent->Hwnd(), SW_HIDE);
    // Nothing is pumped between the call and the check: the shadow has to react to messages sent
    // during ShowWindow itself.
    EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));
    ::ShowWindow(parent->Hwnd(), SW_SHOWNOACTIVATE);
    EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
}

TEST_F(FollowingTest, DisabledShadowStaysPutAndEveryMessageStillReachesTheParent) {
    const RECT before = WindowRect(ShadowWnd());
    manager->DisableShadow(TRUE);
    EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));
    Place(400, 300, 120, 90);
    EXPECT_RECT(before, WindowRect(ShadowWnd()));
    // Taken after Place, which causes move and size messages of its own; from here on only the
    // differences count.
    const int moves = parent->Count(WM_MOVE), sizes = parent->Count(WM_SIZE);
    ::SendMessageW(parent->Hwnd(), WM_MOVE, 0, MAKELPARAM(1, 2));
    ::SendMessageW(parent->Hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    ::SendMessageW(parent->Hwnd(), kProbe, 0, 0);
    EXPECT_EQ(moves + 1, parent->Count(WM_MOVE));
    EXPECT_EQ(sizes + 1, parent->Count(WM_SIZE));
    EXPECT_EQ(1, parent->Count(kProbe));
    // The sent messages carry made-up coordinates. A disabled shadow must not act on them, though
    // it must pass them on.
    EXPECT_RECT(before, WindowRect(ShadowWnd()));

    manager->DisableShadow(FALSE);
    EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
    // Enabling catches up with the move missed meanwhile: the parent at 400,300,520,390 gives
    // 395,295,535,405.
    EXPECT_RECT(Expected(RECT{400, 300, 520, 390}), WindowRect(ShadowWnd()));
}

TEST_F(FollowingTest, SecondCreateKeepsOneSubclass) {
    const HWND first = ShadowWnd();
    manager->CreateShadow(TRUE, false);
    EXPECT_EQ(first, ShadowWnd());
    ::SendMessageW(parent->Hwnd(), kProbe, 0, 0);
    // A count of 1 shows that the message went down the chain once: it was neither lost nor
    // delivered twice after the second create.
    EXPECT_EQ(1, parent->Count(kProbe));
    EXPECT_EQ(1u, MShadow::GetShadowMap().count(parent->Hwnd()));
}

TEST_F(FollowingTest, DestroyingTheParentTakesTheShadowWindowAndTheMapEntry) {
    // Both handles are kept beforehand, because destroying the parent clears them in the objects
    // that hold them.
    const HWND shadowWnd = ShadowWnd();
    const HWND parentWnd = parent->Hwnd();
    parent->Destroy();
    EXPECT_FALSE(::IsWindow(shadowWnd));
    EXPECT_EQ(0u, MShadow::GetShadowMap().count(parentWnd));
    EXPECT_EQ(nullptr, ShadowWnd());
    // Setters on a shadow whose window went still answer.
    EXPECT_EQ(1, manager->SetDarkness(10));
}

TEST_F(FollowingTest, DestroyingTheShadowFirstLeavesTheParentWorking) {
    // Kept in a local, since ShadowWnd() goes through the manager, which is gone after the reset.
    const HWND shadowWnd = ShadowWnd();
    manager.reset();
    EXPECT_FALSE(::IsWindow(shadowWnd));
    EXPECT_EQ(0u, MShadow::GetShadowMap().count(parent->Hwnd()));
    ::SendMessageW(parent->Hwnd(), kProbe, 0, 0);
    Place(10, 10, 100, 100);
    EXPECT_EQ(1, parent->Count(kProbe));
}

namespace {

// A subclass set on the parent after the shadow's, as another library would set it.
WNDPROC g_belowOuter = nullptr;
// Passes everything to the procedure that was installed before it. That pointer is a global
// because a window procedure has no object to keep it in.
LRESULT CALLBACK OuterSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(g_belowOuter, hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(FollowingTest, ShadowLeavingUnderAnotherSubclassStillPassesEveryMessageOn) {
    const HWND parentWnd = parent->Hwnd();
    // SetWindowLongPtrW returns the procedure it replaces, here the one in place while the shadow
    // follows the parent. The outer subclass keeps calling it even after the manager is gone.
    g_belowOuter = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(parentWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterSubclass)));
    manager.reset();  // its procedure stays in the chain below the other subclass
    ::SendMessageW(parentWnd, kProbe, 0, 0);
    EXPECT_EQ(1, parent->Count(kProbe)) << "the parent's own procedure still gets its messages";
    // A new shadow on the same parent follows it, and messages still arrive once.
    manager = std::make_unique<ShadowManager>();
    manager->Init(parentWnd, nullptr);
    ASSERT_EQ(1, manager->SetSize(10));
    manager->CreateShadow(TRUE, false);
    ASSERT_NE(nullptr, ShadowWnd());
    ::SendMessageW(parentWnd, kProbe, 0, 0);
    // The counts add up over the test: one probe after the first shadow left, one with the new
    // shadow in place, and one after that has left too. A total of 2 here means a single delivery,
    // although the chain has grown.
    EXPECT_EQ(2, parent->Count(kProbe));
    Place(40, 50, kW, kH);
    EXPECT_RECT(Expected(WindowRect(parentWnd)), WindowRect(ShadowWnd()));
    manager.reset();
    ::SendMessageW(parentWnd, kProbe, 0, 0);
    EXPECT_EQ(3, parent->Count(kProbe));
    // Destroyed here, while g_belowOuter is still valid for the chain. The later teardown finds a
    // null handle and does nothing more.
    parent->Destroy();
}

TEST_F(FollowingTest, ImageShadowHidesWithoutItsImageAndDrawsTheImageAsAFrame) {
    manager->SetShadowImage(L"no_such_shadow_image.png", CRect(12, 12, 12, 12));
    EXPECT_FALSE(::IsWindowVisible(ShadowWnd()));

    // A solid image of our own in the skin folder, drawn as a nine-grid.
    const CString folder = GetSkinFolder();
    ::SHCreateDirectoryExW(nullptr, folder, nullptr);
    // The process id keeps test processes that run side by side from writing or deleting each
    // other's file.
    const std::wstring file = L"shadow_test_" + std::to_wstring(::GetCurrentProcessId()) + L".png";
    {
        // The inner block ends the drawing object and then the bitmap before the shadow loads the
        // file.
        Gdiplus::Bitmap image(40, 40, PixelFormat32bppARGB);
        Gdiplus::Graphics g(&image);
        g.Clear(Gdiplus::Color(128, 0, 0, 255));
        ASSERT_TRUE(SavePng(image, (folder + file.c_str()).str()));
    }
    manager->SetShadowImage(file.c_str(), CRect(12, 12, 12, 12));
    ::DeleteFileW((folder + file.c_str()).GetString());
    // Checked after the file was deleted, so the shadow has to hold the picture itself and cannot
    // go back to the file.
    ASSERT_TRUE(Shadow().HasImage());
    EXPECT_TRUE(::IsWindowVisible(ShadowWnd()));
    const RECT p = WindowRect(parent->Hwnd());
    // In image mode the corner widths set the border, and the size 10 and offsets 5 play no part:
    // 100 - 12 = 88 on the left and 300 + 12 = 312 on the right.
    EXPECT_RECT((RECT{p.left - 12, p.top - 12, p.right + 12, p.bottom + 12}), WindowRect(ShadowWnd()));

    std::vector<UINT32> bits(static_cast<size_t>(kW + 24) * (kH + 24), 0);
    RECT rc = p;
    ASSERT_TRUE(Shadow().RenderShadow(bits.data(), kW + 24, kH + 24, parent->Hwnd(), &rc));
    SaveShadowPng(L"shadow_image_frame.png", bits.data(), kW + 24, kH + 24);
    // Half-transparent blue, premultiplied, wherever the frame lies (away from the seams).
    for (POINT at : {POINT{3, 3}, POINT{kW / 2, 5}, POINT{kW + 20, kH / 2}, POINT{kW / 2, kH / 2}}) {
        // The rows are stored bottom-up: in a picture 174 high, y = 5 is row 174 - 1 - 5 = 168.
        // The four points lie in a corner, on the top edge, on the right edge and in the middle,
        // so the middle is filled too and not cut out as in a generated shadow.
        const UINT32 pixel = bits[static_cast<size_t>(kH + 24 - 1 - at.y) * (kW + 24) + at.x];
        // Blue 255 at alpha 128 premultiplies to 128, the same as the alpha. The tolerance of 2
        // leaves room for rounding while the image is stretched.
        EXPECT_NEAR(128, static_cast<int>(pixel >> 24), 2) << at.x << "," << at.y;
        EXPECT_NEAR(128, static_cast<int>(pixel & 0xFF), 2) << at.x << "," << at.y;
        EXPECT_EQ(0u, pixel & 0x00FFFF00) << at.x << "," << at.y;
    }
}

TEST_F(ShadowTest, CreateDoesNothingWhileTheShowFlagIsOff) {
    CountingParent parent({100, 100, 100 + kW, 100 + kH});
    ShadowManager manager;
    manager.Init(parent.Hwnd(), nullptr);
    // The size is still 0 as well, but the missing window and map entry show that create stopped
    // before it touched the parent.
    manager.CreateShadow(FALSE, false);
    EXPECT_EQ(nullptr, manager.Shadow().Window());
    EXPECT_EQ(0u, MShadow::GetShadowMap().count(parent.Hwnd()));
    ::SendMessageW(parent.Hwnd(), kProbe, 0, 0);
    EXPECT_EQ(1, parent.Count(kProbe));
}

TEST_F(ShadowTest, ShadowOfAHiddenParentAppearsWithItAndIsDrawnAtItsFirstPaint) {
    CountingParent parent({100, 100, 100 + kW, 100 + kH}, false);
    ShadowManager manager;
    manager.Init(parent.Hwnd(), nullptr);
    manager.SetSize(10);
    manager.CreateShadow(TRUE, false);
    const HWND shadowWnd = manager.Shadow().Window();
    ASSERT_NE(nullptr, shadowWnd);
    // The status goes from 1 to 7 when the parent is shown, with no call on the manager in
    // between.
    EXPECT_EQ(1, manager.Shadow().Status());
    EXPECT_FALSE(::IsWindowVisible(shadowWnd));

    ::ShowWindow(parent.Hwnd(), SW_SHOWNOACTIVATE);
    EXPECT_TRUE(::IsWindowVisible(shadowWnd));
    EXPECT_EQ(7, manager.Shadow().Status());
    ::UpdateWindow(parent.Hwnd());
    // Compared only after UpdateWindow has forced the paint: being visible comes with the show,
    // the right rectangle with the drawing.
    EXPECT_RECT(Expected(WindowRect(parent.Hwnd())), WindowRect(shadowWnd));
}

namespace {

class ShadowDialog : public MDialog {};

}  // namespace

TEST_F(ShadowTest, DialogShadowSitsNextToTheDialogAndItsSettersAnswerByRange) {
    ShadowDialog dialog;
    const HWND hwnd = dialog.Create(nullptr, L"Shadow dialog", WS_POPUP | WS_VISIBLE, 0, CRect(200, 200, 500, 400));
    ASSERT_TRUE(hwnd);
    PumpPending();
    EXPECT_EQ(1, dialog.SetSize(8));
    dialog.CreateShadow(TRUE, false);
    PumpPending();
    // The shadow is the dialog's neighbour in the z-order. An owned window never goes
    // below its owner, so it is the one right in front: its cut-out lets the dialog show.
    // Windows of other test processes on the same display are passed over.
    const HWND behind = OwnNeighbour(hwnd, GW_HWNDPREV);
    // Stepping back from the found window must lead to the dialog again. Were nothing found, the
    // step from null would give null and fail here.
    EXPECT_EQ(hwnd, OwnNeighbour(behind, GW_HWNDNEXT));
    wchar_t name[32] = {};
    ::GetClassNameW(behind, name, 32);
    EXPECT_STREQ(L"ShadowWnd", name);
    EXPECT_EQ(hwnd, ::GetWindow(behind, GW_OWNER));
    // Size 8 and offsets 5, 5 around 200,200,500,400: 200 + 5 - 8 = 197, 500 + 5 + 8 = 513 and 400
    // + 5 + 8 = 413.
    EXPECT_RECT((RECT{197, 197, 513, 413}), WindowRect(behind));

    struct Case {
        const char* call;
        BOOL answer;
        BOOL got;
    };
    // The setters run while this table is being filled, in the order written and on one live
    // shadow, so accepted values stay set for the calls after them. The loop only compares stored
    // answers.
    const Case cases[] = {
        {"SetSize(36)", 0, dialog.SetSize(36)},
        {"SetSize(-35)", 1, dialog.SetSize(-35)},
        {"SetSharpness(36)", 0, dialog.SetSharpness(36)},
        {"SetSharpness(0)", 1, dialog.SetSharpness(0)},
        {"SetDarkness(256)", 0, dialog.SetDarkness(256)},
        {"SetDarkness(0)", 1, dialog.SetDarkness(0)},
        {"SetPosition(0, -36)", 0, dialog.SetPosition(0, -36)},
        {"SetPosition(35, -35)", 1, dialog.SetPosition(35, -35)},
        {"SetShadowColor(0xFFFFFFFF)", 1, dialog.SetShadowColor(0xFFFFFFFF)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.got) << c.call;
    ::DestroyWindow(hwnd);
    // Windows destroys owned windows along with their owner, so the shadow must be gone while the
    // dialog object itself still exists.
    EXPECT_FALSE(::IsWindow(behind));
}
