// The page of a tab: a plain panel that draws nothing of its own, passes fast-timer
// ticks on to its children and lets the mouse through wherever it has no child.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "MPanel.h"
#include "PeltraExport.h"

class PELTRA_API MTabLayout : public MPanel {
public:
    MTabLayout(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~MTabLayout() override;

    // 1 only where one of the children lies under the point.
    BOOL OnCheckMouseResponse(UINT flags, CPoint pt) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL DrawSubControls(HDC& dc, CRect clip) override;
};
