// The tab strip: a windowless row (horizontal type) or column (vertical type) of tabs,
// each with an icon, a text and an id, and each optionally tied to a page control that
// is shown while its tab is selected. The configuration program reads and writes the
// tab records in place, so TabItemInfo and the tab type keep their published layout.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <utility>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"

// The record of one tab, in the order the configuration program reads it.
struct TabItemInfo {
    BOOL bVisible = 1;                 // a hidden tab takes no room and is not drawn
    Gdiplus::Image* pIcon = nullptr;   // owned by the tab strip; NULL without icon
    int nIconWidth = 0;                // width of one icon cell
    int nIconHeight = 0;
    int nIconCount = 0;                // cells in the icon image
    CRect rcItem;                      // client pixels; empty for a hidden tab
    CString strText;
    UINT nID = 0;                      // the caller's id
    CRect rcButton;                    // a tab's own button, relative to the strip; unused
    int nButtonState = 0;
    int bTooltip = 0;                  // SetTabTooltip shows a tooltip for the tab
    MControl* pPage = nullptr;         // shown while the tab is selected; not owned
};

enum TAB_TYPE : int {
    TAB_HORIZONTAL = 0,  // tabs side by side
    TAB_VERTICAL = 1,    // tabs stacked
};

class PELTRA_API MTabCtrl : public MControlFont {
public:
    MTabCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    // Frees the icons and the records; pages that are children of the strip go with it.
    ~MTabCtrl() override;

    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // A page that is a child of the strip asks the strip's parent for its repaints.
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL DrawSubControls(HDC& dc, CRect clip) override;
    // While pages slide it draws them side by side.
    bool DrawsControlsInTurn() const override { return false; }
    // While pages slide the strip answers itself.
    MControl* TopControlAt(const CRect& area) override;
    BOOL OnCheckMouseResponse(UINT flags, CPoint pt) override;
    // A selection posted from another thread arrives here on the window's thread.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A page's notification goes on to the strip's parent unchanged.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlVisible(BOOL visible) override;
    void SetControlWndVisible(BOOL visible) override;
    BOOL OnControlTimer() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags) override;
    // Virtual operation added to those of MControlFont.
    virtual BOOL OnControlKeyUp(UINT vk, UINT repeat, UINT flags);

    // Appends a tab; cells -1 means 3. Returns 1.
    int InsertItem(UINT id, const wchar_t* text, const wchar_t* icon, MControl* page, int cells, int width);
    void DeleteItem(int index);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The record of a tab, NULL for an index outside [0, count).
    TabItemInfo* GetItemInfo(int index);
    int GetItemID(int index);
    bool SetItemText(int index, CString text);
    void SetItemVisible(int index, BOOL visible);
    BOOL GetItemVisible(int index);
    // Selects a tab and returns the selection before. Called on another thread than the
    // window's, the change is posted to the window's thread and the selection as it is
    // now is returned.
    int SetSelectItem(int index);
    int GetSelectItem() const { return m_nSelect; }

    void SetTabType(TAB_TYPE type) { m_nTabType = type; }
    void SetTabCtrlWidth(int width) { m_nStripWidth = width; }
    void SetTabCtrlHeight(int height) { m_nStripHeight = height; }
    int GetCtrlWidth() const { return m_nStripWidth; }
    int GetCtrlHeight() const { return m_nStripHeight; }
    void SetLeftRightPading(int left, int right) {
        m_nPadLeft = left;
        m_nPadRight = right;
    }
    void SetTopBottomPading(int top, int bottom) {
        m_nPadTop = top;
        m_nPadBottom = bottom;
    }
    void SetItemWidth(int width, int minimum, BOOL refresh);
    void SetItemHeight(int height, int minimum, BOOL refresh);
    void RefreshItems();
    void EnableAnimateChangeTab(BOOL enable) { m_bAnimate = enable; }
    void SetUpdataRect(CRect rect) { m_rcUpdate = rect; }
    void SetTabCtrlVisible(BOOL visible);
    // "MTabLayout" makes a visible page that is a child of the strip; any other name NULL.
    MControl* CreatePanel(const wchar_t* className, UINT id, CRect rect);
    void SetTabTooltip(int index, CString text);
    void ClearTabTooltip() {}
    BOOL PtInTabButton(CPoint pt, TabItemInfo& item);

protected:
    bool ValidIndex(int index) const { return index >= 0 && index < GetItemCount(); }
    void ApplySizeRule(int size, int minimum, int room, int& current, BOOL refresh);
    // The size rule of the strip's type again, with the stored values.
    void ReapplySizeRule(BOOL refresh);
    // Lays the tabs out; spacing is the gap added between stacked tabs, placeHidden
    // whether hidden tabs get rectangles too.
    void LayoutItems(int spacing, bool placeHidden);
    // Shows the selected tab's page and hides every other one.
    void ApplyPageVisibility();
    void RepaintStrip(BOOL rebuild);
    int ApplySelection(int index);
    // The strip: the control rect cut to the strip height (horizontal) or width (vertical).
    CRect StripRect() const;
    // Where the pages slide: the control rect without the strip.
    CRect AnimationArea() const;
    // Draws every visible tab into the strip picture, the strip's top-left corner at
    // (originX, originY) of it.
    void DrawTabs(HDC dc, float originX, float originY, bool highlighted);
    // The rows of the strip (from its top) that a highlighted tab may be copied from:
    // those of the visible tabs for a vertical strip, the whole strip otherwise.
    std::pair<int, int> HighlightRows(int stripHeight) const;
    void DrawSlide(HDC& dc, CRect clip, MControl* previous, MControl* next);

    // Published layout: the tab type comes first after the base.
    int m_nTabType = TAB_HORIZONTAL;
    std::vector<TabItemInfo> m_items;
    int m_nTabWidth = 0;
    int m_nReqWidth = 0;
    int m_nMinWidth = 0;
    int m_nStripHeight = 0;
    int m_nTabHeight = 0;
    int m_nReqHeight = 0;
    int m_nMinHeight = 0;
    int m_nStripWidth = 0;
    int m_nHover = -1;
    int m_nSelect = -1;
    BOOL m_bAnimate = 0;
    int m_nPrevSelect = -1;
    int m_nAnimateSteps = 10;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nPadLeft = 0;
    int m_nPadRight = 0;
    int m_nPadTop = 0;
    int m_nPadBottom = 0;
    int m_nLastTooltip = -1;
    CRect m_rcUpdate;

    // The strip picture: the normal strip, and below it the highlighted strip's rows
    // from m_highlightTop (HighlightRows).
    BitmapDc m_stripSurface;
    // The two pages of a slide while it runs.
    BitmapDc m_slideFrom;
    BitmapDc m_slideTo;
    int m_highlightTop = 0;
};
