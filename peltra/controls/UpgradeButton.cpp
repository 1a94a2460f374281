/*
 * Draws a push button whose four state looks lie side by side in one strip, with a round red badge
 * on top while the upgrade status is not 0. Mouse and enable calls pass m_nState to the shared
 * push helpers, and DrawControl picks the cell to show from that state. The badge is part of the
 * strip, so a new status has to rebuild it.
 */
#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MButton.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateUpgradeButton(const ControlCreateArgs& a) {
    return new UpgradeButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kPanelUpgradeButton(MPanel::Factory(), L"UpgradeButton", &CreateUpgradeButton);

constexpr Gdiplus::ARGB kBadgeColor = 0xFFFF0000;
constexpr int kBadgeSize = 16;

}  // namespace

UpgradeButton::UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_uAlignment = 1;
}

UpgradeButton::~UpgradeButton() = default;

void UpgradeButton::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
        // The image size is that of one cell. An exact match needs only a position; any other size
        // goes through the skin drawing, which takes a destination rectangle and the frame size.
        if (m_nImageWidth == w && m_nImageHeight == h)
            DrawImageCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, i * w, 0);
        else
            DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, CRect(i * w, 0, i * w + w, h), m_nFrameSize);
        const TextStyle style = TextStyleOf(*this, m_textHint);
        DrawButtonTitle(g, style, m_strTitle, i, w, h, CRect(), m_textColor);
        if (m_nUpgradeStatus == 0) return;
        // The badge always reads "1", whatever the status.
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::SolidBrush red{Gdiplus::Color(kBadgeColor)};
        // The circle touches the cell's top right corner: with cells 100 wide, cell 2 has it from
        // x = 284 to 300, and the digit's box starts at 285.
        g.FillEllipse(&red, i * w + w - kBadgeSize, 0, kBadgeSize, kBadgeSize);
        TextStyle badge = style;
        badge.size = 8;
        DrawTitle(g, badge, L"1", CellRect(i * w + w - 15, 1, kBadgeSize, kBadgeSize), m_textColor,
                  Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
    });
}

void UpgradeButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled); }

BOOL UpgradeButton::OnControlMouseMove(UINT, CPoint pt) { return PushMouseMove(*this, m_nState, pt, false); }

BOOL UpgradeButton::OnControlLButtonDown(UINT, CPoint pt) { return PushLButtonDown(*this, m_nState, pt, false); }

BOOL UpgradeButton::OnControlLButtonUp(UINT, CPoint pt) { return PushLButtonUp(*this, m_nState, pt); }

void UpgradeButton::SetUpgradeStatus(int status) {
    // An unchanged status keeps the strip already painted.
    if (status == m_nUpgradeStatus) return;
    m_nUpgradeStatus = status;
    Rebuild(*this);
}
