// The smallest GDI+ window program: starts GDI+, shows one window and fills it with
// GDI+ on every paint. The start-up benchmark compares the configuration program with it;
// the click benchmark times its barest answer to a click, the fill in the other of two
// colours at each release of the left button, as it times the configuration program's.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace {
bool g_secondColour = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONUP:
        g_secondColour = !g_secondColour;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        {
            Gdiplus::Graphics graphics(dc);
            Gdiplus::SolidBrush brush(Gdiplus::Color(g_secondColour ? 0xFF2060C0 : 0xFF3C3C3C));
            graphics.FillRectangle(&brush, 0, 0, 1600, 850);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"MinimalWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"MinimalWindow", L"MinimalWindow", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 850, nullptr,
                                  nullptr, instance, nullptr);
    MSG msg;
    while (window && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
