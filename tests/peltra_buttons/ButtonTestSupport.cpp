#include "ButtonTestSupport.h"

#include <memory>

#include "Manager.h"

// ---- ButtonDialog ----

HWND ButtonDialog::Open(int w, int h) {
    return Create(nullptr, L"Buttons", WS_POPUP | WS_VISIBLE, 0, CRect(60, 60, 60 + w, 60 + h));
}

LRESULT ButtonDialog::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    messages.push_back({ctrlId, code, wParam, lParam, ::GetCurrentThreadId()});
    return 0;
}

LRESULT ButtonDialog::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    if (m_hWnd && ::GetWindowThreadProcessId(m_hWnd, nullptr) != ::GetCurrentThreadId()) ++foreignRepaints;
    return MDialog::OnControlUpdate(rect, erase, control);
}

std::vector<UINT> ButtonDialog::CodesOf(UINT id) const {
    std::vector<UINT> codes;
    for (const Message& m : messages) {
        if (m.id == id) codes.push_back(m.code);
    }
    return codes;
}

// ---- ScopedFactoryEntry ----

ScopedFactoryEntry::ScopedFactoryEntry(ControlFactory& factory, const wchar_t* name, ControlCreator creator)
    : m_factory(factory), m_name(name) {
    m_listed = factory.Register(name, creator, &m_previous);
}

ScopedFactoryEntry::~ScopedFactoryEntry() {
    if (m_listed) m_factory.Register(m_name, m_previous);
}

MControl* CreatePlainPanel(const ControlCreateArgs& a) { return new MPanel(a.parent, a.id, a.rect, a.visible); }

// ---- BalloonRecorder ----

namespace {

void RecordBalloon(PaintManager*, const ButtonBalloon::Call& call) {
    BalloonRecorder::Calls().push_back({call.show, call.text ? call.text : L"", call.pt, static_cast<int>(call.type),
                                        static_cast<int>(call.mode), call.key});
}

}  // namespace

BalloonRecorder::BalloonRecorder() {
    Calls().clear();
    ButtonBalloon::SetObserver(&RecordBalloon);
}

BalloonRecorder::~BalloonRecorder() { ButtonBalloon::SetObserver(nullptr); }

std::vector<BalloonRecorder::Call>& BalloonRecorder::Calls() {
    static std::vector<Call> calls;
    return calls;
}

// ---- Capture of the painted surface ----

namespace {

struct Capture {
    std::vector<DWORD> pixels;  // top-down
    int cx = 0;
    int cy = 0;
};

Capture& Captured() {
    static Capture capture;
    return capture;
}

void CapturePaint(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect&) {
    Capture& capture = Captured();
    capture.cx = cx;
    capture.cy = cy;
    capture.pixels.resize(static_cast<size_t>(cx) * cy);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y)
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, capture.pixels.begin() + static_cast<size_t>(y) * cx);
}

bool PngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(codecs[i].MimeType) == L"image/png") {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

const std::vector<COLORREF> kCellColours = {RGB(220, 40, 40),  RGB(40, 200, 40),  RGB(40, 60, 220),
                                            RGB(230, 210, 30), RGB(200, 40, 200), RGB(30, 200, 200),
                                            RGB(250, 140, 20), RGB(120, 120, 120)};

// ---- ButtonTest ----

void ButtonTest::SetUp() {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
    Captured() = Capture();
    PaintManager::SetPaintObserver(&CapturePaint);
    ASSERT_NE(nullptr, dialog.Open());
    // A press beside the buttons would start the system's move loop, which waits for a
    // real mouse button.
    dialog.EnableWndDrag(FALSE);
}

void ButtonTest::TearDown() {
    PaintManager::SetPaintObserver(nullptr);
    dialog.DestroyWindow();
    for (const std::wstring& file : m_files) ::DeleteFileW((GetSkinFolder() + file.c_str()).GetString());
    Gdiplus::GdiplusShutdown(m_token);
}

std::wstring ButtonTest::WriteStrip(const std::vector<COLORREF>& cells, int cellW, int h) {
    static int serial = 0;
    const CString folder = GetSkinFolder();
    ::CreateDirectoryW((GetAppFolder() + L"skins").GetString(), nullptr);
    ::CreateDirectoryW(folder.GetString(), nullptr);
    const std::wstring name =
        L"test_strip_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++serial) + L".png";
    Gdiplus::Bitmap bitmap(cellW * static_cast<int>(cells.size()), h, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    for (size_t i = 0; i < cells.size(); ++i) {
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(cells[i]), GetGValue(cells[i]), GetBValue(cells[i])));
        graphics.FillRectangle(&brush, static_cast<int>(i) * cellW, 0, cellW, h);
    }
    CLSID png;
    EXPECT_TRUE(PngEncoder(&png));
    EXPECT_EQ(Gdiplus::Ok, bitmap.Save((folder + name.c_str()).GetString(), &png, nullptr));
    m_files.push_back(name);
    return name;
}

void ButtonTest::Repaint() {
    ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
    ::UpdateWindow(dialog.Hwnd());
}

COLORREF ButtonTest::PixelAt(int x, int y) {
    Repaint();
    const Capture& capture = Captured();
    if (x < 0 || y < 0 || x >= capture.cx || y >= capture.cy) return CLR_INVALID;
    const DWORD p = capture.pixels[static_cast<size_t>(y) * capture.cx + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void ButtonTest::SaveScreenshot(const char* name) {
    Repaint();
    Capture& capture = Captured();
    ASSERT_GT(capture.cx, 0);
    ::CreateDirectoryW(L"test-output", nullptr);
    Gdiplus::Bitmap bitmap(capture.cx, capture.cy, capture.cx * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(capture.pixels.data()));
    CLSID png;
    ASSERT_TRUE(PngEncoder(&png));
    const std::string path = std::string("test-output\\") + name + ".png";
    EXPECT_EQ(Gdiplus::Ok, bitmap.Save(std::wstring(path.begin(), path.end()).c_str(), &png, nullptr));
}

void ButtonTest::Mouse(UINT msg, int x, int y, WPARAM flags) {
    ::SendMessageW(dialog.Hwnd(), msg, flags, MAKELPARAM(x, y));
}

bool ButtonTest::PumpUntil(DWORD timeoutMs, const std::function<bool()>& done) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The real cursor is elsewhere: leave and hover notices would end the test's hover.
            if (msg.message == WM_MOUSELEAVE || msg.message == WM_MOUSEHOVER) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (::GetTickCount() - start > timeoutMs + 200) break;
        }
        if (done && done()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}
