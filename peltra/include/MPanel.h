// The container control: owns child controls, lays a vertical and a horizontal scroll
// bar along its right and bottom edges, translates mouse points into its scrolled
// content, passes its children's notifications on to its own parent, and creates
// children by class name with a factory of its own.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "ControlFactory.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class CScrollHorizontal;
class CScrollVertical;
class MScroll;

class PELTRA_API MPanel : public MControlFont {
public:
    MPanel(MObject* parent, UINT id, CRect rect, BOOL visible);
    ~MPanel() override;

    // The table of class names the panel factory knows.
    static ControlFactory& Factory();

    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control) override;
    void InitControl(PaintManager* manager) override;
    BOOL IsDragDrop() override;
    void DrawControl(HDC& dc, CRect clip) override;
    BOOL DrawSubControls(HDC& dc, CRect clip) override;
    // A panel that scrolls its content draws it itself.
    bool DrawsControlsInTurn() const override { return ContentFits(); }
    // A panel that scrolls its content answers itself.
    MControl* TopControlAt(const CRect& area) override;
    void SetUpdate(BOOL valid, DWORD value) override;
    BOOL SetControlFocus(BOOL focus) override;
    BOOL OnMousePointChange(CPoint& pt) override;
    BOOL OnCheckMouseResponse(UINT flags, CPoint pt) override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Passes a child's notification on to the panel's parent, with the child's id.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlVisible(BOOL visible) override;
    void SetControlWndVisible(BOOL visible) override;
    void SetControlEnabled(BOOL enabled) override;
    BOOL OnControlTimer() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT flags) override;
    // The wheel scrolls the vertical bar by one row.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // Virtual operations added to those of MControlFont, in table order.
    virtual MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                                 BOOL enabled);
    // The factory: kind 0 appends to the areas, kind 1 to the controls, any other kind
    // leaves the new control to the caller. NULL for an empty or unknown class name.
    virtual MControl* CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect,
                                    const wchar_t* title, BOOL visible, BOOL enabled);
    virtual MControl* CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                                    BOOL visible, BOOL enabled);
    virtual BOOL OnControlKeyUp(UINT vk, UINT repeat, UINT flags);

    MControl* GetScrollVertical() const;
    MControl* GetScrollHorizontal() const;
    void SetVirtualHeight(int height) { m_nVirtualHeight = height; }
    void SetVirtualWidth(int width) { m_nVirtualWidth = width; }
    int GetVirtualHeight() const { return m_nVirtualHeight; }
    int GetVirtualWidth() const { return m_nVirtualWidth; }
    void SetEnableScroll(BOOL enable) { m_bEnableScroll = enable; }
    BOOL GetEnableScroll() const { return m_bEnableScroll; }

protected:
    // True when scrolling is off or the content fits in both directions.
    bool ContentFits() const;
    // Shows or hides a bar as its content asks, then sets its range to the content.
    void FitBar(MScroll* bar, int content, int visibleLength);
    // Lays the two bars along the right and bottom edges of rect, repainting the
    // old and new place of each visible one.
    void PlaceScrollBars(const CRect& rect);

    BOOL m_bInit = 0;
    int m_nVirtualHeight = 0;
    int m_nVirtualWidth = 0;
    CScrollVertical* m_pScrollV = nullptr;
    CScrollHorizontal* m_pScrollH = nullptr;
    int m_nScrollSize = 5;
    BOOL m_bEnableScroll = 1;
    // Current content offset of a scrolling subclass, kept here for its own use.
    long long m_nScrollOffset = 0;
};
