#include "TabsMenusTestSupport.h"

#include <algorithm>
#include <cwchar>

#include "Manager.h"
#include "PaintManager.h"

// ---- GdiplusTest ----

void GdiplusTest::SetUp() {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
}

void GdiplusTest::TearDown() { Gdiplus::GdiplusShutdown(m_token); }

// ---- HostDialog ----

HWND HostDialog::Open(int w, int h) {
    HWND hwnd = Create(nullptr, L"TabsMenusHost", WS_POPUP, 0, CRect(40, 40, 40 + w, 40 + h));
    if (hwnd) ShowWindow(SW_SHOWNOACTIVATE);
    return hwnd;
}

LRESULT HostDialog::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    notes.push_back({ctrlId, code, wParam, lParam, ::GetCurrentThreadId()});
    if (onNote) onNote(notes.back());
    return 0;
}

void HostDialog::Mouse(UINT msg, int x, int y, WPARAM flags) { ::SendMessageW(m_hWnd, msg, flags, MAKELPARAM(x, y)); }

// ---- Pumps ----

bool PumpUntil(DWORD limitMs, const std::function<bool()>& done) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (done && done()) return true;
        if (::GetTickCount() - start >= limitMs) return done ? done() : true;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void Pump(DWORD ms) { PumpUntil(ms, nullptr); }

// ---- PaintCapture ----

namespace {

struct Captured {
    std::vector<DWORD> pixels;  // top-down
    int cx = 0;
    int cy = 0;
};

Captured& LastPaint() {
    static Captured captured;
    return captured;
}

void Observe(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect&) {
    Captured& last = LastPaint();
    last.cx = cx;
    last.cy = cy;
    last.pixels.assign(static_cast<size_t>(cx) * cy, 0);
    const auto* rows = reinterpret_cast<const DWORD*>(bits);
    // The surface is bottom-up.
    for (int y = 0; y < cy; ++y)
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, last.pixels.begin() + static_cast<size_t>(y) * cx);
}

}  // namespace

bool PngEncoder(CLSID& clsid) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

PaintCapture::PaintCapture() { PaintManager::SetPaintObserver(&Observe); }

PaintCapture::~PaintCapture() { PaintManager::SetPaintObserver(nullptr); }

void PaintCapture::PaintAll(HWND window) {
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
}

DWORD PaintCapture::Rgb(int x, int y) const {
    const Captured& last = LastPaint();
    if (x < 0 || y < 0 || x >= last.cx || y >= last.cy) return 0xFFFFFFFF;
    return last.pixels[static_cast<size_t>(y) * last.cx + x] & 0x00FFFFFF;
}

int PaintCapture::Width() const { return LastPaint().cx; }
int PaintCapture::Height() const { return LastPaint().cy; }

bool PaintCapture::SavePng(const wchar_t* name) const {
    const Captured& last = LastPaint();
    if (last.cx <= 0 || last.cy <= 0) return false;
    const CString folder = GetAppFolder() + L"test-output\\";
    ::CreateDirectoryW(folder, nullptr);
    Gdiplus::Bitmap bitmap(last.cx, last.cy, PixelFormat32bppRGB);
    for (int y = 0; y < last.cy; ++y) {
        for (int x = 0; x < last.cx; ++x)
            bitmap.SetPixel(x, y, Gdiplus::Color(0xFF000000 | (last.pixels[static_cast<size_t>(y) * last.cx + x] & 0xFFFFFF)));
    }
    CLSID png{};
    if (!PngEncoder(png)) return false;
    return bitmap.Save(CString(folder + name), &png, nullptr) == Gdiplus::Ok;
}
