// Lists of key-function choices, each item an optional icon, a text and an integer the
// owner chooses; a click on an item reports it to the parent with code 2.
//   KeyFuncType: a vertically scrolling grid of equal cells, icon above the text.
//   KeyFuncValue: a fixed grid of 80 x 36 cells that can be dragged to another control.
//   KeyMenuFuncType: full-width rows of a menu: icon, coloured title, description line.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "PeltraExport.h"
#include "PickListControl.h"

// One cell of a KeyFuncType or a KeyFuncValue.
struct PELTRA_API FuncListItem {
    FuncListItem() = default;
    ~FuncListItem() { delete icon; }
    FuncListItem(const FuncListItem&) = delete;
    FuncListItem& operator=(const FuncListItem&) = delete;
    CString& Label() { return text; }

    CString text;
    int data = 0;
    Gdiplus::Image* icon = nullptr;  // owned
    int iconWidth = 0;
    int iconHeight = 0;
    RECT cell{0, 0, 0, 0};  // control coordinates, as last drawn (after scrolling)
};

// One row of a KeyMenuFuncType.
struct PELTRA_API MenuFuncItem {
    MenuFuncItem() = default;
    ~MenuFuncItem() { delete icon; }
    MenuFuncItem(const MenuFuncItem&) = delete;
    MenuFuncItem& operator=(const MenuFuncItem&) = delete;
    CString& Label() { return title; }

    CString title;
    CString description;
    int data = 0;
    Gdiplus::Image* icon = nullptr;  // owned
    int iconWidth = 0;
    int iconHeight = 0;
    RECT cell{0, 0, 0, 0};  // the row, control coordinates, as last drawn
};

class PELTRA_API KeyFuncType : public ScrollingPickGrid<FuncListItem> {
public:
    // The last argument has no effect: the list is always enabled.
    KeyFuncType(MObject* parent, unsigned int id, CRect rect, int visible, int enabled);
    ~KeyFuncType() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlRect(CRect rect) override;
    // One call per wheel notch; toward 1 when the wheel turned toward the user.
    BOOL OnControlScroll(int kind, UINT toward, CPoint pt) override;

    // Appends an item; the icon is read from the skin folder when the file exists there.
    void AddItem(CString text, int data, CString icon);
    // Height of the scrolling content; the bar takes it at the next SetControlRect.
    void SetAllItemHeight(int height);

protected:
    int m_nContentHeight = 0;
};

class PELTRA_API KeyFuncValue : public PickListControl<MControlFont, FuncListItem> {
public:
    // The last argument has no effect: the list is always enabled. Dragging is on.
    KeyFuncValue(MObject* parent, unsigned int id, CRect rect, int visible, int enabled);
    ~KeyFuncValue() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlRect(CRect rect) override;
    // The hovered cell's picture, which also becomes the selected item; null when
    // disabled or nothing is hovered.
    HBITMAP GetControlDropBitmap() override;

    void AddItem(CString text, int data, CString icon);
    // The selected item's data and text; both arguments are left alone when the
    // selection names no item.
    void GetCurValue(int& data, CString& text);

protected:
    int m_nCellWidth = 80;
    int m_nCellHeight = 36;
};

class PELTRA_API KeyMenuFuncType : public PickListControl<MControlFont, MenuFuncItem> {
public:
    // The last argument has no effect: the list is always enabled.
    KeyMenuFuncType(MObject* parent, unsigned int id, CRect rect, int visible, int enabled);
    ~KeyMenuFuncType() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlRect(CRect rect) override;
    // A click reports the hovered row's data in wParam.
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Item texts are the rows' titles.
    void AddItem(CString title, CString description, int data, CString icon);

protected:
    int m_nRowHeight = 70;
};
