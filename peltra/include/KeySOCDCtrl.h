// The key slots that show the key or key pair an advanced key is bound to (types 6, 8
// and 10: slots side by side, framed without highlight). The user makes a slot current
// by clicking it or dragging a palette entry over it; a key put in with SetCurValue stays
// in the current slot, which keeps taking the following keys.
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

class PELTRA_API KeySOCDCtrl : public MControlFont {
public:
    KeySOCDCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeySOCDCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // 6, 8 or 10; any other type draws the background only. No repaint.
    void SetCtrlType(int type);
    // Appends a slot holding value as its key code; add slots before showing the editor.
    void AddItem(CString name, int value);
    // Deletes every slot; no slot is current until SetSelectItem.
    void DeleteAllItems();
    void SetSelectItem(int index);
    // Fills the current slot; current stays where it is.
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
