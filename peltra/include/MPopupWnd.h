// The base of the library's short-lived popup windows that carry windowless controls,
// above all the drop-down of the combo boxes. A close sibling of MDialog (the same two
// bases, an embedded paint manager, controls made by class name, the same message
// dispatch) that reports to a parent object, closes itself when it loses activation, is
// always a tool window and has its colour key on by default.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "MObject.h"
#include "MWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class MControl;

class PELTRA_API MPopupWnd : public MWindow, public MObject {
public:
    MPopupWnd();
    // Destroys a window that still exists first, so that no window is left bound to the
    // freed object; then the paint manager frees the controls.
    ~MPopupWnd() override;

    // ---- Window part, in table order ----
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // 0: the paint manager is not asked.
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    virtual MObject* GetParent();
    virtual void InitUI(CRect client);
    virtual void UISize(CRect client);
    virtual LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    // Posts WM_CLOSE (0, 0) to the popup.
    virtual void CloseWindow();
    // Caption and sizing frame off; the extended style becomes WS_EX_TOOLWINDOW alone.
    virtual BOOL OnCreate(CREATESTRUCTW* create);
    virtual BOOL OnSize(UINT type, int cx, int cy);
    virtual BOOL OnMouseMove(UINT flags, CPoint pt);
    virtual BOOL OnMouseLeave(UINT flags, LPARAM lParam);
    virtual BOOL OnMouseHover(UINT flags, LPARAM lParam);
    virtual BOOL OnMouseWheel(UINT keys, short delta, CPoint pt);
    virtual BOOL OnLButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnLButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnLButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnRButtonDown(UINT flags, CPoint pt);
    virtual BOOL OnRButtonUp(UINT flags, CPoint pt);
    virtual BOOL OnRButtonDblClk(UINT flags, CPoint pt);
    virtual BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual BOOL OnNcHitTest(CPoint pt);
    virtual BOOL OnGetMinMaxInfo(MINMAXINFO* info);
    virtual BOOL OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    // Losing activation closes the popup: a click anywhere outside it ends it.
    virtual BOOL OnNcActivate(BOOL active);
    virtual BOOL OnWindowPosChanging(WINDOWPOS* pos);
    virtual BOOL OnWindowPosChanged(WINDOWPOS* pos);
    virtual BOOL OnPaint();
    virtual void OnTimer(UINT id);
    virtual BOOL OnNcPaint();
    virtual BOOL OnClose();
    // 0: the window does not delete its object.
    virtual BOOL PostNcDestroy();
    virtual BOOL OnDestroy();

    // ---- MObject part ----
    // A control's notification: the popup's OnMessage with the same values.
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;

    // ---- Parent ----
    void SetParent(MObject* parent) { m_pParent = parent; }
    // The parent control's OnMessage(0, code, wParam, lParam) and its result; 0 without a
    // parent or with a parent that is not a control.
    LRESULT SendMessageToParent(UINT code, UINT wParam, LPARAM lParam);

    // ---- Controls ----
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                            BOOL enabled);
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                         BOOL enabled);
    MControl* GetControl(UINT id);

    // ---- Background and window look ----
    BOOL LoadBKImage(CString fileName);
    BOOL LoadBKImage(UINT resId, CString resType);
    void SetBackMode(enumBackMode mode, int corner);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void SetLayeredWindow(BOOL layered);
    // With the construction defaults: a layered window whose colour 0xF1F1F1 is transparent.
    void SetupBackTranslucent();

protected:
    // A rounded-rectangle window region with corner ellipses of the given diameter.
    void SetupRegion(int diameter);
    bool HasHandle() const;
    void PostClose(WPARAM wParam, LPARAM lParam);

    MObject* m_pParent = nullptr;
    PaintManager m_PaintManager;
    COLORREF m_clrKey = 0xF1F1F1;
    int m_nAlpha = 255;
    // Set while OnWindowPosChanged runs: its own SetWindowPos raises the message again.
    BOOL m_bInPosChanged = 0;
};
