// The shipped updater with its own HID library and no keyboard attached: its window
// opens, a click on the start button looks for the boot loader in vain and ends in the
// failed state with the bar at 20 of 300, and the next click on the button ends it.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 260;
constexpr COLORREF kBar = RGB(0x19, 0xF0, 0xEA);

// The window's client area as it is on the screen, kept in front while it is read.
class ScreenPicture {
public:
    explicit ScreenPicture(HWND window) {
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
}  // namespace

TEST(UpdaterStartTest, WithoutKeyboardTheSearchFailsAtTwentyAndTheNextClickEnds) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr), Gdiplus::Ok);
    std::unique_ptr<void, void (*)(void*)> gdiplusSession(reinterpret_cast<void*>(gdiplus), [](void* token) {
        Gdiplus::GdiplusShutdown(reinterpret_cast<ULONG_PTR>(token));
    });

    ProgramRunner runner(BuildFolder() + L"bin\\Brenvik.exe");
    ASSERT_TRUE(runner.Start()) << "could not start";
    HWND window = runner.WaitForWindow(20000);
    ASSERT_NE(window, nullptr) << "no window";
    // Other test programs open windows of their own in the middle of the shared screen:
    // this one goes to a corner of its own, in front, where the screen shows it alone.
    const int left = GetSystemMetrics(SM_CXSCREEN) - kWidth - 20;
    const int top = GetSystemMetrics(SM_CYSCREEN) - kHeight - 20;
    auto keepInFront = [&] {
        SetWindowPos(window, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    };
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
    const std::wstring output = BuildFolder() + L"tests\\test-output";
    CreateDirectoryW(output.c_str(), nullptr);
    picture.SavePng(output + L"\\brenvik_no_boot_loader.png");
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
