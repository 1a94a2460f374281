/*
 * Gives the shadow tests a real popup window that counts its messages, and writes shadow pixels
 * out as a PNG. The window procedure adds to a table keyed by window handle, and Count reads the
 * same table, so messages that arrive during creation are counted before the object knows its
 * handle. Destroying the window drops its counts, so they have to be read before that.
 */
#include "ShadowTestSupport.h"

#include <string>

namespace {

// Messages each parent window's own procedure received.
std::map<HWND, std::map<UINT, int>>& Counts() {
    static std::map<HWND, std::map<UINT, int>> counts;
    return counts;
}

constexpr wchar_t kParentClass[] = L"PeltraShadowTestParent";

}  // namespace

CountingParent::CountingParent(RECT rect, bool visible) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &CountingParent::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kParentClass;
    ::RegisterClassExW(&wc);  // registered once per process; later calls fail harmlessly
    // The rectangle holds edges, while CreateWindowExW wants a width and a height.
    m_hwnd = ::CreateWindowExW(0, kParentClass, L"Shadow parent", WS_POPUP | (visible ? WS_VISIBLE : 0), rect.left,
                               rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    PumpPending();
}

CountingParent::~CountingParent() { Destroy(); }

void CountingParent::Destroy() {
    if (m_hwnd && ::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    // Erased after DestroyWindow, which still sends messages that would create the entry again.
    // Windows can reuse a handle, and a leftover entry would then start a later window with old
    // counts.
    Counts().erase(m_hwnd);
    m_hwnd = nullptr;
}

int CountingParent::Count(UINT msg) const {
    // Looked up with find, so that asking for a count adds no empty entry.
    const auto window = Counts().find(m_hwnd);
    if (window == Counts().end()) return 0;
    const auto found = window->second.find(msg);
    return found == window->second.end() ? 0 : found->second;
}

// The region leaves out its right and bottom edges, hence the + 1. After SetWindowRgn the system
// owns the region, so it is not deleted here.
void CountingParent::Round(int w, int h) { ::SetWindowRgn(m_hwnd, ::CreateRoundRectRgn(0, 0, w + 1, h + 1, 40, 40), TRUE); }

LRESULT CALLBACK CountingParent::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ++Counts()[hwnd][msg];
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

RECT WindowRect(HWND hwnd) {
    RECT rc = {};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

bool SaveShadowPng(const wchar_t* name, const UINT32* bits, int w, int h) {
    Gdiplus::Bitmap picture(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Premultiplied over a light grey backdrop: the backdrop shows by 1 - alpha.
            const UINT32 p = bits[static_cast<size_t>(h - 1 - y) * w + x];
            // Red 150 at alpha 150 gives back = 224 * 105 / 255 = 92, so the pixel becomes (242,
            // 92, 92). The sums fit a byte as long as no channel exceeds its alpha.
            const UINT32 a = p >> 24, back = 0xE0 * (255 - a) / 255;
            const BYTE r = static_cast<BYTE>(((p >> 16) & 0xFF) + back);
            const BYTE g = static_cast<BYTE>(((p >> 8) & 0xFF) + back);
            const BYTE b = static_cast<BYTE>((p & 0xFF) + back);
            picture.SetPixel(x, y, Gdiplus::Color(255, r, g, b));
        }
    }
    return SavePng(picture, TestOutputFile(name));
}
