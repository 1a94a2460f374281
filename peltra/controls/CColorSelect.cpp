/*
 * Offers a fixed column of seven colour swatches and reports the one pressed. InitControl creates
 * them once, and PlaceSwatches positions them then and on every resize. A press reaches OnMessage
 * after the swatch has checked itself, so the checked swatch tells which colour to send on as
 * BMC_COLOR_PICKING. SetColorIndex changes the selection from code.
 */
#include "CColorSelect.h"

#include "CColorButton.h"
#include "ControlFactory.h"

namespace {

MControl* CreateColorSelect(const ControlCreateArgs& a) { return new CColorSelect(a.parent, a.id, a.rect, a.visible); }

const ControlRegistration kWindowColorSelect(ControlFactory::Window(), L"CColorSelect", &CreateColorSelect);
const ControlRegistration kPanelColorSelect(MPanel::Factory(), L"CColorSelect", &CreateColorSelect);

constexpr UINT kFirstSwatchId = 631;
constexpr COLORREF kSwatchColours[7] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

}  // namespace

CColorSelect::CColorSelect(MObject* parent, UINT id, CRect rect, BOOL visible) : ColorPickerPanel(parent, id, rect, visible) {}

CColorSelect::~CColorSelect() = default;

void CColorSelect::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    // The first swatch stands for the whole set, so a repeated call adds no second column.
    if (m_pSwatches[0]) return;
    for (int k = 0; k < kSwatches; ++k) m_pSwatches[k] = AddPresetSwatch(kFirstSwatchId + k, kSwatchColours[k]);
    // White needs its border to be seen.
    if (m_pSwatches[kSwatches - 1]) m_pSwatches[kSwatches - 1]->SetVisibleBorder(true);
    PlaceSwatches(m_rect);
}

void CColorSelect::PlaceSwatches(CRect r) {
    for (int k = 0; k < kSwatches; ++k) {
        // Squares of 20 pixels at a pitch of 25: the last, k = 6, spans r.top + 155 to r.top +
        // 175.
        if (m_pSwatches[k])
            m_pSwatches[k]->SetControlRect(CRect(r.left, r.top + 5 + 25 * k, r.left + 20, r.top + 25 + 25 * k));
    }
}

void CColorSelect::SetControlRect(CRect rect) {
    PlaceSwatches(rect);
    MPanel::SetControlRect(rect);
    UpdateControl(TRUE, FALSE);
}

void CColorSelect::SetColorIndex(int index) {
    // An index of -1 clears the selection. SetCheck ignores disabled swatches, so those keep their
    // check.
    if (index == -1) {
        for (CColorButton* swatch : m_pSwatches) {
            if (swatch) swatch->SetCheck(0);
        }
        return;
    }
    if (index < 0 || index >= kSwatches || !m_pSwatches[index]) return;
    CColorButton* swatch = m_pSwatches[index];
    if (!swatch->IsEnabled() || swatch->GetCheck()) return;
    // SetCheck unchecks the rest of the group itself. No BMC_COLOR_PICKING is sent from here, so a
    // caller that sets the index is not told of its own change.
    swatch->SetCheck(1);
}

LRESULT CColorSelect::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if (ctrlId >= kFirstSwatchId && ctrlId < kFirstSwatchId + kSwatches && code == BMC_LBUTTON_DOWN) {
        const int k = FirstCheckedSwatch(m_pSwatches);
        // The index travels in wParam and the colour in lParam. A swatch whose colour is 0 would
        // not be reported.
        if (k >= 0 && m_pSwatches[k]->GetColor() != 0)
            SendMessageW(BMC_COLOR_PICKING, static_cast<WPARAM>(k), m_pSwatches[k]->GetColor());
    }
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}
