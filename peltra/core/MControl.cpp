/*
 * Gives controls their common behaviour as a tree: mouse, key and timer events go down from parent
 * to child, and repaint requests go up through the parent's OnControlUpdate. The On... entry
 * points do the routing, and the OnControl... handlers and DrawControl are where a control does
 * its own work. The hot child, picked by a move or a press, is the first to be offered later mouse
 * events. Drawing runs from the areas to the control itself and then to its children, with
 * m_bUpdate telling whether the kept surface is still valid. Areas and children have a list and a
 * lock each, and controls are deleted outside those locks.
 */
#include "MControl.h"

#include <cwchar>
#include <unordered_set>

#include "PaintManager.h"
#include "ShowInTurn.h"
#include "WindowScale.h"

// ---- MObject ----

MObject::~MObject() = default;

// The comparison is case-sensitive and uses just the one name GetClassNameW returns; a null name
// on either side gives 0.
BOOL MObject::IsClass(const wchar_t* name) {
    const wchar_t* own = GetClassNameW();
    return own && name && wcscmp(own, name) == 0 ? 1 : 0;
}

const wchar_t* MObject::GetClassNameW() const { return nullptr; }
const wchar_t* MObject::GetObjectClass() { return nullptr; }
const wchar_t* MObject::BaseObjectClassName() { return nullptr; }
LRESULT MObject::OnBaseMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }
LRESULT MObject::OnControlUpdate(CRect, BOOL, MControl*) { return 0; }

// ---- Construction and destruction ----

MControl::MControl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, BOOL response)
    : m_pParent(parent), m_nID(id), m_rect(rect), m_bVisible(visible), m_bEnabled(enabled), m_bResponse(response) {}

namespace {
// The controls shown in turn (see ShowInTurn.h); touched on the UI thread, and by a
// control's destructor wherever it runs.
CriticalSection g_inTurnLock;
std::unordered_set<const MControl*> g_inTurn;
}  // namespace

// The control is registered even when its visibility stays as it is. SetVisible is called without
// its update so that the control keeps its drawing, and the repaint request is then forced,
// because a control that has just been hidden must still have its place redrawn.
void ShowInTurn(MControl* control, BOOL visible) {
    if (!control) return;
    {
        ScopedLock lock(g_inTurnLock);
        g_inTurn.insert(control);
    }
    // The negations bring both values to 0 or 1, so two different non-zero BOOLs count as the same
    // state.
    if (!visible == !control->IsVisible()) return;
    control->SetVisible(visible, FALSE);
    control->UpdateControl(FALSE, TRUE);
}

bool IsShownInTurn(const MControl* control) {
    ScopedLock lock(g_inTurnLock);
    return g_inTurn.count(control) != 0;
}

MControl::~MControl() {
    {
        ScopedLock lock(g_inTurnLock);
        // The set is keyed by address: an entry left behind would make a later control at the same
        // address count as shown in turn.
        g_inTurn.erase(this);
    }
    // Leave the manager's lists first, so that no timer tick reaches this control or,
    // through it, its children while they are deleted.
    PaintManager::OnControlDestroyed(m_pManager, this);
    // A control owns its areas and children, so they are deleted with it.
    RemoveAllControl();
}

const wchar_t* MControl::GetClassNameW() const { return L"MControl"; }

// ---- Default virtual operations ----

void MControl::InitControl(PaintManager*) {}
BOOL MControl::IsDragDrop() { return m_bDragDrop; }
BOOL MControl::PtInRect(CPoint pt) { return m_bVisible && m_rect.PtInRect(pt) ? 1 : 0; }

// Children are drawn in list order, so a later one lies over an earlier one. TopControlAt walks
// the list from its end for that reason.
BOOL MControl::DrawSubControls(HDC& dc, CRect clip) {
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (child->m_bVisible) child->Draw(dc, clip);
    }
    return 1;
}

BOOL MControl::IsDraw(CPoint) { return 0; }

// Passes the mark down to the children that overlap this control; a child wholly outside its
// rectangle keeps the flag it had. The areas are not touched.
void MControl::SetUpdate(BOOL valid, DWORD value) {
    m_bUpdate = valid;
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        CRect common;
        if (common.IntersectRect(&child->m_rect, &m_rect)) child->SetUpdate(valid, value);
    }
}

// Losing the focus is passed on to every child; gaining it does nothing here and is left to a
// derived control.
BOOL MControl::SetControlFocus(BOOL focus) {
    if (focus) return 0;
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) child->SetControlFocus(0);
    return 0;
}

