// A grid of equal tiles, left to right and wrapped into rows, each with a caption and an
// icon or a plain rounded box. Every item carries an identifier and a type for its owner.
// The tile under the mouse is highlighted; a click selects a tile and reports its index.
// The list keeps its drawing: a change of the hovered or the selected tile draws again
// only the tiles whose look changed, and only their places are painted.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "GdiScope.h"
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
    void ShowPickChange() override;
    void ReleaseOwnDrawingCaches() override;

    int m_nViewOffset = 0;
    int m_nContentHeight = 0;

private:
    // Whether a tile shows highlighted with the given hovered and selected tiles (a tile
    // with an icon always shows its icon). Called with the items' lock held.
    bool Highlighted(int index, int hover, int selected) const;
    // The places (control coordinates) to draw again for the tiles whose look differs
    // from the drawing: each tile's cell with the margin its outline and text may reach.
    // Called with the items' lock held.
    std::vector<CRect> ChangedPlaces() const;
    // Draws the tiles meeting `clip` (all with a null clip) into the drawing over what
    // it holds. Called with the items' lock held.
    void DrawTiles(HDC memory, int width, const CRect* clip);

    BitmapDc m_beneath;   // the window's pixels under the tiles, as the drawing started from
    int m_drawnHover = -1;      // the hovered and selected tiles as the drawing shows them
    int m_drawnSelected = -1;
};
