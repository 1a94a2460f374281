#include "MTabLayout.h"

#include "ControlFactory.h"

namespace {

MControl* CreateTabLayout(const ControlCreateArgs& a) { return new MTabLayout(a.parent, a.id, a.rect, a.visible); }

const ControlRegistration kWindowTabLayout(ControlFactory::Window(), L"MTabLayout", &CreateTabLayout);
const ControlRegistration kPanelTabLayout(MPanel::Factory(), L"MTabLayout", &CreateTabLayout);

}  // namespace

MTabLayout::MTabLayout(MObject* parent, UINT id, CRect rect, BOOL visible) : MPanel(parent, id, rect, visible) {
    m_nImageCount = 1;
    // Fast-timer ticks that reach the page go on to its children.
    SetRunTimer(1);
}

MTabLayout::~MTabLayout() = default;

BOOL MTabLayout::OnCheckMouseResponse(UINT, CPoint pt) {
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (child->PtInRect(pt)) return 1;
    }
    return 0;
}

// Draws nothing of its own, as a plain panel: nothing of it is stale.
void MTabLayout::DrawControl(HDC& dc, CRect clip) { MPanel::DrawControl(dc, clip); }

BOOL MTabLayout::DrawSubControls(HDC& dc, CRect clip) { return MPanel::DrawSubControls(dc, clip); }
