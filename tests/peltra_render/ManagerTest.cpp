// The library manager's shared state and its folder functions.
#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>

#include "Manager.h"
#include "RenderTestSupport.h"

TEST(Manager, DefaultsBeforeAnySetter) {
    EXPECT_EQ(CString(L"Device Driver"), Manager::GetDeviceName());
    EXPECT_EQ(CString(L"theme1\\"), Manager::GetTheme());
    EXPECT_EQ(CString(L"AlibabaPuHuiTi-ExtraBold"), Manager::GetFontName());
    EXPECT_EQ(14, Manager::GetFontWidth());
    // The colours the program reads as data.
    const struct {
        const Gdiplus::Color& colour;
        Gdiplus::ARGB value;
    } colours[] = {
        {Manager::m_normal_color, 0xFFFFFFFF},   {Manager::m_hover_color, 0xFFFFFFFF},
        {Manager::m_down_color, 0xFFFFFFFF},     {Manager::m_select_color, 0xFF191919},
        {Manager::m_bottom_bkcolor, 0xFF3C3C3C}, {Manager::m_left_bkcolor, 0xFF3C3C3C},
        {Manager::m_right_bkcolor, 0xFF454545},  {Manager::m_keyboard_bkcolor, 0xFF3C3C3C},
        {Manager::m_keyboard_bordercolor, 0xFFFFFFFF}, {Manager::m_key_frame_color, 0xFF708069},
        {Manager::m_actuation_color, 0xFF0ABDE3}, {Manager::m_deadtop_color, 0xFF55EFC4},
        {Manager::m_deadbottom_color, 0xFFEAE0FA},
    };
    for (const auto& c : colours) EXPECT_EQ(c.value, c.colour.GetValue());
    EXPECT_EQ(0x006ECBFDu, Manager::m_edit_bkcolor);
    EXPECT_EQ(sizeof(DWORD), sizeof(Manager::m_left_bkcolor)) << "one 32-bit ARGB value";
    EXPECT_EQ(0xFF191919u, Manager::GetSelectColor().GetValue());
}

TEST(Manager, SettersChangeWhatTheGettersAnswer) {
    Manager::SetDeviceName(L"Vexa Driver");
    EXPECT_EQ(CString(L"Vexa Driver"), Manager::GetDeviceName());

    Manager::SetFont(L"X", 20);
    EXPECT_EQ(CString(L"X"), Manager::GetFontName());
    EXPECT_EQ(20, Manager::GetFontWidth());
    Manager::SetFontName(L"Y");
    EXPECT_EQ(CString(L"Y"), Manager::GetFontName());
    EXPECT_EQ(20, Manager::GetFontWidth());

    Manager::SetNormalColor(Gdiplus::Color(0xFF010203));
    Manager::SetHoverColor(Gdiplus::Color(0xFF040506));
    Manager::SetDownColor(Gdiplus::Color(0xFF070809));
    EXPECT_EQ(0xFF010203u, Manager::GetNormalColor().GetValue());
    EXPECT_EQ(0xFF040506u, Manager::GetHoverColor().GetValue());
    EXPECT_EQ(0xFF070809u, Manager::GetDownColor().GetValue());
    EXPECT_EQ(0xFF010203u, Manager::m_normal_color.GetValue());

    HINSTANCE module = GetModuleHandleW(nullptr);
    Manager::SetInstance(module);
    EXPECT_EQ(module, Manager::GetInstance());
    EXPECT_EQ(module, Manager::m_hInstance);
}

TEST(Manager, FoldersAreThoseOfTheProgramFile) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    CString expected(program);
    expected = expected.Left(expected.ReverseFind(L'\\') + 1);

    wchar_t buffer[MAX_PATH] = {};
    EXPECT_EQ(buffer, GetAppFolder(buffer));
    EXPECT_EQ(expected, CString(buffer));
    EXPECT_EQ(nullptr, GetAppFolder(nullptr));
    EXPECT_EQ(expected, GetAppFolder());
    // The library file lies elsewhere (the program folder), the folder is the test's own.
    EXPECT_EQ(expected + L"skins\\theme1\\", GetSkinFolder());
    M_Trace(L"%s %d", L"ignored", 1);
}

namespace {

// The keys the library sees as held. Real keystrokes would reach whatever window has the
// focus (Alt+F4 on Wine's desktop window ends the session of every test running).
std::atomic<bool> g_held[256];

SHORT WINAPI HeldKeys(int key) { return key >= 0 && key < 256 && g_held[key] ? SHORT(0x8000) : SHORT(0); }

void SendKeys(std::initializer_list<WORD> keys, bool down) {
    for (WORD key : keys) g_held[key & 0xFF] = down;
}

// Holds Alt and F4 down for its lifetime (released again however the test ends).
class AltF4Held {
public:
    AltF4Held() {
        Manager::SetKeyStateReader(&HeldKeys);
        SendKeys({VK_MENU, VK_F4}, true);
    }
    ~AltF4Held() {
        Release();
        Manager::SetKeyStateReader(nullptr);
    }
    void Release() { SendKeys({VK_F4, VK_MENU}, false); }
};

constexpr UINT kDropped = WM_APP + 1;
constexpr UINT kDelivered = WM_APP + 2;
int g_droppedSeen = 0;
int g_deliveredSeen = 0;
AltF4Held* g_keys = nullptr;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kDropped) ++g_droppedSeen;
    if (msg == kDelivered) {
        ++g_deliveredSeen;
        PostQuitMessage(0);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Called inside GetMessage before a message is handed to the loop: the keys go up just
// before the second message is returned, so the loop sees them held for the first only.
LRESULT CALLBACK ReleaseBeforeDelivered(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == kDelivered && g_keys) g_keys->Release();
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TEST(Manager, AltF4FilterSwallowsMessagesOnlyWhileBothKeysAreDown) {
    MSG msg = {};
    msg.message = WM_LBUTTONDOWN;
    EXPECT_EQ(0, Manager::PreTranslateMessage(&msg));
    {
        AltF4Held keys;
        EXPECT_EQ(1, Manager::PreTranslateMessage(&msg));
        EXPECT_EQ(1, Manager::PreTranslateMessage(nullptr));  // the message is not looked at
        SendKeys({VK_F4}, false);
        EXPECT_EQ(0, Manager::PreTranslateMessage(&msg)) << "Alt alone";
    }
    EXPECT_EQ(0, Manager::PreTranslateMessage(&msg));
}

TEST(Manager, MessageLoopDropsWhileAltF4HeldAndDispatchesTheNext) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PeltraRenderLoopProbe";
    RegisterClassW(&wc);
    // A message-only window: it never takes the keyboard focus, so the keys reach nothing.
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd);
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, ReleaseBeforeDelivered, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    {
        AltF4Held keys;
        g_keys = &keys;
        PostMessageW(hwnd, kDropped, 0, 0);
        PostMessageW(hwnd, kDelivered, 0, 0);
        PostQuitMessage(0);  // comes after the posted messages: the loop ends even on a fault
        Manager::MessageLoop();
        g_keys = nullptr;
    }
    UnhookWindowsHookEx(hook);
    DestroyWindow(hwnd);
    EXPECT_EQ(0, g_droppedSeen);
    EXPECT_EQ(1, g_deliveredSeen);
}