void MControl::InitUI(CRect) {}
BOOL MControl::OnMousePointChange(CPoint&) { return 0; }
BOOL MControl::OnCheckMouseResponse(UINT, CPoint) { return 1; }
LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }
LRESULT MControl::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }
void MControl::SetControlRect(CRect rect) { m_rect = rect; }
void MControl::SetControlVisible(BOOL visible) { m_bVisible = visible; }
void MControl::SetControlWndVisible(BOOL) {}
void MControl::SetControlEnabled(BOOL enabled) { m_bEnabled = enabled; }
BOOL MControl::OnControlTimer() { return 0; }
HBITMAP MControl::GetControlDropBitmap() { return nullptr; }
BOOL MControl::OnControlMouseMove(UINT, CPoint) { return 0; }

BOOL MControl::OnControlSetCursor(UINT, CPoint pt) {
    if (!m_hCursor || !m_rect.PtInRect(pt)) return 0;
    ::SetCursor(m_hCursor);
    return 1;
}

BOOL MControl::OnControlLButtonDown(UINT, CPoint) { return 0; }
BOOL MControl::OnControlLButtonUp(UINT, CPoint) { return 0; }
BOOL MControl::OnControlLButtonDblClk(UINT, CPoint) { return 0; }
BOOL MControl::OnControlScroll(int, UINT, CPoint) { return 0; }
BOOL MControl::OnControlRButtonDown(UINT, CPoint) { return 0; }
BOOL MControl::OnControlRButtonUp(UINT, CPoint) { return 0; }
BOOL MControl::OnControlRButtonDblClk(UINT, CPoint) { return 0; }

// The modifiers must match exactly: a shortcut set with one modifier does not fire while a second
// is held as well. A key of 0 means that there is no shortcut.
BOOL MControl::OnControlKeyDown(UINT vk, UINT, UINT flags) {
    return m_nShortcutKey != 0 && vk == m_nShortcutKey && flags == m_nShortcutModifier ? 1 : 0;
}

void MControl::OnPositionChange() {}

void MControl::ReleaseOwnDrawingCaches() {}

// Frees the kept surfaces of this control and of everything below it. The flags are cleared along
// with them, since a flag still saying valid would vouch for pixels that are gone.
void MControl::ForgetKeptDrawings() {
    m_memSurface.Reset();
    m_animateSurface.Reset();
    ReleaseOwnDrawingCaches();
    m_bUpdate = 0;
    m_bAnimateUpdate = 0;
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) area->ForgetKeptDrawings();
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) child->ForgetKeptDrawings();
}

void MControl::ReleaseSpareDrawingCaches() {}

void MControl::PackOwnDrawingOutOfView() {}

void MControl::PackDrawingsOutOfView() {
    PackOwnDrawingOutOfView();
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) area->PackDrawingsOutOfView();
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) child->PackDrawingsOutOfView();
}

// Finds the deepest visible control that was drawn last among those touching the area. Overlap is
// enough: a control that covers just a corner of the area is returned too. Areas are not searched,
// and a hidden control rules out everything inside it.
MControl* MControl::TopControlAt(const CRect& area) {
    CRect common;
    if (!m_bVisible || !common.IntersectRect(&m_rect, &area)) return nullptr;
    {
        ScopedLock lock(m_controlsLock);
        for (auto child = m_controls.rbegin(); child != m_controls.rend(); ++child) {
            if (MControl* top = (*child)->TopControlAt(area)) return top;
        }
    }
    return this;
}

bool MControl::CoversFromKeptPicture(const CRect&) { return false; }

// Adds the whole rectangle of each visible control whose cache is stale, not just the part that
// meets the region. A control that is hidden, empty or not met ends the walk for its subtree, so a
// child reaching beyond such a parent is not found.
void MControl::CollectStaleRects(const std::function<bool(const CRect&)>& meets, std::vector<CRect>& stale) {
    if (!m_bVisible || m_rect.IsRectEmpty() || !meets(m_rect)) return;
    if (!m_bUpdate) stale.push_back(m_rect);
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) area->CollectStaleRects(meets, stale);
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) child->CollectStaleRects(meets, stale);
}

// Children may reach beyond their parent, so the union is taken over the whole subtree; hidden
// controls count too.
CRect MControl::BoundsWithChildren() {
    CRect bounds = m_rect;
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) bounds |= area->BoundsWithChildren();
    }
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) bounds |= child->BoundsWithChildren();
    return bounds;
}

