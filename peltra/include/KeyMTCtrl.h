// The key slots of the mod-tap (type 2: two slots side by side) and toggle (type 4: one
// slot that takes every key) advanced keys. The user makes a slot current by clicking
// it or dragging a palette entry over it; a key put in with SetCurValue moves current on
// to the next slot. Any other type draws the background only.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "KeySlotEditor.h"
#include "PeltraExport.h"

class PELTRA_API KeyMTCtrl : public KeySlotEditor {
public:
    KeyMTCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyMTCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Fills the current slot, then makes the next one current.
    void SetCurValue(CString name, int code, int second);
};
