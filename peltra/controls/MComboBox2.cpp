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
        if (m_pImage && m_nImageCount == 4) {
            // A four-state skin: the framed look of MComboBox, its arrow included.
            DrawFrameCells(graphics, w, h);
        } else if (m_pImage) {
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

// No 200 ms rule: a click while the drop-down is open shows a fresh one (the old one
// closed itself when the press activated the main window).
LRESULT MComboBox2::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == BMC_CLICK && ctrlId == kOpenRequest) {
        OpenDropDown(kExtraHeight);
        m_bOpen = true;
        Repaint(FALSE);
    } else {
        OnDropDownReport(code, wParam, lParam);
    }
    return 0;
}
