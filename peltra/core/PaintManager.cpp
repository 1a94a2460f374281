// Paint manager: construction, binding to the window, release of the window's data,
// the control lists with the factory, and the simple window-level settings.
#include "PaintManager.h"

#include <algorithm>
#include <set>

#include "BalloonWindow.h"
#include "CaretOwner.h"
#include "ChangedParts.h"
#include "ControlFactory.h"
#include "MControl.h"
#include "ShownPicture.h"
#include "WindowDispatch.h"
#include "WindowScale.h"

namespace {

// Managers that exist right now. A control can outlive the manager it was given (a
// control the caller owns), so a dying control checks here before it touches one.
CriticalSection& LiveManagersLock() {
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}

std::set<PaintManager*>& LiveManagers() {
    static std::set<PaintManager*>* managers = new std::set<PaintManager*>;
    return *managers;
}

}  // namespace

ImgResInfo::~ImgResInfo() = default;

PaintManager::PaintManager() : CIDropTarget(nullptr), m_changed(std::make_unique<ChangedParts>()) {
    // The manager's own reference: OLE's releases never bring the count of this embedded
    // object to zero.
    AddRef();
    ScopedLock lock(LiveManagersLock());
    LiveManagers().insert(this);
}

PaintManager::~PaintManager() {
    // No tick may reach this object once its destruction has begun, and no wake starts
    // the fast timer again.
    ForgetFastTimer();
    MTimer::KillTimer();
    if (m_hTooltipWnd && ::IsWindow(m_hTooltipWnd)) ::DestroyWindow(m_hTooltipWnd);
    m_hTooltipWnd = nullptr;
    if (m_pAirBladder) DestroyBalloon(m_pAirBladder);
    m_pAirBladder = nullptr;
    m_hDragBitmap.Reset();
    RevokeDropTarget();
    m_hDroppedBitmap.Reset();
    DestroyData();
    // A manager that was never bound still owns what was created or loaded through it.
    ClearAllControls();
    ClearTimers();
    ClearImgResInfo();
    ClearTempFont();
    m_pBkImage = nullptr;
    m_bkImageHolder.reset();
    ScopedLock lock(LiveManagersLock());
    LiveManagers().erase(this);
}

void PaintManager::OnControlDestroyed(PaintManager* manager, MControl* control) {
    if (!manager || !control) return;
    ScopedLock lock(LiveManagersLock());
    if (LiveManagers().count(manager)) manager->ForgetControl(control);
}

void PaintManager::RequestRepaint(HWND window, const RECT* rect, BOOL erase) {
    if (!window || !::IsWindow(window)) return;
    {
        ScopedLock lock(LiveManagersLock());
        for (PaintManager* manager : LiveManagers()) {
            if (manager->m_hWnd == window) manager->MarkChanged(rect && !manager->m_bLayered ? rect : nullptr);
        }
    }
    if (rect && WindowScale::Factor(window) < 1.0) {
        const CRect shown = ScaleOf(window).ShownCover(*rect);
        ::InvalidateRect(window, &shown, erase);
        return;
    }
    ::InvalidateRect(window, rect, erase);
}

void PaintManager::ForgetKeptDrawings(HWND window) {
    if (!window) return;
    // Collected first: the controls take their own locks, which other threads hold while
    // they ask for repaints (under this list's lock). Managers go only on this thread.
    std::vector<PaintManager*> managers;
    {
        ScopedLock lock(LiveManagersLock());
        for (PaintManager* manager : LiveManagers()) {
            if (manager->m_hWnd == window) managers.push_back(manager);
        }
    }
    for (PaintManager* manager : managers) {
        {
            ScopedLock lock(manager->m_areasLock);
            for (MControl* area : manager->m_areas) area->ForgetKeptDrawings();
        }
        {
            ScopedLock lock(manager->m_controlsLock);
            for (MControl* control : manager->m_controls) control->ForgetKeptDrawings();
        }
        manager->MarkChanged(nullptr);
    }
}

