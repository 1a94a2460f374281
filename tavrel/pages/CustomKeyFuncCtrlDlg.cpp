#include "CustomKeyFuncCtrlDlg.h"

#include <memory>

#include "AppMessage.h"
#include "KeyFuncControl.h"
#include "KeyFuncItemData.h"
#include "Manager.h"

namespace {
constexpr COLORREF kBackColor = 0xF7F7F7;
constexpr COLORREF kFrameColor = 0x646464;
constexpr int kPaletteTextSize = 10;
constexpr UINT kClickCode = 2;
}  // namespace

LRESULT CustomKeyFuncCtrlDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

BOOL CustomKeyFuncCtrlDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    EnableWndDrag(FALSE);
    m_PaintManager.SetBackColor(kBackColor, kFrameColor);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    return TRUE;
}

void CustomKeyFuncCtrlDlg::InitUI(CRect client) {
    const int w = client.Width(), h = client.Height();
    m_pPalette = dynamic_cast<KeyGridPalette*>(CreateControl(L"KeyFuncControl2", kPaletteId, CRect(20, 10, w - 20, h - 10), L"", TRUE, TRUE));
    if (!m_pPalette) return;
    m_pPalette->SetTextColor(Manager::m_normal_color);
    m_pPalette->SetFontWidth(kPaletteTextSize);
    m_pPalette->InitItemInfo();
    m_pPalette->SetDragDrop(FALSE);
}

LRESULT CustomKeyFuncCtrlDlg::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    if (code != kClickCode) return 0;
    if (ctrlId == kPaletteId) PostPickedFunction();
    return 1;
}

void CustomKeyFuncCtrlDlg::PostPickedFunction() {
    if (!m_pPalette) return;
    auto record = std::make_unique<KeyFuncItemData>();
    int unused = 0;
    if (!m_pPalette->GetCurItemData(unused, record->keyCode, record->kind, record->flag, record->name)) return;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && ::PostMessageW(owner, WM_KEYFUNC_PICKED, reinterpret_cast<WPARAM>(record.get()), 0)) record.release();
}

BOOL CustomKeyFuncCtrlDlg::OnNcActivate(BOOL active) {
    if (!active && m_hWnd && ::IsWindowVisible(m_hWnd)) {
        ::AnimateWindow(m_hWnd, kSlideOutMs, AW_HIDE | AW_VER_POSITIVE);
        DoCancel();
    }
    return MDialog::OnNcActivate(active);
}
