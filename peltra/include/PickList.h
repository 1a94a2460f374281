// The item store of the key-function lists and the typed tile list: the owned item
// records, the lock that guards them, the hovered and the selected index, and the pointer
// rules they share. An item record offers Label() (its text), data, icon and cell (its
// place in control coordinates as last drawn).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "ScopedLock.h"

template <class Item>
class PickList {
public:
    PickList() = default;
    ~PickList() { Clear(); }
    PickList(const PickList&) = delete;
    PickList& operator=(const PickList&) = delete;

    int Count() const { return static_cast<int>(items.size()); }
    bool Names(int index) const { return index >= 0 && index < Count(); }

    // Deletes every item; nothing hovered, nothing selected.
    void Clear() {
        ScopedLock held(lock);
        for (Item* item : items) delete item;
        items.clear();
        hover = selected = -1;
    }
    // Selects the first item carrying data; false (selection kept) when none does.
    bool SelectData(int data) {
        ScopedLock held(lock);
        for (int i = 0; i < Count(); ++i) {
            if (items[i]->data == data) {
                selected = i;
                return true;
            }
        }
        return false;
    }
    int DataAt(int index) {
        ScopedLock held(lock);
        return Names(index) ? items[index]->data : 0;
    }
    CString LabelAt(int index) {
        ScopedLock held(lock);
        return Names(index) ? items[index]->Label() : CString();
    }
    // The label is replaced after the lookup, outside the lock.
    BOOL SetLabel(int index, const CString& text) {
        Item* item = nullptr;
        {
            ScopedLock held(lock);
            if (!Names(index)) return 0;
            item = items[index];
        }
        item->Label() = text;
        return 1;
    }

    // Pointer move in window coordinates over a control at `control`: the result of the
    // move handler (0 while the pointer stays on the hovered item), and whether the
    // hovered item changed.
    BOOL TrackPointer(const CRect& control, CPoint pt, bool& changed) {
        const int entry = hover;
        changed = false;
        if (!control.PtInRect(pt)) {
            hover = -1;
            ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        } else {
            ScopedLock held(lock);
            if (Names(hover) && MovedCell(hover, control).PtInRect(pt)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
                return 0;
            }
            hover = -1;
            for (int i = 0; i < Count() && hover < 0; ++i) {
                if (MovedCell(i, control).PtInRect(pt)) hover = i;
            }
        }
        changed = hover != entry;
        return 1;
    }
    // A press inside the control over a hovered item selects it; true when it did.
    bool Press(const CRect& control, CPoint pt) {
        if (!control.PtInRect(pt) || !Names(hover)) return false;
        selected = hover;
        return true;
    }
    // Selects an index (any value); true when the selection changed.
    bool Select(int index) {
        if (index == selected) return false;
        selected = index;
        return true;
    }

    // The pointer handlers of a list, given its enabled state and rectangle; repaint()
    // asks the list's parent for a repaint.
    template <class Repaint>
    BOOL OnMove(BOOL enabled, const CRect& control, CPoint pt, Repaint repaint) {
        if (!enabled) return 0;
        bool changed = false;
        const BOOL result = TrackPointer(control, pt, changed);
        if (changed) repaint();
        return result;
    }
    template <class Repaint>
    BOOL OnPress(BOOL enabled, const CRect& control, CPoint pt, Repaint repaint) {
        if (!enabled) return 0;
        if (Press(control, pt)) repaint();
        return 1;
    }

    // A release inside the control over a hovered item completes a click.
    bool Releases(const CRect& control, CPoint pt) const { return control.PtInRect(pt) && Names(hover); }

    std::vector<Item*> items;
    CriticalSection lock;
    int hover = -1;
    int selected = -1;

private:
    CRect MovedCell(int index, const CRect& control) const {
        CRect cell(items[index]->cell);
        cell.OffsetRect(control.left, control.top);
        return cell;
    }
};
