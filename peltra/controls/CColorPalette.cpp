/*
 * Builds a colour picker out of child controls and keeps them all on one colour. InitControl
 * creates the children once, and PlaceChildren sets their positions then and on each later resize.
 * Changes arrive in OnMessage, which takes the colour from the child that changed, passes it to
 * the others and finishes in SetSelItemColor, which reports BMC_COLOR_PICKING to the outside. The
 * palette child holds the selected colour, so GetSelectColor and SetSelectColor go through it.
 */
#include "CColorPalette.h"

#include <cwctype>

#include "CColorButton.h"
#include "ControlFactory.h"
#include "MEdit.h"
#include "MPalette.h"
#include "MSpinButton.h"
#include "MText.h"

namespace {

MControl* CreateColorPalette(const ControlCreateArgs& a) { return new CColorPalette(a.parent, a.id, a.rect, a.visible); }

const ControlRegistration kWindowColorPalette(ControlFactory::Window(), L"CColorPalette", &CreateColorPalette);
const ControlRegistration kPanelColorPalette(MPanel::Factory(), L"CColorPalette", &CreateColorPalette);

constexpr UINT kPaletteId = 620;
constexpr UINT kChosenId = 622;
constexpr UINT kFirstPresetId = 631;
constexpr UINT kFirstLabelId = 650;
constexpr UINT kFirstBoxId = 654;
constexpr UINT kHexEditId = 657;
constexpr COLORREF kPresetColours[8] = {0x001B55, 0x23A2F9, 0x31FEFE, 0x29FF4C, 0xFEFF50, 0xFC1517, 0x7F007C, 0xFC00F7};
constexpr COLORREF kChosenColour = 0x00E1FF;
constexpr const wchar_t* kLabels[4] = {L"R", L"G", L"B", L"#"};
constexpr Gdiplus::ARGB kLabelText = 0xFE050505;
constexpr COLORREF kHexEditBack = 0xDADADA;

// One channel of the hex text: the hex digits at the start of the pair; 0 when the pair
// does not start with one.
int HexPair(const wchar_t* pair) {
    int value = 0;
    // Stops at the first character that is not a hex digit, including the terminating null. "1B"
    // gives 1 and then 1 * 16 + 11 = 27, "1G" gives 1 and "G1" gives 0.
    for (int i = 0; i < 2 && std::iswxdigit(pair[i]); ++i) {
        const wchar_t c = static_cast<wchar_t>(std::towupper(pair[i]));
        value = value * 16 + (c <= L'9' ? c - L'0' : c - L'A' + 10);
    }
    return value;
}

// Places a child and asks for a repaint of where it was and where it is.
void Move(MControl* child, CRect place) {
    if (!child) return;
    const CRect old = child->GetRect();
    child->SetControlRect(place);
    CRect both;
    // Both places are repainted, otherwise the child's old picture could stay behind. UnionRect
    // ignores an empty rectangle, so a child that had no area yet repaints just its new place.
    both.UnionRect(&old, &place);
    child->UpdateControl(both, FALSE, TRUE);
}

}  // namespace

CColorPalette::CColorPalette(MObject* parent, UINT id, CRect rect, BOOL visible) : ColorPickerPanel(parent, id, rect, visible) {}

CColorPalette::~CColorPalette() = default;

