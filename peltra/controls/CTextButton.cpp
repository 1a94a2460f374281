/*
 * A button that consists only of its title, drawn in one of four colours for the normal, hovered,
 * pressed and disabled state. DrawControl draws a cell for each state into a cached strip and
 * shows the one that fits. The mouse and enable handlers pass m_nState to the shared button_strip
 * functions, which decide the changes.
 */
#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MButton.h"
#include "MPanel.h"

using namespace button_strip;

namespace {

MControl* CreateTextButton(const ControlCreateArgs& a) {
    return new CTextButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowTextButton(ControlFactory::Window(), L"CTextButton", &CreateTextButton);
const ControlRegistration kPanelTextButton(MPanel::Factory(), L"CTextButton", &CreateTextButton);

}  // namespace

CTextButton::CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

CTextButton::~CTextButton() = default;

void CTextButton::DrawControl(HDC& dc, CRect) {
    DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [this](Gdiplus::Graphics& g, int i, int w, int h) {
        // Links always draw anti-aliased, whatever the control's hint.
        const TextStyle style = TextStyleOf(*this, Gdiplus::TextRenderingHintAntiAlias);
        const Gdiplus::Size extent = MeasureTitle(style, m_strTitle);
        const int tw = extent.Width;
        const int th = extent.Height;
        // Value 1 centres, 2 aligns right and others align left, with 6 pixels added to the
        // measured width. For a control 100 wide and a title of 40, x is 27, 54 or 0.
        const int x = m_uAlignment == 1 ? (w - (tw + 6)) / 2 : m_uAlignment == 2 ? w - (tw + 6) : 0;
        const int y = m_uVAlignment == 4 ? (h - th) / 2 : m_uVAlignment == 8 ? h - th : 0;
        // The order must match the cell numbers, because the cell index picks the colour.
        const Gdiplus::Color colours[4] = {m_textColor, m_hoverColor, m_pressedColor, m_disabledColor};
        const int d = PressedOffset(i);
        DrawTitle(g, style, m_strTitle, CellRect(i * w + x + d, y + 2 + d, w - x, th), colours[i],
                  Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
    });
}

void CTextButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled); }

BOOL CTextButton::OnControlMouseMove(UINT, CPoint pt) { return PushMouseMove(*this, m_nState, pt, false); }

BOOL CTextButton::OnControlLButtonDown(UINT, CPoint pt) { return PushLButtonDown(*this, m_nState, pt, false); }

BOOL CTextButton::OnControlLButtonUp(UINT, CPoint pt) { return PushLButtonUp(*this, m_nState, pt, true); }

void CTextButton::SetTextButtonColor(Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed,
                                     Gdiplus::Color disabled) {
    SetTextColor(normal);
    m_hoverColor = hover;
    m_pressedColor = pressed;
    m_disabledColor = disabled;
    // The colours are drawn into the cached cells, so new ones show only after a rebuild.
    Rebuild(*this);
}
