// What the colour panel (CColorPalette) and the swatch column (CColorSelect) share: a
// panel that draws only its background and leaves the mouse to its children, and the
// preset swatches of the group "clr_palette_group" whose press reports the first
// checked swatch's colour.
#pragma once

#include <windows.h>

#include <span>

#include "CRect.h"
#include "MPanel.h"
#include "PeltraExport.h"

class CColorButton;

class PELTRA_API ColorPickerPanel : public MPanel {
public:
    ~ColorPickerPanel() override;

    // Keeps only the background; the children draw themselves.
    void DrawControl(HDC& dc, CRect clip) override;
    // The children take the mouse: the panel answers whether it is enabled.
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // The wheel is swallowed.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

protected:
    ColorPickerPanel(MObject* parent, UINT id, CRect rect, BOOL visible);

    // A preset swatch of that colour in the group "clr_palette_group", not yet placed;
    // null when the factory makes none.
    CColorButton* AddPresetSwatch(UINT id, COLORREF colour);
    // The index of the first checked swatch, -1 for none.
    static int FirstCheckedSwatch(std::span<CColorButton* const> swatches);
};
