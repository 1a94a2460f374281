/*
 * Shows one area colour as a framed rectangle in four state cells and reports a click with
 * BMC_CLICK. Move and press are handled by the shared push-button helpers acting on m_nState,
 * while the release is handled here. State and colour changes only ask for a repaint; DrawControl
 * then paints from m_areaColor and m_nState.
 */
#include "CColorCombo.h"

#include "ButtonStrip.h"
#include "PaintManager.h"
#include "StateCells.h"

CColorCombo::CColorCombo(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

CColorCombo::~CColorCombo() = default;

void CColorCombo::DrawControl(HDC& dc, CRect) {
    DrawStateCells(*this, m_memSurface, dc, m_nState, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::SolidBrush area(m_areaColor);
        for (int i = 0; i < 4; ++i) {
            graphics.FillRectangle(&area, i * w, 0, w, h);
            // The frame is one pixel smaller than the cell because DrawRectangle also draws the
            // line at x + width. With w = 20 it covers columns 0 to 19 and stays out of the next
            // cell.
            Gdiplus::Pen frame{Gdiplus::Color(i == 3 ? 0xFE808080 : 0xFE050505), 1.0f};
            graphics.DrawRectangle(&frame, i * w, 0, w - 1, h - 1);
        }
        // The disabled swatch is struck through.
        Gdiplus::Pen strike{Gdiplus::Color(0xFEFF0000), 1.0f};
        // Runs from the bottom left to the top right of cell 3: w = 20 and h = 10 give (60, 10) to
        // (80, 0).
        graphics.DrawLine(&strike, 3 * w, h, 4 * w, 0);
    });
}

void CColorCombo::SetControlRect(CRect rect) { m_rect = rect; }

void CColorCombo::SetControlEnabled(BOOL enabled) {
    // The negations compare truth values, so two different nonzero values count as the same
    // setting.
    if (!enabled == !m_bEnabled) return;
    m_bEnabled = enabled;
    m_nState = enabled ? 0 : 3;
    RequestRepaint();
}

// Hover and press as a push button's.
BOOL CColorCombo::OnControlMouseMove(UINT, CPoint pt) {
    return button_strip::PushMouseMove(*this, m_nState, pt, false);
}

BOOL CColorCombo::OnControlLButtonDown(UINT, CPoint pt) {
    return button_strip::PushLButtonDown(*this, m_nState, pt, false);
}

// A release outside keeps the pressed look until the next release inside.
BOOL CColorCombo::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    // The old state is kept so that only a real change of look repaints and returns 1. The
    // comparison comes after the click is sent, so a state set during that call is the one
    // compared.
    const int previous = m_nState;
    m_nState = 1;
    SendMessageW(BMC_CLICK, 0, 0);
    if (previous == m_nState) return 0;
    UpdateControl(FALSE, FALSE);
    return 1;
}

BOOL CColorCombo::SetImage(const wchar_t* file, int count) {
    // The image is looked up through the manager, so this fails with 0 until one is set.
    if (!m_pManager) return 0;
    return TakeImage(m_pManager->AddImgResInfo(file, count), count);
}

void CColorCombo::SetAreaColor(Gdiplus::Color colour) {
    m_areaColor = colour;
    RequestRepaint();
}
