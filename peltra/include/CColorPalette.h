// The colour panel: eight preset swatches, the hue and lightness field, a large swatch
// showing the chosen colour, number boxes for red, green and blue and a six-digit
// hexadecimal edit, all kept in step. A change made through any of them reports code 27
// with the colour in lParam; the children's own notifications go on to the parent too.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "ColorPickerPanel.h"
#include "PeltraExport.h"

class CColorButton;
class MEdit;
class MPalette;
class MSpinButton;
class MText;

class PELTRA_API CColorPalette : public ColorPickerPanel {
public:
    CColorPalette(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~CColorPalette() override;

    // Makes the children and lays them out.
    void InitControl(PaintManager* manager) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    // Text colour of the labels, the number boxes and the edit.
    void SetTextColor(Gdiplus::Color color) override;
    // The skin of the three number boxes and the edit. Always 1.
    BOOL SetImage(const wchar_t* file, int count) override;
    using MControlFont::SetImage;

    // The field's colour; 0 before the children exist.
    COLORREF GetSelectColor();
    // Sets the field only: the boxes, the edit and the swatch keep what they show.
    void SetSelectColor(COLORREF colour);
    void SetThumbImage(const wchar_t* file);
    // Asks for a repaint of the panel and of every visible child.
    void UpdateControlEx(int erase);

private:
    // The chosen-colour swatch takes the colour (while checked); then code 27.
    void SetSelItemColor(COLORREF colour);
    void SetBoxes(COLORREF colour);
    void SetHexText(COLORREF colour);
    // The colour from every other source goes to the boxes, the field, the edit and the
    // chosen-colour swatch.
    void TakeColour(COLORREF colour);
    // The layout after InitControl (placed 0) or after SetControlRect (placed 1).
    void PlaceChildren(CRect r, bool placed);

    static constexpr int kPresets = 8;
    CColorButton* m_pPresets[kPresets] = {};
    MPalette* m_pPalette = nullptr;
    CColorButton* m_pChosen = nullptr;
    MText* m_pLabels[4] = {};
    MSpinButton* m_pBoxes[3] = {};
    MEdit* m_pHexEdit = nullptr;
};