// The rectangle passed in is ignored: the control's whole rectangle is invalidated.
void MControl::InvalidateRect(const RECT*, BOOL erase) {
    if (m_pManager) m_pManager->InvalidateRect(m_rect, erase);
}

// ---- Placement, visibility, repaint requests ----

void MControl::SetRect(CRect rect) {
    // The union has to be taken before SetControlRect replaces m_rect, so that one repaint clears
    // the old place and draws the new one. A move from (0, 0, 10, 10) to (20, 0, 30, 10) repaints
    // (0, 0, 30, 10).
    CRect both;
    both.UnionRect(&m_rect, &rect);
    SetControlRect(rect);
    if (!m_bVisible) return;
    UpdateControl(both, FALSE, TRUE);
    if (m_pManager) m_pManager->RequestHoverRefresh(both);
}

void MControl::SetRect(int x, int y, int cx, int cy) { SetRect(CRect(x, y, x + cx, y + cy)); }

void MControl::SetVisible(BOOL visible) { SetVisible(visible, TRUE); }

void MControl::SetVisible(BOOL visible, BOOL update) {
    if (!visible == !m_bVisible) return;
    SetControlVisible(visible);
    // A fast-timer control in what is shown now may have work again.
    if (visible && m_pManager) m_pManager->WakeFastTimerForShownWork();
    // A control hidden and every control in it keep no drawing caches: they are drawn
    // into new ones when shown again. A tab strip's page (hidden and shown without the
    // update) keeps them: the page shown again shows what it drew, as nothing beneath it
    // changes while another page of the strip is shown, and what changes in it marks its
    // own caches stale.
    if (!visible && update) ForgetKeptDrawings();
    // Forced, because m_bVisible is already 0 when hiding; without the force the request would not
    // reach the parent and the control's picture would stay on the window.
    if (update)
        UpdateControl(m_rect, TRUE, TRUE);
    else if (m_pManager)
        m_pManager->MarkChanged(&m_rect);  // drawn again when the window next paints there
    if (m_pManager) m_pManager->RequestHoverRefresh(m_rect);
}

void MControl::SetEnabled(BOOL enabled) {
    if (!enabled == !m_bEnabled) return;
    SetControlEnabled(enabled);
    // A control that reports keeping both looks is repainted without a rebuild of its cache.
    UpdateControl(m_rect, FALSE, KeepsEnabledAndDisabledLooks() ? FALSE : TRUE);
}

// Mind the order of the flags: this overload takes rebuild and then force, the one with a
// rectangle takes force and then rebuild. UpdateControl(FALSE, TRUE) is thus a forced repaint
// without a rebuild.
void MControl::UpdateControl(BOOL rebuild, BOOL force) { UpdateControl(m_rect, force, rebuild); }

// The parent is asked to repaint when the control is visible or the call is forced. A visible
// control without a parent does nothing, while a hidden one whose request is not passed up marks
// its caches stale.
void MControl::UpdateControl(CRect rect, BOOL force, BOOL rebuild) {
    if ((m_bVisible || force) && m_pParent)
        m_pParent->OnControlUpdate(rect, rebuild, this);
    else if (!m_bVisible)
        // A hidden control may keep what it drew (a page's control shown in turn with
        // others): changed meanwhile, it draws anew when it is shown again.
        SetUpdate(0, 0);
}

// Concerns the animation surface alone: rebuild marks that surface stale, while the parent is
// always told FALSE, so the request does not ask for the main cache to be rebuilt.
void MControl::UpdateAControl(BOOL rebuild, BOOL force) {
    if (!m_bVisible && !force) return;
    m_bAnimateUpdate = rebuild ? 0 : 1;
    if (m_pParent) m_pParent->OnControlUpdate(m_rect, FALSE, this);
}

// ---- Relations ----

void MControl::SetManager(PaintManager* manager) {
    m_pManager = manager;
    // Runs after m_pManager is set, so an override can already use it. It also runs when the
    // manager is null, which an override has to allow for.
    InitControl(manager);
    // A control made where the pointer rests is under it from the start.
    if (manager && m_bVisible) manager->RequestHoverRefresh(m_rect);
}

