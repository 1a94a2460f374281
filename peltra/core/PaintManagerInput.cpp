// Paint manager: the window's message entry, routing of mouse and key events to the
// hover control, capture, window dragging, the start of a control drag, focus with Tab
// traversal, the tooltip and the balloon.
#include "PaintManager.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdlib>

#include "BalloonWindow.h"
#include "LateBoundFunction.h"
#include "MControl.h"
#include "ShownPicture.h"
#include "UncoveredArea.h"
#include "WindowScale.h"

namespace {

const UINT kTooltipToolId = 0x521;

// Posted to the window to let the hover state follow a pointer that rests where
// controls changed.
UINT HoverRefreshMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"Peltra.PaintManager.HoverRefresh");
    return message;
}

// The tooltip class of the common controls, registered when the first tip is shown: the
// library does not import the common controls, so a program does not load them (with
// their classes and themes) at its start. False when the class cannot be had.
// The hover time the window's pointer tracking asks for: under Wine, how often the
// pointer is looked at while it rests over the window, and how late a leave into another
// program's window is seen at most.
constexpr DWORD kLeaveCheckMs = 1000;

bool RegisterTooltipClass() {
    static const auto initialise =
        LateBoundFunction<decltype(&::InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_WIN95_CLASSES};
    return initialise && initialise(&classes);
}

// The part of TOOLINFOW that the tooltip messages read (up to lParam).
TOOLINFOW ToolInfo(HWND window, UINT flags, const wchar_t* text) {
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = flags;
    info.hwnd = window;
    info.uId = kTooltipToolId;
    info.lpszText = const_cast<wchar_t*>(text);
    return info;
}

}  // namespace

// Offers each top-level control, under the controls lock, to `visit` in list order
// until it answers true. A visit may add or remove controls.
template <class Visit>
bool PaintManager::ForEachControl(Visit visit) {
    ScopedLock lock(m_controlsLock);
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (visit(m_controls[i])) return true;
    }
    return false;
}

// ---- Message entry ----

LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (ForEachControl([&](MControl* control) { return control->OnWindowMessage(msg, wParam, lParam) != 0; }))
        return 0;
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT flags = static_cast<UINT>(wParam);
    switch (msg) {
    case WM_PAINT:
        return OnPaint() ? 1 : 0;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 1;
    case WM_SIZE:
        ReleaseSurfaceOfOtherSize();
        return 1;
    case WM_SHOWWINDOW:
        if (wParam) return 0;
        // Hidden while never active (another window kept the activation), the window gets
        // no deactivation: a control under the pointer would still show its hover when
        // the window is shown again elsewhere than under the pointer.
        LetGoOfPointer();
        if (m_releaseSurfaceWhenHidden && m_surface) m_surface->Reset();
        return 0;
    case WM_DESTROY:
        RevokeDropTarget();
        // A window must not end with properties.
        ForgetDisplayScale(m_hWnd);
        return 1;
    case WM_WINDOWPOSCHANGING:
        if (lParam && m_hWnd) FitShownPlacement(m_hWnd, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case STM_SETIMAGE:
    case STM_GETIMAGE:
        return AnswerImageMessage(msg, wParam, lParam);
    case WM_CREATE:
    case WM_CHAR:
    case WM_MOUSEHOVER:
        return 1;
    case WM_NCDESTROY:
        DestroyData();
        return 1;
    case WM_NCACTIVATE:
        OnNcActivate(static_cast<BOOL>(wParam));
        return 1;
    case WM_ENABLE:
        // Enabled again: a modal window of any kind (a file dialog too) ends over this
        // one, and the system does not always give back the area it covered. The owner is
        // enabled before the modal window goes, so it is still shown: what the process's
        // windows cover is drawn again (the surface let go while idle is then made only
        // for that), and all of the window when none covers any of it.
        if (wParam && !RepaintUnderOtherWindows(m_hWnd)) Invalidate();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), lParam);
        return 1;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // Reflected to the child window that sent it.
        return lParam ? ::SendMessageW(reinterpret_cast<HWND>(lParam), msg + 0x2000, wParam, lParam) : 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, pt);
        return 1;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, pt);
        return 1;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, pt);
        return 1;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, pt);
        return 1;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, pt);
        return 1;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, pt);
        return 1;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(flags, pt);
        return 1;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt) ? 1 : 0;
    case WM_MOUSELEAVE:
        OnMouseLeave(wParam, lParam);
        return 1;
    default:
        if (msg == HoverRefreshMessage()) {
            RefreshHoverFromPointer();
            return 1;
        }
        return 0;
    }
}

