// The library's windowless scroll bars. A position is an abstract value in [0, range];
// the page is the visible part of the range (0: computed from the bar's length), and the
// thumb is laid out along the track from both. Every container panel carries one
// vertical bar (control id 1) and one horizontal bar (id 2).
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API MScroll : public MControlFont {
public:
    MScroll(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~MScroll() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Row moves asked for by end-button children (lParam 2: ids 1 and 3 up, 2 and 4 down).
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;

    // Virtual operations added to those of MControlFont, in table order.
    // Moves the thumb by delta pixels along the axis, clamped to the track, and reports
    // the new position to the parent (code 8); the pixels actually moved.
    virtual int MoveRange(int delta);
    // Recomputes page and thumb from range and position; the position.
    virtual int SetRange();
    // As SetRange with the position measured against (range - bar length).
    virtual int SetRangeEx();

    BOOL SetScrollCurrentPos(int pos);
    BOOL SetScrollCurrentPosEx(int pos);
    BOOL SetScrollBeginPos();
    BOOL SetScrollFinalPos();
    BOOL SetScrollMaxRange(int range);
    BOOL SetScrollSize(int page, int step);
    BOOL SetScrollInfo(int range, int pos, int page, int step);
    // Moves by rows x row step, clamped to [0, range]; 1 when the position changed.
    BOOL ScrollRow(int rows);
    int GetScrollCurrentPos() const { return m_nPos; }
    int GetScrollMaxRange() const { return m_nRange; }
    // 1 only while a move made by MoveRange is being reported to the parent.
    BOOL IsChangeing() const { return m_bChanging; }
    BOOL IsActive() const { return m_bActive; }
    int GetScrollPage() const { return m_nPage; }
    CRect GetThumbRect() const { return CRect(m_rcThumb); }

protected:
    // The shared behaviour of both bars along their axis (vertical: y, horizontal: x).
    int Length(bool vertical) const;                 // L: bar length along the axis
    int Track(bool vertical) const;                  // T = L - 2B
    int ThumbLength(bool vertical) const;            // g
    void ComputeAutoPage(bool vertical);
    // Lays the thumb out with the position measured against scale; the vertical bar
    // pulls a thumb that sticks out below its end back in, with the position following
    // on that scale.
    int LayOutThumb(bool vertical, double scale);
    int MoveAlong(bool vertical, int delta);
    BOOL MouseMoveAlong(bool vertical, int& anchor, CPoint pt);
    BOOL PressAlong(bool vertical, int& anchor, CPoint pt);
    BOOL ReleaseAlong(bool vertical, int& anchor, CPoint pt);
    // Repaint without erase after a press or release changed the thumb state.
    BOOL RepaintOnStateChange(int oldState);
    BOOL PointOnThumb(CPoint pt) const;
    // Draws the track or line and the thumb into the bar's picture.
    void DrawBar(HDC& dc, bool vertical);
    // The thumb image in three slices along the axis, the middle one stretched; offset
    // selects the cell (a row of the horizontal strip, a column of the vertical one).
    void DrawSlices(HDC& dc, CRect thumb, int offset, bool vertical);
    // Takes a cache entry as the thumb image, cut into columns x rows cells; no repaint.
    BOOL TakeThumbImage(ImgResInfo* info, int count, int columns, int rows);

    int m_nThumbState = 0;  // 0 normal, 1 mouse over the thumb, 2 dragging
    BOOL m_bHover = 0;
    BOOL m_bActive = 0;
    int m_nButtonSize = 0;  // B: length reserved at each end for an end button
    int m_nRange = 1000;
    int m_nPos = 0;
    int m_nPage = 0;
    int m_nRowStep = 10;
    RECT m_rcThumb{0, 0, 0, 0};
    BOOL m_bAutoPage = 0;
    BOOL m_bChanging = 0;
};

class PELTRA_API CScrollVertical : public MScroll {
public:
    CScrollVertical(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~CScrollVertical() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL SetImage(UINT resId, CString type, int count) override;
    BOOL SetImage(const wchar_t* file, int count) override;
    int MoveRange(int delta) override;
    int SetRange() override;
    int SetRangeEx() override;
    // Draws the thumb image into the rectangle in three slices, the middle one stretched.
    void DrawRange(HDC& dc, CRect thumb, int offset);

protected:
    int m_nAnchor = -1;  // drag anchor along the axis; -1 while no drag runs
};

class PELTRA_API CScrollHorizontal : public MScroll {
public:
    CScrollHorizontal(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~CScrollHorizontal() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL SetImage(UINT resId, CString type, int count) override;
    BOOL SetImage(const wchar_t* file, int count) override;
    int MoveRange(int delta) override;
    int SetRange() override;
    // Draws the thumb image into the rectangle in three slices, the middle one stretched.
    void DrawRange(HDC& dc, CRect thumb, int offset);

protected:
    int m_nAnchor = -1;
};
