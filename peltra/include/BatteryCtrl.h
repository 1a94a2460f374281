// A battery gauge: an outline with a fill as wide as the level, the level as text, or a
// charging icon beside the outline while charging.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "SharedImages.h"

class PELTRA_API BatteryCtrl : public MControlFont {
public:
    BatteryCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~BatteryCtrl() override;

    // Registers the gauge with the window's fast timer; its ticks change nothing, so it
    // never keeps the timer awake.
    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    using MControlFont::SetImage;
    // The outline from the skin folder at its full size; the cell count is not used.
    BOOL SetImage(const wchar_t* file, int cells) override;

    // Fill and charging icon from the skin folder; answers 1.
    BOOL SetBatteryIcon(const wchar_t* fill, const wchar_t* charging);
    // Level in percent and charging flag; repaints only when either changed.
    void SetBatteryInfo(int level, int charging);
    int GetLevel() const { return m_nLevel; }
    int GetCharging() const { return m_nCharging; }

protected:
    SharedImages::Image m_pOutline;
    int m_nOutlineWidth = 0;
    int m_nOutlineHeight = 0;
    SharedImages::Image m_pFill;
    int m_nFillWidth = 0;
    int m_nFillHeight = 0;
    SharedImages::Image m_pCharging;
    int m_nChargingWidth = 0;
    int m_nChargingHeight = 0;
    int m_nLevel = 100;
    int m_nCharging = 0;
};
