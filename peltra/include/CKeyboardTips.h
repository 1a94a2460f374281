// The key tip: a fixed 190 x 100 popup that the keyboard picture shows centred above a
// key, with a grey heading and two white lines, the last in a larger font, painted with
// plain GDI. It hides itself when it loses the focus.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"
#include "MFloatWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"
#include "UniqueHandle.h"

class PELTRA_API CKeyboardTips : public MFloatWindow {
public:
    static constexpr int kWidth = 190;
    static constexpr int kHeight = 100;

    CKeyboardTips();
    ~CKeyboardTips() override;

    // Loads the library's face.
    BOOL OnInitDialog() override;
    BOOL OnKillFocus(HWND next) override;
    BOOL OnPaint() override;

    // Sets the three lines and the anchor, the screen point at the middle of the tip's
    // bottom edge, then places and paints the tip. A NULL first text, or a NULL second
    // text with an unchanged first one, is refused (0, nothing changes); a NULL second or
    // third text otherwise stands for an empty one. The same texts and anchor again
    // change nothing. 1.
    int SetAirBladderMsg(const wchar_t* first, const wchar_t* second, const wchar_t* third, POINT anchor);
    // The background image from the skin folder, or from a resource of the application
    // module; kept, not drawn. TRUE when loaded.
    BOOL LoadBKImage(CString file);
    BOOL LoadBKImage(UINT id, CString type);
    // Stored; the drawing does not use them.
    void SetBackMode(enumBackMode mode, int corner);

protected:
    // The heading font (14 pixels) and the large font (18 pixels) in the library's default
    // face, each created once and kept.
    HFONT GetGDIFont11();
    HFONT GetGDIFont2();
    // Places the tip above the anchor and paints it (nothing for an empty first text).
    void AutoFit();
    // The library's face as the tip's font family; FALSE when it is missing.
    BOOL LoadTempFont();

    CString m_strFirst;
    CString m_strSecond;
    CString m_strThird;
    POINT m_ptAnchor = {0, 0};
    AIRBLADDER_TYPE m_type = static_cast<AIRBLADDER_TYPE>(1);
    AIRBLADDER_MODE m_mode = AIRBLADDER_MODE_BELOW;
    LibraryFontFamily m_fontFamily;
    Gdiplus::StringFormat m_format;
    FloatImage m_background;
    int m_nBackMode = 1;
    int m_nCorner = 18;
    int m_nLineCount = 1;
    GdiObject<HFONT> m_hHeadingFont;
    GdiObject<HFONT> m_hLargeFont;
};
