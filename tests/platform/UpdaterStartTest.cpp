// The shipped updater with its own HID library and no keyboard attached. Under the test
// runner's switch its window opens, a click on the start button looks for the boot
// loader in vain and ends in the failed state with the bar at 20 of 300, and the next
// click on the button ends it; without the switch it says that it carries no firmware.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GdiplusSession.h"
#include "../support/ScopedEnvironmentVariable.h"
#include "ProgramRunner.h"
#include "RunsAlone.h"

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 260;
constexpr COLORREF kBar = RGB(0x19, 0xF0, 0xEA);

// The window's client area as it is on the screen, kept in front while it is read.
class ScreenPicture {
public:
    explicit ScreenPicture(HWND window) {
        RequireTheCaseRunsAlone("the screen's pixels");
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HDC memory = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        HGDIOBJ previous = SelectObject(memory, m_bitmap);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        HDC screen = GetDC(nullptr);
        BitBlt(memory, 0, 0, kWidth, kHeight, screen, origin.x, origin.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    ~ScreenPicture() { DeleteObject(m_bitmap); }
    ScreenPicture(const ScreenPicture&) = delete;
    ScreenPicture& operator=(const ScreenPicture&) = delete;

    COLORREF At(int x, int y) const {
        uint32_t pixel = m_bits[y * kWidth + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    void SavePng(const std::wstring& file) const {
        Gdiplus::Bitmap bitmap(m_bitmap, nullptr);
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        std::vector<uint8_t> buffer(size);
        auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::GetImageEncoders(count, size, encoders);
        for (UINT i = 0; i < count; ++i) {
            if (std::wstring(encoders[i].MimeType) == L"image/png") bitmap.Save(file.c_str(), &encoders[i].Clsid, nullptr);
        }
    }

private:
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
};

void ClickAt(HWND window, int x, int y) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Other test programs open windows of their own in the middle of the shared screen: the
// updater's window goes to a bottom corner, in front, where the screen shows it alone.
// The two cases of this file run at the same time and read the screen, so each keeps a
// corner of its own; sharing one, either could read the other's window.
enum class Corner { kLeft, kRight };

void KeepInFront(HWND window, Corner corner) {
    const int left = corner == Corner::kLeft ? 20 : GetSystemMetrics(SM_CXSCREEN) - kWidth - 20;
    const int top = GetSystemMetrics(SM_CYSCREEN) - kHeight - 20;
    SetWindowPos(window, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

std::wstring TestOutputFolder() {
    const std::wstring output = BuildFolder() + L"tests\\test-output";
    CreateDirectoryW(output.c_str(), nullptr);
    return output;
}

class UpdaterStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.Started()); }

private:
    GdiplusSession m_gdiplus;
};
}  // namespace

TEST_F(UpdaterStartTest, WithoutKeyboardTheSearchFailsAtTwentyAndTheNextClickEnds) {
    ProgramRunner runner(BuildFolder() + L"bin\\Brenvik.exe");
    ASSERT_TRUE(runner.Start()) << "could not start";
    HWND window = runner.WaitForWindow(20000);
    ASSERT_NE(window, nullptr) << "no window";
    auto keepInFront = [&] { KeepInFront(window, Corner::kRight); };
    keepInFront();
    // Painted once before the click: the painting places the buttons.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ClickAt(window, kWidth / 2, 210);

    // Five probes a second apart, then the failed state; the bar appears only then.
    bool failed = false;
    for (int i = 0; i < 600 && !failed; ++i) {
        Sleep(100);
        keepInFront();
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        failed = ScreenPicture(window).At(40, 140) == kBar;
    }
    ScreenPicture picture(window);
    picture.SavePng(TestOutputFolder() + L"\\brenvik_no_boot_loader.png");
    ASSERT_TRUE(failed) << "the bar never showed the failed search";
    EXPECT_EQ(picture.At(30, 125), kBar);
    EXPECT_EQ(picture.At(58, 162), kBar);   // 20 of 300 over 440 pixels: 29 wide
    EXPECT_NE(picture.At(59, 140), kBar);

    // In the failed state the button ends the program.
    ClickAt(window, kWidth / 2, 210);
    DWORD exitCode = 1;
    ASSERT_TRUE(runner.WaitForExit(20000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 0u);
}

namespace {
// A visible dialog window of the process other than `except` (its message box), null
// after the time-out.
struct MessageBoxSearch {
    DWORD processId;
    HWND except;
    HWND found;
};

// Window enumeration callbacks are stdcall on 32-bit Windows: a lambda does not convert.
BOOL CALLBACK MatchMessageBox(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<MessageBoxSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (window == s->except || owner != s->processId || !IsWindowVisible(window) || std::wstring(name) != L"#32770")
        return TRUE;
    s->found = window;
    return FALSE;
}

HWND WaitForMessageBox(DWORD processId, HWND except, DWORD timeoutMs) {
    MessageBoxSearch search{processId, except, nullptr};
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!search.found && GetTickCount64() < deadline) {
        EnumWindows(MatchMessageBox, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(50);
    }
    return search.found;
}

// The texts of a window's static controls, one after the other.
BOOL CALLBACK AppendStaticText(HWND child, LPARAM param) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Static") != 0) return TRUE;
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    *reinterpret_cast<std::wstring*>(param) += text;
    return TRUE;
}

std::wstring StaticTexts(HWND window) {
    std::wstring texts;
    EnumChildWindows(window, AppendStaticText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}
}  // namespace

// As the user gets it (without the test runner's switch), the shipped updater carries
// only the generated test image: its window says so in both languages, and its button
// shows a message instead of starting an upgrade.
TEST_F(UpdaterStartTest, WithoutTheTestSwitchTheShippedUpdaterSaysItCarriesNoFirmware) {
    constexpr COLORREF kWarning = RGB(0xF5, 0xB3, 0x2E);
    ScopedEnvironmentVariableRemoval asTheUserGetsIt(L"BRENVIK_FLASH_TEST_IMAGE");
    ProgramRunner runner(BuildFolder() + L"bin\\Brenvik.exe");
    ASSERT_TRUE(runner.Start()) << "could not start";
    HWND window = runner.WaitForWindow(20000);
    ASSERT_NE(window, nullptr) << "no window";
    KeepInFront(window, Corner::kLeft);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Sleep(200);
    KeepInFront(window, Corner::kLeft);
    ScreenPicture picture(window);
    picture.SavePng(TestOutputFolder() + L"\\brenvik_shipped_without_firmware.png");
    for (const RECT line : {RECT{20, 65, 480, 95}, RECT{20, 95, 480, 125}}) {
        int warning = 0;
        for (int y = line.top; y < line.bottom; ++y) {
            for (int x = line.left; x < line.right; ++x) warning += picture.At(x, y) == kWarning;
        }
        EXPECT_GT(warning, 50) << "line at " << line.top;
    }

    ClickAt(window, kWidth / 2, 210);
    HWND box = WaitForMessageBox(runner.ProcessId(), window, 20000);
    ASSERT_NE(box, nullptr) << "no message";
    const std::wstring text = StaticTexts(box);
    EXPECT_NE(text.find(L"no real firmware"), std::wstring::npos);
    EXPECT_NE(text.find(L"不含正式固件"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);

    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 1;
    ASSERT_TRUE(runner.WaitForExit(20000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 0u);
}
