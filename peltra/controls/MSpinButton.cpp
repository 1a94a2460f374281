/*
 * Shows an integer in a framed field with an up and a down button, and changes it by clicks, arrow
 * keys or typed digits. The buttons are child controls whose BMC_CLICK arrives in OnMessage, which
 * calls Step; OnControlKeyDown calls Step or TakeTyped. Both store m_nValue, request a repaint if
 * it changed, and send BMC_SPIN_CHANGED. The buttons exist only after InitControl, so other
 * methods check them for null.
 */
#include "MSpinButton.h"

#include <cwchar>
#include <string>

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MButton.h"
#include "MRender.h"

namespace {

MControl* CreateSpin(const ControlCreateArgs& a) { return new MSpinButton(a.parent, a.id, a.rect, a.visible, a.enabled); }

const ControlRegistration kWindowSpin(ControlFactory::Window(), L"MSpinButton", &CreateSpin);
const ControlRegistration kPanelSpin(MPanel::Factory(), L"MSpinButton", &CreateSpin);

constexpr UINT kUpId = 30;
constexpr UINT kDownId = 31;
constexpr int kButtonMargin = 4;
constexpr int kFrameCorner = 6;
constexpr Gdiplus::ARGB kFocusBar = 0xFE3399FF;
constexpr Gdiplus::ARGB kDisabledText = 0xFF808080;

}  // namespace

MSpinButton::MSpinButton(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL)
    : MPanel(parent, id, rect, visible) {
    SetTextColor(Gdiplus::Color(0xFE050505));
}

MSpinButton::~MSpinButton() = default;

void MSpinButton::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    // The buttons are made once, so a repeated call only lays them out again. Their images are set
    // before SetControlRect below, which reads the image sizes.
    if (!m_pUp) {
        m_pUp = static_cast<CImageButton*>(CreateControl(L"CImageButton", kUpId, CRect(), nullptr, TRUE, TRUE));
        m_pDown = static_cast<CImageButton*>(CreateControl(L"CImageButton", kDownId, CRect(), nullptr, TRUE, TRUE));
        if (m_pUp) m_pUp->SetImage(L"img_spin_up.png", 4);
        if (m_pDown) m_pDown->SetImage(L"img_spin_down.png", 4);
    }
    SetControlRect(m_rect);
}

// Stacks the buttons near the right edge so that they meet at mid height. With top 10, bottom 40
// and images 10 high, mid is 25: up covers 15 to 25, down 25 to 35.
void MSpinButton::SetControlRect(CRect r) {
    MPanel::SetControlRect(r);
    const int mid = r.top + (r.bottom - r.top) / 2;
    if (m_pUp) {
        const CSize cell = m_pUp->GetImageSize();
        m_pUp->SetControlRect(CRect(r.right - cell.cx - kButtonMargin, mid - cell.cy, r.right - kButtonMargin, mid));
    }
    if (m_pDown) {
        const CSize cell = m_pDown->GetImageSize();
        m_pDown->SetControlRect(CRect(r.right - cell.cx - kButtonMargin, mid, r.right - kButtonMargin, mid + cell.cy));
    }
}

// Unlike Step and TakeTyped this sends no message, and it stores the value without a range check.
void MSpinButton::SetCurValue(int value) {
    if (value == m_nValue) return;
    m_nValue = value;
    RequestRepaint();
}

// Wraps at the ends: in 0 to 59, a step up from 59 gives 0 and a step down from 0 gives 59. The
// message goes out even if the value stays the same.
void MSpinButton::Step(int delta) {
    int value = m_nValue + delta;
    if (value > m_nMax) value = m_nMin;
    if (value < m_nMin) value = m_nMax;
    if (value != m_nValue) {
        m_nValue = value;
        RequestRepaint();
    }
    SendMessageW(BMC_SPIN_CHANGED, 0, 0);
}

void MSpinButton::TakeTyped(int value) {
    if (value != m_nValue) {
        m_nValue = value;
        RequestRepaint();
    }
    SendMessageW(BMC_SPIN_CHANGED, 0, 0);
}

LRESULT MSpinButton::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    if (code != BMC_CLICK) return 0;
    if (ctrlId == kUpId) Step(1);
    else if (ctrlId == kDownId) Step(-1);
    else return 0;
    return 1;
}

