// The popup window base alone: its styles, the re-entrant position handler, the region,
// the colour key, reports to the parent and closing when another window is activated.
#include "ComboTestSupport.h"
#include "MenuWnd.h"

namespace {

class TestPopup : public MPopupWnd {
public:
    void UISize(CRect client) override { sizes.push_back(client); }
    using MPopupWnd::SetupRegion;
    HWND Hwnd() const { return m_hWnd; }
    std::vector<CRect> sizes;
};

// A control that answers OnMessage with its code + 100 and records the call.
class AnsweringControl : public MControl {
public:
    AnsweringControl() : MControl(nullptr, 1, CRect(), TRUE, TRUE, TRUE) {}
    void DrawControl(HDC&, CRect) override {}
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        calls.push_back({ctrlId, code, wParam, lParam});
        return code + 100;
    }
    std::vector<Notification> calls;
};

// Windows whose paint manager the test reads.
class ScrollIdDialog : public ComboDialog {
public:
    using ComboDialog::m_PaintManager;
};
class ScrollIdPopup : public TestPopup {
public:
    using TestPopup::m_PaintManager;
};
class ScrollIdMenu : public MenuWnd {
public:
    ScrollIdMenu() : MenuWnd(nullptr) {}
    using MenuWnd::m_PaintManager;
};

HWND OpenPopup(TestPopup& popup, DWORD exStyle = 0) {
    return popup.Create(nullptr, L"Popup test", WS_POPUP | WS_VISIBLE, exStyle, CRect(200, 200, 400, 300));
}

}  // namespace

TEST_F(ComboTest, PopupIsAToolWindowWhateverCreateAsks) {
    TestPopup popup;
    ASSERT_NE(nullptr, OpenPopup(popup, WS_EX_APPWINDOW | WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES));
    EXPECT_EQ(static_cast<LONG_PTR>(WS_EX_TOOLWINDOW), ::GetWindowLongPtrW(popup.Hwnd(), GWL_EXSTYLE));
    const LONG_PTR style = ::GetWindowLongPtrW(popup.Hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_FALSE(style & WS_CAPTION);
}

TEST_F(ComboTest, PopupPositionChangeRunsTheLayoutTwiceWithoutRecursion) {
    TestPopup popup;
    ASSERT_NE(nullptr, OpenPopup(popup));
    popup.sizes.clear();
    WINDOWPOS pos{popup.Hwnd(), nullptr, 200, 200, 200, 100,
                  SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | 0x0800 /*no client size*/ |
                      0x1000 /*no client move*/};
    EXPECT_EQ(0, ::SendMessageW(popup.Hwnd(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos)));
    ASSERT_EQ(2u, popup.sizes.size());
    EXPECT_EQ(CRect(0, 0, 200, 100), popup.sizes[0]);
    EXPECT_EQ(popup.sizes[0], popup.sizes[1]);
    // An outside change reaches the layout too, and the window keeps working.
    ::SetWindowPos(popup.Hwnd(), nullptr, 0, 0, 240, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_FALSE(popup.sizes.empty());
    EXPECT_EQ(CRect(0, 0, 240, 120), popup.sizes.back());
}

TEST_F(ComboTest, PopupRegionIsARoundedRectangle) {
    TestPopup popup;
    ASSERT_NE(nullptr, OpenPopup(popup));
    popup.SetupRegion(12);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(popup.Hwnd(), region));
    // The system's rounded rectangle of the window's size (its right and bottom edges
    // lie outside, as for every region GDI makes from corner points).
    HRGN expected = ::CreateRoundRectRgn(0, 0, 200, 100, 12, 12);
    RECT box{}, expectedBox{};
    ::GetRgnBox(region, &box);
    ::GetRgnBox(expected, &expectedBox);
    EXPECT_EQ(CRect(expectedBox), CRect(box));
    ::DeleteObject(expected);
    for (POINT corner : {POINT{0, 0}, POINT{198, 0}, POINT{0, 98}, POINT{198, 98}})
        EXPECT_FALSE(::PtInRegion(region, corner.x, corner.y)) << corner.x << "," << corner.y;
    for (POINT edge : {POINT{100, 0}, POINT{0, 50}, POINT{198, 50}, POINT{100, 98}, POINT{6, 1}})
        EXPECT_TRUE(::PtInRegion(region, edge.x, edge.y)) << edge.x << "," << edge.y;
    ::DeleteObject(region);
    // Without a window nothing happens.
    TestPopup windowless;
    windowless.SetupRegion(12);
}

TEST_F(ComboTest, PopupColourKeyMakesF1F1F1Transparent) {
    TestPopup popup;
    ASSERT_NE(nullptr, OpenPopup(popup));
    popup.SetupBackTranslucent();
    EXPECT_TRUE(::GetWindowLongPtrW(popup.Hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(popup.Hwnd(), &key, &alpha, &flags));
    EXPECT_EQ(0xF1F1F1u, key);
    EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), flags);
}

