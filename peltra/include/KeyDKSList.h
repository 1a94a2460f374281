// A scrolling single-column list of advanced-key entries of one kind: each row shows the
// type icon, one, two or four key boxes, an edit icon and a delete icon. A release on a
// row selects it and tells the parent: 18 on the delete icon, 35 on the edit icon, 2
// elsewhere. Only the rows in view are drawn, so drawing costs the same for any number
// of rows. With its drag flag set the list is a drag source showing the hovered row.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// One row of the entry list.
struct PELTRA_API DKSRowInfo {
    CString keyNames[4];
    int id = 0;
    Gdiplus::Image* image = nullptr;   // owned; none by default
    int reserved1 = 0;
    int reserved2 = 0;
    RECT rect{0, 0, 0, 0};   // the row's area as last drawn, relative to the first drawn row
};

class PELTRA_API KeyDKSList : public MPanel {
public:
    KeyDKSList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~KeyDKSList() override;

    BOOL IsDragDrop() override;
    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    // The hovered row as a drag image; null while disabled or with no row hovered.
    HBITMAP GetControlDropBitmap() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // 1: four keys per row; 3: two keys; other values: one key. No repaint.
    void SetCtrlType(int kind) { m_nCtrlType = kind; }
    void SetIconFile(CString file);
    void SetEditDelIconFile(CString file);
    void AddItem(CString key1, CString key2, CString key3, CString key4, int id);
    int GetMacroValue();
    void GetMacroValue(int& id, CString& text);
    int GetSelectItem() const { return m_nSelect; }
    void DeleteItem(int index);
    void DeleteAllItems();

    int GetFirstDrawn() const { return m_nFirstDrawn; }
    int GetLastDrawn() const { return m_nLastDrawn; }
    int GetRowOffset() const { return m_nRowOffset; }
    int GetRowHeight() const { return m_nRowHeight; }
    void SetRowHeight(int height) { m_nRowHeight = height; }

protected:
    // Rows of kinds 1 and 3 are drawn 5 pixels apart; the window, the range and the
    // picture count the same pitch.
    int RowPitch() const { return m_nRowHeight + ((m_nCtrlType == 1 || m_nCtrlType == 3) ? 5 : 0); }
    int ContentHeight() const { return static_cast<int>(m_items.size()) * RowPitch(); }
    void UpdateScrollBar();
    // Fits the vertical bar to the content; a list that starts to overflow shows its top
    // (the bar keeps its position at the end while the content is shorter than the list).
    void FitListBar(int contentHeight);
    void ComputeVisibleRows(int viewHeight);
    // A row's rect in window coordinates (lock held).
    CRect RowOnScreen(int index) const;
    bool PointerReady() const;

    std::vector<DKSRowInfo*> m_items;
    CriticalSection m_itemsLock;
    int m_nCtrlType = 0;
    Gdiplus::Image* m_pIconImage = nullptr;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    Gdiplus::Image* m_pEditDelImage = nullptr;
    int m_nEditDelWidth = 0;
    int m_nEditDelHeight = 0;
    RECT m_rcDelete{0, 0, 0, 0};
    RECT m_rcEdit{0, 0, 0, 0};
    int m_nHover = -1;
    int m_nSelect = -1;
    int m_nRowHeight = 55;
    int m_nFirstDrawn = -1;
    int m_nLastDrawn = -1;
    int m_nRowOffset = 0;
};
