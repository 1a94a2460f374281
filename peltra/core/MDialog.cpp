/*
 * Connects a dialog window to its paint manager, which handles the controls, the background, the
 * overlays and the tips. Window messages go through RouteToPaintManager, and handlers with nothing
 * to do here return fixed values. Notifications from controls enter at OnBaseMessage and go on to
 * OnMessage. Closing is a posted request that carries the result, and the destructor destroys the
 * window while the manager member still exists.
 */
#include "MDialog.h"

#include "MControl.h"
#include "WindowDispatch.h"

MDialog::MDialog() = default;

MDialog::~MDialog() {
    // The window still exists: destroy it now, while this object (and its paint
    // manager) can still answer the window's last messages.
    DestroyWindow();
}

bool MDialog::HasHandle() const { return HasLiveHandle(m_hWnd); }

// ---- Message dispatch ----

LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RouteToPaintManager(*this, m_PaintManager, msg, wParam, lParam, WM_USERCLOSEWINDOW);
}

BOOL MDialog::PreTranslateMessage(MSG* msg) { return m_PaintManager.PreTranslateMessage(msg) ? 1 : 0; }

BOOL MDialog::OnInitDialog() {
    InitPaintedWindow(*this, m_hWnd, m_PaintManager, false, m_rcClient);
    return 1;
}

void MDialog::OnDestroyMessage(HWND hwnd) {
    // The manager's data is freed just for the window it paints. PostNcDestroy runs last in either
    // case, and no member is touched after it returns.
    if (hwnd && hwnd == m_PaintManager.GetPaintWnd()) m_PaintManager.DestroyData();
    PostNcDestroy();
}

// Gives a screen point on the control's bottom edge: type 1 is the middle, 2 the right end, any
// other value the left. For left 100, right 180 and bottom 40, type 1 gives x = 100 + 80 / 2 = 140
// and y = 40 before ClientToScreen. Without a control the result is (0, 0), which SetAirBladderMsg
// turns down.
POINT MDialog::GetAirBladderPoint(MControl* control, UINT type) {
    POINT pt{0, 0};
    if (!control) return pt;
    const CRect rc = control->GetRect();
    pt.x = rc.left;
    pt.y = rc.bottom;
    if (type == 1)
        pt.x = rc.left + (rc.right - rc.left) / 2;
    else if (type == 2)
        pt.x = rc.right;
    ClientToScreen(&pt);
    return pt;
}

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }

void MDialog::OnMaximize() { ShowWindow(m_hWnd && ::IsZoomed(m_hWnd) ? SW_RESTORE : SW_MAXIMIZE); }

void MDialog::InitUI(CRect) {}
void MDialog::UISize(CRect) {}
LRESULT MDialog::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MDialog::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
    return PostWindowClose(m_hWnd, wParam, lParam);
}

BOOL MDialog::OnCreate(CREATESTRUCTW*) {
    ApplyBorderlessStyle(m_hWnd);
    return 1;
}

// A minimised window skips the translucency step. The size arguments are unused because the client
// area is read again from the manager, and UISize runs only when both sides exceed 1, so a
// collapsed window triggers no layout.
BOOL MDialog::OnSize(UINT, int, int) {
    const bool valid = m_hWnd && ::IsWindow(m_hWnd);
    if (!(valid && ::IsIconic(m_hWnd))) SetupBackTranslucent();
    if (valid) m_PaintManager.GetClientRect(m_rcClient);
    if (m_rcClient.Width() > 1 && m_rcClient.Height() > 1) UISize(m_rcClient);
    if (valid) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

BOOL MDialog::OnMouseMove(UINT, CPoint) { return 0; }
BOOL MDialog::OnMouseLeave(UINT, LPARAM) { return 0; }
BOOL MDialog::OnMouseHover(UINT, LPARAM) { return 0; }
BOOL MDialog::OnMouseWheel(UINT, short, CPoint) { return 0; }
BOOL MDialog::OnLButtonDown(UINT, CPoint) { return 0; }
BOOL MDialog::OnLButtonUp(UINT, CPoint) { return 0; }
BOOL MDialog::OnLButtonDblClk(UINT, CPoint) { return 0; }
BOOL MDialog::OnRButtonDown(UINT, CPoint) { return 0; }
BOOL MDialog::OnRButtonUp(UINT, CPoint) { return 0; }
BOOL MDialog::OnRButtonDblClk(UINT, CPoint) { return 0; }
BOOL MDialog::OnKeyDown(UINT, UINT, UINT) { return 0; }
BOOL MDialog::OnNcHitTest(CPoint) { return 0; }
BOOL MDialog::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
BOOL MDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { return 0; }
BOOL MDialog::OnNcActivate(BOOL) { return 0; }
BOOL MDialog::OnWindowPosChanging(WINDOWPOS*) { return 1; }
BOOL MDialog::OnWindowPosChanged(WINDOWPOS*) { return 1; }
BOOL MDialog::OnPaint() { return 0; }
void MDialog::OnTimer(UINT) {}
BOOL MDialog::OnNcPaint() { return 0; }
BOOL MDialog::OnClose() { return 1; }
BOOL MDialog::OnDestroy() { return 0; }
BOOL MDialog::PostNcDestroy() { return 0; }

// ---- MObject part ----

LRESULT MDialog::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(ctrlId, code, wParam, lParam);
}

