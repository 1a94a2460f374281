/*
 * Holds child controls and areas in one rectangle and shows scroll bars when the children reach
 * beyond it. SetControlRect measures the children, places the bars and sets their ranges;
 * ContentFits then decides how points, drawing and repaints are treated. While the content fits,
 * children are handled at their own rectangles; otherwise mouse points are shifted by the scroll
 * position and drawing the content is left to a subclass. Notifications go up to the parent, and
 * repaint requests go through OnControlUpdate to the manager.
 */
#include "MPanel.h"

#include <algorithm>

#include "MScroll.h"
#include "PaintManager.h"
#include "ShowInTurn.h"

MPanel::MPanel(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {
    m_pScrollV = new CScrollVertical(this, 1, CRect(-m_nScrollSize, 0, 0, 0), TRUE);
    m_pScrollV->SetRange();
    m_controls.push_back(m_pScrollV);
    m_pScrollH = new CScrollHorizontal(this, 2, CRect(0, -m_nScrollSize, 0, 0), TRUE);
    m_pScrollH->SetRange();
    m_controls.push_back(m_pScrollH);
    m_bDblClk = 1;
    // Runs last because it places both bars and sets their ranges, so they must exist by then.
    SetControlRect(rect);
}

// The bars are in the controls list; the control base deletes them with the others.
MPanel::~MPanel() = default;

ControlFactory& MPanel::Factory() { return ControlFactory::Panel(); }

// ---- Factory ----

MControl* MPanel::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                const wchar_t* title, BOOL visible, BOOL enabled) {
    if (!className || !*className) return nullptr;
    MControl* control = Factory().Create(className, parent, id, rect, title, visible, enabled);
    if (!control) return nullptr;
    if (m_pManager) control->SetManager(m_pManager);
    // A kind other than 0 or 1 returns a control that is in neither list. The content is not
    // measured again here, so a new child counts for scrolling from the next SetControlRect.
    if (kind == 0) {
        ScopedLock lock(m_areasLock);
        m_areas.push_back(control);
    } else if (kind == 1) {
        ScopedLock lock(m_controlsLock);
        m_controls.push_back(control);
    }
    return control;
}

MControl* MPanel::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                             BOOL enabled) {
    return CreateControl(0u, this, className, id, rect, title, visible, enabled);
}

MControl* MPanel::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                                BOOL enabled) {
    return CreateControl(1u, this, className, id, rect, title, visible, enabled);
}

BOOL MPanel::OnControlKeyUp(UINT, UINT, UINT) { return 0; }

// ---- Manager and children ----

void MPanel::InitControl(PaintManager* manager) {
    m_bInit = 1;
    m_pScrollV->SetManager(manager);
    m_pScrollH->SetManager(manager);
    // Children made before the panel had a manager get it now (a child that is itself a
    // panel passes it on to its own children the same way).
    std::vector<MControl*> waiting;
    {
        ScopedLock lock(m_areasLock);
        for (MControl* area : m_areas) {
            if (area->GetManager() != manager) waiting.push_back(area);
        }
    }
    {
        ScopedLock lock(m_controlsLock);
        for (MControl* child : m_controls) {
            if (child != m_pScrollV && child != m_pScrollH && child->GetManager() != manager) waiting.push_back(child);
        }
    }
    // Both locks are released by now, so SetManager does not hold up other users of the lists.
    for (MControl* child : waiting) child->SetManager(manager);
}

MControl* MPanel::GetScrollVertical() const { return m_pScrollV; }
MControl* MPanel::GetScrollHorizontal() const { return m_pScrollH; }

BOOL MPanel::IsDragDrop() { return m_pHotControl ? m_pHotControl->IsDragDrop() : 0; }

// ---- Layout ----

bool MPanel::ContentFits() const {
    // With scrolling off the content counts as fitting whatever its size; with it on, content
    // exactly as large as the panel still fits.
    return !m_bEnableScroll || (m_nVirtualHeight <= m_rect.Height() && m_nVirtualWidth <= m_rect.Width());
}

