// A clickable row of level blocks (for example brightness levels 0 to 5): the blocks up
// to the level are filled, and a click on a block selects its level and reports code 2
// with it. The program writes the maximum in place, so the members stay public in their
// declared order.
#pragma once

#include <windows.h>

#include <cstddef>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API MLevelCtrl : public MControlFont {
public:
    MLevelCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MLevelCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // A click on a drawn block selects its level; 1 on an enabled control.
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Limited to the range; repaints on a change, sends nothing.
    void SetLevelValue(int level);
    // Stores both ends; the caller keeps minimum <= maximum.
    void SetRangeValue(int minimum, int maximum) {
        m_nMin = minimum;
        m_nMax = maximum;
    }
    int GetLevelValue() const { return m_nLevel; }

    int m_nLevel = 0;
    int m_nMin = 1;
    int m_nMax = 15;
    int m_nBlockHeight = 16;
    BOOL m_bFlag = 0;

protected:
    int BlockCount() const { return m_nMax - m_nMin + 1; }
    // Width of a block in a row w pixels wide; blocks sit 2 pixels apart.
    int BlockWidth(int w) const;
};

struct MLevelCtrlLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(MLevelCtrl, m_nLevel) == sizeof(MControlFont));
    static_assert(offsetof(MLevelCtrl, m_nMax) == offsetof(MLevelCtrl, m_nLevel) + 8);
    static_assert(offsetof(MLevelCtrl, m_bFlag) == offsetof(MLevelCtrl, m_nLevel) + 16);
#pragma GCC diagnostic pop
};
