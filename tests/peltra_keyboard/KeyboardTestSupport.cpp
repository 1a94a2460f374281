#include "KeyboardTestSupport.h"

#include <algorithm>

#include "Manager.h"
#include "PaintManager.h"

LRESULT RecordingParent::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    ++repaints;
    lastRect = rect;
    lastErase = erase;
    lastControl = control;
    return 0;
}

HWND KeyboardDialog::Open(int w, int h) {
    const HWND hwnd = Create(nullptr, L"Keyboard picture", WS_POPUP | WS_VISIBLE, 0, CRect(20, 20, 20 + w, 20 + h));
    if (hwnd) EnableWndDrag(FALSE);
    return hwnd;
}

LRESULT KeyboardDialog::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    ++repaints;
    return MDialog::OnControlUpdate(rect, erase, control);
}

namespace {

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

// The last painted surface of a window, top-down.
struct Capture {
    std::vector<DWORD> pixels;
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

}  // namespace

void KeyboardTest::SetUp() {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
}

void KeyboardTest::TearDown() {
    for (const std::wstring& file : m_files) ::DeleteFileW((GetSkinFolder() + file.c_str()).GetString());
    Gdiplus::GdiplusShutdown(m_token);
}

std::wstring KeyboardTest::WriteSkinImage(int w, int h) {
    static int serial = 0;
    const std::wstring name = L"test_keyboard_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                              std::to_wstring(++serial) + L".png";
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 200, 60, 60));
    graphics.FillRectangle(&brush, 0, 0, w, h);
    CLSID png;
    EXPECT_TRUE(PngEncoder(&png));
    EXPECT_EQ(Gdiplus::Ok, bitmap.Save((GetSkinFolder() + name.c_str()).GetString(), &png, nullptr));
    m_files.push_back(name);
    return name;
}

KeyboardLayout KeyboardTest::ReadBuiltInLayout() {
    KeyboardLayout layout;
    CString error;
    EXPECT_TRUE(ReadKeyboardLayout(GetAppFolder() + L"layouts\\vrk-128-keyboard.xml", layout, error))
        << "layout not read";
    return layout;
}

KeyboardCtrl* KeyboardTest::OpenPictureWindow(KeyboardDialog& dialog) {
    if (!dialog.Open(1220, 470)) return nullptr;
    return dynamic_cast<KeyboardCtrl*>(
        dialog.CreateControl(L"KeyboardCtrl", 260, CRect(10, 10, 1210, 460), nullptr, TRUE, TRUE));
}

KeyboardCtrl* KeyboardTest::OpenBuiltInPicture(KeyboardDialog& dialog, int mode, const wchar_t* badges) {
    const KeyboardLayout layout = ReadBuiltInLayout();
    KeyboardCtrl* picture = OpenPictureWindow(dialog);
    if (!picture) return nullptr;
    picture->SetKeyboardImage(L"keyboard\\kb_bkg.png");
    picture->SetKeyState1Image(badges);
    picture->SetWidthAndHeight(layout.width, layout.height);
    for (const LayoutKey& key : layout.keys)
        picture->AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), L"", 0x232323);
    picture->SetKeyboardCtrlMode(mode);
    return picture;
}

CRect KeyboardTest::CapOf(KeyboardCtrl& picture, int code) {
    const POINT offset = picture.GetPictureOffset();
    CRect cap;
    picture.EnterCriSec();
    for (KEY_INFO* key : picture.GetKeyItems())
        if (key->code == code) {
            cap = CRect(key->rect);
            break;
        }
    picture.LeaveCriSec();
    cap.OffsetRect(picture.GetRect().left + offset.x, picture.GetRect().top + offset.y);
    return cap;
}

namespace {

// Paints the whole window now into the capture.
Capture& PaintNow(HWND hwnd) {
    PaintManager::SetPaintObserver(&CapturePaint);
    ::InvalidateRect(hwnd, nullptr, FALSE);
    ::UpdateWindow(hwnd);
    PaintManager::SetPaintObserver(nullptr);
    return Captured();
}

}  // namespace

std::vector<COLORREF> KeyboardTest::PixelsIn(HWND hwnd, CRect rect) {
    const Capture& capture = PaintNow(hwnd);
    std::vector<COLORREF> pixels;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (x < 0 || y < 0 || x >= capture.cx || y >= capture.cy) {
                pixels.push_back(CLR_INVALID);
                continue;
            }
            const DWORD p = capture.pixels[static_cast<size_t>(y) * capture.cx + x];
            pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    }
    return pixels;
}

void KeyboardTest::SaveScreenshot(HWND hwnd, const char* name) {
    Capture& capture = PaintNow(hwnd);
    ASSERT_GT(capture.cx, 0);
    ::CreateDirectoryW(L"test-output", nullptr);
    Gdiplus::Bitmap bitmap(capture.cx, capture.cy, capture.cx * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(capture.pixels.data()));
    CLSID png;
    ASSERT_TRUE(PngEncoder(&png));
    const std::string path = std::string("test-output\\") + name + ".png";
    EXPECT_EQ(Gdiplus::Ok, bitmap.Save(std::wstring(path.begin(), path.end()).c_str(), &png, nullptr));
}
