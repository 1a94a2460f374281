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
#include "PickListControl.h"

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

class PELTRA_API MListBoxEx : public ScrollingPickGrid<ListExItemInfo> {
public:
    // The last argument has no effect: the list starts enabled.
    MListBoxEx(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MListBoxEx() override;

    void DrawControl(HDC& dc, CRect clip) override;
    void SetControlRect(CRect rect) override;
    // One call per wheel notch; down 1 when the wheel turned toward the user.
    BOOL OnControlScroll(int kind, UINT down, CPoint pt) override;

    // Appends an item; the icon is read from the skin folder when the file exists there.
    void AddItem(CString text, int data, CString iconName, int type);
    // The selected item's type; 0 when the selection names no item.
    int GetCurType();
    int GetLightCount() const { return m_list.Count(); }
    // Height of all tiles; the bar takes it at the next SetControlRect.
    void SetAllItemHeight(int height);

protected:
    int m_nViewOffset = 0;
    int m_nContentHeight = 0;
};
