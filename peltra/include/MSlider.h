// The horizontal slider: a thin track, the part filled up to a round thumb, and a label
// under it. Dragging, clicking and the wheel move it; drags report code 8 with the new
// position, releases and wheel steps report code 2. The program reads and writes the
// range ends, the show-text flag and the position in place, so the members keep their
// declared order.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>

#include "CRect.h"
#include "KeyboardCtrl.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API MSlider : public MControlFont {
public:
    MSlider(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MSlider() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Stores the rectangle and places the thumb for the position.
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // Direction 1 (towards the user) steps down by precision [2], 0 steps up.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // Above the maximum becomes the maximum; negative values are ignored. Repaints on a
    // change; sends nothing. The position.
    int SetProgress(int position);
    int GetProgress() const { return m_nPos; }
    // Plain accessors: no clamping, no repaint.
    void SetMinProgress(int minimum) { m_nMin = minimum; }
    int GetMinProgress() const { return m_nMin; }
    void SetMaxProgress(int maximum) { m_nMax = maximum; }
    int GetMaxProgress() const { return m_nMax; }
    void SetSelectColor(Gdiplus::Color colour);
    void SetShowText(BOOL show) { m_bShowText = show; }
    void SetScale(int scale) { m_nScale = scale; }
    void SetPrecision(PRECISION precision) { m_precision = precision; }
    // Moves to the value under the point, snapped by the precision, and reports code 8;
    // the value before snapping. A slider without range or travel answers the minimum.
    int MoveThumbPos(CPoint pt);

protected:
    // Left edge of the thumb from the control's left for the position; 0 without travel.
    int ThumbOffset() const;
    void PlaceThumb();
    // 0 normal, 1 hovered, 2 dragged; a new state asks for a repaint.
    BOOL ChangeState(int state);
    void DrawSlider(HDC dc, int w, int h);

    PRECISION m_precision;
    int m_nThumbState = 0;
    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 10;
    int m_nThumbWidth = 16;
    int m_nThumbHeight = 16;
    int m_nScale = 1;
    RECT m_rcThumb{};
    BOOL m_bShowText = 1;
    Gdiplus::Color m_selectColor;

    friend struct MSliderLayout;
};

// The members the program touches directly follow the base in declared order.
struct MSliderLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(MSlider, m_precision) == sizeof(MControlFont));
    static_assert(offsetof(MSlider, m_nThumbState) == offsetof(MSlider, m_precision) + sizeof(PRECISION));
    static_assert(offsetof(MSlider, m_nPos) == offsetof(MSlider, m_nThumbState) + 4);
    static_assert(offsetof(MSlider, m_nMin) == offsetof(MSlider, m_nPos) + 4);
    static_assert(offsetof(MSlider, m_nMax) == offsetof(MSlider, m_nMin) + 4);
    static_assert(offsetof(MSlider, m_rcThumb) == offsetof(MSlider, m_nMax) + 16);
    static_assert(offsetof(MSlider, m_bShowText) == offsetof(MSlider, m_rcThumb) + sizeof(RECT));
    static_assert(offsetof(MSlider, m_selectColor) == offsetof(MSlider, m_bShowText) + sizeof(BOOL));
#pragma GCC diagnostic pop
};