std::vector<HWND> PaintManager::OwnedWindows(HWND owner) {
    std::vector<HWND> owned;
    if (!owner) return owned;
    ScopedLock lock(LiveManagersLock());
    for (PaintManager* manager : LiveManagers()) {
        HWND window = manager->m_hWnd;
        if (window && ::IsWindow(window) && ::GetWindow(window, GW_OWNER) == owner &&
            std::find(owned.begin(), owned.end(), window) == owned.end())
            owned.push_back(window);
    }
    return owned;
}

void PaintManager::RetireControl(PaintManager* manager, MControl* control) {
    if (!manager || !control) return;
    ScopedLock lock(LiveManagersLock());
    if (LiveManagers().count(manager)) manager->RemoveFastTimerSubtree(control);
}

void PaintManager::ForgetControl(MControl* control) {
    if (control->IsVisible()) {
        const CRect place = control->GetRect();
        MarkChanged(&place);
    }
    if (m_pHoverControl == control) m_pHoverControl = nullptr;
    if (m_pFocusControl == control) m_pFocusControl = nullptr;
    EraseFastTimers([control](MControl* entry) { return entry == control; });
    {
        ScopedLock lock(m_pendingLock);
        m_pendingUpdates.erase(std::remove_if(m_pendingUpdates.begin(), m_pendingUpdates.end(),
                                              [control](const PendingUpdate& update) { return update.control == control; }),
                               m_pendingUpdates.end());
    }
    KillTimer(control);
    // The drawn caret must not read a control that is going away.
    if (m_pCaretOwner && CaretOwnerControl(m_pCaretOwner) == control) {
        StopWindowTimer(TIMER_CARET);
        if (m_bCaretDrawn && m_hWnd && ::IsWindow(m_hWnd)) InvalidateRect(m_rcCaret, FALSE);
        m_bCaretDrawn = 0;
        m_bCaretShown = 0;
        m_pCaretOwner = nullptr;
    }
}

// ---- Binding and release ----

void PaintManager::Init(HWND window, MWindow* owner) {
    if (!window || !::IsWindow(window)) return;
    if (window != m_hWnd) {
        if (m_hDC && m_hWnd) ::ReleaseDC(m_hWnd, m_hDC);
        m_hWnd = window;
        m_hDC = ::GetDC(window);
    }
    m_pOwner = owner;
    InitDragDrop();
    SetTargetWnd(window);
    LoadPrivateFonts();
    m_bInit = 1;
    // The library's own thumb images unless the window was given others before it existed.
    if (m_nScrollVID == 0) m_nScrollVID = 102;
    if (m_nScrollHID == 0) m_nScrollHID = 101;
    // A window opened from a window shown scaled (a popup, a dialog, a message box) is
    // shown at the same factor.
    TakeOpenerScale(window);
}

void PaintManager::DestroyData() {
    // The window's off-screen surface and its drop registration go with the window.
    m_surface.reset();
    m_changed->MarkAll();
    RevokeDropTarget();
    if (!m_bInit) return;
    m_pBkImage = nullptr;
    m_bkImageHolder.reset();
    m_nBkWidth = m_nBkHeight = 0;
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
    // The controls go: no wake may start the fast timer again, and no answer of theirs stays.
    ForgetFastTimer();
    MTimer::KillTimer();
    {
        ScopedLock idle(m_idleFastTimersLock);
        m_idleFastTimers.clear();
    }
    ClearTimers();
    ClearAreaControls();
    ClearControls();
    ClearImgResInfo();
    ClearTempFont();
    m_bInit = 0;
}

void PaintManager::PostNcDestroy() { DestroyData(); }

void PaintManager::OnDestroyMessage(HWND window) {
    if (window && window == m_hWnd) DestroyData();
}

BOOL PaintManager::OnCreate() { return 1; }
BOOL PaintManager::OnSize() { return 1; }
BOOL PaintManager::OnNcHitTest() { return 1; }
BOOL PaintManager::OnNcCalcSize() { return 1; }
BOOL PaintManager::OnNcPaint() { return 1; }
BOOL PaintManager::OnWindowPosChanging() { return 1; }
BOOL PaintManager::OnDestroy() { return 1; }
BOOL PaintManager::OnMouseHover() { return 1; }