// Tells whether the controls above this one are all visible; the control's own flag is not looked
// at. A control without a parent counts as not shown, and a dialog parent ends the walk as shown.
BOOL MControl::IsParentVisible() {
    if (!m_pParent) return 0;
    if (m_pParent->IsClass(L"MDialog")) return 1;
    // The walk ends at the first parent that is not a control (a window object).
    MControl* parent = dynamic_cast<MControl*>(m_pParent);
    if (!parent) return 1;
    return parent->m_bVisible && parent->IsParentVisible() ? 1 : 0;
}

// Searches depth first: a child's whole subtree comes before its next sibling, and the controls
// come before the areas. With duplicate ids the first one met in that order wins. The locks are
// released on return, so the pointer holds only until the control is removed.
MControl* MControl::GetControl(UINT id) {
    {
        ScopedLock lock(m_controlsLock);
        for (MControl* child : m_controls) {
            if (child->m_nID == id) return child;
            if (MControl* found = child->GetControl(id)) return found;
        }
    }
    ScopedLock lock(m_areasLock);
    for (MControl* area : m_areas) {
        if (area->m_nID == id) return area;
        if (MControl* found = area->GetControl(id)) return found;
    }
    return nullptr;
}

// Removes and deletes a direct child; areas and deeper descendants are not searched. The result is
// 0 on every path, so it does not tell whether the child was found.
BOOL MControl::RemoveControl(MControl* child) {
    if (!child) return 0;
    if (m_pManager && m_pManager->m_pFocusControl == child) {
        child->SetControlFocus(0);
        m_pManager->m_pFocusControl = nullptr;
    }
    bool found = false;
    {
        ScopedLock lock(m_controlsLock);
        for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
            if (*it == child) {
                m_controls.erase(it);
                found = true;
                break;
            }
        }
    }
    if (!found) return 0;
    // Later mouse and key events go through m_pHotControl, which must not point at a deleted
    // child.
    if (m_pHotControl == child) m_pHotControl = nullptr;
    // Deleted outside the lock: the child's destructor leaves the manager's timer lists,
    // whose lock a timer tick may hold while it waits for this control's list.
    PaintManager::RetireControl(child->m_pManager, child);
    delete child;
    return 0;
}

// The swap empties the list in one step under the lock, so another thread that walks it finds
// either all the controls or none. Deletion then runs without the lock, for the same reason as in
// RemoveControl.
void MControl::DeleteControls(std::vector<MControl*>& list, CriticalSection& lock) {
    std::vector<MControl*> doomed;
    {
        ScopedLock hold(lock);
        doomed.swap(list);
    }
    for (MControl* control : doomed) {
        PaintManager::RetireControl(control->m_pManager, control);
        delete control;
    }
}

void MControl::RemoveAllControl() {
    m_pHotControl = nullptr;
    DeleteControls(m_areas, m_areasLock);
    DeleteControls(m_controls, m_controlsLock);
    // Cleared a second time in case an event picked a child while the lists were being emptied.
    m_pHotControl = nullptr;
}

void MControl::AddMTimer() {
    if (m_pManager) m_pManager->AddMTimer(this);
}

void MControl::SetFastTimerWork(BOOL work) {
    if (m_pManager) m_pManager->SetFastTimerWork(this, work);
}

void MControl::WakeFastTimer() {
    if (m_pManager) m_pManager->WakeFastTimer();
}

// Stopping just clears the flag, which the parent's OnTimer reads before it passes a tick on;
// starting also wakes the timer.
void MControl::SetRunTimer(BOOL run) {
    m_bRunTimer = run;
    if (run) WakeFastTimer();
}

// ---- Tooltip, cursor, focus ----

void MControl::SetTooltip(CString text, CRect rect) {
    if (!m_pManager) return;
    m_pManager->SetTooltip(text, rect);
    m_pManager->SetTooltipCtrlID(static_cast<int>(m_nID));
}

void MControl::ClearTooltip() {
    if (!m_pManager) return;
    m_pManager->ClearTooltip();
    // The id tells OnMouseMove whose tooltip is set. Back at 0, the next move that gets that far
    // over a control with a tooltip and a non-zero id sets it again.
    m_pManager->SetTooltipCtrlID(0);
}

