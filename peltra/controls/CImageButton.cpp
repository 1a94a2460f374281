/*
 * Draws a picture button and shows its title in a balloon. A picture with several cells supplies
 * one for each state, while a single picture is centred in every state and gets a rounded plate in
 * states 1 and 2. Mouse handling stays with MButton; the code here only adds the balloon to it.
 */
#include "ButtonBalloon.h"
#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MButton.h"
#include "MPanel.h"
#include "MRender.h"
#include "Manager.h"
#include "WindowScale.h"

using namespace button_strip;

namespace {

MControl* CreateImageButton(const ControlCreateArgs& a) {
    return new CImageButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowImageButton(ControlFactory::Window(), L"CImageButton", &CreateImageButton);
const ControlRegistration kPanelImageButton(MPanel::Factory(), L"CImageButton", &CreateImageButton);

}  // namespace

CImageButton::CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

CImageButton::~CImageButton() = default;

void CImageButton::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
        if (m_nImageCount != 1) {
            DrawImageCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, i * w, 0);
            return;
        }
        // The plate is drawn before the picture so that it lies behind it. In a 40 by 40 cell it
        // is inset by 3 and measures 34 by 34; for cell 1 it starts at x 43.
        if (i == 1 || i == 2) {
            MRender::DrawRoundRectange(g, static_cast<float>(i * w + 3), 3.0f, static_cast<float>(w - 6),
                                       static_cast<float>(h - 6), 6.0f, Manager::m_down_color, 1.0f, true,
                                       Manager::m_normal_color);
        }
        // A picture 16 wide in a cell 40 wide starts 12 pixels in.
        DrawImageCell(g, m_pImage, m_nImageWidth, m_nImageHeight, 0, i * w + (w - m_nImageWidth) / 2,
                      (h - m_nImageHeight) / 2);
    });
}

BOOL CImageButton::OnControlMouseMove(UINT flags, CPoint pt) {
    // The base handler runs first, and the balloon is touched only when it answers non-zero.
    if (!MButton::OnControlMouseMove(flags, pt)) return 0;
    const int mode = static_cast<int>(m_airBladderMode);
    if (mode == 0 || m_strTitle.IsEmpty() || !m_pManager) return 1;
    // Any state but 1 hides the balloon, state 2 included.
    if (m_nState != 1) {
        ButtonBalloon::Hide(m_pManager, 0);
        return 1;
    }
    // The anchor is halfway down the side: a top of 20 and a bottom of 60 give y 40.
    POINT anchor{0, m_rect.top + (m_rect.bottom - m_rect.top) / 2};
    if (mode == 1) anchor.x = m_rect.right;
    if (mode == 2) anchor.x = m_rect.left;
    if (HWND window = m_pManager->GetPaintWnd()) WindowScale::ComposedToScreen(window, &anchor);
    ButtonBalloon::Show(m_pManager, m_strTitle, anchor, AIRBLADDER_TYPE_TIMED, m_airBladderMode, 0);
    return 1;
}
