#include "MPopupWnd.h"

#include "MControl.h"
#include "MDialog.h"
#include "WindowDispatch.h"

MPopupWnd::MPopupWnd() = default;

MPopupWnd::~MPopupWnd() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool MPopupWnd::HasHandle() const { return m_hWnd != nullptr && m_hWnd != reinterpret_cast<HWND>(-1); }

void MPopupWnd::PostClose(WPARAM wParam, LPARAM lParam) {
    if (HasHandle()) ::PostMessageW(m_hWnd, WM_CLOSE, wParam, lParam);
}

// ---- Message dispatch ----

LRESULT MPopupWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (DispatchToHandler(*this, msg, wParam, lParam, WM_USERCLOSEWINDOW, answer)) return answer;
    if (LRESULT handled = m_PaintManager.OnWindowMessage(msg, wParam, lParam)) return handled;
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

BOOL MPopupWnd::PreTranslateMessage(MSG*) { return 0; }

BOOL MPopupWnd::OnInitDialog() {
    m_PaintManager.Init(m_hWnd, this);
    m_PaintManager.EnableWndDrag(FALSE);
    CRect client;
    if (m_hWnd && ::IsWindow(m_hWnd)) ::GetClientRect(m_hWnd, &client);
    InitUI(client);
    return 1;
}

MObject* MPopupWnd::GetParent() { return m_pParent; }
void MPopupWnd::InitUI(CRect) {}
void MPopupWnd::UISize(CRect) {}
LRESULT MPopupWnd::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MPopupWnd::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    PostClose(wParam, lParam);
    return 1;
}

void MPopupWnd::CloseWindow() { PostClose(0, 0); }

BOOL MPopupWnd::OnCreate(CREATESTRUCTW*) {
    if (!m_hWnd) return 1;
    const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & 0xFF3BFFFF) | 0x06000008);
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    return 1;
}

BOOL MPopupWnd::OnSize(UINT, int, int) {
    const bool valid = m_hWnd && ::IsWindow(m_hWnd);
    CRect client;
    if (valid) ::GetClientRect(m_hWnd, &client);
    UISize(client);
    if (valid) ::InvalidateRect(m_hWnd, &client, FALSE);
    return 0;
}

BOOL MPopupWnd::OnMouseMove(UINT, CPoint) { return 0; }
BOOL MPopupWnd::OnMouseLeave(UINT, LPARAM) { return 0; }
BOOL MPopupWnd::OnMouseHover(UINT, LPARAM) { return 0; }
BOOL MPopupWnd::OnMouseWheel(UINT, short, CPoint) { return 0; }
BOOL MPopupWnd::OnLButtonDown(UINT, CPoint) { return 0; }
BOOL MPopupWnd::OnLButtonUp(UINT, CPoint) { return 0; }
BOOL MPopupWnd::OnLButtonDblClk(UINT, CPoint) { return 0; }
BOOL MPopupWnd::OnRButtonDown(UINT, CPoint) { return 0; }
BOOL MPopupWnd::OnRButtonUp(UINT, CPoint) { return 0; }
BOOL MPopupWnd::OnRButtonDblClk(UINT, CPoint) { return 0; }
BOOL MPopupWnd::OnKeyDown(UINT, UINT, UINT) { return 0; }
BOOL MPopupWnd::OnNcHitTest(CPoint) { return 0; }
BOOL MPopupWnd::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
BOOL MPopupWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { return 0; }

BOOL MPopupWnd::OnNcActivate(BOOL active) {
    if (!active) PostClose(0, 0);
    return 1;
}

BOOL MPopupWnd::OnWindowPosChanging(WINDOWPOS*) { return 0; }

// The frame is recomputed, the window told its place and size, and the layout run. The
// SetWindowPos raises WM_WINDOWPOSCHANGED again (at once under Wine): that inner call
// does nothing, or the handler would recurse until the stack overflows.
BOOL MPopupWnd::OnWindowPosChanged(WINDOWPOS* pos) {
    if (m_bInPosChanged || !pos) return 1;
    m_bInPosChanged = 1;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
    if (HasHandle()) {
        ::SendMessageW(m_hWnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
        ::SendMessageW(m_hWnd, WM_SIZE, 0, MAKELPARAM(pos->cx, pos->cy));
    }
    OnSize(0, pos->cx, pos->cy);
    m_bInPosChanged = 0;
    return 1;
}

BOOL MPopupWnd::OnPaint() { return 0; }
void MPopupWnd::OnTimer(UINT) {}
BOOL MPopupWnd::OnNcPaint() { return 0; }
BOOL MPopupWnd::OnClose() { return 1; }
BOOL MPopupWnd::PostNcDestroy() { return 0; }
BOOL MPopupWnd::OnDestroy() { return 0; }

// ---- MObject part ----

LRESULT MPopupWnd::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(ctrlId, code, wParam, lParam);
}

LRESULT MPopupWnd::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    return m_PaintManager.OnControlUpdate(rect, erase, control);
}

LRESULT MPopupWnd::SendMessageToParent(UINT code, UINT wParam, LPARAM lParam) {
    auto* control = dynamic_cast<MControl*>(GetParent());
    return control ? control->OnMessage(0, code, wParam, lParam) : 0;
}

// ---- Controls ----

MControl* MPopupWnd::CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                                   BOOL enabled) {
    return m_PaintManager.CreateControl(1u, this, className, id, rc, title, visible, enabled);
}

MControl* MPopupWnd::CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                                BOOL enabled) {
    return m_PaintManager.CreateControl(0u, this, className, id, rc, title, visible, enabled);
}

MControl* MPopupWnd::GetControl(UINT id) { return m_PaintManager.GetControl(id); }

// ---- Background and window look ----

BOOL MPopupWnd::LoadBKImage(CString fileName) { return m_PaintManager.LoadBKImage(fileName); }

BOOL MPopupWnd::LoadBKImage(UINT resId, CString resType) { return m_PaintManager.LoadBKImage(resId, resType); }

void MPopupWnd::SetBackMode(enumBackMode mode, int corner) { m_PaintManager.SetBackMode(mode, corner); }

void MPopupWnd::SetScrollResID(UINT vertical, UINT horizontal) { m_PaintManager.SetScrollResID(vertical, horizontal); }

void MPopupWnd::SetLayeredWindow(BOOL layered) { m_PaintManager.SetLayeredWindow(layered); }

void MPopupWnd::SetupBackTranslucent() { ApplyBackTranslucency(m_hWnd, m_clrKey, m_nAlpha); }

// The system owns a region once SetWindowRgn has taken it; it is deleted here only when
// the window refused it.
void MPopupWnd::SetupRegion(int diameter) {
    CRect rc;
    if (!m_hWnd || !::GetWindowRect(m_hWnd, &rc)) rc.SetRectEmpty();
    HRGN region = ::CreateRoundRectRgn(0, 0, rc.Width(), rc.Height(), diameter, diameter);
    if (!region) return;
    if (!m_hWnd || !::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
}
