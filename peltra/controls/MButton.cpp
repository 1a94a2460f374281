/*
 * Draws a push button from a strip of four state cells and turns mouse input into state changes.
 * The handlers pass m_nState by reference to the shared button_strip helpers, and DrawControl asks
 * ShownCell which cell that state shows.
 */
#include "MButton.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateButton(const ControlCreateArgs& a) {
    return new MButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

// Constructed during static initialisation, so a window or a panel can create the button by its
// class name without an explicit registration call.
const ControlRegistration kWindowButton(ControlFactory::Window(), L"MButton", &CreateButton);
const ControlRegistration kPanelButton(MPanel::Factory(), L"MButton", &CreateButton);

}  // namespace

MButton::MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_uAlignment = 1;
}

MButton::~MButton() = default;

void MButton::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
        // Cell i lies at i * w in the strip: with w 80, cell 2 covers 160 to 240.
        DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, CRect(i * w, 0, i * w + w, h), m_nFrameSize);
        DrawButtonTitle(g, TextStyleOf(*this, m_textHint), m_strTitle, i, w, h, m_rcText, m_textColor);
    });
}

void MButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled); }

BOOL MButton::OnControlMouseMove(UINT, CPoint pt) { return PushMouseMove(*this, m_nState, pt, true); }

BOOL MButton::OnControlLButtonDown(UINT, CPoint pt) { return PushLButtonDown(*this, m_nState, pt, true); }

BOOL MButton::OnControlLButtonUp(UINT, CPoint pt) { return PushLButtonUp(*this, m_nState, pt); }

BOOL MButton::SetIconImage(const wchar_t* file, int cells) {
    return LoadIconStrip(file, cells, m_pIcon, m_nIconWidth, m_nIconHeight, m_nIconCount);
}
