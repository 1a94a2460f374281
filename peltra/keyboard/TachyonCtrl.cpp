/*
 * Draws a square wave over a grid, on top of an optional background image. SetTachyonSpeed picks
 * the number of divisions and requests a repaint while the control is visible; DrawControl then
 * derives both the grid and the wave from that number. The control registers itself by name, so
 * windows and panels can create it.
 */
#include "TachyonCtrl.h"

#include "../core/ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "Manager.h"

namespace {

MControl* CreateTachyon(const ControlCreateArgs& a) {
    return new TachyonCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// Built during static initialisation, before any factory lookup made from main on.
const ControlRegistration kWindowTachyon(ControlFactory::Window(), L"TachyonCtrl", &CreateTachyon);
const ControlRegistration kPanelTachyon(MPanel::Factory(), L"TachyonCtrl", &CreateTachyon);

// The wave's high and low levels sit this far from the top and bottom edges.
constexpr int kWaveMargin = 30;
const Gdiplus::Color kGridColour(0xFF050505);

}  // namespace

TachyonCtrl::TachyonCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, TRUE) {}

TachyonCtrl::~TachyonCtrl() = default;

void TachyonCtrl::SetTachyonSpeed(int speed) {
    // Only speed 2 gives the wide ten-division wave; every other value gives twenty.
    m_nDivisions = speed == 2 ? 10 : 20;
    if (m_bVisible) RequestRepaint();
}

void TachyonCtrl::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        Gdiplus::Graphics graphics(memory);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        if (m_pImage)
            graphics.DrawImage(m_pImage, Gdiplus::Rect(0, 0, w, h), 0, 0, m_nImageWidth, m_nImageHeight,
                               Gdiplus::UnitPixel);
        const int divisions = m_nDivisions;
        // A control narrower than the divisions gets step 0: every line falls on x = 0.
        const int step = w / divisions;
        Gdiplus::Pen grid(kGridColour, 1.0f);
        graphics.DrawRectangle(&grid, 1, 1, w - 2, h - 2);
        for (int k = 1; k <= divisions; ++k) graphics.DrawLine(&grid, k * step, 1, k * step, h);
        Gdiplus::Pen wave(Manager::m_select_color, 2.0f);
        const int high = kWaveMargin;
        const int low = h - kWaveMargin;
        // Even divisions run low and odd ones high, joined by a vertical edge at each boundary
        // after the first. With w = 410 and 20 divisions the step is 20, so the wave ends at x =
        // 400 and the integer remainder stays empty.
        for (int i = 0; i < divisions; ++i) {
            const int y = i % 2 == 1 ? high : low;
            graphics.DrawLine(&wave, i * step, y, (i + 1) * step, y);
            if (i > 0) graphics.DrawLine(&wave, i * step, high, i * step, low);
        }
    });
}