BOOL PaintManager::PreTranslateMessage(MSG* msg) {
    if (!msg) return 0;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Tab moves among the window's own controls only when it is pressed in the window
        // itself: a window that has the keys over it (an in-place edit) handles its own.
        if (msg->wParam != VK_TAB || msg->hwnd != m_hWnd) break;
        const UINT code = ModifierCode();
        if (code != 0 && code != VK_SHIFT) break;
        MControl* next = code == 0 ? GetNextFocusableControl() : GetPrevFocusableControl();
        if (next == m_pFocusControl) break;
        SetFocusControl(next);
        return 1;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        if (m_hTooltipWnd && ::IsWindow(m_hTooltipWnd))
            ::SendMessageW(m_hTooltipWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
        break;
    default:
        break;
    }
    return 0;
}

// Alt (18) or else Shift (16), combined by bitwise or with Ctrl (17).
UINT PaintManager::ModifierCode() {
    UINT code = 0;
    if (::GetKeyState(VK_MENU) < 0)
        code = VK_MENU;
    else if (::GetKeyState(VK_SHIFT) < 0)
        code = VK_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0) code |= VK_CONTROL;
    return code;
}

// ---- Mouse ----

// The hover control takes events at this point.
bool PaintManager::IsHoverTarget(UINT flags, CPoint pt) const {
    MControl* hover = m_pHoverControl;
    return hover && hover->IsVisible() && hover->GetRresponse() && hover->PtInRect(pt) &&
           hover->OnCheckMouseResponse(flags, pt);
}

MControl* PaintManager::ControlAt(UINT flags, CPoint pt) {
    MControl* target = nullptr;   // the last one drawn, as the hover control is chosen
    ForEachControl([&](MControl* control) {
        if (control->IsVisible() && control->GetRresponse() && control->PtInRect(pt)) target = control;
        return false;
    });
    return target && target->OnCheckMouseResponse(flags, pt) ? target : nullptr;
}

void PaintManager::TrackMouse() {
    if (m_bMouseTracking || !m_hWnd || !::IsWindow(m_hWnd)) return;
    // Only the leave matters (the hover message is not used). Wine finds a leave into
    // another program's window by looking at the pointer once per hover time, for as long
    // as the pointer rests over the window: a long hover time keeps a window at rest from
    // waking 2.5 times a second for it (Windows reports the leave at once either way).
    TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, kLeaveCheckMs};
    m_bMouseTracking = ::TrackMouseEvent(&track) ? 1 : 0;
}

void PaintManager::PickHoverControl(UINT flags, CPoint pt) {
    MControl* hover = nullptr;
    ForEachControl([&](MControl* control) {
        control->OnMouseMove(flags, pt);
        if (control->PtInRect(pt) && control->GetRresponse()) hover = control;
        return false;
    });
    m_pHoverControl = hover;
}

BOOL PaintManager::OnMouseMove(UINT flags, CPoint pt) {
    TrackMouse();
    // A drag starts once the mouse, held down, leaves the system's drag rectangle around
    // the point where the drag-capable control was pressed.
    if (m_bDragPending && (flags & MK_LBUTTON)) {
        const int dx = std::abs(pt.x - m_nDragX);
        const int dy = std::abs(pt.y - m_nDragY);
        if (dx > ::GetSystemMetrics(SM_CXDRAG) || dy > ::GetSystemMetrics(SM_CYDRAG)) {
            m_nDragX = pt.x;
            m_nDragY = pt.y;
            RunDragSequence();
            m_bDragPending = 0;
            m_bLButtonDown = 0;
            return 1;
        }
    }
    if (MControl* hover = m_pHoverControl) {
        if (((hover->PtInRect(pt) && hover->OnCheckMouseResponse(flags, pt)) || m_bLButtonDown) && m_bMouseTracking) {
            hover->OnMouseMove(flags, pt);
            return 1;
        }
        ClearTooltip();
    }
    if (m_bLButtonDown) return 1;
    if (!m_bMouseTracking) {
        m_pHoverControl = nullptr;
        return 1;
    }
    PickHoverControl(flags, pt);
    return 1;
}

// The pointer may not have moved since the control under it appeared (or since the
// window did): the hover control is then stale or missing, and the press would fall
// through to the window. The controls see the point as a move first, as they would have
// seen the pointer arrive.
void PaintManager::HoverAtPress(UINT flags, CPoint pt) {
    if (m_bLButtonDown || IsHoverTarget(flags, pt)) return;
    TrackMouse();
    PickHoverControl(flags & ~(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON), pt);
}

