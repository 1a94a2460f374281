// The dialog base under Wine: creation by class name in InitUI, layout in UISize, the
// close requests and their results, the message dispatcher, the look settings and the
// release of a dialog whose window still exists.
#include "CArea.h"
#include "DialogTestSupport.h"
#include "MScroll.h"

namespace {

// gtest builds a new fixture for each test, so the class-name entries are in place before a test
// body creates a dialog, and are put back when the test ends. The static_casts to ClickControl and
// MPanel in InitUI and in the tests depend on them.
class DialogTest : public GdiplusTest {
protected:
    ScopedExampleClasses classes;
};

// Posts a close request as soon as the modal loop runs.
struct CloseCase {
    const char* name;
    void (MDialog::*request)();
    UINT result;
};

// The first top-level window of this thread that the window owns; NULL when none.
struct OwnedSearch {
    HWND owner;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first match is kept. param points at a search on
// the caller's stack, which is still alive because EnumThreadWindows returns after its last
// callback.
BOOL CALLBACK FindOwned(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<OwnedSearch*>(param);
    // The owner must not be NULL: GetWindow gives NULL for an unowned window, so a NULL owner
    // would match the first of those.
    if (::GetWindow(window, GW_OWNER) == search->owner) search->found = window;
    return search->found == nullptr;
}

HWND FirstOwnedWindow(HWND owner) {
    OwnedSearch search{owner, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST_F(DialogTest, InitUiCreatesEveryControlByClassName) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    EXPECT_EQ(1, dialog.initCalls);
    EXPECT_EQ(CRect(0, 0, 400, 300), dialog.Client());
    // Rows, inner panels and the deep button live inside panels, so GetControl has to search below
    // the top level, and nested controls have to share the dialog's paint manager.
    for (UINT id : std::initializer_list<UINT>{ExampleDialog::kBackArea, ExampleDialog::kTitle, ExampleDialog::kList, ExampleDialog::kInner1,
                    ExampleDialog::kInner2, ExampleDialog::kInner3, ExampleDialog::kDeepButton,
                    ExampleDialog::kRowFirst + 5, ExampleDialog::kOk}) {
        MControl* control = dialog.GetControl(id);
        ASSERT_NE(nullptr, control) << id;
        EXPECT_EQ(&dialog.Manager(), control->GetManager()) << id;
    }
    // Areas are not in the control list; the top-level controls are, in creation order.
    std::vector<MControl*>* controls = dialog.GetControls();
    // The four are kTitle, kList, kInner1 and kOk; the rows, kInner2, kInner3 and the deep button
    // belong to their panels.
    ASSERT_EQ(4u, controls->size());
    EXPECT_EQ(ExampleDialog::kTitle, (*controls)[0]->GetControlID());
    EXPECT_EQ(static_cast<MObject*>(&dialog), (*controls)[0]->GetParantObject());
    // Unknown names create nothing.
    EXPECT_EQ(nullptr, dialog.CreateControl(L"NoSuchControl", 99, CRect(0, 0, 1, 1), nullptr, TRUE, TRUE));
    EXPECT_EQ(nullptr, dialog.CreateArea(L"", 99, CRect(0, 0, 1, 1), nullptr, TRUE, TRUE));
    EXPECT_EQ(nullptr, dialog.GetControl(99));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, UiSizeLaysOutOnResizeButNotForAOnePixelClient) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    // Drops what creation may have recorded, so the checks see the resize alone.
    dialog.sizes.clear();
    // The popup has no frame, so its window size is also its client size.
    dialog.SetWindowPos(nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_FALSE(dialog.sizes.empty());
    EXPECT_EQ(CRect(0, 0, 500, 350), dialog.sizes.back());
    // UISize anchors OK to the bottom right: 500 - 100 = 400, 350 - 50 = 300, 500 - 20 = 480, 350
    // - 20 = 330. The title keeps its height and stretches to 480.
    EXPECT_EQ(CRect(400, 300, 480, 330), dialog.GetControl(ExampleDialog::kOk)->GetRect());
    EXPECT_EQ(CRect(20, 20, 480, 50), dialog.GetControl(ExampleDialog::kTitle)->GetRect());

    dialog.sizes.clear();
    dialog.SetWindowPos(nullptr, 0, 0, 1, 350, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // At a width of one pixel UISize is not called, so no control gets a negative right edge such
    // as 1 - 20 = -19. The stored client rectangle still follows the window.
    EXPECT_TRUE(dialog.sizes.empty());
    EXPECT_EQ(CRect(0, 0, 1, 350), dialog.Client());
    dialog.DestroyWindow();
}

TEST_F(DialogTest, EveryCloseRequestEndsShowModalWithItsResult) {
    const CloseCase cases[] = {
        {"DoOK", &MDialog::DoOK, IDOK},       {"DoCancel", &MDialog::DoCancel, IDCANCEL},
        {"DoClose", &MDialog::DoClose, IDCANCEL}, {"DoYes", &MDialog::DoYes, IDYES},
        {"DoNo", &MDialog::DoNo, IDNO},
    };
    // ShowModal destroys the window, so each case needs a dialog of its own.
    for (const CloseCase& c : cases) {
        ExampleDialog dialog;
        ASSERT_NE(nullptr, dialog.CreateExample()) << c.name;
        const HWND hwnd = dialog.Hwnd();
        (dialog.*c.request)();
        // The request was made before the modal loop started, so it has to wait until ShowModal
        // picks it up.
        EXPECT_EQ(c.result, dialog.ShowModal(SW_SHOWNOACTIVATE)) << c.name;
        EXPECT_FALSE(::IsWindow(hwnd)) << c.name;
        EXPECT_EQ(nullptr, dialog.GetControl(ExampleDialog::kTitle)) << c.name << ": controls freed with the window";
    }
}

TEST_F(DialogTest, CloseRequestCarriesItsParametersAndOnCloseCannotRefuse) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    dialog.closeAnswer = 0;
    ::PostMessageW(dialog.Hwnd(), WM_USERCLOSEWINDOW, 42, 0);
    // The message's wParam becomes the result, although OnClose answered 0.
    EXPECT_EQ(42u, dialog.ShowModal(SW_SHOWNOACTIVATE));
    EXPECT_EQ(1, dialog.closeCalls);
    EXPECT_EQ(nullptr, dialog.GetSafeHwnd());
    // Without a window the requests do nothing.
    dialog.DoOK();
    EXPECT_EQ(1, dialog.OnUserCloseWindow(1, 0));
}

TEST_F(DialogTest, DispatcherAnswersEraseAndCloseRequestsItself) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    HDC dc = ::GetDC(dialog.Hwnd());
    // A non-zero answer tells Windows that the background is done, so it is not erased again
    // before painting.
    EXPECT_EQ(1, ::SendMessageW(dialog.Hwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    ::ReleaseDC(dialog.Hwnd(), dc);
    // Sending the request does not close the window yet: the handler answers 1 and leaves a
    // WM_CLOSE with the same wParam in the queue.
    EXPECT_EQ(1, ::SendMessageW(dialog.Hwnd(), WM_USERCLOSEWINDOW, 7, 0));
    MSG msg;
    // The filter admits WM_CLOSE alone, and PM_REMOVE takes it out of the queue so that it cannot
    // close the dialog later.
    ASSERT_TRUE(::PeekMessageW(&msg, dialog.Hwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, CreationDropsCaptionAndFrameAndClipsChildren) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample(400, 300, WS_OVERLAPPEDWINDOW));
    const DWORD style = dialog.GetStyle();
    // WS_CAPTION is WS_BORDER plus WS_DLGFRAME. Masking out WS_BORDER leaves WS_DLGFRAME as the
    // tested bit, so a plain border would pass.
    EXPECT_EQ(0u, style & (WS_CAPTION & ~WS_BORDER)) << std::hex << style;
    EXPECT_EQ(0u, style & WS_THICKFRAME) << std::hex << style;
    EXPECT_EQ(static_cast<DWORD>(WS_CLIPCHILDREN | WS_CLIPSIBLINGS), style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, TranslucencyFollowsAlphaThenColourKey) {
    ExampleDialog plain;
    ASSERT_NE(nullptr, plain.CreateExample());
    const DWORD before = plain.GetExStyle();
    plain.SetupBackTranslucent();
    EXPECT_EQ(before, plain.GetExStyle());
    EXPECT_EQ(0u, before & WS_EX_LAYERED);
    plain.DestroyWindow();

    ExampleDialog faded;
    faded.SetAlpha(200);
    ASSERT_NE(nullptr, faded.CreateExample());
    faded.SetupBackTranslucent();
    BYTE alpha = 0;
    DWORD flags = 0;
    // This call fails for a window without layered attributes, so the ASSERT also shows that the
    // window became layered.
    ASSERT_TRUE(::GetLayeredWindowAttributes(faded.Hwnd(), nullptr, &alpha, &flags));
    EXPECT_EQ(200, alpha);
    EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags);
    faded.DestroyWindow();

    ExampleDialog keyed;
    keyed.SetColorKey(RGB(1, 2, 3));
    ASSERT_NE(nullptr, keyed.CreateExample());
    keyed.SetupBackTranslucent();
    COLORREF key = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(keyed.Hwnd(), &key, nullptr, &flags));
    EXPECT_EQ(RGB(1, 2, 3), key);
    EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), flags);
    keyed.DestroyWindow();
}

TEST_F(DialogTest, NotificationsReachOnMessageWithTheirValuesAndResult) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    dialog.answer = 1234;
    MObject& asParent = dialog;
    // Id 5 is not kOk, so OnMessage records the values and returns answer without asking the
    // dialog to close.
    EXPECT_EQ(1234, asParent.OnBaseMessage(5, 27, 0x11, 0x22));
    ASSERT_EQ(1u, dialog.messages.size());
    EXPECT_EQ(5u, dialog.messages[0].id);
    EXPECT_EQ(27u, dialog.messages[0].code);
    EXPECT_EQ(0x11u, dialog.messages[0].wParam);
    EXPECT_EQ(0x22, dialog.messages[0].lParam);
    EXPECT_TRUE(asParent.IsClass(L"MDialog"));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, DeepChildNotificationReachesTheDialogWithItsOwnId) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    // The point (300, 100) used below lies in all four nested rectangles: kInner1 (240, 60, 380,
    // 160), kInner2 (250, 70, 370, 150), kInner3 (260, 80, 360, 140) and the button (270, 90, 350,
    // 130).
    MControl* outer = dialog.GetControl(ExampleDialog::kInner1);
    ASSERT_NE(nullptr, outer);
    // A click through the control entry points: three panels pass it down and the
    // notifications back up unchanged.
    EXPECT_TRUE(outer->OnLButtonDown(MK_LBUTTON, CPoint(300, 100)));
    EXPECT_TRUE(outer->OnLButtonUp(0, CPoint(300, 100)));
    // ClickControl sends one code on the press and one on the release.
    ASSERT_EQ(2u, dialog.messages.size());
    EXPECT_EQ(ExampleDialog::kDeepButton, dialog.messages[0].id);
    EXPECT_EQ(static_cast<UINT>(BMC_LBUTTON_DOWN), dialog.messages[0].code);
    EXPECT_EQ(ExampleDialog::kDeepButton, dialog.messages[1].id);
    EXPECT_EQ(static_cast<UINT>(BMC_CLICK), dialog.messages[1].code);
    dialog.DestroyWindow();
}

