// Paint manager: repaint requests and the walk that draws the window's controls.
#include "MControl.h"
#include "PaintManager.h"

LRESULT PaintManager::OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) {
    if (!control) return 0;
    if (rebuild) control->SetUpdate(0, m_clrFill);
    InvalidateRect(rect, FALSE);
    return 0;
}

void PaintManager::Invalidate() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PaintManager::InvalidateRect(CRect rect, BOOL erase) {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    if (m_bLayered)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    else
        ::InvalidateRect(m_hWnd, &rect, erase);
}

BOOL PaintManager::OnPaint() { return 0; }

void PaintManager::DrawControl(HDC& dc, CRect clip) {
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) area->Draw(dc, clip);
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* control : m_controls) control->Draw(dc, clip);
}

void PaintManager::SetMessage(CString text, CRect rect, MsgLevel level) {
    m_strMsgText = text;
    m_rcMsg = rect;
    m_msgLevel = level;
}

void PaintManager::SetProgress(int, CString text, CRect rect) {
    m_strMsgText = text;
    m_rcMsg = rect;
}