BOOL PaintManager::OnWindowPosChanged(WINDOWPOS* pos) {
    // SetWindowPos below raises WM_WINDOWPOSCHANGED again; a handler that calls this
    // must not recurse without end.
    if (!pos || m_bInPosChanged || !m_hWnd || !::IsWindow(m_hWnd)) return 1;
    m_bInPosChanged = 1;
    RefreshFrameAfterMove(m_hWnd, *pos);
    m_bInPosChanged = 0;
    return 1;
}

BOOL PaintManager::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (!info) return 0;
    if (m_nMinCx > 0) info->ptMinTrackSize.x = m_nMinCx;
    if (m_nMinCy > 0) info->ptMinTrackSize.y = m_nMinCy;
    if (m_nMaxCx > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = m_nMaxCx;
    if (m_nMaxCy > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = m_nMaxCy;
    return 1;
}

// ---- Controls ----

MControl* PaintManager::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                      const wchar_t* title, BOOL visible, BOOL enabled) {
    if (!className || !*className) return nullptr;
    MControl* control = ControlFactory::Window().Create(className, parent, id, rect, title, visible, enabled);
    if (!control) return nullptr;
    control->SetManager(this);
    if (kind == 0) {
        ScopedLock lock(m_areasLock);
        m_areas.push_back(control);
    } else if (kind == 1) {
        ScopedLock lock(m_controlsLock);
        m_controls.push_back(control);
    }
    return control;
}

MControl* PaintManager::CreateArea(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                   const wchar_t* title, BOOL visible, BOOL enabled) {
    return CreateControl(0u, parent, className, id, rect, title, visible, enabled);
}

MControl* PaintManager::CreateControl(MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                      const wchar_t* title, BOOL visible, BOOL enabled) {
    return CreateControl(1u, parent, className, id, rect, title, visible, enabled);
}

MControl* PaintManager::GetControl(UINT id) {
    {
        ScopedLock lock(m_controlsLock);
        for (MControl* control : m_controls) {
            if (control->GetControlID() == id) return control;
            if (MControl* found = control->GetControl(id)) return found;
        }
    }
    ScopedLock lock(m_areasLock);
    for (MControl* area : m_areas) {
        if (area->GetControlID() == id) return area;
        if (MControl* found = area->GetControl(id)) return found;
    }
    return nullptr;
}

void PaintManager::RemoveControl(MControl* control) {
    if (!control) return;
    {
        ScopedLock lock(m_controlsLock);
        auto it = std::find(m_controls.begin(), m_controls.end(), control);
        if (it == m_controls.end()) return;
        m_controls.erase(it);
    }
    if (control->IsVisible()) {
        const CRect place = control->GetRect();
        MarkChanged(&place);
    }
    if (m_pHoverControl == control) m_pHoverControl = nullptr;
    if (m_pFocusControl == control) m_pFocusControl = nullptr;
    // Deleted outside the lock: the control's destructor takes the fast-timer lock,
    // which a timer tick holds while it may wait for the controls lock.
    RemoveFastTimerSubtree(control);
    delete control;
}

void PaintManager::DeleteControlList(std::vector<MControl*>& list, CriticalSection& lock) {
    std::vector<MControl*> doomed;
    {
        ScopedLock hold(lock);
        doomed.swap(list);
    }
    if (!doomed.empty()) MarkChanged(nullptr);
    m_pHoverControl = nullptr;
    m_pFocusControl = nullptr;
    for (MControl* control : doomed) {
        RemoveFastTimerSubtree(control);
        delete control;
    }
}

void PaintManager::ClearAreaControls() { DeleteControlList(m_areas, m_areasLock); }
void PaintManager::ClearControls() { DeleteControlList(m_controls, m_controlsLock); }