BOOL MSpinButton::OnControlKeyDown(UINT vk, UINT, UINT) {
    if (!m_bFocused) return 0;
    if (vk == VK_UP || vk == VK_ADD) {
        Step(1);
        return 1;
    }
    if (vk == VK_DOWN || vk == VK_SUBTRACT) {
        Step(-1);
        return 1;
    }
    if (vk == VK_LEFT || vk == VK_RIGHT) return 1;
    if (vk == VK_BACK) {
        // Drops the last digit: 123 becomes 12, and a single digit becomes 0.
        const int value = m_nValue > 9 ? m_nValue / 10 : 0;
        if (value != m_nValue) TakeTyped(value);
        return 1;
    }
    int digit = -1;
    if (vk >= '0' && vk <= '9') digit = static_cast<int>(vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) digit = static_cast<int>(vk - VK_NUMPAD0);
    if (digit < 0) return 0;
    // Appends the digit as text, so 5 then 7 reads 57. With a length limit of 2, a further 3 would
    // make 573, so entry starts over at 3.
    const std::wstring text = std::to_wstring(m_nValue) + std::to_wstring(digit);
    int value = static_cast<int>(text.size()) > m_nLimitLength ? digit : static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
    // A value out of range goes to the opposite end, not the near one: with a maximum of 59,
    // typing 6 then 5 gives m_nMin.
    if (value > m_nMax) value = m_nMin;
    else if (value < m_nMin) value = m_nMax;
    TakeTyped(value);
    return 1;
}

BOOL MSpinButton::ChangeState(int state) { return button_strip::ShowState(*this, m_nState, state, true); }

BOOL MSpinButton::OnControlMouseMove(UINT, CPoint pt) {
    // A pressed field keeps state 2 while the pointer moves; the release picks hover or normal.
    if (!m_bEnabled || m_nState == 2) return 0;
    return ChangeState(m_rect.PtInRect(pt) ? 1 : 0);
}

BOOL MSpinButton::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !m_rect.PtInRect(pt)) return 0;
    return ChangeState(2);
}

BOOL MSpinButton::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    return ChangeState(m_rect.PtInRect(pt) ? 1 : 0);
}

void MSpinButton::SetControlEnabled(BOOL enabled) {
    // Passed on before the early return, so the buttons are updated even when this control already
    // matches.
    if (m_pUp) m_pUp->SetControlEnabled(enabled);
    if (m_pDown) m_pDown->SetControlEnabled(enabled);
    if (!enabled == !m_bEnabled) return;
    m_bEnabled = enabled;
    m_nState = enabled ? 0 : 3;
    RequestRepaint();
}

BOOL MSpinButton::SetControlFocus(BOOL focus) {
    if (!m_bEnabled) return 0;
    if (!focus != !m_bFocused) {
        m_bFocused = focus;
        RequestRepaint();
    }
    return 1;
}

void MSpinButton::DrawControl(HDC& dc, CRect) {
    m_strTitle.Format(L"%d", m_nValue);
    const button_strip::TextStyle style = button_strip::TextStyleOf(*this, m_textHint);
    // The strip holds four cells side by side, one per state: cell i is drawn from i * w, with its
    // image taken from i * m_nImageWidth. Cell 3 is the disabled look, matching the state set in
    // SetControlEnabled.
    button_strip::DrawStrip(*this, m_memSurface, dc, 4, button_strip::ShownCell(*this, m_nState), [&](Gdiplus::Graphics& g, int i, int w, int h) {
        if (m_pImage) {
            MRender::DrawImageFrame(g, m_pImage, CRect(i * w, 0, i * w + w, h), i * m_nImageWidth, 0, m_nImageWidth,
                                    m_nImageHeight, kFrameCorner);
        }
        if (m_bFocused) {
            const Gdiplus::SolidBrush bar{Gdiplus::Color(kFocusBar)};
            g.FillRectangle(&bar, i * w + 5, h / 2 - 7, w - 28, 14);
        }
        if (!style.family) return;
        const Gdiplus::Font font(style.family, static_cast<Gdiplus::REAL>(style.size), style.style, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        g.SetTextRenderingHint(style.hint);
        const Gdiplus::SolidBrush text(i == 3 ? Gdiplus::Color(kDisabledText) : m_textColor);
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(i * w + 4), 0.0f, static_cast<Gdiplus::REAL>(w - 18),
                                    static_cast<Gdiplus::REAL>(h));
        g.DrawString(m_strTitle, m_strTitle.GetLength(), &font, layout, &format, &text);
    });
}
