/*
 * Combines a number field with an up and a down button. InitControl creates the buttons as child
 * controls, and their clicks arrive in OnMessage, which steps the value with wrap-around and then
 * notifies the parent. Typed text arrives through OnTxNotify and is clamped instead of wrapped.
 * Both paths end in SetCurValue, which keeps the number and the shown text in step.
 */
#include <cwchar>

#include <algorithm>

#include "CTxtWinHost.h"
#include "ControlFactory.h"
#include "MButton.h"
#include "MRichEdit.h"

namespace {

MControl* CreateSpin(const ControlCreateArgs& a) {
    return new CSpinButton(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowSpin(ControlFactory::Window(), L"CSpinButton", &CreateSpin);
const ControlRegistration kPanelSpin(MPanel::Factory(), L"CSpinButton", &CreateSpin);

// The buttons' column at the right end.
constexpr int kButtonColumn = 15;

}  // namespace

CSpinButton::CSpinButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MRichEdit(parent, id, rect, L"", visible, enabled) {
    SetTextColor(Gdiplus::Color(0xFE050505));
    m_dwStyle = WS_HSCROLL | ES_NUMBER | ES_AUTOHSCROLL;
}

CSpinButton::~CSpinButton() = default;

void CSpinButton::InitControl(PaintManager* manager) {
    // Read before the base call, which may set the flag; the buttons must be created only once.
    const BOOL first = !m_bInitialised;
    MRichEdit::InitControl(manager);
    if (!first) return;
    const struct {
        UINT id;
        const wchar_t* image;
    } buttons[] = {{ID_SPIN_UP, L"img_spin_up.png"}, {ID_SPIN_DOWN, L"img_spin_down.png"}};
    for (const auto& button : buttons) {
        MControl* made = CreateControl(L"CImageButton", button.id, CRect(), L"", TRUE, m_bEnabled);
        if (auto* image = dynamic_cast<MControlFont*>(made)) image->SetImage(button.image, 4);
    }
    // The buttons were created with empty rectangles, so the layout runs again to place them.
    SetControlRect(m_rect);
}

void CSpinButton::PlaceButtons() {
    // The buttons stand one pixel above and below the middle. With the top at 100, a height of 30
    // and cells 8 high, up covers 106 to 114 and down 116 to 124.
    const int middle = m_rect.top + m_rect.Height() / 2;
    for (UINT id : {ID_SPIN_UP, ID_SPIN_DOWN}) {
        auto* button = dynamic_cast<MControlFont*>(GetControl(id));
        if (!button) continue;
        const CSize cell = button->GetImageSize();
        const int right = m_rect.right - m_rcPadding.right - kButtonColumn - 4;
        const CRect place = id == ID_SPIN_UP ? CRect(right - cell.cx, middle - cell.cy - 1, right, middle - 1)
                                             : CRect(right - cell.cx, middle + 1, right, middle + cell.cy + 1);
        button->SetControlRect(place);
    }
}

void CSpinButton::SetControlRect(CRect rect) {
    m_rect = rect;
    // Leaves a text line of 16 pixels in the middle: a height of 30 gives a padding of 7 above and
    // below.
    const int p = rect.Height() / 2 - 8;
    m_rcPadding.top = m_rcPadding.bottom = p;
    if (m_pHost) {
        CRect text(rect.left + m_rcPadding.left, rect.top + p, rect.right - m_rcPadding.right - kButtonColumn,
                   rect.bottom - p);
        m_pHost->SetClientRect(&text);
    }
    PlaceButtons();
}

void CSpinButton::DrawControl(HDC& dc, CRect clip) {
    DrawBackground(dc, kButtonColumn, false);
    DrawServices(dc, clip);
}

void CSpinButton::SetControlEnabled(BOOL enabled) {
    m_bEnabled = enabled;
    // Before InitControl there are no buttons to find; they take m_bEnabled when they are created.
    for (UINT id : {ID_SPIN_UP, ID_SPIN_DOWN}) {
        if (MControl* button = GetControl(id)) button->SetControlEnabled(enabled);
    }
}

// The held value is not adjusted here; the new limits count from the next step or text change.
void CSpinButton::SetRange(int minimum, int maximum) {
    m_nMin = minimum;
    m_nMax = maximum;
}

// Does not check the range: Step and OnTxNotify bring the value inside before they call.
void CSpinButton::SetCurValue(int value) {
    if (value == m_nValue) return;
    // Stored before the title changes, so that a change notice caused by the title finds the
    // number already equal and does not set it again.
    m_nValue = value;
    wchar_t text[16] = {};
    swprintf(text, 16, L"%d", value);
    ClearGDIFont();
    SetControlTitle(text);
    RequestRepaint();
}

void CSpinButton::Step(int delta) {
    // In a range of 0 to 59, a step up from 59 gives 60 and wraps to 0, and a step down from 0
    // wraps to 59.
    int next = m_nValue + delta;
    if (next > m_nMax) next = m_nMin;
    if (next < m_nMin) next = m_nMax;
    SetCurValue(next);
}

LRESULT CSpinButton::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    if (code != BMC_CLICK || (ctrlId != ID_SPIN_UP && ctrlId != ID_SPIN_DOWN)) return 0;
    // The value changes first, so a handler of BMC_SPIN_CHANGED can already read the new one.
    Step(ctrlId == ID_SPIN_UP ? 1 : -1);
    SendMessageW(BMC_SPIN_CHANGED, 0, 0);
    return 1;
}

// Typed digits become the value, held inside the range. A clamped value that is already
// held shows that value again instead of the typed text.
HRESULT CSpinButton::OnTxNotify(DWORD code, void* data) {
    MRichEdit::OnTxNotify(code, data);
    if (code != EN_CHANGE) return S_OK;
    const int typed = m_strTitle.IsEmpty() ? 0 : _wtoi(m_strTitle.GetString());
    // std::clamp requires an upper limit not below the lower one, hence the std::max. Empty text
    // counts as 0, which a range of 1 to 10 turns into 1.
    const int value = std::clamp(typed, m_nMin, std::max(m_nMin, m_nMax));
    if (value != m_nValue) {
        SetCurValue(value);
        return S_OK;
    }
    wchar_t held[16] = {};
    swprintf(held, 16, L"%d", m_nValue);
    // If 100 is held and is the maximum, typing 150 clamps to 100 again and the text is put back
    // to 100. Emptied text stays empty when the value does not change, so the user can type
    // afresh.
    if (!m_strTitle.IsEmpty() && m_strTitle != CString(held)) SetControlTitle(held);
    return S_OK;
}
