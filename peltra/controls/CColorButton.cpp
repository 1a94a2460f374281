/*
 * Paints a round colour swatch as a strip of four state cells and makes it behave as a check
 * button within a named group. Mouse and enable events go to the shared Push helpers together with
 * m_nState, and the cell shown depends first on m_nCheck and then on that state. A press, or a
 * SetCheck that changes the value, clears the other swatches with the same m_strGroupName through
 * ResetGroupCheck. The colour is painted into the strip itself, so SetColor has to rebuild it.
 */
#include "CColorButton.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateColorButton(const ControlCreateArgs& a) {
    return new CColorButton(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowColorButton(ControlFactory::Window(), L"CColorButton", &CreateColorButton);
const ControlRegistration kPanelColorButton(MPanel::Factory(), L"CColorButton", &CreateColorButton);

// The outline of the swatch in each cell.
constexpr Gdiplus::ARGB kOutline[4] = {0xFFB4B4B4, 0xFF333333, 0xFF333333, 0xFF808080};

void FillEllipse(Gdiplus::Graphics& g, Gdiplus::Color colour, int x, int y, int w, int h) {
    Gdiplus::SolidBrush brush(colour);
    g.FillEllipse(&brush, x, y, w, h);
}

}  // namespace

CColorButton::CColorButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

CColorButton::~CColorButton() = default;

void CColorButton::DrawControl(HDC& dc, CRect) {
    // A checked swatch always shows its selected look.
    DrawStrip(*this, m_memSurface, dc, 4, m_nCheck ? 2 : ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const Gdiplus::Color swatch(255, GetRValue(m_color), GetGValue(m_color), GetBValue(m_color));
        // Cells lie side by side in the strip: with w = 20, cell 2 starts at x = 40.
        const int x = i * w;
        // The bordered look nests three ellipses, light rim, dark ring and swatch, and is the same
        // in all four cells. With w = 20 they are 20, 18 and 14 wide. The image and kOutline play
        // no part in it.
        if (m_bVisibleBorder) {
            FillEllipse(g, Gdiplus::Color(0xFFEBEBEB), x, 0, w, h);
            FillEllipse(g, Gdiplus::Color(0xFF050505), x + 1, 1, w - 2, h - 2);
            FillEllipse(g, swatch, x + 3, 3, w - 6, h - 6);
            return;
        }
        // An image replaces the plain fill, but the state outline is still drawn over it.
        if (m_pImage)
            g.DrawImage(m_pImage, x, 0, w, h);
        else
            FillEllipse(g, swatch, x + 1, 1, w - 2, h - 2);
        Gdiplus::Pen pen(Gdiplus::Color(kOutline[i]), 2.0f);
        g.DrawEllipse(&pen, x + 1, 1, w - 2, h - 2);
    });
}

void CColorButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled); }

BOOL CColorButton::OnControlMouseMove(UINT, CPoint pt) { return PushMouseMove(*this, m_nState, pt, true); }

// A press checks the swatch and unchecks the rest of its group before it is reported.
BOOL CColorButton::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    m_nCheck = 1;
    ResetGroupCheck();
    return PushLButtonDown(*this, m_nState, pt, true);
}

BOOL CColorButton::OnControlLButtonUp(UINT, CPoint pt) { return PushLButtonUp(*this, m_nState, pt); }

void CColorButton::SetColor(COLORREF color) {
    // An unchanged colour leaves the strip as it is and saves a rebuild.
    if (color == m_color) return;
    m_color = color;
    Rebuild(*this);
}

int CColorButton::SetCheck(int check) {
    if (!m_bEnabled) return m_nCheck;
    const int old = m_nCheck;
    SetControlCheck(check);
    // Any change of value clears the rest of the group, so a change to 0 does so as well.
    if (check != old) ResetGroupCheck();
    return m_nCheck;
}

// Leaves the group alone, which lets ResetGroupCheck call it on siblings without setting off
// another round of resets.
void CColorButton::SetControlCheck(int check) {
    m_nCheck = check;
    m_nState = check ? 2 : 0;
    RepaintCell(*this);
}

BOOL CColorButton::ResetGroupCheck() {
    return ForEachSibling(*this, [this](MControl* entry) {
        // Hidden or disabled siblings are passed over and keep their check.
        if (entry == this || !entry->IsClass(GetClassNameW()) || !entry->IsVisible() || !entry->IsEnabled()) return;
        auto* sibling = dynamic_cast<CColorButton*>(entry);
        if (!sibling || !(sibling->m_strGroupName == m_strGroupName)) return;
        sibling->SetControlCheck(0);
    });
}