// Real mouse messages: the window routes them down to the controls.
TEST_F(DialogTest, RealClicksRouteThroughThreePanelsAndCloseTheDialog) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    const HWND hwnd = dialog.Hwnd();
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(300, 100));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 100));
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
    ASSERT_EQ(2u, dialog.messages.size());
    EXPECT_EQ(ExampleDialog::kDeepButton, dialog.messages[1].id);
    EXPECT_EQ(static_cast<UINT>(BMC_CLICK), dialog.messages[1].code);
    // The OK button ends the dialog with its result.
    dialog.okResult = IDNO;
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(340, 265));
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(340, 265));
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(340, 265));
    // OK spans (300, 250, 380, 280) in the 400 x 300 client, so (340, 265) is its centre. The
    // messages are posted, not sent, so that the modal loop handles them; the click reaches
    // OnMessage, which calls DoNo because okResult no longer has its default, IDOK.
    EXPECT_EQ(static_cast<UINT>(IDNO), dialog.ShowModal(SW_SHOWNOACTIVATE));
}

TEST_F(DialogTest, DestroyingTheObjectFirstDestroysItsWindow) {
    auto* dialog = new ExampleDialog;
    const HWND hwnd = dialog->CreateExample();
    ASSERT_NE(nullptr, hwnd);
    // The window still exists here, so the destructor has to destroy it.
    delete dialog;
    EXPECT_FALSE(::IsWindow(hwnd));
    // Messages that still arrive for the handle find no window.
    EXPECT_EQ(0, ::SendMessageW(hwnd, WM_USERCLOSEWINDOW, 1, 0));
    PumpPending();
}