// Posted once for the changes since the last refresh: when the pointer rests over one
// of them, the controls see it as a move where it is.
void PaintManager::RequestHoverRefresh(const CRect& changed) {
    if (!m_bInit || !m_hWnd || !::IsWindow(m_hWnd) || !OnWindowThread() || changed.IsRectEmpty()) return;
    m_rcHoverChanges |= changed;
    if (m_bHoverRefreshPosted) return;
    m_bHoverRefreshPosted = ::PostMessageW(m_hWnd, HoverRefreshMessage(), 0, 0) ? 1 : 0;
}

void PaintManager::RefreshHoverFromPointer() {
    m_bHoverRefreshPosted = 0;
    const CRect changed = m_rcHoverChanges;
    m_rcHoverChanges.SetRectEmpty();
    if (m_bLButtonDown || !m_hWnd || !::IsWindowVisible(m_hWnd) || !::IsWindowEnabled(m_hWnd)) return;
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || ::WindowFromPoint(cursor) != m_hWnd) return;
    WindowScale::ScreenToComposed(m_hWnd, &cursor);
    const CPoint pt(cursor.x, cursor.y);
    CRect client;
    GetClientRect(client);
    if (!client.PtInRect(pt) || !changed.PtInRect(pt)) return;
    OnMouseMove(0, pt);
}

BOOL PaintManager::OnMouseLeave(WPARAM, LPARAM) {
    ClearTooltip();
    m_bMouseTracking = 0;
    if (m_bLButtonDown) return 1;
    if (MControl* hover = m_pHoverControl) {
        m_pHoverControl = nullptr;
        hover->OnMouseMove(0, CPoint(-1, -1));
    }
    m_pHoverControl = nullptr;
    m_bLButtonDown = 0;
    return 1;
}

// A press elsewhere than on the focus control takes the focus from it.
void PaintManager::LoseFocusToPress() {
    if (MControl* focus = m_pFocusControl; focus && focus != m_pHoverControl) {
        m_pFocusControl = nullptr;
        focus->SetControlFocus(0);
    }
}

BOOL PaintManager::OnLButtonDown(UINT flags, CPoint pt) {
    HoverAtPress(flags, pt);
    LoseFocusToPress();
    if (IsHoverTarget(flags, pt)) {
        MControl* hover = m_pHoverControl;
        if (hover->IsDragDrop() && hover->IsEnabled()) {
            m_bDragPending = 1;
            m_hDragBitmap.Reset(hover->GetDropBitmap());
            if (!m_hDragBitmap) m_bDragPending = 0;
            m_nDragX = pt.x;
            m_nDragY = pt.y;
        }
        m_bLButtonDown = 1;
        m_pFocusControl = hover;
        const BOOL handled = hover->OnLButtonDown(flags, pt);
        if (!m_bCaptured && (!m_pHoverControl || m_pHoverControl->OnCheckMouseResponse(flags, pt))) {
            SetCapture();
            m_bCaptured = 1;
            return 1;
        }
        if (handled) return 1;
    }
    if (!m_bWndDrag) return 1;
    // Moving the window by its client area: the system runs the move while the button is held.
    ReleaseCapture();
    if (m_hWnd && ::IsWindow(m_hWnd)) ::SendMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    return 1;
}

// Release of either button: the hover control gets it and stays hover only while the
// point lies in its rect.
BOOL PaintManager::ReleaseButton(BOOL (MControl::*release)(UINT, CPoint), UINT flags, CPoint pt) {
    if (m_bCaptured) {
        m_bCaptured = 0;
        ReleaseCapture();
    }
    MControl* hover = m_pHoverControl;
    if (!hover) return 1;
    if (hover->IsVisible() && hover->GetRresponse()) {
        const CRect rect = hover->GetRect();
        (hover->*release)(flags, pt);
        if (!rect.PtInRect(pt)) m_pHoverControl = nullptr;
    } else {
        m_pHoverControl = nullptr;
    }
    return 1;
}

BOOL PaintManager::DoubleClickButton(BOOL (MControl::*doubleClick)(UINT, CPoint), UINT flags, CPoint pt) {
    MControl* hover = m_pHoverControl;
    if (!hover) return 1;
    if (hover->IsVisible() && hover->GetRresponse()) {
        const CRect rect = hover->GetRect();
        (hover->*doubleClick)(flags, pt);
        if (rect.PtInRect(pt)) return 1;
    }
    m_pHoverControl = nullptr;
    return 1;
}