// Stores the cursor for OnControlSetCursor to show on a later move. Keywords are case-sensitive;
// an unknown one keeps the cursor set before, and the result is 0 either way. These are shared
// system cursors, which must not be destroyed.
BOOL MControl::SetCursorEx(const wchar_t* name) {
    static const struct {
        const wchar_t* keyword;
        const wchar_t* cursor;
    } cursors[] = {
        {L"arrow", IDC_ARROW}, {L"wait", IDC_WAIT},   {L"cross", IDC_CROSS}, {L"sizewe", IDC_SIZEWE},
        {L"sizens", IDC_SIZENS}, {L"hand", IDC_HAND}, {L"help", IDC_HELP},
    };
    if (!name) return 0;
    for (const auto& entry : cursors) {
        if (wcscmp(entry.keyword, name) == 0) {
            m_hCursor = ::LoadCursorW(nullptr, entry.cursor);
            break;
        }
    }
    return 0;
}

// Looks one level down: the hot child is asked for its own bitmap, not for that of its hot child.
HBITMAP MControl::GetDropBitmap() {
    return m_pHotControl ? m_pHotControl->GetControlDropBitmap() : GetControlDropBitmap();
}

BOOL MControl::IsFocusControl() { return m_pManager && m_pManager->GetFocusControl() == this ? 1 : 0; }

void MControl::OnFocus(BOOL focus) { SetControlFocus(focus); }

MControl* MControl::GetNextFocusableControl(MControl*) { return nullptr; }
MControl* MControl::GetPrevFocusableControl(MControl*) { return nullptr; }

// The previous holder is told first, and m_pFocusControl changes last, so both SetControlFocus
// calls still see the old holder there. Without a manager just the control's own state changes.
void MControl::TakeFocus() {
    if (m_pManager) {
        MControl* previous = m_pManager->m_pFocusControl;
        if (previous && previous != this) previous->SetControlFocus(0);
    }
    SetControlFocus(1);
    if (m_pManager) m_pManager->m_pFocusControl = this;
}

// Calls the parent's OnBaseMessage directly with this control's id, so no window message is queued
// or sent. Without a parent the result is 0.
LRESULT MControl::SendMessageW(UINT code, WPARAM wParam, LPARAM lParam) {
    return m_pParent ? m_pParent->OnBaseMessage(m_nID, code, wParam, lParam) : 0;
}

// Places a value between the edges a and b. With a = 100, b = 300 and value 10, mode 0 gives 110,
// or 290 in reverse, and mode 1 counts from the middle, giving 210, or 190 in reverse. Mode 2 is a
// percentage that ignores reverse: 25 gives 100 + 200 * 25 / 100 = 150, and 150 would give 400 but
// is held at b, 300.
int MControl::PositionItem2Value(const FS_POSITION_ITEM& item, int a, int b) {
    const int v = static_cast<int>(item.value);
    switch (item.mode) {
    case 0:
        return item.reverse ? b - v : a + v;
    case 1:
        return a + (item.reverse ? -v : v) + (b - a) / 2;
    case 2: {
        const int value = a + static_cast<int>(static_cast<float>(b - a) * item.value / 100.0f);
        return value > b ? b : value;
    }
    default:
        return 0;
    }
}

// ---- Drawing cache ----

void MControl::UpdateMemDC(HDC& dc, int cx, int cy) {
    // The cache is marked valid before anything is drawn, so the caller has to fill the surface
    // next.
    m_bUpdate = 1;
    // Rebuilt from the pixels under the control, which a paint that counted on the
    // valid cache has not drawn.
    if (m_wholeCacheShown == WholeCacheShown::Expected || m_wholeCacheShown == WholeCacheShown::Again)
        m_wholeCacheShown = WholeCacheShown::Rebuilt;
    // A surface of the right size whose pixels can be reached is reused, and its old content stays
    // until it is drawn over.
    if (!m_memSurface.Holds(cx, cy) || !m_memSurface.Bits())
        m_memSurface.MakeDib(dc, cx, cy, BitmapDc::Rows::BottomUp);
}

void MControl::ShowCache(HDC target, int x, int y, int w, int h, const BitmapDc& cache, int sourceX, int sourceY) {
    if (!cache.Dc()) return;
    const CRect dest(x, y, x + w, y + h);
    if (m_pManager && m_pManager->CopyIntoSurface(target, dest, cache, sourceX, sourceY)) {
        // Only a direct copy that fills exactly the control's rectangle counts as showing the
        // whole cache. A partial copy or the BitBlt fallback leaves the state as it was.
        if (dest == m_rect) {
            if (m_wholeCacheShown == WholeCacheShown::Expected)
                m_wholeCacheShown = WholeCacheShown::Again;
            else if (m_wholeCacheShown == WholeCacheShown::Unknown)
                m_wholeCacheShown = WholeCacheShown::Yes;
        }
        return;
    }
    ::BitBlt(target, x, y, w, h, cache.Dc(), sourceX, sourceY, SRCCOPY);
}

