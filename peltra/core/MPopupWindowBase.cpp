#include "MPopupWindowBase.h"

#include <utility>

#include "MDialog.h"  // WM_USERCLOSEWINDOW
#include "WindowDispatch.h"
#include "WindowScale.h"

namespace {

// The popup whose frame this thread is refreshing: the refresh's own SetWindowPos raises
// WM_WINDOWPOSCHANGED for it again at once, and that nested call must do nothing, or the
// handler would recurse until the stack is gone. Library windows live on the UI thread;
// the value is per thread all the same, and a refresh of another popup nested inside
// keeps the outer one's.
thread_local HWND t_refreshingFrame = nullptr;

}  // namespace

MPopupWindowBase::MPopupWindowBase() = default;

MPopupWindowBase::~MPopupWindowBase() = default;

bool MPopupWindowBase::HasHandle() const { return HasLiveHandle(m_hWnd); }

LRESULT MPopupWindowBase::RouteMessage(PaintManager& paint, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Esc closes the popup (a drop-down list, a menu) as a press outside it does.
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        CloseWindow();
        return 0;
    }
    return RouteToPaintManager(*this, paint, msg, wParam, lParam, WM_USERCLOSEWINDOW);
}

BOOL MPopupWindowBase::InitPopup(PaintManager& paint) {
    CRect client;
    InitPaintedWindow(*this, m_hWnd, paint, true, client);
    return 1;
}

BOOL MPopupWindowBase::PreTranslateMessage(MSG*) { return 0; }

void MPopupWindowBase::InitUI(CRect) {}
void MPopupWindowBase::UISize(CRect) {}
LRESULT MPopupWindowBase::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MPopupWindowBase::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    return PostWindowClose(m_hWnd, wParam, lParam);
}

void MPopupWindowBase::CloseWindow() { PostWindowClose(m_hWnd, 0, 0); }

BOOL MPopupWindowBase::OnCreate(CREATESTRUCTW*) {
    if (HasHandle()) ApplyToolWindowStyle(m_hWnd);
    return 1;
}

BOOL MPopupWindowBase::OnSize(UINT, int, int) {
    const bool valid = m_hWnd && ::IsWindow(m_hWnd);
    CRect client;
    if (valid) WindowScale::ComposedClientRect(m_hWnd, &client);
    UISize(client);
    if (valid) PaintManager::RequestRepaint(m_hWnd, &client, FALSE);
    return 0;
}

BOOL MPopupWindowBase::OnMouseMove(UINT, CPoint) { return 0; }
BOOL MPopupWindowBase::OnMouseLeave(UINT, LPARAM) { return 0; }
BOOL MPopupWindowBase::OnMouseHover(UINT, LPARAM) { return 0; }
BOOL MPopupWindowBase::OnMouseWheel(UINT, short, CPoint) { return 0; }
BOOL MPopupWindowBase::OnLButtonDown(UINT, CPoint) { return 0; }
BOOL MPopupWindowBase::OnLButtonUp(UINT, CPoint) { return 0; }
BOOL MPopupWindowBase::OnLButtonDblClk(UINT, CPoint) { return 0; }
BOOL MPopupWindowBase::OnRButtonDown(UINT, CPoint) { return 0; }
BOOL MPopupWindowBase::OnRButtonUp(UINT, CPoint) { return 0; }
BOOL MPopupWindowBase::OnRButtonDblClk(UINT, CPoint) { return 0; }
BOOL MPopupWindowBase::OnKeyDown(UINT, UINT, UINT) { return 0; }
BOOL MPopupWindowBase::OnNcHitTest(CPoint) { return 0; }
BOOL MPopupWindowBase::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
BOOL MPopupWindowBase::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { return 0; }

BOOL MPopupWindowBase::OnNcActivate(BOOL active) {
    if (!active) CloseWindow();
    return 1;
}

BOOL MPopupWindowBase::OnWindowPosChanging(WINDOWPOS*) { return 0; }

BOOL MPopupWindowBase::OnWindowPosChanged(WINDOWPOS* pos) {
    if (!pos || t_refreshingFrame == m_hWnd) return 1;
    const HWND outer = std::exchange(t_refreshingFrame, m_hWnd);
    RefreshFrameAfterMove(m_hWnd, *pos);
    // Inside the guard: a layout that moves the popup does not start another refresh.
    OnSize(0, pos->cx, pos->cy);
    t_refreshingFrame = outer;
    return 1;
}

BOOL MPopupWindowBase::OnPaint() { return 0; }
void MPopupWindowBase::OnTimer(UINT) {}
BOOL MPopupWindowBase::OnNcPaint() { return 0; }
BOOL MPopupWindowBase::OnClose() { return 1; }
BOOL MPopupWindowBase::PostNcDestroy() { return 0; }
BOOL MPopupWindowBase::OnDestroy() { return 0; }

LRESULT MPopupWindowBase::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(ctrlId, code, wParam, lParam);
}

void MPopupWindowBase::SetupRegion(int diameter) { SetRoundWindowRegion(m_hWnd, diameter); }
