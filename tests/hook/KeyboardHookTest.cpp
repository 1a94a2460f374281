// The shared low-level keyboard hook with real keys (SendInput): the subscribers of the
// hook installed last get every key in order, a non-zero answer keeps the key from the
// window in front, closed windows are skipped, and two hooks held at once survive each
// other's removal in either order.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "AppMessage.h"
#include "HookTestSupport.h"
#include "KeyTestDlg.h"
#include "KeyboardHook.h"
#include "KeyboardTestCtrl.h"

namespace {
constexpr int kUsageA = 4;
}

TEST(KeyboardHookTest, SubscribersInOrderSwallowTheKeyAndClosedWindowsAreSkipped) {
    FrontEdit edit;
    ASSERT_TRUE(edit.BringToFront());
    RecordingWindow closed(1), first(0), second(1);
    auto hook = std::make_unique<KeyboardHook>();
    hook->Subscribe(closed.Hwnd(), WM_HOOKKEY);
    hook->Subscribe(first.Hwnd(), WM_HOOKKEY);
    hook->Subscribe(second.Hwnd(), WM_HOOKKEY);
    hook->Subscribe(first.Hwnd(), WM_HOOKKEY);   // the same pair again: one entry, hook set afresh
    ASSERT_EQ(hook->Subscribers().size(), 3u);
    EXPECT_TRUE(hook->IsInstalled());
    EXPECT_EQ(KeyboardHook::ActiveHook(), hook.get());
    closed.Close();

    InjectKeys(TypeLetter(L'A'));
    // Both live subscribers saw the press and the release, in order; the key was kept
    // from the edit in front.
    for (RecordingWindow* window : {&first, &second}) {
        auto events = window->EventsOf('A');
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].message, static_cast<UINT>(WM_HOOKKEY));
        EXPECT_EQ(events[0].keyMessage, static_cast<WPARAM>(WM_KEYDOWN));
        EXPECT_EQ(events[1].keyMessage, static_cast<WPARAM>(WM_KEYUP));
    }
    EXPECT_EQ(edit.Text(), L"");

    // Without the hook the same keys reach the edit: the front window was ready for them.
    hook.reset();
    EXPECT_EQ(KeyboardHook::ActiveHook(), nullptr);
    InjectKeys(TypeLetter(L'A'));
    EXPECT_TRUE(PumpUntil([&] { return edit.Text() == L"a"; }, 3000)) << "edit: " << std::string(edit.Text().begin(), edit.Text().end());
    EXPECT_EQ(first.EventsOf('A').size(), 2u);
}

TEST(KeyboardHookTest, TwoHooksAtOnceSurviveEachOthersRemovalInEitherOrder) {
    // The main window's calibration hook (1655) is installed first, the key test dialog's
    // own hook second; either is removed first and the other must keep working.
    for (bool dialogGoesFirst : {true, false}) {
        SCOPED_TRACE(dialogGoesFirst ? "dialog removed first" : "calibration removed first");
        RecordingWindow mainWindow(1);
        auto calibration = std::make_unique<KeyboardHook>();
        calibration->Subscribe(mainWindow.Hwnd(), WM_HOOKKEY_CALIBRATE);
        calibration->Install();

        auto dialog = std::make_unique<KeyTestDlg>();
        ASSERT_NE(dialog->CreateDialogWindow(nullptr), nullptr);
        ShowWindow(dialog->GetSafeHwnd(), SW_SHOW);
        ASSERT_TRUE(PumpUntil([&] {
            SetForegroundWindow(dialog->GetSafeHwnd());
            return GetForegroundWindow() == dialog->GetSafeHwnd();
        }, 5000));
        ASSERT_EQ(KeyboardHook::ActiveHook(), dialog->Hook());

        // The dialog's hook, installed last, gets the keys.
        InjectKeys(TypeLetter(L'A'));
        EXPECT_EQ(dialog->TestPicture()->GetKeyState(kUsageA), 1);
        EXPECT_TRUE(mainWindow.EventsOf('A').empty());

        if (dialogGoesFirst) {
            dialog->Close();   // removes its hook and ends the dialog
            PumpFor(50);
            dialog.reset();
            EXPECT_EQ(KeyboardHook::ActiveHook(), calibration.get());
            InjectKeys(TypeLetter(L'A'));
            EXPECT_EQ(mainWindow.EventsOf('A').size(), 2u);
            calibration.reset();
        } else {
            calibration.reset();
            EXPECT_EQ(KeyboardHook::ActiveHook(), dialog->Hook());
            dialog->TestPicture()->ResetKeyState();
            InjectKeys({{'A', static_cast<WORD>(MapVirtualKeyW('A', MAPVK_VK_TO_VSC)), false}});
            EXPECT_EQ(dialog->TestPicture()->GetKeyState(kUsageA), 2);
            InjectKeys({{'A', static_cast<WORD>(MapVirtualKeyW('A', MAPVK_VK_TO_VSC)), true}});
            DestroyWindow(dialog->GetSafeHwnd());
            dialog.reset();   // deleted with its hook still installed
        }
        EXPECT_EQ(KeyboardHook::ActiveHook(), nullptr);
        // Keys after both are gone reach nobody's freed object.
        InjectKeys(TypeLetter(L'A'));
    }
}