void CColorPalette::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    // The palette pointer marks the children as already made, so a second call does not create
    // them twice.
    if (m_pPalette) return;
    const CRect r = m_rect;
    for (int k = 0; k < kPresets; ++k) m_pPresets[k] = AddPresetSwatch(kFirstPresetId + k, kPresetColours[k]);
    m_pPalette = static_cast<MPalette*>(
        CreateControl(L"MPalette", kPaletteId, CRect(r.left, r.top + 27, r.left + 233, r.bottom - 4), nullptr, TRUE, TRUE));
    if (m_pPalette) {
        // The same height that PlaceChildren works out as field.Height() - 2: a panel 200 high
        // gives 200 - 4 - 27 - 2 = 167.
        m_pPalette->SetPalletHeight(r.bottom - 4 - (r.top + 27) - 2);
        m_pPalette->SetThumbImage(L"img_palette_thumb.png");
    }
    m_pChosen = static_cast<CColorButton*>(CreateControl(L"CColorButton", kChosenId, CRect(), nullptr, TRUE, TRUE));
    if (m_pChosen) {
        m_pChosen->SetGroupName(L"clr_sel_group");
        m_pChosen->SetColor(kChosenColour);
        m_pChosen->SetCheck(1);
    }
    for (int k = 0; k < 4; ++k) {
        auto* label = static_cast<MText*>(CreateArea(L"MText", kFirstLabelId + k, CRect(), kLabels[k], TRUE, TRUE));
        if (!label) continue;
        label->SetTextColor(Gdiplus::Color(kLabelText));
        label->SetAlignment(2);
        m_pLabels[k] = label;
    }
    for (int k = 0; k < 3; ++k) {
        auto* box = static_cast<MSpinButton*>(CreateControl(L"MSpinButton", kFirstBoxId + k, CRect(), nullptr, TRUE, TRUE));
        if (!box) continue;
        box->SetRange(0, 255);
        box->SetCurValue(255);
        m_pBoxes[k] = box;
    }
    m_pHexEdit = static_cast<MEdit*>(CreateControl(L"MEdit", kHexEditId, CRect(), nullptr, TRUE, TRUE));
    if (m_pHexEdit) {
        m_pHexEdit->SetFontWidth(12);
        m_pHexEdit->SetEditBKColor(kHexEditBack);
        m_pHexEdit->SetLimitText(6);
        CString hex;
        const COLORREF colour = GetSelectColor();
        // A COLORREF keeps red in its low byte, so the text is put together channel by channel:
        // 0x00E1FF becomes "FFE100".
        hex.Format(L"%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
        m_pHexEdit->SetEditText(hex);
    }
    // The palette was created in its final rectangle above, so this first layout does not move it.
    PlaceChildren(r, false);
}

// Lays the children out from r instead of m_rect, which lets SetControlRect call it before the
// panel has taken the new rectangle. With placed false it uses the first layout, made by
// InitControl; with true, the one used after every SetControlRect, where the chosen swatch is
// wider and the rows start 10 pixels lower.
void CColorPalette::PlaceChildren(CRect r, bool placed) {
    const int L = r.left;
    const int T = r.top;
    // Presets are 20 pixels wide at a pitch of 25, so the last one, k = 7, spans L + 175 to L +
    // 195.
    for (int k = 0; k < kPresets; ++k) Move(m_pPresets[k], CRect(L + 25 * k, T + 5, L + 25 * k + 20, T + 25));
    if (m_pPalette) {
        const CRect field(L, T + 27, L + 233, r.bottom - 4);
        m_pPalette->SetPalletHeight(field.Height() - 2);
        if (placed) Move(m_pPalette, field);
    }
    Move(m_pChosen, placed ? CRect(L + 235, T + 5, L + 320, T + 57) : CRect(L + 235, T + 27, L + 285, T + 102));
    const int top = placed ? T + 62 : T + 52;
    // Rows are 24 high at a pitch of 28. The fourth label, k = 3, starts at top + 84, level with
    // the hex edit placed below.
    for (int k = 0; k < 4; ++k) Move(m_pLabels[k], CRect(L + 235, top + 28 * k, L + 255, top + 24 + 28 * k));
    for (int k = 0; k < 3; ++k) Move(m_pBoxes[k], CRect(L + 260, top + 28 * k, L + 320, top + 24 + 28 * k));
    Move(m_pHexEdit, CRect(L + 260, top + 84, L + 320, top + 108));
}

void CColorPalette::SetControlRect(CRect rect) {
    PlaceChildren(rect, true);
    MPanel::SetControlRect(rect);
    UpdateControl(TRUE, FALSE);
}

void CColorPalette::SetTextColor(Gdiplus::Color color) {
    MPanel::SetTextColor(color);
    for (MText* label : m_pLabels) {
        if (label) label->SetTextColor(color);
    }
    for (MSpinButton* box : m_pBoxes) {
        if (box) box->SetTextColor(color);
    }
    if (m_pHexEdit) m_pHexEdit->SetTextColor(color);
}

BOOL CColorPalette::SetImage(const wchar_t* file, int count) {
    for (MSpinButton* box : m_pBoxes) {
        if (box) box->SetImage(file, count);
    }
    if (m_pHexEdit) m_pHexEdit->SetImage(file, count);
    return 1;
}

