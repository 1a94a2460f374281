// Hover and pick over a list of owned records that each carry their area relative to
// the control, as the key value lists and the tab strips share them. The callers hold
// no lock when they notify or ask for a repaint: these helpers take and release it.
#pragma once

#include <windows.h>

#include <vector>

#include "CRect.h"
#include "ScopedLock.h"

namespace cell_pointer {

// The record's area in window coordinates: its rect moved by the control's origin.
template <class Entry>
CRect OnScreen(const Entry& entry, RECT Entry::*area, const CRect& control) {
    CRect r(entry.*area);
    r.OffsetRect(control.left, control.top);
    return r;
}

template <class Entry>
bool Names(const std::vector<Entry*>& entries, int index) {
    return index >= 0 && index < static_cast<int>(entries.size());
}

// Follows the pointer: 1 when it stays on the hovered record or the hover changed (then
// `changed` is set), 0 when nothing changed.
template <class Entry>
BOOL TrackHover(const std::vector<Entry*>& entries, CriticalSection& lock, RECT Entry::*area, int& hover,
                const CRect& control, CPoint pt, bool& changed) {
    ScopedLock held(lock);
    changed = false;
    if (Names(entries, hover) && OnScreen(*entries[hover], area, control).PtInRect(pt)) return 1;
    const int before = hover;
    hover = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (OnScreen(*entries[i], area, control).PtInRect(pt)) {
            hover = static_cast<int>(i);
            break;
        }
    }
    changed = hover != before;
    return changed ? 1 : 0;
}

// A release: with the point inside the control and a record hovered (and, when
// `onRecord`, the point on that record) the hovered record becomes the selection.
// Returns the picked index or -1; `changed` tells whether the selection moved.
template <class Entry>
int PickHovered(const std::vector<Entry*>& entries, CriticalSection& lock, RECT Entry::*area, int hover, int& selection,
                const CRect& control, CPoint pt, bool onRecord, bool& changed) {
    ScopedLock held(lock);
    changed = false;
    if (!control.PtInRect(pt) || !Names(entries, hover)) return -1;
    if (onRecord && !OnScreen(*entries[hover], area, control).PtInRect(pt)) return -1;
    changed = selection != hover;
    selection = hover;
    return hover;
}

// A move: follows the pointer and calls repaint() when the hover changed.
template <class Entry, class Repaint>
BOOL MoveOver(const std::vector<Entry*>& entries, CriticalSection& lock, RECT Entry::*area, int& hover,
              const CRect& control, CPoint pt, Repaint repaint) {
    bool changed = false;
    const BOOL result = TrackHover(entries, lock, area, hover, control, pt, changed);
    if (changed) repaint();
    return result;
}

// A release: a pick calls notify(index), then repaint() when the selection moved; 1
// exactly when it moved.
template <class Entry, class Notify, class Repaint>
BOOL ReleaseOver(const std::vector<Entry*>& entries, CriticalSection& lock, RECT Entry::*area, int hover,
                 int& selection, const CRect& control, CPoint pt, bool onRecord, Notify notify, Repaint repaint) {
    bool changed = false;
    const int picked = PickHovered(entries, lock, area, hover, selection, control, pt, onRecord, changed);
    if (picked < 0) return 0;
    notify(picked);
    if (!changed) return 0;
    repaint();
    return 1;
}

}  // namespace cell_pointer
