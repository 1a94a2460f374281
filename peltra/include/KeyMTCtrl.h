// The key slots of the mod-tap (type 2: two slots side by side) and toggle (type 4: one
// slot that takes every key) advanced keys. The user makes a slot current by clicking
// it or dragging a palette entry over it; a key put in with SetCurValue moves current on
// to the next slot.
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

class PELTRA_API KeyMTCtrl : public MControlFont {
public:
    KeyMTCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyMTCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // 2 mod-tap, 4 toggle; any other type draws the background only. No repaint.
    void SetCtrlType(int type);
    // Appends a slot holding value as its key code; add slots before showing the editor.
    void AddItem(CString name, int value);
    // Deletes every slot; no slot is current until SetSelectItem.
    void DeleteAllItems();
    void SetSelectItem(int index);
    // Fills the current slot, then makes the next one current.
    void SetCurValue(CString name, int code, int second);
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

private:
    KeySlotRow m_slots;
};