BOOL PaintManager::OnLButtonUp(UINT flags, CPoint pt) {
    m_bLButtonDown = 0;
    ReleaseButton(&MControl::OnLButtonUp, flags, pt);
    m_bDragPending = 0;
    return 1;
}

BOOL PaintManager::OnLButtonDblClk(UINT flags, CPoint pt) {
    return DoubleClickButton(&MControl::OnLButtonDblClk, flags, pt);
}

BOOL PaintManager::OnRButtonDown(UINT flags, CPoint pt) {
    HoverAtPress(flags, pt);
    LoseFocusToPress();
    if (IsHoverTarget(flags, pt)) {
        MControl* hover = m_pHoverControl;
        m_pFocusControl = hover;
        hover->OnRButtonDown(flags, pt);
        if (!m_bCaptured && (!m_pHoverControl || m_pHoverControl->OnCheckMouseResponse(flags, pt))) {
            SetCapture();
            m_bCaptured = 1;
        }
    }
    return 1;
}

BOOL PaintManager::OnRButtonUp(UINT flags, CPoint pt) { return ReleaseButton(&MControl::OnRButtonUp, flags, pt); }

BOOL PaintManager::OnRButtonDblClk(UINT flags, CPoint pt) {
    return DoubleClickButton(&MControl::OnRButtonDblClk, flags, pt);
}

BOOL PaintManager::OnMouseWheel(UINT, short delta, CPoint pt) {
    if (m_hWnd) WindowScale::ScreenToComposed(m_hWnd, &pt);
    const int notches = delta / WHEEL_DELTA;
    const UINT direction = notches <= 0 ? 1 : 0;
    BOOL handled = 0;
    for (int i = 0; i < std::abs(notches); ++i) {
        if (m_pHoverControl && m_pHoverControl->OnScroll(1, direction, pt)) {
            handled = 1;
            continue;
        }
        if (ForEachControl([&](MControl* control) { return control->OnScroll(1, direction, pt) != 0; })) handled = 1;
    }
    return handled;
}

HWND PaintManager::SetCapture() { return m_hWnd && ::IsWindow(m_hWnd) ? ::SetCapture(m_hWnd) : nullptr; }

BOOL PaintManager::ReleaseCapture() { return m_hWnd && ::IsWindow(m_hWnd) ? ::ReleaseCapture() : 0; }

// ---- Keys and activation ----

BOOL PaintManager::OnKeyDown(UINT vk, LPARAM) {
    const UINT code = ModifierCode();
    if (m_pHoverControl && m_pHoverControl->OnKeyDown(vk, 1, code)) return 1;
    ForEachControl([&](MControl* control) { return control->OnKeyDown(vk, 1, code) != 0; });
    return 1;
}

BOOL PaintManager::OnKeyUp(UINT, LPARAM) { return 0; }

// The pointer's press and hover end: the window no longer takes the pointer's input
// (deactivated or hidden).
void PaintManager::LetGoOfPointer() {
    m_bMouseTracking = 0;
    if (m_bCaptured && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_bCaptured = 0;
    MControl* hover = m_pHoverControl;
    m_pHoverControl = nullptr;
    if (m_bLButtonDown) {
        m_bLButtonDown = 0;
        if (hover) hover->OnLButtonUp(0, CPoint(-1, -1));
    } else if (hover) {
        hover->OnMouseMove(0, CPoint(-1, -1));
    }
}

BOOL PaintManager::OnNcActivate(BOOL active) {
    if (!active) LetGoOfPointer();
    CRect client;
    GetClientRect(client);
    if (m_bLayered) {
        InvalidateRect(client, FALSE);
        return 1;
    }
    // Nothing of the window looks otherwise for the activation (the hover control let go
    // above asks for its own repaint): the client is repainted from the kept surface as
    // for the system's own repaints, not drawn anew, and a window whose surface was let
    // go still shows its pixels and is not repainted. Drawn anew, every dialog or box
    // opened or closed over the window drew all of it again, and one left alone held a
    // new surface of the whole client area for it.
    if (m_hWnd && m_surface && m_surface->Ok()) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 1;
}

// ---- Focus ----

void PaintManager::SetFocusControl(MControl* control) {
    if (control == m_pFocusControl) return;
    if (m_pFocusControl) m_pFocusControl->SetControlFocus(0);
    if (control) control->SetControlFocus(1);
    m_pFocusControl = control;
}

// The next (or previous) visible, enabled tab stop after the focus control, wrapping
// round to the first one (which may be the focus control itself).
MControl* PaintManager::FindFocusable(bool forward) {
    auto qualifies = [](MControl* control) {
        return control->IsVisible() && control->IsEnabled() && control->IsTabStop();
    };
    ScopedLock lock(m_controlsLock);
    const size_t count = m_controls.size();
    auto at = [&](size_t i) { return m_controls[forward ? i : count - 1 - i]; };
    bool passed = false;
    for (size_t i = 0; i < count; ++i) {
        MControl* control = at(i);
        if (passed && qualifies(control)) return control;
        if (control == m_pFocusControl) passed = true;
    }
    if (!passed && m_pFocusControl) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        MControl* control = at(i);
        if (!m_pHoverControl) m_pHoverControl = control;
        if (qualifies(control)) return control;
    }
    return nullptr;
}

