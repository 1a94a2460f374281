// A colour swatch in the shape of a combo box: a filled rectangle with a thin frame that
// reports a press (code 1) and a release inside it (code 2). It has no items and no
// drop-down of its own; callers build it with new.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API CColorCombo : public MControlFont {
public:
    CColorCombo(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CColorCombo() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // Takes the image from the window's image cache; the drawing does not use it.
    BOOL SetImage(const wchar_t* file, int count) override;
    using MControlFont::SetImage;

    void SetAreaColor(Gdiplus::Color colour);
    Gdiplus::Color GetAreaColor() const { return m_areaColor; }
    void SetIsOpen(bool open) { m_bOpen = open; }
    int GetState() const { return m_nState; }

protected:
    Gdiplus::Color m_areaColor{0xFEFFFF00};
    int m_nState = 0;  // 0 normal, 1 hover, 2 pressed, 3 disabled: the cell shown
    bool m_bOpen = false;
};
