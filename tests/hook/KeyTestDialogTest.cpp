// The key test dialog under real keys and mouse messages: keys are marked while it is in
// front and kept from every other window, pass untouched while another window is in
// front, media keys mark only their own row, the reset button clears the picture and the
// close button ends the modal run with the owner left enabled.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "AppMessage.h"
#include "HookTestSupport.h"
#include "KeyTestDlg.h"
#include "KeyTestLayout.h"
#include "KeyboardHook.h"
#include "KeyboardTestCtrl.h"

namespace {
constexpr int kUsageA = 4, kUsageB = 5, kUsageHome = 74, kUsageNumpad7 = 95, kUsageAltL = 226, kUsageShiftR = 229;
constexpr int kUsageNonConvert = 139, kUsageKana = 136;
constexpr int kMediaMute = kMediaKeyCodeBase + 226;
// Centres of the reset and close buttons in the dialog's client area.
constexpr POINT kResetButton{KeyTestDlg::kWidth / 2 - 85, KeyTestDlg::kHeight - 35};
constexpr POINT kCloseButton{KeyTestDlg::kWidth / 2 + 85, KeyTestDlg::kHeight - 35};

void Click(HWND window, POINT point) {
    const LPARAM at = MAKELPARAM(point.x, point.y);
    SendMessageW(window, WM_MOUSEMOVE, 0, at);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
}

LRESULT SendHookEvent(HWND window, WPARAM message, DWORD vk, DWORD scan, DWORD flags) {
    KBDLLHOOKSTRUCT event = HookEvent(vk, scan, flags);
    return SendMessageW(window, WM_HOOKKEY, message, reinterpret_cast<LPARAM>(&event));
}

class KeyTestDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyTestDlg> dialog = std::make_unique<KeyTestDlg>();
    HWND window = nullptr;

    void SetUp() override {
        window = dialog->CreateDialogWindow(nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
    }
    void TearDown() override {
        if (dialog && IsWindow(window)) DestroyWindow(window);
        dialog.reset();
        EXPECT_EQ(KeyboardHook::ActiveHook(), nullptr);
    }
    bool BringToFront() {
        return PumpUntil([&] {
            SetForegroundWindow(window);
            return GetForegroundWindow() == window;
        }, 5000);
    }
    int State(int code) const { return dialog->TestPicture()->GetKeyState(code); }
};
}  // namespace

TEST_F(KeyTestDialogTest, InFrontKeysAreMarkedAndKeptAndResetClearsThem) {
    wchar_t name[64] = {};
    GetWindowTextW(window, name, 64);
    EXPECT_STREQ(name, L"KeyTestDlg");
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, KeyTestDlg::kWidth);
    EXPECT_EQ(rect.bottom - rect.top, KeyTestDlg::kHeight);
    ASSERT_NE(dialog->TestPicture(), nullptr);
    ASSERT_TRUE(BringToFront());

    const WORD scanA = static_cast<WORD>(MapVirtualKeyW('A', MAPVK_VK_TO_VSC));
    InjectKeys({{'A', scanA, false}});
    EXPECT_EQ(State(kUsageA), 2);
    InjectKeys({{'A', scanA, false}, {'A', scanA, false}});   // auto-repeat: held again, nothing else
    EXPECT_EQ(State(kUsageA), 2);
    InjectKeys({{'A', scanA, true}});
    EXPECT_EQ(State(kUsageA), 1);

    // Hand-built events, as a real keyboard gives them.
    struct Case {
        WPARAM message;
        DWORD vk, scan, flags;
        int marked;
        int untouched;   // a key that must keep state 0
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_HOME, 71, 0, kUsageNumpad7, kUsageHome},             // numpad 7, NumLock off
        {WM_KEYDOWN, VK_VOLUME_MUTE, 32, LLKHF_EXTENDED, kMediaMute, kUsageAltL},
        {WM_KEYDOWN, 139, 0x7B, 0, kUsageNonConvert, kUsageKana},            // 無変換, not かな
        {WM_SYSKEYDOWN, VK_RSHIFT, 54, 0, kUsageShiftR, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        EXPECT_EQ(SendHookEvent(window, c.message, c.vk, c.scan, c.flags), 1);
        EXPECT_EQ(State(c.marked), 2);
        EXPECT_EQ(State(c.untouched), 0);
    }
    EXPECT_EQ(SendHookEvent(window, WM_KEYUP, VK_VOLUME_MUTE, 32, LLKHF_EXTENDED | LLKHF_UP), 1);
    EXPECT_EQ(State(kMediaMute), 1);
    EXPECT_EQ(State(kUsageAltL), 0);
    EXPECT_EQ(SendMessageW(window, WM_HOOKKEY, WM_KEYDOWN, 0), 0);   // no event
    EXPECT_EQ(SendHookEvent(window, WM_CHAR, 'A', scanA, 0), 1);     // not a key message

    WindowPicture picture = SaveWindowPicture(window, L"key_test_dialog.png");
    ASSERT_EQ(picture.cx, KeyTestDlg::kWidth);
    EXPECT_EQ(picture.Rgb(700, 20), 0x3F4440u);   // title bar

    Click(window, kResetButton);
    for (int code : {kUsageA, kUsageNumpad7, kMediaMute, kUsageNonConvert, kUsageShiftR}) EXPECT_EQ(State(code), 0) << code;
}

TEST_F(KeyTestDialogTest, WithAnotherWindowInFrontKeysPassUnmarked) {
    FrontEdit edit;
    ASSERT_TRUE(edit.BringToFront());
    InjectKeys(TypeLetter(L'B'));
    EXPECT_TRUE(PumpUntil([&] { return edit.Text() == L"b"; }, 3000));
    EXPECT_EQ(State(kUsageB), 0);
    EXPECT_EQ(SendHookEvent(window, WM_KEYDOWN, 'B', 0x30, 0), 0);
    EXPECT_EQ(State(kUsageB), 0);
}

// What the timer saw of the modal key test.
struct ModalRun {
    HWND owner = nullptr;
    bool found = false;
    bool ownerEnabled = false;
    HWND dialogOwner = nullptr;
};
ModalRun g_modal;

// Inside the modal loop: notes the owner's state and clicks the close button.
void CALLBACK CloseKeyTestFromTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindWindowW(L"MWindow", L"KeyTestDlg");
    if (!dialog || g_modal.found) return;
    g_modal.found = true;
    g_modal.ownerEnabled = IsWindowEnabled(g_modal.owner) != FALSE;
    g_modal.dialogOwner = GetWindow(dialog, GW_OWNER);
    Click(dialog, kCloseButton);
}

TEST(KeyTestDialogShowTest, RunsModallyWithTheOwnerEnabledUntilTheCloseButton) {
    FrontEdit owner;
    g_modal = ModalRun{owner.Hwnd()};
    ModalRun& seen = g_modal;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &CloseKeyTestFromTimer);
    KeyTestDlg dialog;
    dialog.Show(owner.Hwnd());
    KillTimer(nullptr, timer);
    EXPECT_TRUE(seen.found);
    EXPECT_TRUE(seen.ownerEnabled);
    EXPECT_EQ(seen.dialogOwner, owner.Hwnd());
    EXPECT_EQ(FindWindowW(L"MWindow", L"KeyTestDlg"), nullptr);
    EXPECT_EQ(KeyboardHook::ActiveHook(), nullptr);
}
