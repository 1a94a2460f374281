// The dynamic-keystroke stage editor: four key slots stacked on the left, four stage
// columns headed by a travel text and a stage icon, and a grid of four by four action
// cells, one row per key slot and one cell per stage. A click on an inactive cell makes
// the key act at that stage, a drag to the right makes the action span several stages,
// a click on an active cell clears its span. Each row reads back as a 10-bit action mask.
//
// The caller feeds keys into the current slot (SetCurValue) and tracks a palette entry
// dragged over the editor (DragMove). The editor sends no notification to its parent.
// Records are guarded by the editor's lock; repaint requests are made outside it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "CaptionFitter.h"
#include "CutCaptionTips.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// What a record of the editor is.
enum DKSItemKind : int {
    DKS_ITEM_KEY = 1,      // key slot: rounded box with the key's name
    DKS_ITEM_HEADER = 2,   // stage header: underlined travel text
    DKS_ITEM_ACTION = 6,   // action cell: its icon, span bars over it
    DKS_ITEM_LABEL = 10,   // plain text, not hit by the mouse
    DKS_ITEM_ICON = 11,    // stage icon
    DKS_ITEM_DIVIDER = 12, // line from the rect's top-left to its bottom-right corner
};

// One record of the editor; the editor owns it and its icon.
struct DKSItemInfo {
    CString text;        // slot: key name; header: travel text
    int kind = 0;        // a DKSItemKind
    int value = 0;       // slot: key code; header: travel in tenths of a millimetre
    int second = 0;      // slot: the value given with the key
    int spanEnd = 0;     // action cell: index of the cell of its row where the action ends; 0 inactive
    std::unique_ptr<Gdiplus::Image> icon;
    int iconWidth = 0;
    int iconHeight = 0;
    RECT rect{};         // relative to the control's top-left corner
};

class PELTRA_API KeyDKSCtrl : public MControlFont {
public:
    KeyDKSCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyDKSCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Builds the fixed layout of 32 records; no repaint.
    void InitItem();
    // Deletes every record; hover none, current slot 0; no repaint.
    void DeleteAllItems();
    // Puts a key into the current record when it is a key slot and moves current on.
    void SetCurValue(CString name, int code, int second);
    void SetItemValue(int index, CString text, int value, int second);
    // Outputs are left as given when index names no record.
    void GetItemValue(int index, CString& text, int& value, int& second);
    // The four cells index .. index + 3 from and to an action mask; an index for which
    // those records do not exist is ignored (mask left as given). No repaint.
    void SetItemState(int index, int mask);
    void GetItemState(int index, int& mask);
    // The record's top-left corner in window client coordinates; (0, 0) for none.
    CPoint GetItemPoint(int index);
    // Tracks an entry dragged over the editor: the key slot under it becomes current.
    void DragMove(CPoint point);
    // Asks the parent to repaint the editor; the point is not used.
    void CalDKSItemSelect(CPoint point);
    // Clears the span that contains the action cell at index; no repaint.
    void ResetDKSItemState(int index);

    // Read-outs for the dialog and for checks.
    int GetItemCount();
    // Kind, rect (control coordinates), span end and whether an icon is loaded; 0, an
    // empty rect, 0 and FALSE for an index that names no record.
    int GetItemKind(int index);
    CRect GetItemRect(int index);
    int GetItemSpanEnd(int index);
    BOOL HasItemIcon(int index);
    int GetHoverItem() const { return m_nHover; }
    int GetCurItem() const { return m_nCurrent; }
    BOOL IsDragging() const { return m_bDragging; }
    CPoint GetDragPoint() const { return m_ptDrag; }

protected:
    // Draws the span bars of the row whose first cell is index.
    void DrawDKSPoint(Gdiplus::Graphics& graphics, int index);

private:
    void AddItem(CString text, int kind, int value, CRect rect, CString iconFile);
    void DrawEditor(HDC dc, int width, int height);
    // True when index .. index + last are records; call under the lock.
    bool HasRecords(int index, int last) const;
    // The record's rect in window client coordinates; call under the lock.
    CRect WindowRect(int index) const;
    // The first record containing pt whose kind passes the filter; -1 for none.
    int FindRecord(CPoint pt, bool keySlotsOnly);
    // Hover tracking shared by the mouse move and the drag-over: returns true when the
    // hovered record still holds the point (hand cursor set, nothing else changed).
    bool TrackHover(CPoint pt, bool keySlotsOnly, bool& changed);

    std::vector<std::unique_ptr<DKSItemInfo>> m_items;
    CriticalSection m_itemsLock;
    int m_nHover = -1;
    int m_nCurrent = 0;
    BOOL m_bDragging = 0;
    CPoint m_ptLast{0, 0};
    CPoint m_ptAnchor{0, 0};
    CPoint m_ptDrag{0, 0};
    int m_nDragFirst = -1;
    int m_nDragLast = -1;
    int m_nRightLimit = 0;
    DKSItemInfo* m_pDragItem = nullptr;
    // The key names in their slots, whole ("Ctrl_L"), or cut with their whole text the tip.
    CaptionFitter m_captions;
    CutCaptionTips m_cutTips;
};
