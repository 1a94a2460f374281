/*
 * Shows one device as a picture with its name, either as a tile or, when the show mode is not 0,
 * as a wide row on its own background. DrawControl has two frames prepared side by side, normal
 * and lit, and picks one by the mouse state. The mouse handlers drive that state and report
 * presses and clicks by message, but ignore a device whose status is 0.
 */
#include "CDeviceCtrl.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "MRender.h"

using namespace button_strip;

namespace {

MControl* CreateDeviceCtrl(const ControlCreateArgs& a) {
    return new CDeviceCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowDeviceCtrl(ControlFactory::Window(), L"CDeviceCtrl", &CreateDeviceCtrl);
const ControlRegistration kPanelDeviceCtrl(MPanel::Factory(), L"CDeviceCtrl", &CreateDeviceCtrl);

// Title ink of a device that is not connected (status 0).
constexpr Gdiplus::ARGB kRowIdleText = 0xFFC8C8C8;
constexpr Gdiplus::ARGB kTileIdleText = 0xFF808080;
constexpr int kNameHeight = 30;

}  // namespace

CDeviceCtrl::CDeviceCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    SetTextColor(Gdiplus::Color(0xFFFFFFFF));
}

// The picture belongs to m_pDeviceImage, and m_pImage is a second pointer to it that the base
// class must not find after the members are gone.
CDeviceCtrl::~CDeviceCtrl() { m_pImage = nullptr; }

BOOL CDeviceCtrl::SetImage(const wchar_t* path, int cells) {
    std::unique_ptr<Gdiplus::Image> image(path && *path ? MRender::LoadImageFromFile(path) : nullptr);
    // A failed load keeps the earlier picture, its sizes and its path.
    if (!image) return 0;
    m_pDeviceImage = std::move(image);
    m_pImage = m_pDeviceImage.get();
    m_nImageCount = cells > 0 ? cells : 1;
    // The cells lie side by side: a 300 px wide file with 3 cells gives 100 px each. A count of 0
    // or less is taken as 1, which also keeps the division valid.
    m_nImageWidth = static_cast<int>(m_pImage->GetWidth()) / m_nImageCount;
    m_nImageHeight = static_cast<int>(m_pImage->GetHeight());
    m_strImagePath = path;
    RequestRepaint();
    return 1;
}

void CDeviceCtrl::SetDeviceStatus(int status) {
    m_nDeviceStatus = status;
    RequestRepaint();
}

void CDeviceCtrl::SetShowMode(int mode) {
    if (mode == m_nShowMode) return;
    m_nShowMode = mode;
    RequestRepaint();
}

void CDeviceCtrl::DrawFrame(Gdiplus::Graphics& graphics, int frame, int w, int h) {
    const int x0 = frame * w;
    // The hover-or-pressed frame shows everything one pixel right and down.
    const int d = frame;
    const bool row = m_nShowMode != 0;
    if (row) {
        Gdiplus::SolidBrush back(m_backColor);
        graphics.FillRectangle(&back, x0, 0, w, h);
    }
    const TextStyle style = TextStyleOf(*this, m_textHint);
    // Without a title the picture has the whole area to centre in, in both show modes.
    if (m_strTitle.IsEmpty()) {
        DrawImageCell(graphics, m_pImage, m_nImageWidth, m_nImageHeight, 0, x0 + (w - m_nImageWidth) / 2 + d,
                      (h - m_nImageHeight) / 2 + d);
        return;
    }
    if (row) {
        DrawImageCell(graphics, m_pImage, m_nImageWidth, m_nImageHeight, 0, x0 + 5 + d, d);
        const Gdiplus::Color ink = m_nDeviceStatus ? m_textColor : Gdiplus::Color(kRowIdleText);
        DrawTitle(graphics, style, m_strTitle.GetString(), CellRect(x0 + 238 + d, 60 + d, 190, kNameHeight), ink,
                  Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter);
        return;
    }
    // The name's height is taken off before centring: with h 200 and a 100 px picture, the top is
    // (200 - 100 - 30) / 2 = 35. The name box below then runs from 165 to 195.
    DrawImageCell(graphics, m_pImage, m_nImageWidth, m_nImageHeight, 0, x0 + (w - m_nImageWidth) / 2 + d,
                  (h - m_nImageHeight - kNameHeight) / 2 + d);
    const Gdiplus::Color ink = m_nDeviceStatus ? m_textColor : Gdiplus::Color(kTileIdleText);
    DrawTitle(graphics, style, m_strTitle.GetString(), CellRect(x0 + d, h - 35 + d, w, kNameHeight), ink,
              Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
}

void CDeviceCtrl::DrawControl(HDC& dc, CRect) {
    // Hover (1) and pressed (2) share the second frame.
    const int shown = (m_nState == 1 || m_nState == 2) ? 1 : 0;
    DrawStrip(*this, m_memSurface, dc, 2, shown,
              [this](Gdiplus::Graphics& g, int frame, int w, int h) { DrawFrame(g, frame, w, h); });
}

void CDeviceCtrl::ChangeState(int state) { ShowState(*this, m_nState, state); }

BOOL CDeviceCtrl::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled || m_nDeviceStatus == 0) return 0;
    // A pressed control keeps its state while the pointer moves, even outside; the button release
    // ends it.
    if (m_nState != 2) ChangeState(m_rect.PtInRect(pt) ? 1 : 0);
    return 1;
}

BOOL CDeviceCtrl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || m_nDeviceStatus == 0) return 0;
    if (m_rect.PtInRect(pt)) {
        ChangeState(2);
        SendMessageW(BMC_LBUTTON_DOWN, 0, 0);
    }
    return 1;
}

BOOL CDeviceCtrl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled || m_nDeviceStatus == 0) return 0;
    const bool inside = m_rect.PtInRect(pt);
    // A release outside ends the press too, so the tile does not stay pressed.
    ChangeState(0);
    // Sent after the state change, so whoever handles the click finds the control already
    // released.
    if (inside) SendMessageW(BMC_CLICK, 0, 0);
    return 1;
}