TEST_F(ComboTest, PopupReportsOnlyToAParentControl) {
    TestPopup popup;
    EXPECT_EQ(0, popup.SendMessageToParent(2, 4, 19)) << "no parent";
    RecordingParent notAControl;
    popup.SetParent(&notAControl);
    EXPECT_EQ(0, popup.SendMessageToParent(2, 4, 19));
    EXPECT_TRUE(notAControl.notifications.empty());
    AnsweringControl control;
    popup.SetParent(&control);
    EXPECT_EQ(&control, popup.GetParent());
    EXPECT_EQ(102, popup.SendMessageToParent(2, 4, 19));
    ASSERT_EQ(1u, control.calls.size());
    EXPECT_EQ(0u, control.calls[0].id);
    EXPECT_EQ(2u, control.calls[0].code);
    EXPECT_EQ(4u, control.calls[0].wParam);
    EXPECT_EQ(19, control.calls[0].lParam);
}

TEST_F(ComboTest, PopupClosesWhenAnotherWindowIsActivated) {
    ComboDialog other;
    ASSERT_NE(nullptr, other.Open(CRect(600, 100, 800, 200)));
    TestPopup popup;
    HWND window = OpenPopup(popup);
    ASSERT_NE(nullptr, window);
    // Being activated leaves it open; losing activation asks it to close. (A close that a
    // stray activation change queued while the window appeared is dropped first.)
    MSG queued;
    while (::PeekMessageW(&queued, window, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
    }
    ::SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    EXPECT_FALSE(::PeekMessageW(&queued, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    ::SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(::PeekMessageW(&queued, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // And so does the activation of another window.
    ::SetForegroundWindow(window);
    ::SetForegroundWindow(other.Hwnd());
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }, 2000));
    // Close requests on an object without a window do nothing.
    popup.CloseWindow();
    EXPECT_EQ(1, popup.OnUserCloseWindow(1, 0));
}

// Scroll-thumb image ids given before a window exists are the ones its bars get; only a
// window given none gets the library's own (vertical 102, horizontal 101).
TEST_F(ComboTest, ScrollImageIdsGivenBeforeTheWindowExistsAreKept) {
    struct Case {
        UINT vertical, horizontal;  // given before creation; 0, 0: none given
        UINT expectedV, expectedH;
    };
    const Case cases[] = {{7, 8, 7, 8}, {0, 0, 102, 101}, {0, 9, 102, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ids " << c.vertical << "/" << c.horizontal);
        const auto given = [&](auto& window) {
            if (c.vertical || c.horizontal) window.SetScrollResID(c.vertical, c.horizontal);
        };
        ScrollIdDialog dialog;
        given(dialog);
        ASSERT_NE(nullptr, dialog.Open());
        EXPECT_EQ(c.expectedV, dialog.m_PaintManager.GetScrollVID()) << "dialog";
        EXPECT_EQ(c.expectedH, dialog.m_PaintManager.GetScrollHID()) << "dialog";

        ScrollIdPopup popup;
        given(popup);
        ASSERT_NE(nullptr, OpenPopup(popup));
        EXPECT_EQ(c.expectedV, popup.m_PaintManager.GetScrollVID()) << "popup";
        EXPECT_EQ(c.expectedH, popup.m_PaintManager.GetScrollHID()) << "popup";

        auto* menu = new ScrollIdMenu;  // deletes itself with its window
        given(*menu);
        ASSERT_TRUE(menu->Create(dialog.Hwnd(), CPoint(120, 120), WM_APP + 5));
        EXPECT_EQ(c.expectedV, menu->m_PaintManager.GetScrollVID()) << "menu";
        EXPECT_EQ(c.expectedH, menu->m_PaintManager.GetScrollHID()) << "menu";
        ::DestroyWindow(menu->GetSafeHwnd());

        // The combo box hands its ids to its drop-down, whose list bars take them.
        auto* box = dynamic_cast<MComboBox*>(dialog.CreateControl(L"MComboBox", 7, CRect(20, 20, 220, 50), nullptr,
                                                                 TRUE, TRUE));
        ASSERT_NE(nullptr, box);
        given(*box);
        for (int i = 0; i < 9; ++i) box->AddItem(L"row", i);
        Click(dialog.Hwnd(), 60, 35);
        CComboBoxList* list = ListOf(FindDropDown());
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(c.expectedV, list->GetManager()->GetScrollVID()) << "drop-down";
        EXPECT_EQ(c.expectedH, list->GetManager()->GetScrollHID()) << "drop-down";
        ::DestroyWindow(dialog.Hwnd());
    }
}
