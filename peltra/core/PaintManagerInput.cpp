// Paint manager: message entry, capture, focus and tooltip.
#include "MControl.h"
#include "PaintManager.h"

LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 1;
    case WM_NCDESTROY:
        DestroyData();
        return 1;
    default:
        return 0;
    }
}

BOOL PaintManager::PreTranslateMessage(MSG*) { return 0; }

HWND PaintManager::SetCapture() { return m_hWnd && ::IsWindow(m_hWnd) ? ::SetCapture(m_hWnd) : nullptr; }

BOOL PaintManager::ReleaseCapture() { return m_hWnd && ::IsWindow(m_hWnd) ? ::ReleaseCapture() : 0; }

void PaintManager::SetFocusControl(MControl* control) {
    if (control == m_pFocusControl) return;
    if (m_pFocusControl) m_pFocusControl->SetControlFocus(0);
    if (control) control->SetControlFocus(1);
    m_pFocusControl = control;
}

void PaintManager::SetTooltip(const wchar_t*, CRect) {}

void PaintManager::ClearTooltip() {
    if (m_hTooltipWnd) m_nTooltipCtrlID = 0;
}
