// A grid of equal tiles, left to right and wrapped into rows, each with a caption and an
// icon or a plain rounded box. Every item carries an identifier and a type for its owner.
// The tile under the mouse is highlighted; a click selects a tile and reports its index.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "CString.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "PickList.h"

struct PELTRA_API ListExItemInfo {
    ListExItemInfo() = default;
    ~ListExItemInfo() { delete icon; }
    ListExItemInfo(const ListExItemInfo&) = delete;
    ListExItemInfo& operator=(const ListExItemInfo&) = delete;
    CString& Label() { return text; }

    CString text;
    int data = 0;
    int type = 0;
    Gdiplus::Image* icon = nullptr;  // owned; a strip of four cells, the first one drawn
    int iconWidth = 0;
    int iconHeight = 0;
    RECT cell{0, 0, 0, 0};  // the tile, control coordinates, as last drawn
};

class PELTRA_API MListBoxEx : public MPanel {
public:
    // The last argument has no effect: the list starts enabled.
    MListBoxEx(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MListBoxEx() override;

    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // One call per wheel notch; down 1 when the wheel turned toward the user.
    BOOL OnControlScroll(int kind, UINT down, CPoint pt) override;

    // Appends an item; the icon is read from the skin folder when the file exists there.
    void AddItem(CString text, int data, CString iconName, int type);
    void ClearList();
    // Selects the first item carrying data; no item carrying it keeps the selection.
    void SetCurData(int data);
    // The selected item's data and type; 0 when the selection names no item.
    int GetCurData();
    int GetCurType();
    int GetItemData(int index);
    void SetSelectItem(int index);
    int GetSelectItem() const { return m_list.selected; }
    int GetLightCount() const { return m_list.Count(); }
    BOOL SetItemText(int index, CString text);
    CString GetItemText(int index);
    void SetWitdhAndHeight(int width, int height);
    void SetItemSplit(int horizontal, int vertical);
    // Height of all tiles; the bar takes it at the next SetControlRect.
    void SetAllItemHeight(int height);

protected:
    PickList<ListExItemInfo> m_list;
    int m_nTileWidth = 120;
    int m_nTileHeight = 30;
    int m_nGapX = 10;
    int m_nGapY = 5;
    int m_nViewOffset = 0;
    int m_nContentHeight = 0;
};
