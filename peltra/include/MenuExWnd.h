// The key-function menu: a popup window of the popup menu's kind that holds one
// KeyMenuFuncType list filling the window instead of rows. The caller creates the object
// with new, calls Create with a screen rectangle, adds the entries with AddItem and runs
// the window with ShowModal or ShowModal2. A picked entry is posted to the owner window
// (the message id given to Create, wParam the entry's data, lParam the list's id 100)
// before the window closes; the window also closes when it loses activation. The object
// deletes itself after its window's last message.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "MObject.h"
#include "MWindow.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class KeyMenuFuncType;
class MControl;

class PELTRA_API MenuExWnd : public MWindow, public MObject {
public:
    // The id of the list inside the window.
    static constexpr UINT kListId = 100;

    explicit MenuExWnd(MObject* parent);
    // Deleting the object while its window lives destroys the window first.
    ~MenuExWnd() override;

    // ---- Window part, in table order (the popup menu's) ----
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    // After the window's last message: the list goes, then PostNcDestroy deletes the object.
    void OnDestroyMessage(HWND hwnd) override;
    virtual MObject* GetParent() { return m_pParent; }
    virtual void InitUI(CRect client);
    virtual void UISize(CRect client);
    // The list's notification: posted to the owner; code 2 (a pick) closes the window.
    virtual LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    virtual void CloseWindow();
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
    // Deactivation closes the window.
    virtual BOOL OnNcActivate(BOOL active);
    virtual BOOL OnWindowPosChanging(WINDOWPOS* pos);
    virtual BOOL OnWindowPosChanged(WINDOWPOS* pos);
    virtual BOOL OnPaint();
    virtual void OnTimer(UINT id);
    virtual BOOL OnNcPaint();
    virtual BOOL OnClose();
    // Deletes the object.
    virtual BOOL PostNcDestroy();
    virtual BOOL OnDestroy();

    // ---- MObject part ----
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;

    // Creates the hidden window at the screen rectangle as given and the list inside it,
    // 10 pixels from every edge; TRUE when the window exists.
    BOOL Create(HWND owner, CRect rect, UINT message, CString image);
    // An entry of the list; nothing before Create.
    void AddItem(CString title, CString description, int data, CString icon);
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, int visible,
                            int enabled);
    LRESULT SendMessageToParent(UINT id, UINT code, UINT wParam, LONG lParam);
    void SetParent(MObject* parent) { m_pParent = parent; }

protected:
    void SetupRegion(int corner);
    bool HasHandle() const;

    KeyMenuFuncType* m_pList = nullptr;  // owned by the paint manager
    MObject* m_pParent;
    PaintManager m_PaintManager;
    UINT m_uMessage = 0;
    HWND m_hOwner = nullptr;

private:
    BOOL m_bInPosChanged = 0;
    bool m_bDeleting = false;
};

// The key-function menu as the configuration program makes it; it behaves as MenuExWnd.
class PELTRA_API KeyMenuWnd : public MenuExWnd {
public:
    explicit KeyMenuWnd(MObject* parent);
    ~KeyMenuWnd() override;

    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
};
