/*
 * A two-position switch that draws its cells from an on image or an off image. A press and a
 * release inside it flip m_nCheck and send BMC_CLICK, while SetCheck sets the position without a
 * message. The check selects the image and m_nState the cell, so a changed check rebuilds the
 * cached strip, whereas a release that changes only the state repaints a cell.
 */
#include "ButtonStrip.h"
#include "CCheckButton.h"
#include "ControlFactory.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateSwitch(const ControlCreateArgs& a) {
    return new CSwitchButton(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowSwitch(ControlFactory::Window(), L"CSwitchButton", &CreateSwitch);
const ControlRegistration kPanelSwitch(MPanel::Factory(), L"CSwitchButton", &CreateSwitch);

}  // namespace

CSwitchButton::CSwitchButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
    m_bTabStop = 1;
    // Created disabled, it shows the disabled cell from its first paint. (SetCheck shows
    // the normal cell again, also while disabled.)
    if (!enabled) m_nState = 3;
}

CSwitchButton::~CSwitchButton() = default;

void CSwitchButton::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 4, m_nState, [this](Gdiplus::Graphics& g, int i, int w, int h) {
        Gdiplus::Image* image = m_nCheck ? m_pOnImage.get() : m_pOffImage.get();
        const int cellWidth = m_nCheck ? m_nOnWidth : m_nOffWidth;
        const int height = m_nCheck ? m_nOnHeight : m_nOffHeight;
        // A smaller image is centred vertically: 24 high in a control of 40 starts at y 8.
        DrawImageCell(g, image, cellWidth, height, i, i * w, (h - height) / 2);
    });
}

void CSwitchButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled); }

BOOL CSwitchButton::OnControlMouseMove(UINT, CPoint pt) {
    // While the button is held, moves do not change the cell; the release decides the next state.
    if (!m_bEnabled || m_bPress) return 0;
    return ShowState(*this, m_nState, m_rect.PtInRect(pt) ? 1 : 0);
}

BOOL CSwitchButton::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    m_bPress = 1;
    if (m_nState == 1) return 1;
    m_nState = 1;
    Rebuild(*this);
    return 1;
}

BOOL CSwitchButton::OnControlLButtonUp(UINT, CPoint pt) {
    // The press is cleared before the enabled test. Otherwise a switch disabled in mid-press would
    // go on ignoring mouse moves once enabled again.
    const BOOL pressed = m_bPress;
    m_bPress = 0;
    if (!m_bEnabled) return 0;
    const int oldState = m_nState;
    const int oldCheck = m_nCheck;
    if (!m_rect.PtInRect(pt)) {
        m_nState = 0;
    } else if (pressed) {
        // Flipped before the message, so lParam carries the new position. The handler may call
        // SetCheck; the comparison with oldCheck below therefore uses whatever position is left
        // after it.
        m_nCheck = !m_nCheck;
        SendMessageW(BMC_CLICK, 0, m_nCheck);
    }
    if (m_nCheck != oldCheck) {
        Rebuild(*this);
        return 1;
    }
    if (m_nState == oldState) return 0;
    RepaintCell(*this);
    return 1;
}

BOOL CSwitchButton::SetImage(const wchar_t* onFile, const wchar_t* offFile, int cells) {
    // Guards the divisions below. An image that fails to load leaves the previous one and its
    // sizes in place, and the result is 1 in each case.
    if (cells <= 0) return 1;
    if (auto on = LoadSkinImage(onFile)) {
        m_nOnWidth = static_cast<int>(on->GetWidth()) / cells;
        m_nOnHeight = static_cast<int>(on->GetHeight());
        m_nImageCount = cells;
        m_pOnImage = std::move(on);
    }
    if (auto off = LoadSkinImage(offFile)) {
        m_nOffWidth = static_cast<int>(off->GetWidth()) / cells;
        m_nOffHeight = static_cast<int>(off->GetHeight());
        m_pOffImage = std::move(off);
    }
    return 1;
}

int CSwitchButton::SetCheck(int check) {
    const int old = m_nCheck;
    m_nCheck = check;
    m_nState = 0;
    if (check != old) Rebuild(*this);
    return m_nCheck;
}