void MControl::UpdateAnimateDC(HDC& dc, int cx, int cy) {
    m_animateSurface.MakeCompatible(dc, cx, cy);
    m_bAnimateUpdate = 1;
}

// ---- Event dispatch ----

CPoint MControl::PointForChild(const MControl* child, CPoint original, CPoint translated) {
    // OnMousePointChange may shift the point for the children, but those with id 1 or 2 get it as
    // it came. If (10, 10) is shifted to (10, 60), child 2 is given (10, 10) and child 5 is given
    // (10, 60).
    return child->m_nID == 1 || child->m_nID == 2 ? original : translated;
}

BOOL MControl::OnMouseMove(UINT flags, CPoint pt) {
    if (!m_bVisible || !m_bResponse) return 0;
    const CPoint original = pt;
    OnMousePointChange(pt);
    // While the pointer stays on the hot child the move goes to it alone. With the button held it
    // does so even outside the child, which lets a drag continue beyond its edge.
    if (MControl* hot = m_pHotControl) {
        const CPoint childPt = PointForChild(hot, original, pt);
        if ((hot->PtInRect(childPt) && hot->OnCheckMouseResponse(flags, childPt)) || m_bPressed)
            return hot->OnMouseMove(flags, childPt) ? 1 : 0;
    }
    MControl* previousHot = m_pHotControl;
    m_pHotControl = nullptr;
    if (m_pManager && !m_strTooltip.IsEmpty() && m_rect.PtInRect(original) && OnCheckMouseResponse(flags, pt) &&
        m_pManager->GetTooltipCtrlID() != static_cast<int>(m_nID)) {
        m_pManager->SetTooltip(m_strTooltip, m_rect);
        m_pManager->SetTooltipCtrlID(static_cast<int>(m_nID));
    }
    OnControlSetCursor(flags, pt);
    BOOL result = OnControlMouseMove(flags, pt) ? 1 : 0;
    // A pressed control without a hot child keeps the drag to itself; its children are not offered
    // the move.
    if (m_bPressed) return result;
    {
        ScopedLock lock(m_controlsLock);
        // Every child is offered the move, not just the one under the pointer. Among those that
        // answer and contain the point the last becomes hot, which is the one drawn on top.
        for (MControl* child : m_controls) {
            const CPoint childPt = PointForChild(child, original, pt);
            if (child->OnMouseMove(flags, childPt)) {
                result = 1;
                if (child->PtInRect(childPt)) m_pHotControl = child;
            }
        }
    }
    // Leaving a hot child also gives 1, even when no other child takes its place.
    return m_pHotControl || previousHot ? 1 : result;
}

// The handlers of one mouse button: the entry points that pass an event on to a child
// and the control's own handlers.
struct MControl::ButtonRoute {
    // The first three are called on the hot child, which routes the event further down; the other
    // three are called on the control where the routing ends.
    BOOL (MControl::*press)(UINT, CPoint);
    BOOL (MControl::*release)(UINT, CPoint);
    BOOL (MControl::*doubleClick)(UINT, CPoint);
    BOOL (MControl::*ownPress)(UINT, CPoint);
    BOOL (MControl::*ownRelease)(UINT, CPoint);
    BOOL (MControl::*ownDoubleClick)(UINT, CPoint);
};

const MControl::ButtonRoute MControl::kLeftButton = {
    &MControl::OnLButtonDown,        &MControl::OnLButtonUp,        &MControl::OnLButtonDblClk,
    &MControl::OnControlLButtonDown, &MControl::OnControlLButtonUp, &MControl::OnControlLButtonDblClk,
};

const MControl::ButtonRoute MControl::kRightButton = {
    &MControl::OnRButtonDown,        &MControl::OnRButtonUp,        &MControl::OnRButtonDblClk,
    &MControl::OnControlRButtonDown, &MControl::OnControlRButtonUp, &MControl::OnControlRButtonDblClk,
};

