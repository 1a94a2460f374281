// A row of device tiles to pick a device from: each tile shows the device's picture and
// its name. Items start hidden (state 0) and are shown by giving them a state above 0;
// only shown items are drawn and hit-tested. A release over a shown tile selects it and
// reports code 2 to the parent.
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

struct PELTRA_API DeviceListItem {
    CString name;
    int key = 0;
    int state = 0;
    Gdiplus::Image* normalImage = nullptr;  // owned
    int normalWidth = 0;
    int normalHeight = 0;
    Gdiplus::Image* selectedImage = nullptr;  // owned; its size fixes the image box of both
    int selectedWidth = 0;
    int selectedHeight = 0;
    RECT tileRect{0, 0, 0, 0};  // set while drawing, relative to the control
};

class PELTRA_API CDeviceList : public MPanel {
public:
    CDeviceList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~CDeviceList() override;

    void DrawControl(HDC& dc, CRect clip) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    // One call per wheel notch: direction 0 up, 1 down.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // Loads both pictures from the paths given at their own size (a missing file leaves
    // no picture); answers the new item's index.
    int AddDevice(CString name, int key, CString normalImage, CString selectedImage);
    void ClearList();
    int GetItemCount();
    // State of the first item with the key, 0 when none.
    int GetDeviceState(int key);
    void SetDeviceState(int key, int state);
    void SetAllDeviceState(int state);
    // Selects the first shown item with the key, else the first shown item, else none (-1).
    void SetSelectDevice(int key);
    // The key of the selected item (a selection of none becomes item 0); 0 when empty.
    int GetSelectDevice();
    int GetSelectItem() const { return m_nSelected; }
    // An image of w x h fitted into the box keeping its proportion, centred.
    static CRect GetImageRect(int width, int height, CRect box);

protected:
    // The shown item under a point of the window, -1 for none (lock held).
    int HitTest(CPoint pt) const;

    std::vector<DeviceListItem*> m_items;
    int m_nHover = -1;
    int m_nSelected = 0;
    int m_nOffsetX = 0;
    int m_nTileWidth = 200;
    CriticalSection m_itemsLock;
};
