// The key-function menu: a popup window of the popup menu's kind that holds one
// KeyMenuFuncType list filling the window instead of rows. The caller creates the object
// with new, calls Create with a screen rectangle, adds the entries with AddItem and runs
// the window with ShowModal or ShowModal2. A picked entry is posted to the owner window
// (the message id given to Create, wParam the entry's data, lParam the list's id 100)
// before the window closes; the window also closes when it loses activation. The object
// deletes itself after its window's last message.
#pragma once

#include <windows.h>

#include <cstddef>

#include "CRect.h"
#include "CString.h"
#include "MObject.h"
#include "MPopupWindowBase.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class KeyMenuFuncType;
class MControl;

class PELTRA_API MenuExWnd : public MPopupWindowBase {
public:
    // The id of the list inside the window.
    static constexpr UINT kListId = 100;

    explicit MenuExWnd(MObject* parent);
    // Deleting the object while its window lives destroys the window first.
    ~MenuExWnd() override;

    // ---- Window part: the popups' table (MPopupWindowBase); the slots below differ ----
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // After the window's last message: the list goes, then PostNcDestroy deletes the object.
    void OnDestroyMessage(HWND hwnd) override;
    MObject* GetParent() override { return m_pParent; }
    // The list's notification: posted to the owner; code 2 (a pick) closes the window.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Deletes the object.
    BOOL PostNcDestroy() override;

    // ---- MObject part ----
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
    KeyMenuFuncType* m_pList = nullptr;  // owned by the paint manager
    MObject* m_pParent;
    PaintManager m_PaintManager;
    UINT m_uMessage = 0;
    HWND m_hOwner = nullptr;

private:
    bool m_bDeleting = false;

    friend struct MenuExWndLayout;
};

// The key-function menu as the configuration program makes it; it behaves as MenuExWnd.

// The members follow the two bases at once, in declared order: the shared popup base
// adds none.
struct MenuExWndLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(MenuExWnd, m_pList) == offsetof(MPopupMembersStart, first));
    static_assert(offsetof(MenuExWnd, m_pParent) == offsetof(MenuExWnd, m_pList) + sizeof(void*));
    static_assert(offsetof(MenuExWnd, m_PaintManager) ==
                  MPopupMembersStart::Follow(offsetof(MenuExWnd, m_pParent) + sizeof(void*), alignof(PaintManager)));
    static_assert(offsetof(MenuExWnd, m_uMessage) == offsetof(MenuExWnd, m_PaintManager) + sizeof(PaintManager));
#pragma GCC diagnostic pop
};

class PELTRA_API KeyMenuWnd : public MenuExWnd {
public:
    explicit KeyMenuWnd(MObject* parent);
    ~KeyMenuWnd() override;

    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
};
