// A second tip window of the library with the key tip's members and the window shell
// only: it can be created and given a background, but it stores no text and paints
// nothing.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"
#include "MFloatWindow.h"
#include "MWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class PELTRA_API KBToolTips : public MWindow {
public:
    KBToolTips();
    ~KBToolTips() override;

    // WM_CREATE, WM_SIZE and WM_PAINT reach their handlers, then every message goes to
    // the saved window procedure; WM_ERASEBKGND is answered 1, WM_USERCLOSEWINDOW with
    // OnUserCloseWindow.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // Virtual operations added to those of MWindow, in table order.
    // Posts WM_CLOSE with the same parameters; 1.
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    // Posts WM_CLOSE (0, 0).
    virtual void CloseWindow();
    // The style change of the library's popup windows.
    virtual BOOL OnCreate(CREATESTRUCTW* create);
    // Invalidates the client area without erasing.
    virtual BOOL OnSize(UINT type, int cx, int cy);
    // Paints nothing.
    virtual BOOL OnPaint();

    // Stores nothing. A NULL first text, or a NULL second text when the first is the
    // (always empty) stored one, is refused with 0; otherwise 1.
    int SetAirBladderMsg(const wchar_t* first, const wchar_t* second, const wchar_t* third, POINT anchor);
    // The background image from the skin folder; TRUE when loaded.
    BOOL LoadBKImage(CString file);

protected:
    CString m_strFirst;
    CString m_strSecond;
    CString m_strThird;
    POINT m_ptAnchor = {0, 0};
    AIRBLADDER_TYPE m_type = static_cast<AIRBLADDER_TYPE>(1);
    AIRBLADDER_MODE m_mode = AIRBLADDER_MODE_BELOW;
    LibraryFontFamily m_fontFamily;  // never loaded
    Gdiplus::StringFormat m_format;
    FloatImage m_background;
    int m_nBackMode = 1;
    int m_nCorner = 18;
    int m_nLineCount = 1;
};
