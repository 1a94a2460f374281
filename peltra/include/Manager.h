// State the whole UI library shares: the application's module handle, the device name,
// the theme, the default font and the theme colours. Static members only.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <map>

#include "CString.h"
#include "PeltraExport.h"

class MWindow;

class PELTRA_API Manager {
public:
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();

    static void SetDeviceName(CString name);
    static CString GetDeviceName();
    static CString GetTheme();

    static void SetFont(CString name, int size);
    static void SetFontName(CString name);
    static CString GetFontName();
    static int GetFontWidth();

    static void SetNormalColor(Gdiplus::Color color);
    static void SetHoverColor(Gdiplus::Color color);
    static void SetDownColor(Gdiplus::Color color);
    static Gdiplus::Color GetNormalColor();
    static Gdiplus::Color GetHoverColor();
    static Gdiplus::Color GetDownColor();
    static Gdiplus::Color GetSelectColor();

    static void InitGdiplus();
    static void UnInitGdiplus();
    static void MessageLoop();
    static BOOL PreTranslateMessage(MSG* msg);
    // Where PreTranslateMessage reads the keys' state (GetAsyncKeyState unless replaced);
    // nullptr puts GetAsyncKeyState back. Lets tests hold keys without real keystrokes.
    using KeyStateReader = SHORT(WINAPI*)(int key);
    static void SetKeyStateReader(KeyStateReader reader);
    // A key's state read through that reader.
    static SHORT ReadKeyState(int key);
    static void AddWnd(MWindow* window);
    static void DeleteWnd(MWindow* window);

    static HINSTANCE m_hInstance;
    static CString m_dev_name;
    static CString m_fontname;
    static int m_fontwidth;
    static ULONG_PTR m_gdiplusToken;
    static Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    static Gdiplus::Color m_normal_color;
    static Gdiplus::Color m_hover_color;
    static Gdiplus::Color m_down_color;
    static Gdiplus::Color m_select_color;
    static Gdiplus::Color m_bottom_bkcolor;
    static Gdiplus::Color m_left_bkcolor;
    static Gdiplus::Color m_right_bkcolor;
    static Gdiplus::Color m_keyboard_bkcolor;
    static Gdiplus::Color m_keyboard_bordercolor;
    static Gdiplus::Color m_key_frame_color;
    static Gdiplus::Color m_actuation_color;
    static Gdiplus::Color m_deadtop_color;
    static Gdiplus::Color m_deadbottom_color;
    static COLORREF m_edit_bkcolor;

private:
    static std::map<MWindow*, int> m_windows;
};

// The folder of the running program file, with a trailing backslash. The buffer holds
// at least MAX_PATH characters; a null buffer gives NULL.
PELTRA_API wchar_t* GetAppFolder(wchar_t* buffer);
PELTRA_API CString GetAppFolder();
// The folder every skin image name is relative to: program folder, "skins\", theme.
PELTRA_API CString GetSkinFolder();
// The library's trace entry point; it accepts a format and arguments and does nothing.
PELTRA_API void M_Trace(const wchar_t* format, ...);