TEST_F(DialogTest, FocusAndBalloonPointFollowTheControls) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    MControl* title = dialog.GetControl(ExampleDialog::kTitle);
    dialog.SetFocusControl(title);
    EXPECT_EQ(title, dialog.Manager().GetFocusControl());
    dialog.SetFocusControl(nullptr);
    EXPECT_EQ(nullptr, dialog.Manager().GetFocusControl());

    // A point with either coordinate zero is turned down. GetAirBladderPoint gives (0, 0) for a
    // null control, so that result would be turned down too.
    EXPECT_FALSE(dialog.SetAirBladderMsg(L"tip", POINT{0, 40}, AIRBLADDER_TYPE{}));
    EXPECT_FALSE(dialog.SetAirBladderMsg(L"tip", POINT{40, 0}, AIRBLADDER_TYPE{}));
    EXPECT_TRUE(dialog.SetAirBladderMsg(L"tip", POINT{40, 40}, AIRBLADDER_TYPE{}));
    // The dialog's balloon shows below the point.
    const HWND balloon = FirstOwnedWindow(dialog.Hwnd());
    ASSERT_NE(nullptr, balloon);
    EXPECT_TRUE(::IsWindowVisible(balloon));
    RECT placed = {};
    ::GetWindowRect(balloon, &placed);
    // The point is read as screen coordinates: the dialog stands at (100, 100), yet the balloon's
    // top is 40. Its left edge lies 25 to the left of the point, 40 - 25 = 15.
    EXPECT_EQ(15, placed.left);
    EXPECT_EQ(40, placed.top);
    EXPECT_EQ(0, dialog.GetAirBladderPoint(nullptr, 1).x);
    EXPECT_EQ(0, dialog.GetAirBladderPoint(nullptr, 1).y);
    POINT origin{0, 0};
    ::ClientToScreen(dialog.Hwnd(), &origin);
    // Type 0 gives the control's left edge, 1 its middle, (20 + 220) / 2 = 120, and 2 its right
    // edge; the unknown type 7 falls back to the left. y is the bottom edge, 50, each time.
    const struct {
        UINT type;
        int x;
    } cases[] = {{0, 20}, {1, 120}, {2, 220}, {7, 20}};  // title: (20, 20, 220, 50)
    for (const auto& c : cases) {
        const POINT pt = dialog.GetAirBladderPoint(title, c.type);
        EXPECT_EQ(origin.x + c.x, pt.x) << c.type;
        EXPECT_EQ(origin.y + 50, pt.y) << c.type;
    }
    dialog.DestroyWindow();
}

