// A column of seven preset colour swatches in one group. A press on a swatch reports
// code 27 with the swatch's index and colour, then passes the swatch's own notification
// on.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "ColorPickerPanel.h"
#include "PeltraExport.h"

class CColorButton;

class PELTRA_API CColorSelect : public ColorPickerPanel {
public:
    CColorSelect(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~CColorSelect() override;

    void InitControl(PaintManager* manager) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;

    // The swatches keep the choice; the panel answers 0 and takes nothing.
    COLORREF GetSelectColor() const { return 0; }
    void SetSelectColor(COLORREF) {}
    // 0..6 checks that swatch as a press does, -1 unchecks all, others do nothing.
    void SetColorIndex(int index);

private:
    void PlaceSwatches(CRect r);

    static constexpr int kSwatches = 7;
    CColorButton* m_pSwatches[kSwatches] = {};
};
