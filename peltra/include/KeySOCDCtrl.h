// The key slots that show the key or key pair an advanced key is bound to (types 6, 8
// and 10: slots side by side, framed without highlight). The user makes a slot current
// by clicking it or dragging a palette entry over it; a key put in with SetCurValue stays
// in the current slot, which keeps taking the following keys. Any other type draws the
// background only.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "KeySlotEditor.h"
#include "PeltraExport.h"

class PELTRA_API KeySOCDCtrl : public KeySlotEditor {
public:
    KeySOCDCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeySOCDCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Fills the current slot; current stays where it is.
    void SetCurValue(CString name, int code, int second);
};
