// Two strips of text tabs, laid out in a row or a column. KeyLayerCtrl picks a key layer:
// each tab carries a layer id, the strip is selected by id (also from the worker thread
// when the keyboard switches layers) and a click reports the tab's index and layer id.
// KeyTypeTab picks a category of key functions by index. The selected and the hovered
// tab are highlighted; a click on a tab tells the parent with notification 2, also when
// the tab was already selected.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// Layout of a strip; any other value draws nothing.
enum KEY_LAYER_CTRL_TYPE { KEY_LAYER_CTRL_HORIZONTAL = 0, KEY_LAYER_CTRL_VERTICAL = 1 };
enum KEY_TYPE_TAB_TYPE { KEY_TYPE_TAB_HORIZONTAL = 0, KEY_TYPE_TAB_VERTICAL = 1 };

struct PELTRA_API KeyLayerInfo {
    int layerId = 0;
    CString text;
    RECT rect{0, 0, 0, 0};  // relative to the control, set by each drawing
};

struct PELTRA_API KeyTypeInfo {
    CString text;
    int id = 0;
    RECT rect{0, 0, 0, 0};
};

class PELTRA_API KeyLayerCtrl : public MControlFont {
public:
    KeyLayerCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, int type);
    ~KeyLayerCtrl() override;
    const wchar_t* GetClassNameW() const override { return L"KeyLayerCtrl"; }

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    // Appends a tab; its index. No repaint.
    int AddKeyLayer(CString text, int id);
    // Selects the first tab with the layer id (none: unchanged); repaints. Any thread.
    void SetSelectKeyLayer(int id);
    // The selected tab's layer id; -1 when the selection names no tab.
    int GetSelectKeyLayerID();
    // Re-texts a tab and repaints; an index that names no tab is ignored.
    void SetItemText(int index, CString text);
    void ClearAllItems();
    void SetKeyLayerCtrlType(KEY_LAYER_CTRL_TYPE type) { m_nType = type; }
    int GetSelectItem() const { return m_nSelect; }
    int GetHoverIndex() const { return m_nHover; }

protected:
    void DrawControlHorizontal(HDC& dc, CRect clip);
    void DrawControlVertical(HDC& dc, CRect clip);

private:
    void DrawTabs(Gdiplus::Graphics& g, bool horizontal);
    // The tab's layer id, -1 for an index that names no tab.
    int LayerIdAt(int index);

    std::vector<KeyLayerInfo*> m_items;
    CriticalSection m_itemsLock;
    int m_nHover = -1;
    int m_nSelect = 0;
    int m_nType;
};

class PELTRA_API KeyTypeTab : public MControlFont {
public:
    KeyTypeTab(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled, int type);
    ~KeyTypeTab() override;
    const wchar_t* GetClassNameW() const override { return L"KeyTypeTab"; }

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;

    int AddKeyType(CString text, int id);
    // Any index is taken; one that names no tab highlights none. Repaints.
    void SetSelectKeyType(int index);
    int GetSelectItem() const { return m_nSelect; }
    void SetItemText(int index, CString text);
    void SetItemWidthAndHeight(int width, int height) {
        m_nItemWidth = width;
        m_nItemHeight = height;
    }
    void ClearAllItems();
    void SetKeyTypeTabType(KEY_TYPE_TAB_TYPE type) { m_nType = type; }
    int GetHoverIndex() const { return m_nHover; }
    // A tab's rect as last drawn; empty for no tab.
    CRect GetItemRect(int index);

protected:
    void DrawControlHorizontal(HDC& dc, CRect clip);
    void DrawControlVertical(HDC& dc, CRect clip);

private:
    void DrawTabs(Gdiplus::Graphics& g, bool horizontal);

    std::vector<KeyTypeInfo*> m_items;
    CriticalSection m_itemsLock;
    int m_nHover = -1;
    int m_nSelect = 0;
    int m_nItemWidth = 60;
    int m_nItemHeight = 60;
    int m_nType;
};
