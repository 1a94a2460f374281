// The base of every window of the configuration program: a real window (MWindow) with
// an embedded paint manager that owns and draws the window's windowless controls, and
// an MObject part through which those controls report to the dialog. A derived dialog
// builds its controls by class name in InitUI, lays them out in UISize, receives every
// control notification in OnMessage and ends itself with DoOK, DoCancel, DoClose, DoYes
// or DoNo, whose code becomes the result of ShowModal.
#pragma once

#include <windows.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MObject.h"
#include "MWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class MControl;

// The close request that carries a dialog's result to its own window.
constexpr UINT WM_USERCLOSEWINDOW = WM_USER + 66;  // 1090

class PELTRA_API MDialog : public MWindow, public MObject {
public:
    MDialog();
    // Destroys a window that still exists first, so that no window is left bound to
    // the freed object; then the paint manager frees every control it still holds.
    ~MDialog() override;

    // ---- Window part ----
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnDestroyMessage(HWND hwnd) override;
    virtual POINT GetAirBladderPoint(MControl* control, UINT type);
    virtual void OnMinimize();
    virtual void OnMaximize();
    virtual void InitUI(CRect client);
    virtual void UISize(CRect client);
    virtual LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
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
    virtual BOOL OnNcActivate(BOOL active);
    virtual BOOL OnWindowPosChanging(WINDOWPOS* pos);
    virtual BOOL OnWindowPosChanged(WINDOWPOS* pos);
    virtual BOOL OnPaint();
    virtual void OnTimer(UINT id);
    virtual BOOL OnNcPaint();
    // The result is ignored: a WM_CLOSE always destroys the window.
    virtual BOOL OnClose();
    virtual BOOL OnDestroy();
    virtual BOOL PostNcDestroy();

    // ---- MObject part ----
    const wchar_t* GetClassNameW() const override { return L"MDialog"; }
    // A control's notification: the dialog's OnMessage with the same values.
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;

    // ---- Controls ----
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                            BOOL enabled);
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, BOOL visible,
                         BOOL enabled);
    MControl* GetControl(UINT id);
    std::vector<MControl*>* GetControls();
    void SetFocusControl(MControl* control);

    // ---- Fast timer ----
    void SetMTimer(UINT period);
    void KillMTimer(UINT id);

    // ---- Background and window look ----
    BOOL LoadBKImage(CString fileName);
    BOOL LoadBKImage(UINT resId, CString resType);
    void SetBackMode(enumBackMode mode, int corner);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void SetLayeredWindow(BOOL layered);
    void EnableWndDrag(BOOL enable);
    void SetupBackTranslucent();

    // ---- Drop shadow (the paint manager's; same ranges and results) ----
    void CreateShadow(BOOL show, bool reregister);
    BOOL SetSize(int size);
    BOOL SetSharpness(UINT sharpness);
    BOOL SetDarkness(UINT darkness);
    BOOL SetPosition(int x, int y);
    BOOL SetShadowColor(DWORD color);
    void SetShadowImage(const wchar_t* fileName, CRect corners);
    void SetShadowImage(UINT resId, CRect corners);
    void SetShadowShow(BOOL show);

    // ---- Overlays and tips ----
    void SetMessage(CString text, CRect rc, MsgLevel level);
    void SetProgress(int percent, CString text, CRect rc);
    void SetTooltip(CString text, CRect rc);
    void ClearTooltip();
    void SetTooltipCtrlID(int id) { m_nTooltipCtrlID = id; }
    int GetTooltipCtrlID() const { return m_nTooltipCtrlID; }
    // Shows the window's balloon below the point (screen pixels); 0 for a point with a
    // zero coordinate.
    BOOL SetAirBladderMsg(const wchar_t* text, POINT pt, AIRBLADDER_TYPE type);

    // ---- Close requests: WM_USERCLOSEWINDOW with the result posted to the window ----
    void DoOK();
    void DoCancel();
    void DoClose();
    void DoYes();
    void DoNo();

protected:
    void SetupRegion(int) {}
    void PostCloseRequest(WPARAM result);
    bool HasHandle() const;

    PaintManager m_PaintManager;
    COLORREF m_clrKey = 0xFFFFFF;  // 0xFFFFFF: no colour key
    int m_nAlpha = 255;            // 255: opaque
    int m_nMsgOffset = 0;          // added to the default message position
    int m_nTooltipCtrlID = 0;
    CRect m_rcClient;
};