BOOL MControl::RoutePress(const ButtonRoute& route, UINT flags, CPoint pt) {
    if (!m_bVisible || !m_bResponse) return 0;
    const CPoint original = pt;
    OnMousePointChange(pt);
    // Tested with the point as it came, since m_rect is not in the shifted coordinates meant for
    // the children.
    m_bPressed = m_rect.PtInRect(original) ? 1 : 0;
    {
        // The press goes to the child under it, never to one left over from an earlier
        // move (it may be hidden or moved away since).
        m_pHotControl = nullptr;
        ScopedLock lock(m_controlsLock);
        for (MControl* child : m_controls) {
            const CPoint childPt = PointForChild(child, original, pt);
            // There is no break: where children overlap, the last match wins, being the one drawn
            // on top. A disabled child is passed over, so the press goes to a child beneath it or
            // to this control.
            if (child->PtInRect(childPt) && child->m_bEnabled && child->m_bResponse) m_pHotControl = child;
        }
    }
    if (MControl* hot = m_pHotControl) return (hot->*route.press)(flags, PointForChild(hot, original, pt));
    // Reached only when no child takes the press, so the focus goes to the deepest control hit and
    // not to its parents.
    TakeFocus();
    return (this->*route.ownPress)(flags, pt) ? 1 : 0;
}

BOOL MControl::RouteRelease(const ButtonRoute& route, UINT flags, CPoint pt) {
    if (!m_bVisible || !m_bResponse) return 0;
    const CPoint original = pt;
    OnMousePointChange(pt);
    m_bPressed = 0;
    // The point is not tested: the child that took the press gets the release even if the pointer
    // has left it, and can end its pressed state.
    if (MControl* hot = m_pHotControl) return (hot->*route.release)(flags, PointForChild(hot, original, pt));
    return (this->*route.ownRelease)(flags, pt) ? 1 : 0;
}

BOOL MControl::RouteDoubleClick(const ButtonRoute& route, UINT flags, CPoint pt) {
    if (!m_bVisible || !m_bResponse) return 0;
    const CPoint original = pt;
    OnMousePointChange(pt);
    m_bPressed = 0;
    MControl* hot = m_pHotControl;
    // Windows reports the second press of a double click as a double click in place of a
    // button-down. A control without m_bDblClk takes it as a normal press, or quick clicking would
    // lose every other press.
    if (!hot) return (m_bDblClk ? (this->*route.ownDoubleClick)(flags, pt) : (this->*route.ownPress)(flags, pt)) ? 1 : 0;
    const CPoint childPt = PointForChild(hot, original, pt);
    if ((hot->*route.doubleClick)(flags, childPt)) return 1;
    return hot->m_bDblClk ? 0 : (hot->*route.press)(flags, childPt);
}

BOOL MControl::OnLButtonDown(UINT flags, CPoint pt) { return RoutePress(kLeftButton, flags, pt); }
BOOL MControl::OnRButtonDown(UINT flags, CPoint pt) { return RoutePress(kRightButton, flags, pt); }
BOOL MControl::OnLButtonUp(UINT flags, CPoint pt) { return RouteRelease(kLeftButton, flags, pt); }
BOOL MControl::OnRButtonUp(UINT flags, CPoint pt) { return RouteRelease(kRightButton, flags, pt); }
BOOL MControl::OnLButtonDblClk(UINT flags, CPoint pt) { return RouteDoubleClick(kLeftButton, flags, pt); }
BOOL MControl::OnRButtonDblClk(UINT flags, CPoint pt) { return RouteDoubleClick(kRightButton, flags, pt); }

BOOL MControl::OnScroll(int kind, UINT direction, CPoint pt) {
    if (!m_bVisible || !m_bResponse || !m_bEnabled) return 0;
    if (MControl* hot = m_pHotControl) {
        // A hot child under the pointer has the last word: even if it returns 0, neither this
        // control nor another child is offered the scroll.
        if (hot->PtInRect(pt) && hot->OnCheckMouseResponse(direction, pt)) return hot->OnScroll(kind, direction, pt);
    }
    if (!m_rect.PtInRect(pt)) return 0;
    if (OnControlScroll(kind, direction, pt)) return 1;
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (child->PtInRect(pt) && child->OnScroll(kind, direction, pt)) return 1;
    }
    return 0;
}

// Keys are offered in a fixed order: the focused child, whose answer is final, then the hot child,
// this control, and at last every child in list order until one takes the key. That last round
// lets a shortcut work without the focus. Only the direct children's focus flags are read at each
// level.
BOOL MControl::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (!m_bVisible || !m_bResponse) return 0;
    MControl* focused = nullptr;
    {
        ScopedLock lock(m_controlsLock);
        for (MControl* child : m_controls) {
            if (child->m_bFocused) {
                focused = child;
                break;
            }
        }
    }
    if (focused) return focused->OnKeyDown(vk, repeat, flags);
    if (m_pHotControl && m_pHotControl->OnKeyDown(vk, repeat, flags)) return 1;
    if (OnControlKeyDown(vk, repeat, flags)) return 1;
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (child->OnKeyDown(vk, repeat, flags)) return 1;
    }
    return 0;
}

