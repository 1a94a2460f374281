// A grid of preset colour cells on a dark panel: the cell under the mouse gets a ring,
// a release over a cell selects it and reports code 2; the parent then reads the colour.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class PELTRA_API ColorView : public MControlFont {
public:
    struct ColorItem {
        Gdiplus::Color color;
        CRect rect;  // relative to the view's top-left corner
    };

    ColorView(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~ColorView() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Appends the 48 preset cells (6 rows of 8); cells already there stay.
    void InitColorView();
    // Removes every cell; the selected colour keeps its value.
    void ClearAllItem();
    // The colour of the last cell clicked, as COLORREF.
    int GetSelectColor() const { return static_cast<int>(m_selectColor); }
    int GetHoverIndex() const { return m_nHover; }

    static constexpr Gdiplus::ARGB kRingColor = 0xFFFBC93E;

protected:
    std::vector<ColorItem> m_items;
    CriticalSection m_lock;
    int m_nHover = -1;
    int m_nSelect = -1;
    COLORREF m_selectColor = 0x001C1CB7;
};