TEST_F(DialogTest, PanelScrollBarsTakeTheLibraryThumbImages) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    auto* list = static_cast<MPanel*>(dialog.GetControl(ExampleDialog::kList));
    ASSERT_NE(nullptr, list);
    auto* vertical = static_cast<MScroll*>(list->GetScrollVertical());
    auto* horizontal = static_cast<MScroll*>(list->GetScrollHorizontal());
    EXPECT_EQ(CSize(4, 72), vertical->GetImageSize());
    EXPECT_EQ(CSize(22, 5), horizontal->GetImageSize());
    dialog.DestroyWindow();
}

// The example dialog's picture: what the window's controls draw, over the window's
// background, read from a surface of the client's size.
TEST_F(DialogTest, ExampleDialogDrawsItsControls) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    Surface surface(400, 300, RGB(0x3C, 0x3C, 0x3C));
    dialog.Manager().DrawControl(surface.Dc(), CRect(0, 0, 400, 300));
    EXPECT_EQ(RGB(40, 80, 40), surface.At(200, 200));     // the round area
    EXPECT_EQ(RGB(0x3C, 0x3C, 0x3C), surface.At(2, 2));   // outside it
    EXPECT_EQ(RGB(240, 240, 240), surface.At(25, 25));    // the title's back colour
    bool ink = false;
    // Row 35 is the middle of the title's height. Any pixel unlike the back colour counts, as the
    // exact glyph pixels depend on the font.
    for (int x = 60; x < 180 && !ink; ++x) ink = surface.At(x, 35) != RGB(240, 240, 240);
    EXPECT_TRUE(ink) << "the title's text";
    // Rows are 50 high from y = 60, so 70 falls in row 0 and 130 in row 1, whose green is 30 * 1.
    EXPECT_EQ(RGB(200, 0, 0), surface.At(100, 70));      // first row of the list
    EXPECT_EQ(RGB(200, 30, 0), surface.At(100, 130));    // second row
    EXPECT_EQ(RGB(0, 0, 255), surface.At(300, 100));     // the deep button
    dialog.DestroyWindow();
}

