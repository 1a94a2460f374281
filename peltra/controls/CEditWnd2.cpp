#include "MComboBox.h"
#include "PaintManager.h"

namespace {
// The paint manager's caret blink timer.
constexpr UINT kCaretTimer = 6553;
// WM_COMMAND, WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC as the parent window reflects them.
constexpr UINT kReflectedCommand = WM_COMMAND + 0x2000;
constexpr UINT kReflectedColorEdit = WM_CTLCOLOREDIT + 0x2000;
constexpr UINT kReflectedColorStatic = WM_CTLCOLORSTATIC + 0x2000;
}  // namespace

CEditWnd2::CEditWnd2(MComboBox* owner) : m_pOwner(owner) {}

CEditWnd2::~CEditWnd2() {
    if (m_hBrush) ::DeleteObject(m_hBrush);
    m_hBrush = nullptr;
}

BOOL CEditWnd2::Setup() {
    MComboBox* owner = m_pOwner;
    if (!owner) return 0;
    PaintManager* manager = owner->GetManager();
    HWND parent = manager ? manager->GetPaintWnd() : nullptr;
    CRect place = owner->CalcTextRect(1);
    if (place.IsRectEmpty()) {
        const CRect box = owner->GetRect();
        const int size = owner->GetFontWidth();
        const int top = box.top + (box.Height() - size - 2) / 2 + 1;
        place = CRect(box.left + 6, top, box.right - 6, top + size + 2);
    }
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    // A layered window shows no child windows: the edit is a popup placed on the screen.
    if (manager && manager->IsLayered()) {
        CRect window;
        manager->GetWindowRect(window);
        place.OffsetRect(window.left, window.top);
        style = WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL;
    }
    UINT h = 0, v = 0;
    owner->GetAlignment(h, v);
    if (h == 1) style |= ES_CENTER;
    if (h == 2) style |= ES_RIGHT;
    if (!Create(parent, L"", style, 0, place)) return 0;
    SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(owner->GetDefaultFont()), TRUE);
    SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(owner->m_nEditLimit), 0);
    SetWindowTextW(owner->GetTitleEx());
    SendMessageW(EM_SETMODIFY, FALSE, 0);
    SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    EnableWindow(owner->IsEnabled());
    ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
    SendMessageW(EM_SETSEL, 0, -1);
    m_bReady = 1;
    return 1;
}

LRESULT CEditWnd2::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        if (wParam != kCaretTimer) break;
        m_bCaretPhase = !m_bCaretPhase;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_PRINT:
        if (m_pOwner && m_pOwner->GetManager() && m_pOwner->GetManager()->IsLayered()) return 0;
        break;
    case kReflectedCommand:
        if (HIWORD(wParam) == EN_CHANGE)
            OnTextChanged();
        else if (HIWORD(wParam) == EN_UPDATE)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case kReflectedColorEdit:
    case kReflectedColorStatic: {
        // Answering 0 leaves the Edit in the system's colours.
        if (!m_pOwner || m_pOwner->GetEditBKColor() == 0xFFFFFFFF) return 0;
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, m_pOwner->GetEditTextColor());
        if (!m_hBrush) m_hBrush = ::CreateSolidBrush(m_pOwner->GetEditBKColor());
        return reinterpret_cast<LRESULT>(m_hBrush);
    }
    default:
        break;
    }
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void CEditWnd2::OnTextChanged() {
    if (!m_bReady || !m_pOwner) return;
    CString text;
    GetWindowTextW(text);
    if (text == m_pOwner->GetTitleEx()) return;
    m_pOwner->SetEditText(text);
    m_pOwner->SendMessageW(BMC_EDIT_CHANGED, 0, 0);
    m_pOwner->UpdateControl(TRUE, FALSE);
}

void CEditWnd2::OnDestroyMessage(HWND) {
    if (MComboBox* owner = m_pOwner) {
        owner->UpdateControl(TRUE, FALSE);
        owner->SetEditWindow(nullptr);
    }
    delete this;
}
