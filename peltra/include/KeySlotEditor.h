// The editor shared by the key-slot controls (KeyMTCtrl, KeySOCDCtrl): one row of key
// slots with its pointer handling, its slot operations and its read-outs. The controls
// add how the row is drawn for their types and whether putting a key moves on to the
// next slot.
//
// Notifications to the parent on a left-button release over a hovered slot: 18 when the
// release lies inside that slot, else 2 (wParam and lParam 0).
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "KeySlotRow.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API KeySlotEditor : public MControlFont {
public:
    ~KeySlotEditor() override;

    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // The layout type (the control says which it draws). No repaint.
    void SetCtrlType(int type);
    // Appends a slot holding value as its key code; add slots before showing the editor.
    void AddItem(CString name, int value);
    // Deletes every slot; no slot is current until SetSelectItem.
    void DeleteAllItems();
    void SetSelectItem(int index);
    void SetItemValue(int index, CString name, int code, int second);
    // Outputs are left as given when index names no slot.
    void GetItemValue(int index, CString& name, int& code, int& second);
    // Tracks an entry dragged over the editor: the slot under it becomes current, and
    // none (-1) once it leaves every slot.
    void DragMove(CPoint point);

    // Read-outs for the dialog and for checks.
    int GetCurItem() const { return m_slots.current; }
    int GetHoverItem() const { return m_slots.hover; }
    // Relative to the editor; empty before the first drawing.
    CRect GetItemRect(int index) { return m_slots.SlotRect(index); }

protected:
    KeySlotEditor(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);

    // Draws the row through the control's cache with the look (none: background only).
    void DrawSlots(HDC& dc, const KeySlotLook* look);
    // Fills the current slot; advance makes the next one current.
    void PutCurrentKey(const CString& name, int code, int second, bool advance);

    KeySlotRow m_slots;
};