// Without a palette child the answer is 0, which is black.
COLORREF CColorPalette::GetSelectColor() { return m_pPalette ? m_pPalette->GetSelectColor() : 0; }

void CColorPalette::SetSelectColor(COLORREF colour) {
    if (m_pPalette) m_pPalette->SetSelectColor(colour);
}

void CColorPalette::SetThumbImage(const wchar_t* file) {
    if (m_pPalette) m_pPalette->SetThumbImage(file);
}

void CColorPalette::UpdateControlEx(int erase) {
    UpdateControl(TRUE, FALSE);
    // The lock is held for the whole walk so that m_controls cannot change under the loop by way
    // of code that takes the same lock.
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (child->IsVisible()) child->UpdateControl(erase, FALSE);
    }
}

void CColorPalette::SetBoxes(COLORREF colour) {
    const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int k = 0; k < 3; ++k) {
        if (m_pBoxes[k]) m_pBoxes[k]->SetCurValue(channels[k]);
    }
}

void CColorPalette::SetHexText(COLORREF colour) {
    if (!m_pHexEdit) return;
    CString hex;
    hex.Format(L"%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    m_pHexEdit->SetControlTitle(hex);
}

void CColorPalette::SetSelItemColor(COLORREF colour) {
    // The chosen swatch follows the colour only while it is checked; unchecked, it keeps its own.
    // The report below is sent in either case.
    if (m_pChosen && m_pChosen->GetCheck() && m_pChosen->GetColor() != colour) m_pChosen->SetColor(colour);
    SendMessageW(BMC_COLOR_PICKING, 0, colour);
}

// Serves the swatch presses, where neither the palette, the boxes nor the hex text has the colour
// yet. The other branches of OnMessage leave out the control the change came from.
void CColorPalette::TakeColour(COLORREF colour) {
    SetBoxes(colour);
    SetSelectColor(colour);
    SetHexText(colour);
    SetSelItemColor(colour);
}

LRESULT CColorPalette::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // The palette already holds the new colour, so it is read and not set again. This branch
    // returns without passing the message to MPanel.
    if (ctrlId == kPaletteId && code == BMC_COLOR_PICKING) {
        const COLORREF colour = GetSelectColor();
        SetBoxes(colour);
        SetHexText(colour);
        SetSelItemColor(colour);
        return 1;
    }
    if (ctrlId >= kFirstBoxId && ctrlId < kFirstBoxId + 3 && code == BMC_SPIN_CHANGED) {
        COLORREF colour = 0;
        for (int k = 0; k < 3; ++k) {
            // Box k fills bits 8k to 8k + 7, the COLORREF order: 255, 225 and 0 give 0x00E1FF. The
            // mask keeps a value from spilling into the next channel, and an absent box counts as
            // 0.
            if (m_pBoxes[k]) colour |= static_cast<COLORREF>(m_pBoxes[k]->GetCurValue() & 0xFF) << (8 * k);
        }
        SetSelectColor(colour);
        SetHexText(colour);
        SetSelItemColor(colour);
    } else if (ctrlId == kChosenId && code == BMC_LBUTTON_DOWN && m_pChosen) {
        TakeColour(m_pChosen->GetColor());
    } else if (ctrlId >= kFirstPresetId && ctrlId < kFirstPresetId + kPresets && code == BMC_LBUTTON_DOWN) {
        // Works because a pressed swatch checks itself and clears its group before it reports the
        // press. A preset whose colour is 0 is not taken.
        const int k = FirstCheckedSwatch(m_pPresets);
        if (k >= 0 && m_pPresets[k]->GetColor() != 0) TakeColour(m_pPresets[k]->GetColor());
    } else if (ctrlId == kHexEditId && code == BMC_EDIT_CHANGED && m_pHexEdit) {
        const CString text = m_pHexEdit->GetEditText();
        // Text of any other length is a value still being typed and changes nothing. With six
        // characters, "FFE100" gives RGB(255, 225, 0), and the edit itself is not rewritten, so
        // typing is not disturbed.
        if (text.GetLength() != 6) return 0;
        const wchar_t* digits = text.GetString();
        const COLORREF colour = RGB(HexPair(digits), HexPair(digits + 2), HexPair(digits + 4));
        SetBoxes(colour);
        SetSelectColor(colour);
        SetSelItemColor(colour);
    }
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}
