/*
 * Draws an image button as a strip of four state pictures, of which the one for the current state
 * is shown. DrawControl builds the strip and picks the cell through ShownCell, while the mouse and
 * enable handlers hand m_nState to shared push-button helpers. So the state they keep is what
 * decides the next picture.
 */
#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MButton.h"
#include "MPanel.h"
#include "MRender.h"
#include "Manager.h"

using namespace button_strip;

namespace {

MControl* CreateImageButton(const ControlCreateArgs& a) {
    return new MImageButton(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// The same creator goes to two factories, so the class name works for a control placed on a window
// and for one placed on a panel.
const ControlRegistration kWindowImageButton(ControlFactory::Window(), L"MImageButton", &CreateImageButton);
const ControlRegistration kPanelImageButton(MPanel::Factory(), L"MImageButton", &CreateImageButton);

}  // namespace

MImageButton::MImageButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

MImageButton::~MImageButton() = default;

void MImageButton::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    // The image is centred in the control's own coordinates. A 40 wide button with a 16 wide image
    // gives left 12 and right 28.
    m_rcImage = CRect((w - m_nImageWidth) / 2, (h - m_nImageHeight) / 2, 0, 0);
    m_rcImage.right = m_rcImage.left + m_nImageWidth;
    m_rcImage.bottom = m_rcImage.top + m_nImageHeight;
    DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
        if (i == 1 || i == 2) {
            // Only the outline of each pair is drawn; the fill is the theme's.
            MRender::DrawRoundRectange(g, static_cast<float>(i * w + 1), 1.0f, static_cast<float>(w - 2),
                                       static_cast<float>(h - 2), 2.0f, i == 1 ? m_hoverOutline : m_downOutline,
                                       1.0f, Manager::m_right_bkcolor);
        }
        // Source cell 0 is used for all four states, so the states differ by their outline and not
        // by the image.
        DrawImageCell(g, m_pImage, m_nImageWidth, m_nImageHeight, 0, i * w + m_rcImage.left, m_rcImage.top);
    });
}

void MImageButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled); }

BOOL MImageButton::OnControlMouseMove(UINT, CPoint pt) { return PushMouseMove(*this, m_nState, pt, true); }

BOOL MImageButton::OnControlLButtonDown(UINT, CPoint pt) { return PushLButtonDown(*this, m_nState, pt, true); }

BOOL MImageButton::OnControlLButtonUp(UINT, CPoint pt) { return PushLButtonUp(*this, m_nState, pt); }

// Only stores the colours. No repaint is requested here.
void MImageButton::SetHoverColor(Gdiplus::Color fill, Gdiplus::Color outline) {
    m_hoverFill = fill;
    m_hoverOutline = outline;
}

void MImageButton::SetDownColor(Gdiplus::Color fill, Gdiplus::Color outline) {
    m_downFill = fill;
    m_downOutline = outline;
}
