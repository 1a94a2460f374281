/*
 * Gives keyboard picture tests their window, input files and measurements. The usual path opens a
 * dialog, creates the picture inside it by class name, fills it from the built-in layout, then
 * finds a key's cap and reads the painted pixels there. Both parent classes record repaint
 * requests, but only the dialog passes them on to real window handling.
 */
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
    // A popup style without caption or border leaves no frame, so the client area is the full w x
    // h.
    const HWND hwnd = Create(nullptr, L"Keyboard picture", WS_POPUP | WS_VISIBLE, 0, CRect(20, 20, 20 + w, 20 + h));
    if (hwnd) EnableWndDrag(FALSE);
    return hwnd;
}

LRESULT KeyboardDialog::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    ++repaints;
    lastRepaint = rect;
    return MDialog::OnControlUpdate(rect, erase, control);
}

void KeyboardTest::TearDown() {
    for (const std::wstring& file : m_files) ::DeleteFileW((GetSkinFolder() + file.c_str()).GetString());
}

std::wstring KeyboardTest::WriteSkinImage(int w, int h) {
    // The counter runs on across tests in one process, and the process id keeps parallel runs from
    // sharing a file name.
    static int serial = 0;
    const std::wstring name = L"test_keyboard_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                              std::to_wstring(++serial) + L".png";
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 200, 60, 60));
    graphics.FillRectangle(&brush, 0, 0, w, h);
    EXPECT_TRUE(SavePng(bitmap, (GetSkinFolder() + name.c_str()).str()));
    // EXPECT_TRUE does not stop the function, so the name is recorded for TearDown even when
    // saving failed.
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
    // The cast gives null both for a control that was not created and for one of another type.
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
            // Leaves only the loop, so the lock is still released below.
            break;
        }
    picture.LeaveCriSec();
    // Moves the cap from picture to window coordinates: key left 30, offset 5 and picture left 10
    // give 45.
    cap.OffsetRect(picture.GetRect().left + offset.x, picture.GetRect().top + offset.y);
    return cap;
}

std::vector<COLORREF> KeyboardTest::PixelsIn(HWND hwnd, CRect rect) {
    const WindowPicture picture = PaintWindowPicture(hwnd);
    std::vector<COLORREF> pixels;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            // Outside points still add an entry, so pixel (x, y) stays at index (y - top) * width
            // + (x - left).
            if (x < 0 || y < 0 || x >= picture.cx || y >= picture.cy) {
                pixels.push_back(CLR_INVALID);
                continue;
            }
            // Swaps red and blue for COLORREF: 0x102030 becomes 0x302010.
            const DWORD p = picture.Rgb(x, y);
            pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    }
    return pixels;
}

WindowPicture KeyboardTest::SaveScreenshot(HWND hwnd, const char* name) {
    const std::string file = std::string(name) + ".png";
    WindowPicture picture = SaveWindowPicture(hwnd, std::wstring(file.begin(), file.end()).c_str());
    EXPECT_FALSE(picture.Empty());
    return picture;
}
