// The control side of a pick list: the item operations, the pointer handling and the
// click report that the key-function lists and the tile list share. Base is the
// control class the list derives from (MControlFont, or MPanel for a scrolling one);
// the list's items come right after the base's members.
//
// A click (release over the hovered item inside the control) reports code 2 with the
// selected index in lParam; a list that reports otherwise overrides the release.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "MControl.h"
#include "MPanel.h"
#include "PickList.h"

template <class Base, class Item>
class PickListControl : public Base {
public:
    using Base::Base;

    void ClearList() {
        m_list.Clear();
        this->RequestRepaint();
    }
    // Selects the first item carrying data; no item carrying it keeps the selection.
    void SetCurData(int data) {
        m_list.SelectData(data);
        ShowPickChange();
    }
    int GetItemData(int index) { return m_list.DataAt(index); }
    // The selected item's data; 0 when the selection names no item.
    int GetCurData() { return m_list.DataAt(m_list.selected); }
    void SetSelectItem(int index) {
        if (m_list.Select(index)) ShowPickChange();
    }
    int GetSelectItem() const { return m_list.selected; }
    // 1 when the index names an item; the new text shows at the next drawing.
    int SetItemText(int index, CString text) { return m_list.SetLabel(index, text); }
    CString GetItemText(int index) { return m_list.LabelAt(index); }

    BOOL OnControlMouseMove(UINT, CPoint pt) override {
        return m_list.OnMove(this->m_bEnabled, this->m_rect, pt, [this] { ShowPickChange(); });
    }
    BOOL OnControlLButtonDown(UINT, CPoint pt) override {
        return m_list.OnPress(this->m_bEnabled, this->m_rect, pt, [this] { ShowPickChange(); });
    }
    BOOL OnControlLButtonUp(UINT, CPoint pt) override {
        if (!this->m_bEnabled) return 0;
        if (m_list.Releases(this->m_rect, pt)) this->SendMessageW(BMC_CLICK, 0, m_list.selected);
        return 1;
    }

protected:
    // Shows a change of the hovered or the selected item: the whole list is drawn anew,
    // unless the list overrides this to draw only the items whose look changed.
    virtual void ShowPickChange() { this->RequestRepaint(); }

    PickList<Item> m_list;
};

// A pick list on a scrolling panel, laid out as a grid of equal cells with gaps; the
// panel's scroll bars (ids 1 and 2) are passed on to the parent, and a moved thumb
// repaints the list.
template <class Item>
class ScrollingPickGrid : public PickListControl<MPanel, Item> {
public:
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        if ((ctrlId == 1 || ctrlId == 2) && code == BMC_POSITION_DRAG) this->RequestRepaint();
        return this->m_pParent ? this->m_pParent->OnBaseMessage(ctrlId, code, wParam, lParam) : 0;
    }
    void SetWitdhAndHeight(int width, int height) {
        m_nCellWidth = width;
        m_nCellHeight = height;
    }
    void SetItemSplit(int horizontal, int vertical) {
        m_nGapX = horizontal;
        m_nGapY = vertical;
    }

protected:
    ScrollingPickGrid(MObject* parent, UINT id, CRect rect, BOOL visible, int cellWidth, int cellHeight, int gapX,
                      int gapY)
        : PickListControl<MPanel, Item>(parent, id, rect, visible),
          m_nCellWidth(cellWidth),
          m_nCellHeight(cellHeight),
          m_nGapX(gapX),
          m_nGapY(gapY) {}

    int m_nCellWidth;
    int m_nCellHeight;
    int m_nGapX;
    int m_nGapY;
};
