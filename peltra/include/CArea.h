// The simplest concrete controls: areas that fill their rectangle. CArea fills a rounded
// rectangle, CRoundArea a rectangle with or without rounding and frame, CTextArea a
// rectangle with an optional one-pixel frame and its title centred in it. All three
// answer "MControl" as their class name.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "MControl.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API CArea : public MControl {
public:
    CArea(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    void DrawControl(HDC& dc, CRect clip) override;

    // Sets the fill colour; the two integers take no part in drawing.
    void SetTransparent(int, int, COLORREF colour);
    // Stores the flag and the colour (the width is not kept); the frame is not drawn.
    void SetFrame(BOOL show, Gdiplus::Color colour, int width);

protected:
    COLORREF m_clrFill = 0xFFFFFF;
    BOOL m_bFrame = 0;
    Gdiplus::Color m_frameColor{0xFE050505};
};

class PELTRA_API CRoundArea : public MControl {
public:
    CRoundArea(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    void DrawControl(HDC& dc, CRect clip) override;

    void SetColor(Gdiplus::Color colour);
    void SetRound(BOOL round);
    void SetFrame(BOOL show, Gdiplus::Color colour, int width);

protected:
    Gdiplus::Color m_fillColor{0xC82B2B2B};
    BOOL m_bRound = 1;
    int m_nRadius = 10;
    BOOL m_bFrame = 0;
    Gdiplus::Color m_frameColor{0xFF050505};
    int m_nFrameWidth = 1;

private:
    // An opaque fill without a frame drawn straight into dc; false when it cannot be.
    bool DrawOpaqueFill(HDC dc, const CRect& clip);
};

class PELTRA_API CTextArea : public MControlFont {
public:
    CTextArea(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled);
    void DrawControl(HDC& dc, CRect clip) override;

    // Sets the back colour; the two integers take no part in drawing.
    void SetTransparent(int, int, COLORREF back);
    void SetFrame(BOOL show, Gdiplus::Color colour, int width);

protected:
    COLORREF m_clrBack = 0xFFFFFF;
    BOOL m_bFrame = 0;
    Gdiplus::Color m_frameColor{0xFF050505};
};
