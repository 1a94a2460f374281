// The macro page's key-capture edit with real keys: while it is open the main window's
// hook names every key in the edit, Alt+Tab included, and keeps them from the window in
// front and from the system; once it closes, keys go where they went before.
#include <windows.h>

#include <gtest/gtest.h>

#include "HookTestSupport.h"
#include "TestKeyboardDlg.h"
#include "MEdit.h"
#include "MacroPage.h"
#include "MainWindowFixture.h"
#include "PageAccess.h"

namespace {
constexpr UINT kEditShown = 30;
constexpr UINT kEditHidden = 29;

CString MainWindowName(int virtualKey) {
    InputEventInfo event;
    NameKeyCode(KeyEventForm::kMainWindow, virtualKey, event);
    return event.name;
}
}  // namespace

using MacroKeyCaptureTest = MainWindowFixture<>;

TEST_F(MacroKeyCaptureTest, OpenEditNamesAltTabAndKeepsKeysFromTheSystem) {
    keyboard.Unplug();
    ASSERT_NE(dlg->CreateMainWindow(), nullptr);
    ASSERT_NE(MacrosOf(*dlg).Controls().m_pKeyCaptureEdit, nullptr);
    ::ShowWindow(dlg->GetSafeHwnd(), SW_SHOW);

    FrontEdit edit;
    ASSERT_TRUE(edit.BringToFront());
    dlg->OnMessage(kIdKeyCaptureEdit, kEditShown, 0, 0);
    ASSERT_EQ(dlg->Capture().Mode(), 2);

    const KeyStroke altDown{VK_LMENU, 56, false}, altUp{VK_LMENU, 56, true};
    const KeyStroke tabDown{VK_TAB, 15, false}, tabUp{VK_TAB, 15, true};
    InjectKeys({altDown, tabDown});
    EXPECT_EQ(MacrosOf(*dlg).m_nCapturedKey, VK_TAB);
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pKeyCaptureEdit->GetControlTitle(), MainWindowName(VK_TAB));
    InjectKeys({tabUp, altUp});
    EXPECT_EQ(MacrosOf(*dlg).m_nCapturedKey, 226);   // left Alt as its HID usage
    // The system switched nothing and the edit in front got nothing.
    EXPECT_EQ(::GetForegroundWindow(), edit.Hwnd());
    InjectKeys(TypeLetter(L'A'));
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pKeyCaptureEdit->GetControlTitle(), L"A");
    EXPECT_EQ(edit.Text(), L"");

    // Closed: the hook is gone and keys reach the edit again.
    dlg->OnMessage(kIdKeyCaptureEdit, kEditHidden, 0, 0);
    EXPECT_EQ(dlg->Capture().Mode(), 0);
    EXPECT_EQ(dlg->Capture().Hook(), nullptr);
    InjectKeys(TypeLetter(L'B'));
    EXPECT_TRUE(PumpUntil([&] { return edit.Text() == L"b"; }, 3000));
    EXPECT_EQ(MacrosOf(*dlg).Controls().m_pKeyCaptureEdit->GetControlTitle(), L"A");
}