void MPanel::PlaceScrollBars(const CRect& rc) {
    // OnControlUpdate takes m_controlsLock again on this thread once the panel is initialised, so
    // the lock has to allow re-entry.
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        CRect place;
        if (child == m_pScrollV)
            place = CRect(rc.right - m_nScrollSize, rc.top, rc.right, rc.bottom);
        else if (child == m_pScrollH)
            place = CRect(rc.left, rc.bottom - m_nScrollSize, rc.right, rc.bottom);
        else
            continue;
        // The old place is read before the move, so the union repaints the pixels the bar leaves
        // as well as those it takes.
        const CRect old = child->GetRect();
        CRect both;
        both.UnionRect(&old, &place);
        child->SetControlRect(place);
        if (child->IsVisible()) OnControlUpdate(both, TRUE, child);
    }
}

void MPanel::SetControlRect(CRect r) {
    m_nVirtualHeight = 0;
    m_nVirtualWidth = 0;
    m_rect = r;
    {
        ScopedLock lock(m_controlsLock);
        for (MControl* child : m_controls) {
            // The bars lie along the panel's own edges; counted as content, a bar placed for a
            // larger earlier rectangle would make the content seem to overflow.
            if (child == m_pScrollV || child == m_pScrollH) continue;
            const CRect rc = child->GetRect();
            // Extents run from the panel's new corner to the farthest child edge: panel top 50 and
            // child bottom 250 give 200. Hidden children count too.
            m_nVirtualHeight = std::max(m_nVirtualHeight, static_cast<int>(rc.bottom - r.top));
            m_nVirtualWidth = std::max(m_nVirtualWidth, static_cast<int>(rc.right - r.left));
        }
    }
    PlaceScrollBars(r);
    FitBar(m_pScrollV, m_nVirtualHeight, r.Height());
    FitBar(m_pScrollH, m_nVirtualWidth, r.Width());
}

void MPanel::FitBar(MScroll* bar, int content, int visibleLength) {
    const BOOL show = content > visibleLength ? 1 : 0;
    // The negations reduce any nonzero BOOL to one value, so the bar is changed and repainted just
    // when its visibility really differs.
    if (!show != !bar->IsVisible()) {
        bar->SetControlVisible(show);
        bar->UpdateControl(TRUE, TRUE);
    }
    // A new range recomputes an automatic page.
    bar->SetScrollMaxRange(content);
}

// ---- Mouse ----

BOOL MPanel::OnMousePointChange(CPoint& pt) {
    if (ContentFits()) return 0;
    const int vRange = m_pScrollV->GetScrollMaxRange();
    const int hRange = m_pScrollH->GetScrollMaxRange();
    // Turns a point in the panel into one in the content by the scrolled share of the overflow:
    // content 500 in a height of 200, range 500 and position 250 shift y by 300 * 250 / 500 = 150.
    // The product is taken in long long so that it cannot overflow an int, and a range of 0 shifts
    // nothing instead of dividing by zero.
    const long long dy = vRange > 0 ? static_cast<long long>(m_nVirtualHeight - m_rect.Height()) *
                                          m_pScrollV->GetScrollCurrentPos() / vRange
                                    : 0;
    const long long dx = hRange > 0 ? static_cast<long long>(m_nVirtualWidth - m_rect.Width()) *
                                          m_pScrollH->GetScrollCurrentPos() / hRange
                                    : 0;
    pt.Offset(static_cast<int>(dx), static_cast<int>(dy));
    return 1;
}

BOOL MPanel::OnControlScroll(int, UINT direction, CPoint) {
    if (!m_bEnableScroll || m_nVirtualHeight < m_rect.Height()) return 0;
    // Direction 1 passes 1 row and any other value -1. When ScrollRow reports no move nothing is
    // repainted, but the call still returns 1.
    if (m_pScrollV->ScrollRow(direction == 1 ? 1 : -1)) {
        UpdateControl(TRUE, FALSE);
        if (m_pScrollV->IsVisible()) m_pScrollV->UpdateControl(TRUE, FALSE);
    }
    return 1;
}

