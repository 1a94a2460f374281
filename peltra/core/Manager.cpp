/*
 * Keeps the settings and services one process shares as static state: the module instance, device
 * name, font, palette, GDI+ session and window registry. InitGdiplus must run before GDI+ is used,
 * and UnInitGdiplus after the last use; both also empty the window registry. MessageLoop then
 * pumps the thread's messages, passing each through PreTranslateMessage, which reads the keyboard
 * through a replaceable reader. The free functions at the end build folder paths from the
 * executable's location and the theme name.
 */
#include "Manager.h"

#include <shlwapi.h>

#include <atomic>
#include <memory>

#include "GdiplusSession.h"

HINSTANCE Manager::m_hInstance = nullptr;
CString Manager::m_dev_name = L"Device Driver";
CString Manager::m_fontname = L"AlibabaPuHuiTi-ExtraBold";
int Manager::m_fontwidth = 14;
ULONG_PTR Manager::m_gdiplusToken = 0;
Gdiplus::GdiplusStartupInput Manager::m_gdiplusStartupInput;
Gdiplus::Color Manager::m_normal_color(0xFFFFFFFF);
Gdiplus::Color Manager::m_hover_color(0xFFFFFFFF);
Gdiplus::Color Manager::m_down_color(0xFFFFFFFF);
Gdiplus::Color Manager::m_select_color(0xFF191919);
Gdiplus::Color Manager::m_bottom_bkcolor(0xFF3C3C3C);
Gdiplus::Color Manager::m_left_bkcolor(0xFF3C3C3C);
Gdiplus::Color Manager::m_right_bkcolor(0xFF454545);
Gdiplus::Color Manager::m_keyboard_bkcolor(0xFF3C3C3C);
Gdiplus::Color Manager::m_keyboard_bordercolor(0xFFFFFFFF);
Gdiplus::Color Manager::m_key_frame_color(0xFF708069);
Gdiplus::Color Manager::m_actuation_color(0xFF0ABDE3);
Gdiplus::Color Manager::m_deadtop_color(0xFF55EFC4);
Gdiplus::Color Manager::m_deadbottom_color(0xFFEAE0FA);
// A COLORREF is laid out 0x00BBGGRR, unlike the 0xAARRGGBB of the Gdiplus colours above: this one
// is red FD, green CB, blue 6E.
COLORREF Manager::m_edit_bkcolor = 0x006ECBFD;
std::map<MWindow*, int> Manager::m_windows;

void Manager::SetInstance(HINSTANCE instance) { m_hInstance = instance; }
HINSTANCE Manager::GetInstance() { return m_hInstance; }

void Manager::SetDeviceName(CString name) { m_dev_name = name; }
CString Manager::GetDeviceName() { return m_dev_name; }
CString Manager::GetTheme() { return L"theme1\\"; }

void Manager::SetFont(CString name, int size) {
    m_fontname = name;
    m_fontwidth = size;
}
void Manager::SetFontName(CString name) { m_fontname = name; }
CString Manager::GetFontName() { return m_fontname; }
int Manager::GetFontWidth() { return m_fontwidth; }

void Manager::SetNormalColor(Gdiplus::Color color) { m_normal_color = color; }
void Manager::SetHoverColor(Gdiplus::Color color) { m_hover_color = color; }
void Manager::SetDownColor(Gdiplus::Color color) { m_down_color = color; }
Gdiplus::Color Manager::GetNormalColor() { return m_normal_color; }
Gdiplus::Color Manager::GetHoverColor() { return m_hover_color; }
Gdiplus::Color Manager::GetDownColor() { return m_down_color; }
Gdiplus::Color Manager::GetSelectColor() { return m_select_color; }

namespace {
// The session the exported start-up calls own; its token is published in m_gdiplusToken.
std::unique_ptr<GdiplusSession> g_gdiplus;
}  // namespace

void Manager::InitGdiplus() {
    // Ends a session left from an earlier call before the next one starts; the assignment alone
    // would build the new one first and only then destroy the old.
    g_gdiplus.reset();
    g_gdiplus = std::make_unique<GdiplusSession>(m_gdiplusStartupInput);
    m_gdiplusToken = g_gdiplus->Token();
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    m_windows.clear();
}

void Manager::UnInitGdiplus() {
    // The reverse of InitGdiplus: OLE and COM end while GDI+ still runs (what they still
    // hold may draw or free GDI+ objects), and GDI+ ends last.
    OleUninitialize();
    CoUninitialize();
    g_gdiplus.reset();
    m_gdiplusToken = 0;
    m_windows.clear();
}

namespace {
std::atomic<Manager::KeyStateReader> g_keyState{&::GetAsyncKeyState};
}  // namespace

// Passing null puts the system's GetAsyncKeyState back, so the stored pointer is never null and
// can be called unchecked.
void Manager::SetKeyStateReader(KeyStateReader reader) { g_keyState = reader ? reader : &::GetAsyncKeyState; }

SHORT Manager::ReadKeyState(int key) { return g_keyState.load()(key); }

// Alt+F4 held down at this moment: the message is swallowed.
BOOL Manager::PreTranslateMessage(MSG*) {
    // One copy serves both tests, so a reader swapped in meanwhile cannot answer for only one of
    // the two keys.
    const KeyStateReader keyState = g_keyState;
    return (keyState(VK_MENU) & 0x8000) && (keyState(VK_F4) & 0x8000) ? 1 : 0;
}

void Manager::MessageLoop() {
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 on failure; comparing with 0 ends the loop on both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Adding a window twice keeps its first entry, and deleting an unknown one does nothing.
void Manager::AddWnd(MWindow* window) { m_windows.emplace(window, 0); }
void Manager::DeleteWnd(MWindow* window) { m_windows.erase(window); }

// The buffer must have room for MAX_PATH characters. C:\App\main.exe is cut to C:\App, then
// becomes C:\App\, so callers can append a name directly.
wchar_t* GetAppFolder(wchar_t* buffer) {
    if (!buffer) return nullptr;
    GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, MAX_PATH);
    PathRemoveFileSpecW(buffer);
    PathAddBackslashW(buffer);
    return buffer;
}

CString GetAppFolder() {
    wchar_t buffer[MAX_PATH] = {};
    return CString(GetAppFolder(buffer));
}

CString GetSkinFolder() { return GetAppFolder() + L"skins\\" + Manager::GetTheme(); }

// Discards its arguments, though callers still evaluate them.
void M_Trace(const wchar_t*, ...) {}
