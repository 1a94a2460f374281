/*
 * Makes a variant of MRichEdit that scrolls sideways, centres its tip and keeps one line of text
 * in the middle of its height by adjusting the padding whenever its rectangle is set.
 */
#include "ControlFactory.h"
#include "CTxtWinHost.h"
#include "MRichEdit.h"
#include "MScroll.h"

namespace {

MControl* CreateEditEx(const ControlCreateArgs& a) {
    return new MEditEx(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowEditEx(ControlFactory::Window(), L"MEditEx", &CreateEditEx);
const ControlRegistration kPanelEditEx(MPanel::Factory(), L"MEditEx", &CreateEditEx);

}  // namespace

MEditEx::MEditEx(MObject* parent, UINT id, CRect rect, const wchar_t* tip, BOOL visible, BOOL enabled)
    : MRichEdit(parent, id, rect, tip, visible, enabled) {
    m_dwStyle = WS_HSCROLL | ES_AUTOHSCROLL;
    m_bTipCentred = 1;
}

MEditEx::~MEditEx() = default;

// One line of text centred in the height: the padding above and below takes the rest.
void MEditEx::SetControlRect(CRect rect) {
    m_rect = rect;
    if (!m_pHost) return;
    // Leaves about 16 pixels for the line: a height of 40 gives 12 above and below. It must
    // precede PaddedRect.
    m_rcPadding.top = m_rcPadding.bottom = rect.Height() / 2 - 8;
    CRect text = PaddedRect(rect);
    PlaceBars(text, IsMultiLine(), true, 0);
    m_pHost->SetClientRect(&text);
}