BOOL MControl::OnKeyUp(UINT, UINT, UINT) { return 0; }

// The control's own handler runs without a test, as the flags are checked by the parent. A
// grandchild therefore gets ticks only if the child between is visible and has m_bRunTimer set.
// Every child due is served, even after one has returned 1.
BOOL MControl::OnTimer() {
    BOOL result = OnControlTimer() ? 1 : 0;
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (child->m_bRunTimer && child->m_bVisible && child->OnTimer()) result = 1;
    }
    return result;
}

void MControl::Draw(HDC& dc, CRect clip) {
    CRect common;
    // The intersection is just a test; the clip is passed on uncut.
    if (!m_bVisible || !common.IntersectRect(&m_rect, &clip)) return;
    DrawAreasAndOwn(dc, clip);
    DrawSubControls(dc, clip);
}

void MControl::DrawAreasAndOwn(HDC& dc, CRect clip) {
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) {
            CRect overlap;
            if (overlap.IntersectRect(&area->m_rect, &m_rect)) area->Draw(dc, clip);
        }
    }
    DrawControl(dc, clip);
}

// Draws part of the control and returns the value to pass as next in the following call, or
// kDrawnWhole at the end. With three controls, 0 draws the areas and the control itself and gives
// 1 if enough() says so; 1 draws the first control and gives 2, 2 draws the second and gives 3,
// and 3 draws the last and ends. At least one step is taken per call, so repeated calls get to the
// end unless input stops them.
size_t MControl::DrawPiece(HDC& dc, CRect clip, size_t next, const std::function<bool()>& enough,
                           const std::function<bool()>& stopNow) {
    CRect common;
    if (!m_bVisible || !common.IntersectRect(&m_rect, &clip)) return kDrawnWhole;
    if (!DrawsControlsInTurn()) {
        Draw(dc, clip);
        return kDrawnWhole;
    }
    if (next == 0) {
        DrawAreasAndOwn(dc, clip);
        if (enough()) return 1;
        next = 1;
    }
    // `next` counts the own drawing as the first piece: the controls start at 1.
    ScopedLock lock(m_controlsLock);
    // If controls were removed since the last call and next lies beyond the list, the loop does
    // not run and the drawing counts as whole.
    for (size_t index = next - 1; index < m_controls.size(); ++index) {
        if (m_controls[index]->m_bVisible) {
            PieceStop stop(stopNow);
            m_controls[index]->Draw(dc, clip);
            // Stopped for the user's input: this control again, from its start.
            if (stop.Stopped()) return index + 1;
        }
        // Index 0 gives 2, which starts the next call at index 1. After the last control enough()
        // is not asked, as nothing is left to put off.
        if (index + 1 < m_controls.size() && enough()) return index + 2;
    }
    return kDrawnWhole;
}

namespace {
// The stop of the piece being drawn on this thread, and whether a control heeded it.
thread_local const std::function<bool()>* t_pieceStop = nullptr;
thread_local bool t_pieceStopped = false;
}  // namespace

// Saves the stop already in force so that pieces can nest; the destructor puts it back. Only the
// address of stopNow is kept, so the function must outlive this object. An empty function counts
// as no stop.
MControl::PieceStop::PieceStop(const std::function<bool()>& stopNow) : m_outer(t_pieceStop), m_outerStopped(t_pieceStopped) {
    t_pieceStop = stopNow ? &stopNow : nullptr;
    t_pieceStopped = false;
}

MControl::PieceStop::~PieceStop() {
    t_pieceStop = m_outer;
    t_pieceStopped = m_outerStopped;
}

bool MControl::PieceStop::Stopped() const { return t_pieceStopped; }

// For a control to ask in the middle of a long drawing. Outside a piece the answer is false, so a
// plain Draw runs through. A control that gets true should break off: the flag set here makes
// DrawPiece draw it again from its start next time.
bool MControl::StopsForInput() {
    if (!t_pieceStop || !(*t_pieceStop)()) return false;
    t_pieceStopped = true;
    return true;
}

int MControl::ReadableTextSize(int size) const {
    return WindowScale::ReadableTextSize(m_pManager ? m_pManager->GetPaintWnd() : nullptr, size);
}
