#include "RichEditTestSupport.h"

#include <cstdlib>

#include "CTxtWinHost.h"
#include "RealInput.h"

void RichEditTest::SetUp() { ComboTest::SetUp(); }

void RichEditTest::TearDown() {
    if (dialog.Hwnd()) dialog.DestroyWindow();
    PumpFor(20);
    CTxtWinHost::SetServicesLibrary(nullptr);
    for (const std::wstring& file : m_files) ::DeleteFileW(file.c_str());
    ComboTest::TearDown();
}

void RichEditTest::Open(bool layered) {
    ASSERT_NE(nullptr, dialog.Open(CRect(100, 100, 500, 400)));
    if (layered) dialog.Manager().SetLayeredWindow(TRUE);
    dialog.Manager().SetBackColor(RGB(255, 255, 255), RGB(255, 255, 255));
}

ScopedPaintRecorder::Picture RichEditTest::Paint() {
    // The fields' own invalidations (the text services redraw a field on their own) are
    // painted first; an ordinary window's picture is then the one whole paint UpdateWindow
    // runs, not a later paint of one field's rectangle, which a slow machine can put
    // inside the pump. A layered window paints after the pump.
    PumpFor(20);
    ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
    ::UpdateWindow(dialog.Hwnd());
    const ScopedPaintRecorder::Picture whole = ScopedPaintRecorder::Of(dialog.Hwnd());
    PumpFor(20);
    return dialog.Manager().IsLayered() ? ScopedPaintRecorder::Of(dialog.Hwnd()) : whole;
}

ScopedPaintRecorder::Picture RichEditTest::PaintWithoutHover() {
    PumpFor(20);
    // Sent, not posted: no pointer message of the screen's can come between it and the
    // paint, which UpdateWindow runs at once.
    RECT client{};
    ::GetClientRect(dialog.Hwnd(), &client);
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 2, client.bottom - 2));
    ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
    ::UpdateWindow(dialog.Hwnd());
    return ScopedPaintRecorder::Of(dialog.Hwnd());
}

std::wstring RichEditTest::TempFile(const wchar_t* stem) {
    static int serial = 0;
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + stem + L"_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                        std::to_wstring(++serial) + L".rtf";
    m_files.push_back(path);
    return path;
}

void TypeKeys(const wchar_t* text) {
    std::vector<INPUT> inputs;
    for (const wchar_t* c = text; *c; ++c) {
        for (DWORD up : {0ul, static_cast<unsigned long>(KEYEVENTF_KEYUP)}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = *c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    }
    SendRealInput(static_cast<UINT>(inputs.size()), inputs.data());
    PumpFor(100);
}

int DarkPixels(const ScopedPaintRecorder::Picture& picture, const CRect& rect, int threshold) {
    int dark = 0;
    for (int y = rect.top; y < rect.bottom && y < picture.cy; ++y) {
        for (int x = rect.left; x < rect.right && x < picture.cx; ++x) {
            const DWORD p = picture.Rgb(x, y);
            if (static_cast<int>(p & 0xFF) < threshold && static_cast<int>((p >> 8) & 0xFF) < threshold &&
                static_cast<int>((p >> 16) & 0xFF) < threshold)
                ++dark;
        }
    }
    return dark;
}

std::pair<int, int> RowsWithColour(const ScopedPaintRecorder::Picture& picture, const CRect& rect, DWORD rgb,
                                   int tolerance) {
    int top = -1, bottom = -1;
    for (int y = rect.top; y < rect.bottom && y < picture.cy; ++y) {
        for (int x = rect.left; x < rect.right && x < picture.cx; ++x) {
            const DWORD p = picture.Rgb(x, y);
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <=
                                   tolerance;
            if (!close) continue;
            if (top < 0) top = y;
            bottom = y + 1;
            break;
        }
    }
    return {top, bottom};
}
