// The combo box without the in-place edit: the window's background, a small icon centred
// in the last 20 pixels and the shown text. Given a four-state skin (an image of four
// cells) in place of the icon, it is framed as MComboBox is, with the skin's arrow. Its drop-down is 6 pixels beyond the rows, and
// a click while it is open shows a fresh one.
#pragma once

#include <windows.h>

#include "MComboBoxBase.h"
#include "PeltraExport.h"

class PELTRA_API MComboBox2 : public MComboBoxBase {
public:
    static constexpr int kExtraHeight = 6;
    static constexpr int kIconArea = 20;

    MComboBox2(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MComboBox2() override;

    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    bool IsOpen() const { return m_bOpen; }
};
