/*
 * A panel that paints no content of its own, takes mouse input while enabled, and offers helpers
 * to create grouped preset swatches and find the checked one.
 */
#include "ColorPickerPanel.h"

#include "CColorButton.h"
#include "ControlCache.h"

ColorPickerPanel::ColorPickerPanel(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {}

ColorPickerPanel::~ColorPickerPanel() = default;

void ColorPickerPanel::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [](HDC, int, int) {});
}

BOOL ColorPickerPanel::OnControlMouseMove(UINT, CPoint) { return m_bEnabled; }
BOOL ColorPickerPanel::OnControlLButtonDown(UINT, CPoint) { return m_bEnabled; }
BOOL ColorPickerPanel::OnControlLButtonUp(UINT, CPoint) { return m_bEnabled; }
BOOL ColorPickerPanel::OnControlScroll(int, UINT, CPoint) { return 1; }

CColorButton* ColorPickerPanel::AddPresetSwatch(UINT id, COLORREF colour) {
    // The swatch starts with an empty rect, so it still has to be placed after this call.
    auto* swatch = static_cast<CColorButton*>(CreateControl(L"CColorButton", id, CRect(), nullptr, TRUE, TRUE));
    if (!swatch) return nullptr;
    swatch->SetGroupName(L"clr_palette_group");
    swatch->SetColor(colour);
    return swatch;
}

// Null entries are skipped but keep their position: for null, unchecked, checked the result is 2.
// With none checked it is -1.
int ColorPickerPanel::FirstCheckedSwatch(std::span<CColorButton* const> swatches) {
    for (size_t k = 0; k < swatches.size(); ++k) {
        if (swatches[k] && swatches[k]->GetCheck()) return static_cast<int>(k);
    }
    return -1;
}