MControl* PaintManager::GetNextFocusableControl() { return FindFocusable(true); }

MControl* PaintManager::GetPrevFocusableControl() { return FindFocusable(false); }

// ---- Tooltip ----

void PaintManager::UpdateTooltipText(const wchar_t* text) {
    TOOLINFOW info = ToolInfo(m_hWnd, TTF_TRACK | TTF_ABSOLUTE | TTF_PARSELINKS, text);
    ::SendMessageW(m_hTooltipWnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void PaintManager::SetTooltip(const wchar_t* text, CRect) {
    if (m_hTooltipWnd && !::IsWindow(m_hTooltipWnd)) m_hTooltipWnd = nullptr;
    if (!text || !*text) {
        if (m_hTooltipWnd) {
            UpdateTooltipText(L"");
            ::SendMessageW(m_hTooltipWnd, TTM_ACTIVATE, FALSE, 0);
        }
        return;
    }
    if (!m_hTooltipWnd && !CreateTooltipWindow()) return;
    UpdateTooltipText(text);
    ::SendMessageW(m_hTooltipWnd, TTM_ACTIVATE, TRUE, 0);
}

void PaintManager::PrepareTooltip() {
    if (m_hTooltipWnd && !::IsWindow(m_hTooltipWnd)) m_hTooltipWnd = nullptr;
    if (m_hTooltipWnd || !CreateTooltipWindow()) return;
    ::SendMessageW(m_hTooltipWnd, TTM_ACTIVATE, FALSE, 0);
}

bool PaintManager::CreateTooltipWindow() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return false;
    if (!RegisterTooltipClass()) return false;
    m_hTooltipWnd = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, TOOLTIPS_CLASSW,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_hTooltipWnd) return false;
    ::SendMessageW(m_hTooltipWnd, TTM_SETMAXTIPWIDTH, 0, 256);
    ::SendMessageW(m_hTooltipWnd, TTM_SETTIPBKCOLOR, 0xF5F5F5, 0);
    TOOLINFOW tool = ToolInfo(m_hWnd, TTF_PARSELINKS, L"");
    ::GetClientRect(m_hWnd, &tool.rect);
    ::SendMessageW(m_hTooltipWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (::GetACP() == 936) {
        RECT margin = {2, 3, 0, 0};
        ::SendMessageW(m_hTooltipWnd, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    }
    return true;
}

void PaintManager::ClearTooltip() {
    if (!m_hTooltipWnd || !::IsWindow(m_hTooltipWnd)) return;
    UpdateTooltipText(L"");
    ::SendMessageW(m_hTooltipWnd, TTM_ACTIVATE, FALSE, 0);
    m_nTooltipCtrlID = 0;
}

// ---- Balloon ----

int PaintManager::SetAirBladderMsg(const wchar_t* text, POINT pt, AIRBLADDER_TYPE type, AIRBLADDER_MODE mode) {
    if (!m_pAirBladder && m_hWnd && ::IsWindow(m_hWnd)) m_pAirBladder = CreateBalloon(m_hWnd);
    if (!m_pAirBladder) return 0;
    return SetBalloonMessage(m_pAirBladder, text, pt, type, mode);
}

int PaintManager::ShowAirBladder(BOOL show, int key) {
    if (!m_pAirBladder) return 0;
    if (key != 0) {
        if (!show && key != m_nAirBladderKey) return 0;
        m_nAirBladderKey = key;
    }
    return ShowBalloon(m_pAirBladder, show);
}