// The window's own painting, read back from the window.
TEST_F(DialogTest, ScreenshotOfTheExampleDialog) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    // A hidden window has no pixels to read back, so it is shown first; UpdateWindow then paints
    // at once instead of waiting for the message loop.
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    ::UpdateWindow(dialog.Hwnd());
    Surface surface(400, 300, RGB(255, 0, 255));
    HDC window = ::GetDC(dialog.Hwnd());
    ::BitBlt(surface.Dc(), 0, 0, 400, 300, window, 0, 0, SRCCOPY);
    ::ReleaseDC(dialog.Hwnd(), window);
    // COLORREF holds its bytes as 0x00BBGGRR, so 0x120F0A reads as red 0x0A, green 0x0F, blue
    // 0x12.
    EXPECT_EQ(RGB(0x0A, 0x0F, 0x12), surface.At(0, 150));  // frame colour 0x120F0A
    EXPECT_EQ(RGB(0x3C, 0x3C, 0x3C), surface.At(3, 3));    // fill colour
    EXPECT_EQ(RGB(40, 80, 40), surface.At(200, 200));
    EXPECT_EQ(RGB(240, 240, 240), surface.At(25, 25));
    EXPECT_EQ(RGB(200, 0, 0), surface.At(100, 70));
    EXPECT_EQ(RGB(0, 0, 255), surface.At(300, 100));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, RealWheelAndThumbScrollTheListAndAClickFindsTheRightRow) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    const HWND hwnd = dialog.Hwnd();
    auto* list = static_cast<MPanel*>(dialog.GetControl(ExampleDialog::kList));
    ASSERT_NE(nullptr, list);
    auto* bar = static_cast<MScroll*>(list->GetScrollVertical());
    // Three notches towards the user over the list: three rows of 10.
    POINT screen{100, 100};
    ::ClientToScreen(hwnd, &screen);
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -360), MAKELPARAM(screen.x, screen.y));
    // A wheel message carries screen coordinates, unlike the other mouse messages here, hence
    // ClientToScreen. One notch is 120, so -360 is three.
    EXPECT_EQ(30, bar->GetScrollCurrentPos());
    // The thumb (50 long on the 100-pixel track, now at 65) dragged to the end.
    ASSERT_EQ(CRect(215, 65, 220, 115), bar->GetThumbRect());
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(217, 90));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(217, 90));
    ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(217, 135));
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(217, 135));
    // The thumb has 100 - 50 = 50 pixels of travel for positions 0 to 300, so position 30 put it
    // at 60 + 30 * 50 / 300 = 65. Dragging by 135 - 90 = 45 takes it to 110, the end of its
    // travel.
    EXPECT_EQ(300, bar->GetScrollCurrentPos());
    ASSERT_FALSE(dialog.messages.empty());
    EXPECT_EQ(1u, dialog.messages[0].id) << "the bar's notification reaches the dialog";
    EXPECT_EQ(static_cast<UINT>(BMC_POSITION_DRAG), dialog.messages[0].code);
    // Offset 200: the list's top row shows content 260..310, row 4.
    dialog.messages.clear();
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 70));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 70));
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 70));
    ASSERT_FALSE(dialog.messages.empty());
    // With content 300 high in a view of 100 the largest offset is 200. A click at y = 70 means
    // content y = 270, and (270 - 60) / 50 gives row 4.
    EXPECT_EQ(ExampleDialog::kRowFirst + 4, dialog.messages.back().id);
    EXPECT_EQ(static_cast<UINT>(BMC_CLICK), dialog.messages.back().code);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, BackgroundImageComesFromTheSkinFolderOrTheApplication) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    EXPECT_FALSE(dialog.LoadBKImage(CString(L"no_such_background.png")));
    EXPECT_FALSE(dialog.LoadBKImage(4711u, CString(L"PNG")));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, FastTimerTicksRunningControls) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    // The cast holds because the fixture maps "MButton", the class name of kOk, to ClickControl in
    // the window factory.
    auto* button = static_cast<ClickControl*>(dialog.GetControl(ExampleDialog::kOk));
    ASSERT_NE(nullptr, button);
    button->SetRunTimer(TRUE);
    button->AddMTimer();
    dialog.SetMTimer(10);
    // Bounded wait for the first ticks; the rate is not measured.
    for (int i = 0; i < 200 && button->ticks < 3; ++i) ::Sleep(10);
    // This thread just sleeps and handles no messages meanwhile, so the ticks must come from
    // another thread. The wait gives up after 200 sleeps of 10 ms, about two seconds.
    EXPECT_GE(button->ticks, 3);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, MessageWithoutRectangleSitsAboveTheBottomCentred) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample(800, 600));
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    ::UpdateWindow(dialog.Hwnd());
    dialog.SetMessage(CString(L"saved"), CRect(), MsgLevel{});
    ::UpdateWindow(dialog.Hwnd());
    Surface surface(800, 600, RGB(255, 0, 255));
    HDC window = ::GetDC(dialog.Hwnd());
    ::BitBlt(surface.Dc(), 0, 0, 800, 600, window, 0, 0, SRCCOPY);
    ::ReleaseDC(dialog.Hwnd(), window);
    const COLORREF border = RGB(0xB4, 0xB4, 0xB4);
    // The box is 502 wide and 58 high: (800 - 502) / 2 = 149 centres it, and 600 - 588 = 12 pixels
    // stay free below. Right and bottom are exclusive, so the last border pixels are 650 and 587.
    EXPECT_EQ(border, surface.At(149, 530));  // (149, 530)-(651, 588)
    EXPECT_EQ(border, surface.At(650, 587));
    EXPECT_NE(border, surface.At(148, 560));
    EXPECT_NE(border, surface.At(400, 529));
    EXPECT_NE(border, surface.At(400, 588));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, MinimisedDialogSkipsTranslucencyOnResize) {
    ExampleDialog dialog;
    ASSERT_NE(nullptr, dialog.CreateExample());
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    // Stored after creation, and no call here applies it, so the layered style has to come from
    // the dialog's own handling of size changes.
    dialog.SetAlpha(200);
    dialog.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(dialog.IsIconic());
    EXPECT_EQ(0u, dialog.GetExStyle() & WS_EX_LAYERED);
    dialog.ShowWindow(SW_RESTORE);
    // Restoring resizes the window again, and as it is no longer iconic the stored alpha takes
    // effect.
    EXPECT_EQ(static_cast<DWORD>(WS_EX_LAYERED), dialog.GetExStyle() & WS_EX_LAYERED);
    dialog.DestroyWindow();
}
