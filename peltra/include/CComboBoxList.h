// The scrolling list that fills a combo box's drop-down: fixed 30-pixel rows, the row
// under the mouse and the pressed row highlighted, the wheel scrolling through the
// panel's vertical bar, and the chosen row reported to the drop-down (code 2, lParam 19).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "ComboItem.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

class PELTRA_API CComboBoxList : public MPanel {
public:
    // lParam of a row choice: a code 2 from the list carries it.
    static constexpr LPARAM kRowChoice = 19;
    static constexpr int kRowHeight = 30;

    CComboBoxList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CComboBoxList() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // Control 1 (the vertical bar) dragged: the list follows.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // One notch: the bar moves by twice its step, down for direction 1.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    // Replaces the list's first colour (the drawing keeps its own text colour).
    void SetTextColor(Gdiplus::Color color) override;

    int AddItem(const wchar_t* text, LONG data, const wchar_t* text2, Gdiplus::Color colour);
    int GetItemCount();
    int GetListHeight();
    BOOL DelAllItems();
    int GetScrollMaxRange() const;
    int GetScrollCurrentPos() const;
    int GetHoverRow() const { return m_nHover; }
    // The row marked as under the pointer (the keys move the same mark): marked and
    // scrolled into view; -1 marks none.
    void MarkRow(int row);
    // Up, Down, Home and End move the mark as in a Windows list (from none, Down and Home
    // mark the first row, Up and End the last); false for any other key.
    bool MoveMark(UINT key);
    int GetPressedRow() const { return m_nPressed; }
    int GetFirstVisibleRow() const { return m_nFirstRow; }
    int GetLastVisibleRow() const { return m_nLastRow; }
    // The vertical position in the content of the list's top edge, as last drawn.
    int GetContentOffset() const { return static_cast<int>(m_nScrollOffset); }

protected:
    // Shows the vertical bar exactly when the rows are taller than the list and sets its
    // range to their height.
    void FitScrollBar();
    // The row geometry of the next drawing: offset, first and last row, band offset.
    void ComputeRows(int viewHeight);
    int ScrollBarWidth() const;

    int m_nUnused = 0;
    std::vector<ComboItem*> m_items;
    CriticalSection m_itemsLock;
    int m_nHover = -1;
    int m_nPressed = -1;
    int m_nRowHeight = kRowHeight;
    int m_nFirstRow = -1;
    int m_nLastRow = -1;
    int m_nBandOffset = 0;
    Gdiplus::StringFormat* m_pFormat = nullptr;
    Gdiplus::Color m_colours[4];
    Gdiplus::SolidBrush* m_brushes[4] = {nullptr, nullptr, nullptr, nullptr};
};