BOOL MPanel::OnCheckMouseResponse(UINT, CPoint) { return 1; }
BOOL MPanel::OnControlMouseMove(UINT, CPoint) { return 0; }
BOOL MPanel::OnControlLButtonDown(UINT, CPoint) { return 0; }
BOOL MPanel::OnControlLButtonUp(UINT, CPoint) { return 0; }
BOOL MPanel::OnControlLButtonDblClk(UINT, CPoint) { return 0; }
BOOL MPanel::OnControlRButtonDown(UINT, CPoint) { return 0; }
BOOL MPanel::OnControlRButtonUp(UINT, CPoint) { return 0; }
BOOL MPanel::OnControlRButtonDblClk(UINT, CPoint) { return 0; }
BOOL MPanel::OnControlKeyDown(UINT, UINT, UINT) { return 0; }
BOOL MPanel::OnControlTimer() { return 0; }

// ---- Drawing and repaint requests ----

// A panel draws nothing of its own: nothing of it is stale (the controls in it keep
// their own caches).
void MPanel::DrawControl(HDC&, CRect) { m_bUpdate = 1; }

// A panel whose content overflows draws nothing here: the scrolling subclass draws its
// content itself.
BOOL MPanel::DrawSubControls(HDC& dc, CRect clip) {
    if (!ContentFits()) return 1;
    return MControl::DrawSubControls(dc, clip);
}

void MPanel::SetUpdate(BOOL valid, DWORD value) { MControl::SetUpdate(valid, value); }

MControl* MPanel::TopControlAt(const CRect& area) {
    // When the content overflows, the children's rectangles no longer say where they appear, so
    // the panel answers for itself.
    if (ContentFits()) return MControl::TopControlAt(area);
    CRect common;
    return m_bVisible && common.IntersectRect(&m_rect, &area) ? this : nullptr;
}
BOOL MPanel::SetControlFocus(BOOL focus) { return MControl::SetControlFocus(focus); }

LRESULT MPanel::OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) {
    if (!control) return 0;
    if (rebuild) control->SetUpdate(0, 0);
    if (m_bInit) {
        ScopedLock lock(m_controlsLock);
        // Children later in the list may have kept pixels of the one that changed: with A, B, C in
        // order and B updated, C is marked stale if it meets rect and A is left alone. An area is
        // not in this list, so found stays false and no neighbour is marked.
        bool found = false;
        for (MControl* child : m_controls) {
            if (child == control) {
                found = true;
                continue;
            }
            const CRect place = child->GetRect();
            CRect common;
            // A hidden control keeps what it drew until it is shown again (see
            // ShowInTurn): what it kept of the pixels beneath is stale too, unless the
            // two take turns at that place and never drew over each other.
            const bool inTurn = !child->IsVisible() && IsShownInTurn(control) && IsShownInTurn(child);
            if (found && !inTurn && common.IntersectRect(&place, &rect)) child->SetUpdate(0, 0);
        }
    }
    // Only the place asked for is painted again where the controls are drawn at their
    // rectangles; a panel that scrolls its content draws all of it.
    CRect place = m_rect;
    if (ContentFits()) place &= rect;
    if (m_pManager && !place.IsRectEmpty()) m_pManager->InvalidateRect(place, TRUE);
    return 0;
}

// ---- Notifications, state, window messages ----

LRESULT MPanel::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(ctrlId, code, wParam, lParam);
}

LRESULT MPanel::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    // Each panel passes a notification to its parent, so it climbs through nested panels; without
    // a parent the answer is 0.
    return m_pParent ? m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
}

void MPanel::SetControlVisible(BOOL visible) {
    m_bVisible = visible;
    SetControlWndVisible(visible);
}

void MPanel::SetControlWndVisible(BOOL) {}

void MPanel::SetControlEnabled(BOOL enabled) {
    m_bEnabled = enabled;
    // The scroll bars are in this list and change with the other children; areas keep their state.
    ScopedLock lock(m_controlsLock);
    for (MControl* child : m_controls) {
        if (!child->IsEnabled() == !enabled) continue;
        child->SetControlEnabled(enabled);
        child->UpdateControl(TRUE, FALSE);   // a hidden child draws anew when shown
    }
}

LRESULT MPanel::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    ScopedLock lock(m_controlsLock);
    // The first child that answers nonzero ends the search. A child's handler must not add a
    // control to this panel meanwhile, as push_back can invalidate the loop's iterators.
    for (MControl* child : m_controls) {
        if (child->OnWindowMessage(msg, wParam, lParam)) return 1;
    }
    return 0;
}
