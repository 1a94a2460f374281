// The balloon message window: a borderless per-pixel-alpha popup with one or more lines
// of white text on a nine-grid background, placed next to an anchor point. Each library
// window's paint manager owns at most one (PaintManager::SetAirBladderMsg creates it);
// unless its kind is AIRBLADDER_TYPE_STAY it hides itself 5 seconds after its message
// last changed, and it hides when it loses the focus unless placed right of the point.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CString.h"
#include "MFloatWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class PELTRA_API MAirBladder : public MFloatWindow {
public:
    MAirBladder();
    ~MAirBladder() override;

    // Loads the library's face.
    BOOL OnInitDialog() override;
    BOOL OnKillFocus(HWND next) override;
    // Draws the background and the text into a picture and pushes it to the window.
    BOOL OnPaint() override;

    // Sets the message: text lines are separated by line feeds; the anchor is in screen
    // pixels. A NULL text is refused (0, nothing changes). The same text, anchor, kind
    // and placement again change nothing (the hide timer keeps running); otherwise the
    // window is fitted, placed and painted, and the hide timer restarts unless the kind
    // is AIRBLADDER_TYPE_STAY. 1.
    int SetAirBladderMsg(const wchar_t* text, POINT anchor, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode);
    // Images from the skin folder, or from a resource of the application module; each
    // replaces the one held before. TRUE when loaded. The arrows are kept, not drawn.
    BOOL LoadBKImage(CString file);
    BOOL LoadBKImage(UINT id, CString type);
    BOOL LoadArrowLImage(CString file);
    BOOL LoadArrowLImage(UINT id, CString type);
    BOOL LoadArrowRImage(CString file);
    BOOL LoadArrowRImage(UINT id, CString type);
    BOOL LoadArrowTImage(CString file);
    BOOL LoadArrowTImage(UINT id, CString type);
    // Stored; the drawing does not use them.
    void SetBackMode(enumBackMode mode, int corner);

protected:
    // Measures the text and sizes and places the window for the placement (nothing for
    // an empty text), then paints.
    void AutoFit();
    // The library's face as the balloon's font family; FALSE when it is missing.
    BOOL LoadTempFont();
    // The text's width and the height of one line in the balloon's font (0 x 0 without it).
    Gdiplus::Size MeasureText();

    CString m_strText;
    POINT m_ptAnchor = {0, 0};
    AIRBLADDER_TYPE m_type = static_cast<AIRBLADDER_TYPE>(1);
    AIRBLADDER_MODE m_mode = AIRBLADDER_MODE_BELOW;
    LibraryFontFamily m_fontFamily;
    Gdiplus::StringFormat m_format;
    FloatImage m_background;
    FloatImage m_arrowTop;
    FloatImage m_arrowLeft;
    FloatImage m_arrowRight;
    int m_nBackMode = 1;
    int m_nCorner = 18;
    int m_nLineCount = 1;  // lines the painting lays out
};
