/*
 * Draws a push button with a stretched skin, an icon at the left and a centred title. The mouse
 * handlers change m_nState through the shared strip helpers, and DrawControl uses that state to
 * pick one of four cells. The click is sent on release, not on press.
 */
#include "ButtonStrip.h"
#include "CColorButton.h"
#include "ControlFactory.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateIconButton(const ControlCreateArgs& a) {
    return new CIconButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowIconButton(ControlFactory::Window(), L"CIconButton", &CreateIconButton);
const ControlRegistration kPanelIconButton(MPanel::Factory(), L"CIconButton", &CreateIconButton);

// The skin's corner size, whatever the frame size says.
constexpr int kSkinCorner = 10;
// The icon's distance from the button's left edge.
constexpr int kIconLeft = 10;

}  // namespace

CIconButton::CIconButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_uAlignment = 1;
}

CIconButton::~CIconButton() = default;

void CIconButton::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
        // Cell i starts at i * w in the strip: for a button 80 wide, cell 2 covers 160 to 240.
        DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, CRect(i * w, 0, i * w + w, h), kSkinCorner);
        // Without a title the button is the bare skin: this return leaves out the icon as well.
        if (m_strTitle.IsEmpty()) return;
        // Only the icon's first cell is drawn, in every state.
        DrawImageCell(g, m_pIcon.get(), m_nIconWidth, m_nIconHeight, 0, i * w + kIconLeft, (h - m_nIconHeight) / 2);
        const int d = PressedOffset(i);
        // An empty m_rcText centres the title in the whole cell, without the pressed shift.
        // Otherwise the text rectangle is relative to the cell and moves by d: a left of 30 in
        // cell 2 of an 80 wide button starts at 190 + d.
        const Gdiplus::RectF rect =
            m_rcText.IsRectEmpty()
                ? CellRect(i * w, 0, w, h)
                : CellRect(i * w + m_rcText.left + d, m_rcText.top + d, m_rcText.Width(), m_rcText.Height());
        DrawTitle(g, TextStyleOf(*this, m_textHint), m_strTitle, rect, m_textColor, Gdiplus::StringAlignmentCenter,
                  Gdiplus::StringAlignmentCenter);
    });
}

void CIconButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled, true); }

BOOL CIconButton::OnControlMouseMove(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const bool inside = m_rect.PtInRect(pt);
    SetHandCursor(inside);
    // Leaves the pressed look too: a release inside keeps it until the mouse moves.
    return ShowState(*this, m_nState, inside ? 1 : 0);
}

BOOL CIconButton::OnControlLButtonDown(UINT, CPoint pt) { return PushLButtonDown(*this, m_nState, pt, false); }

BOOL CIconButton::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    const bool inside = m_rect.PtInRect(pt);
    // The place of the release decides: dragging off the button first gives no click. The message
    // goes out before ShowState, so the handler runs while the state is still the old one.
    if (inside) SendMessageW(BMC_CLICK, 0, 0);
    return ShowState(*this, m_nState, inside ? 2 : 0);
}

// Sets the picture and its cell measures in one call; DrawControl cuts and centres the icon by
// these measures, so they must match the picture.
BOOL CIconButton::SetIconImage(const wchar_t* file, int cells) {
    return LoadIconStrip(file, cells, m_pIcon, m_nIconWidth, m_nIconHeight, m_nIconCount);
}
