#include "MComboBox2.h"

#include "ControlFactory.h"
#include "MPanel.h"
#include "StateCells.h"

namespace {

MControl* CreateComboBox2(const ControlCreateArgs& a) {
    return new MComboBox2(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowComboBox2(ControlFactory::Window(), L"MComboBox2", &CreateComboBox2);
const ControlRegistration kPanelComboBox2(MPanel::Factory(), L"MComboBox2", &CreateComboBox2);

Gdiplus::StringAlignment AlignmentOf(UINT horizontal) {
    if (horizontal == 1) return Gdiplus::StringAlignmentCenter;
    if (horizontal == 2) return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentNear;
}

}  // namespace

MComboBox2::MComboBox2(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MComboBoxBase(parent, id, rect, visible, enabled, kIconArea) {}

MComboBox2::~MComboBox2() = default;

void MComboBox2::DrawControl(HDC& dc, CRect) {
    DrawStateCells(*this, m_memSurface, dc, m_nState, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        if (m_pImage) {
            // The icon's first cell, unscaled, centred in the last 20 pixels.
            const int right = w - (kIconArea - m_nImageWidth) / 2;
            const int top = (h - m_nImageHeight) / 2;
            for (int i = 0; i < 4; ++i) {
                graphics.DrawImage(m_pImage, Gdiplus::Rect(i * w + right - m_nImageWidth, top, m_nImageWidth, m_nImageHeight),
                                   0, 0, m_nImageWidth, m_nImageHeight, Gdiplus::UnitPixel);
            }
        }
        DrawShownText(graphics, w, m_rcText.left, m_rcText.Width(), h, AlignmentOf(m_uAlignment));
    });
}

BOOL MComboBox2::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt) || m_nState == 2) return 0;
    m_bOpen = false;
    SetStateAndRepaint(2);
    return 1;
}

BOOL MComboBox2::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const int previous = m_nState;
    if (m_rect.PtInRect(pt)) {
        m_nState = 1;
        OnMessage(kOpenRequest, BMC_CLICK, 0, 0);
    } else {
        m_nState = 0;
    }
    if (previous == m_nState) return 0;
    Repaint(FALSE);
    return 1;
}

// No 200 ms rule: a click while the drop-down is open shows a fresh one (the old one
// closed itself when the press activated the main window).
LRESULT MComboBox2::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == BMC_CLICK && ctrlId == kOpenRequest) {
        OpenDropDown(kExtraHeight);
        m_bOpen = true;
        Repaint(FALSE);
    } else if (code == BMC_CLICK) {
        if (lParam == 19) OnRowChosen(wParam);
    } else if (code == BMC_DROPDOWN_CLOSED) {
        m_bOpen = false;
        Repaint(FALSE);
    }
    return 0;
}
