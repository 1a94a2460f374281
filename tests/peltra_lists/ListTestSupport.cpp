/*
 * Gives each list test a fresh window under known theme colours, drives it with mouse and key
 * messages, and reads back what it painted and reported. Input is sent rather than posted, so its
 * handler has returned before the next line of a test runs. The theme colours are static members
 * of Manager, shared by the whole process, which is why they are saved before a test and put back
 * after it.
 */
#include "ListTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "ControlFactory.h"
#include "MPanel.h"
#include "Manager.h"

void ListTest::SetUp() {
    ComboTest::SetUp();
    m_saved[0] = Manager::m_normal_color;
    m_saved[1] = Manager::m_hover_color;
    m_saved[2] = Manager::m_down_color;
    m_saved[3] = Manager::m_right_bkcolor;
    Manager::m_normal_color = Gdiplus::Color(kNormal);
    Manager::m_hover_color = Gdiplus::Color(kHover);
    Manager::m_down_color = Gdiplus::Color(kDown);
    Manager::m_right_bkcolor = Gdiplus::Color(kLitRow);
    ASSERT_NE(nullptr, dialog.Open(CRect(100, 100, 700, 620)));
}

void ListTest::TearDown() {
    // Undoes SetUp in reverse: the window goes while the test colours still hold, and the base
    // fixture is torn down last.
    dialog.DestroyWindow();
    PumpFor(20);
    Manager::m_normal_color = m_saved[0];
    Manager::m_hover_color = m_saved[1];
    Manager::m_down_color = m_saved[2];
    Manager::m_right_bkcolor = m_saved[3];
    ComboTest::TearDown();
}

ProfileList* ListTest::AddProfileList(UINT id, CRect rect) {
    auto* list = dynamic_cast<ProfileList*>(dialog.CreateControl(L"ProfileList", id, rect, nullptr, TRUE, TRUE));
    EXPECT_NE(nullptr, list);
    if (list) list->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    return list;
}

CRecordList* ListTest::AddRecordList(UINT id, CRect rect) {
    auto* list =
        dynamic_cast<CRecordList*>(MPanel::Factory().Create(L"CRecordList", &dialog, id, rect, nullptr, TRUE, TRUE));
    EXPECT_NE(nullptr, list);
    if (!list) return nullptr;
    // The factory only builds the list, so it is joined to the window by hand. The manager is set
    // before the list enters the shared vector, and the lock is held until the return.
    list->SetManager(&dialog.Manager());
    ScopedLock lock(dialog.Manager().GetControlsLock());
    dialog.Manager().GetControls()->push_back(list);
    return list;
}

// A closed editor may remain as a hidden child, so a visible one wins and the first hidden one is
// only the fallback. A result other than NULL therefore does not mean an editor is shown. Popup
// editors, as used over a layered window, are not children and are not found.
HWND ListTest::Editor() const {
    HWND first = ::FindWindowExW(dialog.Hwnd(), nullptr, L"FSEditWindow", nullptr);
    for (HWND edit = first; edit; edit = ::FindWindowExW(dialog.Hwnd(), edit, L"FSEditWindow", nullptr)) {
        if (::IsWindowVisible(edit)) return edit;
    }
    return first;
}

CRect ListTest::EditorPlace() const {
    CRect place;
    ::GetWindowRect(Editor(), &place);
    ::MapWindowPoints(nullptr, dialog.Hwnd(), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void ListTest::TypeOver(const wchar_t* text) const {
    ::SendMessageW(Editor(), EM_SETSEL, 0, -1);
    ::SendMessageW(Editor(), WM_CHAR, VK_BACK, 1);
    TypeText(Editor(), text);
}

void ListTest::MoveTo(int x, int y) const { ::SendMessageW(dialog.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

// Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates. A negative delta
// turns towards the user: 3 notches down send -360.
void ListTest::Wheel(int x, int y, int notchesDown) const {
    POINT screen{x, y};
    ::ClientToScreen(dialog.Hwnd(), &screen);
    ::SendMessageW(dialog.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA * notchesDown),
                   MAKELPARAM(screen.x, screen.y));
}

void ListTest::ClickAt(int x, int y) const {
    // The lists hit-test what they drew last.
    ::UpdateWindow(dialog.Hwnd());
    Click(dialog.Hwnd(), x, y);
}

// The whole client area is invalidated first, since UpdateWindow paints nothing when no region is
// dirty.
ScopedPaintRecorder::Picture ListTest::Paint() const {
    ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
    ::UpdateWindow(dialog.Hwnd());
    return ScopedPaintRecorder::Of(dialog.Hwnd());
}

// Leaves dialog.messages as it is, so a later call returns the same entries again unless the test
// clears them.
std::vector<Notification> ListTest::From(UINT id) const {
    std::vector<Notification> found;
    for (const Notification& n : dialog.messages) {
        if (n.id == id) found.push_back(n);
    }
    return found;
}

// Drops the alpha byte to match recorded pixels: 0xFFC95100 becomes 0xC95100.
DWORD Rgb(Gdiplus::ARGB colour) { return colour & 0x00FFFFFF; }

bool HasPixelNear(const ScopedPaintRecorder::Picture& picture, const CRect& area, DWORD rgb, int tolerance) {
    return picture.CountNear(area, rgb, tolerance) > 0;
}

ScopedPaintRecorder::Picture Printed(HWND window) {
    ScopedPaintRecorder::Picture picture;
    RECT place{};
    ::GetWindowRect(window, &place);
    picture.cx = place.right - place.left;
    picture.cy = place.bottom - place.top;
    // A NULL window leaves the rectangle at zero and yields an empty picture.
    if (picture.cx <= 0 || picture.cy <= 0) return picture;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.cx;
    // A negative height makes the rows run top down, so pixel (x, y) is at y * cx + x; 32-bit rows
    // need no padding.
    info.bmiHeader.biHeight = -picture.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    // The bits belong to the bitmap, so they are copied out before it is deleted.
    picture.pixels.assign(pixels, pixels + static_cast<size_t>(picture.cx) * picture.cy);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return picture;
}
