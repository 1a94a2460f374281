/*
 * Draws a button that is a single picture and shows its title in a balloon rather than on its
 * face. Mouse moves inside the rectangle show the balloon and moves outside hide it, while drawing
 * has no states to tell apart.
 */
#include "ButtonBalloon.h"
#include "ButtonStrip.h"
#include "CColorButton.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "WindowScale.h"

using namespace button_strip;

namespace {

MControl* CreateHelpButton(const ControlCreateArgs& a) {
    return new CHelpButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

// Constructing these objects during static initialisation registers the class for windows and for
// panels.
const ControlRegistration kWindowHelpButton(ControlFactory::Window(), L"CHelpButton", &CreateHelpButton);
const ControlRegistration kPanelHelpButton(MPanel::Factory(), L"CHelpButton", &CreateHelpButton);

}  // namespace

CHelpButton::CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_nImageCount = 1;
}

CHelpButton::~CHelpButton() = default;

void CHelpButton::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 1, 0, [this](Gdiplus::Graphics& g, int, int w, int h) {
        if (m_pImage) g.DrawImage(m_pImage, 0, 0, w, h);
    });
}

// The balloon is keyed by the button's id: moving from one help button to another hides
// the first one's balloon only while it is still the one shown.
BOOL CHelpButton::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled || m_strTitle.IsEmpty() || !m_pManager) return 0;
    const int key = static_cast<int>(m_nID);
    if (!m_rect.PtInRect(pt)) {
        ButtonBalloon::Hide(m_pManager, key);
        return 0;
    }
    // For a button whose left edge is at 100 the balloon points at x 120, or at 98 in mode 2.
    POINT anchor{m_rect.left + 20, m_rect.top};
    if (static_cast<int>(m_airBladderMode) == 2) anchor.x = m_rect.left - 2;
    // The rectangle is in the window's coordinates but the balloon is placed on the screen, so the
    // anchor is converted first.
    if (HWND window = m_pManager->GetPaintWnd()) WindowScale::ComposedToScreen(window, &anchor);
    ButtonBalloon::Show(m_pManager, m_strTitle, anchor, AIRBLADDER_TYPE_TIMED, m_airBladderMode, key);
    return 1;
}