void PaintManager::ClearAllControls() {
    ClearAreaControls();
    ClearControls();
}

// ---- Window accessors and settings ----

void PaintManager::GetClientRect(CRect& rect) {
    // A scaled window's controls live in its composed pixels.
    if (!m_hWnd || !WindowScale::ComposedClientRect(m_hWnd, &rect)) rect.SetRectEmpty();
}

bool PaintManager::MakeClientCanvas(BitmapDc& canvas, CRect& client) {
    GetClientRect(client);
    if (client.IsRectEmpty()) return false;
    canvas.Reset();
    if (m_surface && !m_bLayered && m_surface->Holds(client.Width(), client.Height()) &&
        m_surface->RowOrder() == BitmapDc::Rows::BottomUp && m_surface->Bits()) {
        // The surface itself, let go as ReleaseIdleSurface lets it go.
        canvas.Swap(*m_surface);
        ReleaseIdleSurface();
        m_surfaceLetGo = true;
        return true;
    }
    ReleaseIdleSurface();
    WindowDc window(m_hWnd);
    return canvas.MakeDib(window.Dc(), client.Width(), client.Height(), BitmapDc::Rows::BottomUp);
}

void PaintManager::ReturnClientCanvas(BitmapDc& canvas) {
    CRect client;
    GetClientRect(client);
    const bool fits = !m_bLayered && canvas.Holds(client.Width(), client.Height()) &&
                      canvas.RowOrder() == BitmapDc::Rows::BottomUp && canvas.Bits();
    if (!fits || (m_surface && m_surface->Ok()) || !OnWindowThread()) {
        canvas.Reset();
        return;
    }
    if (!m_surface) m_surface = std::make_unique<BitmapDc>();
    m_surface->Swap(canvas);
    canvas.Reset();
    // Its pixels are those of the drawing made in it: every part of the window is drawn
    // anew by the paint that next shows it.
    m_changed->MarkAll();
    m_plainBackground.known = false;
    m_straightPainted.SetRectEmpty();
    StartWindowTimer(TIMER_SURFACE_IDLE, kSurfaceIdleMs);
}

void PaintManager::DrawControlsUnseen(COLORREF fill) {
    CRect client;
    BitmapDc canvas;
    if (!MakeClientCanvas(canvas, client)) return;
    HDC dc = canvas.Dc();
    GdiObject<HBRUSH> brush(::CreateSolidBrush(fill));
    ::FillRect(dc, &client, brush.Get());
    DrawControl(dc, client);
}

void PaintManager::GetWindowRect(CRect& rect) {
    if (!m_hWnd || !::GetWindowRect(m_hWnd, &rect)) rect.SetRectEmpty();
}

void PaintManager::GetClientSize(int& cx, int& cy) {
    CRect client;
    GetClientRect(client);
    cx = client.Width();
    cy = client.Height();
}

void PaintManager::SetWindowMaxSize(int cx, int cy) {
    m_nMaxCx = cx;
    m_nMaxCy = cy;
}

void PaintManager::SetWindowMixSize(int cx, int cy) {
    m_nMinCx = cx;
    m_nMinCy = cy;
}

void PaintManager::GetWindowMinSize(int& cx, int& cy) {
    cx = m_nMinCx;
    cy = m_nMinCy;
}

void PaintManager::GetWindowManSize(int& cx, int& cy) { GetWindowMinSize(cx, cy); }

LRESULT PaintManager::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return 0;
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
}

LRESULT PaintManager::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(msg, wParam, lParam);
}

void PaintManager::SetBackColor(COLORREF fill, COLORREF frame) {
    m_clrFill = fill;
    m_clrFrame = frame;
    MarkChanged(nullptr);
}

void PaintManager::SetBackMode(enumBackMode mode, int corner) {
    m_backMode = mode;
    m_nCorner = corner;
    MarkChanged(nullptr);
}

void PaintManager::SetScrollResID(UINT vertical, UINT horizontal) {
    m_nScrollVID = vertical;
    m_nScrollHID = horizontal;
}
