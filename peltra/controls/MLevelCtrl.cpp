/*
 * Shows a level as a row of equal blocks and lets the user pick one by clicking. Drawing and hit
 * testing both take the block size from BlockWidth, so a click lands on the block the user sees.
 * SetLevelValue changes the level silently, while a click on another block also sends BMC_CLICK.
 */
#include "MLevelCtrl.h"

#include <objidl.h>
#include <gdiplus.h>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "Manager.h"

namespace {

MControl* CreateLevel(const ControlCreateArgs& a) { return new MLevelCtrl(a.parent, a.id, a.rect, a.visible, a.enabled); }

const ControlRegistration kWindowLevel(ControlFactory::Window(), L"MLevelCtrl", &CreateLevel);
const ControlRegistration kPanelLevel(MPanel::Factory(), L"MLevelCtrl", &CreateLevel);

constexpr int kBlockGap = 2;
constexpr Gdiplus::ARGB kBlockFrame = 0xFFE8E8E8;

}  // namespace

MLevelCtrl::MLevelCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

MLevelCtrl::~MLevelCtrl() = default;

int MLevelCtrl::BlockWidth(int w) const {
    const int n = BlockCount();
    // Each block is followed by a gap, the last one too: 100 pixels and 5 blocks give (100 - 10) /
    // 5 = 18. Callers treat a result of 0 or less as nothing to draw or hit.
    return n > 0 ? (w - kBlockGap * n) / n : 0;
}

void MLevelCtrl::SetLevelValue(int level) {
    if (level < m_nMin) level = m_nMin;
    if (level > m_nMax) level = m_nMax;
    if (level == m_nLevel) return;
    m_nLevel = level;
    RequestRepaint();
}

BOOL MLevelCtrl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (!m_rect.PtInRect(pt)) return 1;
    // Clicks are tested against the blocks as they are drawn.
    const int width = BlockWidth(m_rect.Width());
    const int x = pt.x - m_rect.left;
    const int y = pt.y - m_rect.top;
    if (width <= 0 || y >= m_nBlockHeight) return 1;
    const int k = x / (width + kBlockGap);
    // With blocks 18 wide the pitch is 20: x = 45 is 5 pixels into block 2, while x = 39 falls in
    // the gap after block 1 and is ignored.
    if (k >= BlockCount() || x - k * (width + kBlockGap) >= width) return 1;
    const int level = m_nMin + k;
    if (level == m_nLevel) return 1;
    // Stored before the message, so a handler that reads the level gets the new one.
    m_nLevel = level;
    SendMessageW(BMC_CLICK, static_cast<WPARAM>(level), 0);
    RequestRepaint();
    return 1;
}

void MLevelCtrl::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int) {
        Gdiplus::Graphics graphics(memory);
        const int width = BlockWidth(w);
        if (width <= 0) return;
        // The blocks up to the level are lit (light all over); the others are dark inside
        // a light frame.
        const Gdiplus::SolidBrush frame{Gdiplus::Color(kBlockFrame)};
        const Gdiplus::SolidBrush unlit(Manager::m_right_bkcolor);
        for (int k = 0; k < BlockCount(); ++k) {
            const int x = k * (width + kBlockGap);
            graphics.FillRectangle(&frame, x, 0, width, m_nBlockHeight);
            // The inset of one pixel on each side leaves the light fill visible as the frame.
            if (m_nLevel < m_nMin + k) graphics.FillRectangle(&unlit, x + 1, 1, width - 2, m_nBlockHeight - 2);
        }
    });
}
