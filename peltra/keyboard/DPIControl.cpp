/*
 * Draws one DPI stage, a title above a number, with a check box on its left and a colour button on
 * its right. InitControl creates the two children once and SetControlRect places them beside the
 * number. A press checks the stage and unchecks the others of its group, while messages from the
 * children go on to the parent under the stage's own id. The unchecked and the checked look are
 * drawn as two frames of one strip.
 */
#include "DPIControl.h"

#include "ButtonStrip.h"
#include "CCheckButton.h"
#include "CColorButton.h"

using namespace button_strip;

namespace {

constexpr const wchar_t* kStageSkin = L"btn_checkbox.png";
// The DPI number of a checked stage.
constexpr Gdiplus::ARGB kCheckedValueInk = 0xFECA5180;
constexpr int kFrameCorner = 4;

}  // namespace

DPIControl::DPIControl(MObject* parent, UINT id, CRect rect, BOOL visible) : MPanel(parent, id, rect, visible) {}

// The children are in the controls list; the control base deletes them.
DPIControl::~DPIControl() = default;

void DPIControl::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    // A repeated call keeps the existing children. A cast that fails leaves the pointer null,
    // which the later uses check for.
    if (!m_pCheckBox) {
        m_pCheckBox = dynamic_cast<CCheckButton*>(CreateControl(L"CCheckButton", kCheckBoxId, CRect(), L"", TRUE, TRUE));
        if (m_pCheckBox) {
            m_pCheckBox->SetImage(kStageSkin, 8);
            m_pCheckBox->SetCheck(1);
        }
    }
    if (!m_pColor) {
        m_pColor = dynamic_cast<CColorButton*>(CreateControl(L"CColorButton", kColorId, CRect(), nullptr, TRUE, TRUE));
        if (m_pColor) {
            m_pColor->SetImage(kStageSkin, 4);
            m_pColor->SetCheck(1);
        }
    }
    // The children were created with empty rects and get their places here.
    SetControlRect(m_rect);
}

void DPIControl::SetControlRect(CRect rect) {
    m_rect = rect;
    if (m_pCheckBox) m_pCheckBox->SetControlRect(CRect(rect.left, rect.top + 30, rect.left + 24, rect.bottom));
    if (m_pColor) m_pColor->SetControlRect(CRect(rect.right - 20, rect.top + 35, rect.right, rect.bottom - 5));
}

void DPIControl::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 2, m_nCheck ? 1 : 0, [this](Gdiplus::Graphics& g, int frame, int w, int h) {
        // With w = 100 the checked frame starts at x0 = 100 and its skin cell spans 122 to 178, so
        // 22 pixels stay free on either side, about the width of the children.
        const int x0 = frame * w;
        DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, frame, CRect(x0 + 22, 35, x0 + w - 22, h - 5),
                     kFrameCorner);
        if (m_strTitle.IsEmpty()) return;
        TextStyle style = TextStyleOf(*this, m_textHint);
        style.size = m_nFontWidth - 2;
        DrawTitle(g, style, m_strTitle.GetString(), CellRect(x0, 10, w, 20), m_textColor,
                  Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
        CString value;
        value.Format(L"%d", m_nDPIValue);
        const Gdiplus::Color ink = frame ? Gdiplus::Color(kCheckedValueInk) : m_textColor;
        DrawTitle(g, style, value.GetString(), CellRect(x0 + 22, 35, w - 44, 20), ink, Gdiplus::StringAlignmentCenter,
                  Gdiplus::StringAlignmentCenter);
    });
}

LRESULT DPIControl::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // The last argument tells the parent which child spoke: 1 for the check box, 2 for the colour
    // button.
    if (m_pParent && (ctrlId == kCheckBoxId || ctrlId == kColorId))
        m_pParent->OnBaseMessage(m_nID, code, 0, ctrlId == kCheckBoxId ? 1 : 2);
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}

BOOL DPIControl::OnControlMouseMove(UINT, CPoint) { return 0; }
BOOL DPIControl::OnControlLButtonUp(UINT, CPoint) { return 0; }

BOOL DPIControl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    m_nCheck = 1;
    ResetGroupCheck();
    RepaintCell(*this);
    return 1;
}

void DPIControl::SetColor(COLORREF color) {
    m_color = color;
    if (m_pColor && m_pColor->GetColor() != color) m_pColor->SetColor(color);
}

void DPIControl::SetDPIValue(int value) {
    if (value == m_nDPIValue) return;
    m_nDPIValue = value;
    // The number is drawn in both frames, so both must be made anew; a changed check merely
    // selects the other frame.
    Rebuild(*this);
}

// Leaves the rest of the group alone; a caller that wants a single checked stage also calls
// ResetGroupCheck.
int DPIControl::SetCheck(int check) {
    if (check != m_nCheck) {
        m_nCheck = check;
        RepaintCell(*this);
    }
    return 1;
}

BOOL DPIControl::ResetGroupCheck() {
    // Hidden stages of the group are unchecked as well.
    return ForEachSibling(*this, [this](MControl* entry) {
        if (entry == this || !entry->IsClass(L"DPIControl")) return;
        auto* stage = dynamic_cast<DPIControl*>(entry);
        if (!stage || !(stage->m_strGroupName == m_strGroupName)) return;
        stage->SetCheck(0);
    });
}