LRESULT MDialog::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    return m_PaintManager.OnControlUpdate(rect, erase, control);
}

// ---- Controls ----

MControl* MDialog::CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                                 BOOL enabled) {
    // The leading 1 makes a control and CreateArea's 0 an area, the same values
    // MPanel::CreateControl sorts by. Passing this makes the dialog the parent that a panel's
    // OnMessage reports to.
    return m_PaintManager.CreateControl(1u, this, className, id, rc, title, visible, enabled);
}

MControl* MDialog::CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                              BOOL enabled) {
    return m_PaintManager.CreateControl(0u, this, className, id, rc, title, visible, enabled);
}

MControl* MDialog::GetControl(UINT id) { return m_PaintManager.GetControl(id); }

std::vector<MControl*>* MDialog::GetControls() { return m_PaintManager.GetControls(); }

void MDialog::SetFocusControl(MControl* control) { m_PaintManager.SetFocusControl(control); }

// ---- Fast timer ----

void MDialog::SetMTimer(UINT period) { m_PaintManager.SetMTimer(period); }

void MDialog::KillMTimer(UINT id) { m_PaintManager.KillMTimer(id); }

// ---- Background and window look ----

BOOL MDialog::LoadBKImage(CString fileName) { return m_PaintManager.LoadBKImage(fileName); }

BOOL MDialog::LoadBKImage(UINT resId, CString resType) { return m_PaintManager.LoadBKImage(resId, resType); }

void MDialog::SetBackMode(enumBackMode mode, int corner) { m_PaintManager.SetBackMode(mode, corner); }

void MDialog::SetScrollResID(UINT vertical, UINT horizontal) { m_PaintManager.SetScrollResID(vertical, horizontal); }

void MDialog::SetLayeredWindow(BOOL layered) { m_PaintManager.SetLayeredWindow(layered); }

void MDialog::EnableWndDrag(BOOL enable) { m_PaintManager.EnableWndDrag(enable); }

void MDialog::SetupBackTranslucent() { ApplyBackTranslucency(m_hWnd, m_clrKey, m_nAlpha); }

// ---- Overlays and tips ----

void MDialog::SetMessage(CString text, CRect rc, MsgLevel level) {
    // An empty rectangle asks for the default place: 502 wide, 58 high, centred and 12 above the
    // bottom edge, then moved by m_nMsgOffset. A client area of 800 by 600 gives half = 400 and
    // the rectangle (149, 530, 651, 588) before the offset. A rectangle that is not empty is used
    // as given, without the offset.
    if (rc.IsRectEmpty()) {
        if (m_hWnd && ::IsWindow(m_hWnd)) m_PaintManager.GetClientRect(rc);
        const int half = (rc.right - rc.left) / 2;
        const int bottom = rc.bottom;
        rc = CRect(half - 251, bottom - 70, half + 251, bottom - 12);
        rc.OffsetRect(0, m_nMsgOffset);
    }
    m_PaintManager.SetMessage(text, rc, level);
}

void MDialog::SetProgress(int percent, CString text, CRect rc) { m_PaintManager.SetProgress(percent, text, rc); }

void MDialog::SetTooltip(CString text, CRect rc) { m_PaintManager.SetTooltip(text, rc); }

void MDialog::ClearTooltip() { m_PaintManager.ClearTooltip(); }

BOOL MDialog::SetAirBladderMsg(const wchar_t* text, POINT pt, AIRBLADDER_TYPE type) {
    // A zero in either coordinate counts as no place, so nothing is shown and the caller gets 0.
    if (pt.x == 0 || pt.y == 0) return 0;
    m_PaintManager.SetAirBladderMsg(text, pt, type, static_cast<AIRBLADDER_MODE>(3));
    m_PaintManager.ShowAirBladder(TRUE, 0);
    return 1;
}

// ---- Close requests ----

void MDialog::PostCloseRequest(WPARAM result) {
    // Posting instead of sending lets the calling handler return before the close is dealt with.
    // Without a live window the request is dropped.
    if (HasHandle()) ::PostMessageW(m_hWnd, WM_USERCLOSEWINDOW, result, 0);
}

void MDialog::DoOK() { PostCloseRequest(IDOK); }
void MDialog::DoCancel() { PostCloseRequest(IDCANCEL); }
// Closing gives the same result as cancelling, so the receiver of the request cannot tell the two
// apart.
void MDialog::DoClose() { PostCloseRequest(IDCANCEL); }
void MDialog::DoYes() { PostCloseRequest(IDYES); }
void MDialog::DoNo() { PostCloseRequest(IDNO); }
