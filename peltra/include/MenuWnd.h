// The library's popup menu: a small owned top-level window with its own paint manager
// whose rows are MenuItem controls. The caller creates the object with new, creates the
// window at a screen point, adds rows and runs it with ShowModal or ShowModal2. A chosen
// row is posted to the owner window (the message id given to Create, wParam the row's
// value, lParam the row id) before the menu closes; the menu also closes when it loses
// activation. The object deletes itself after its window's last message.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MObject.h"
#include "MPopupWindowBase.h"
#include "PaintManager.h"
#include "PeltraExport.h"

class MControl;

// One queued change of a row, applied when the window is created.
struct MenuItemChange {
    UINT nID = 0;        // the row id, read from the key as decimal text
    CString strKey;
    CString strTitle;    // empty: the title stays
    int nVisible = 1;    // 0: hide the row
    int nEnable = 1;     // 0: disable the row
    int nCheck = -1;     // -1: the check state stays
};

class PELTRA_API MenuWnd : public MPopupWindowBase {
public:
    explicit MenuWnd(MObject* parent);
    // Deleting the object while its window lives destroys the window first.
    ~MenuWnd() override;

    // ---- Window part: the popups' table (MPopupWindowBase); the slots below differ ----
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // After the window's last message: the rows go, then PostNcDestroy deletes the object.
    void OnDestroyMessage(HWND hwnd) override;
    MObject* GetParent() override { return m_pParent; }
    // Applies the queued row changes and lays the rows out.
    void InitUI(CRect client) override;
    // A row's notification: posted to the owner; code 2 closes the menu.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Deletes the object.
    BOOL PostNcDestroy() override;

    // ---- MObject part ----
    LRESULT OnControlUpdate(CRect rect, BOOL erase, MControl* control) override;

    // ---- Creation and rows ----
    BOOL Create(HWND owner, CPoint pt, UINT message, CString image, int corner, int width, enumBackMode mode);
    BOOL Create(HWND owner, CPoint pt, UINT message, UINT image, int corner, int width, enumBackMode mode);
    BOOL Create(HWND owner, CPoint pt, UINT message);
    // A row with an icon of 4 cells (none for an empty name, resp. -1); returns -1.
    int AddMenu(CString title, UINT id, CString icon, int, int);
    int AddMenu(CString title, UINT id, int icon, int, int);
    int AddSeparator(UINT id, CString image);
    // Row changes; the key is the row id as decimal text. A row of the open menu changes
    // at once; before Create the change waits for the window.
    void SetItemTitle(CString key, CString title);
    void SetItemVisible(CString key, int visible);
    void SetItemEnable(CString key, int enable);
    void SetItemCheck(CString key, int check);
    // Lays the rows out from the top and sizes the window to them.
    void SetMenuPoint();
    LRESULT SendMessageToParent(UINT id, UINT code, UINT wParam, LONG lParam);

    // ---- Look ----
    BOOL LoadBKImage(CString file);
    BOOL LoadBKImage(UINT id, CString type);
    void SetBackMode(enumBackMode mode, int corner);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void SetLayeredWindow(int layered);
    void SetupBackTranslucent();

    // ---- Controls ----
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, int visible,
                            int enabled);
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rc, const wchar_t* title, int visible, int enabled);
    MControl* GetControl(UINT id);
    void SetParent(MObject* parent) { m_pParent = parent; }

protected:
    BOOL CreateMenuWindow(HWND owner, CPoint pt, UINT message);
    // A new row through the window factory, parent this menu.
    MControl* CreateRow(UINT id, const CString& title);
    // Widens the menu when the title does not fit its rows.
    void FitTitle(const CString& title);
    void QueueChange(MenuItemChange change);
    void ApplyChange(const MenuItemChange& change);

    MObject* m_pParent;
    PaintManager m_PaintManager;
    COLORREF m_clrKey = 0xFFFFFF;  // 0xFFFFFF: no colour key
    int m_nAlpha = 255;            // 255: opaque
    UINT m_uMessage = 0;
    CString m_strFaceName = L"AlibabaPuHuiTi-Regular";
    int m_nFontSize = 12;
    int m_nFontStyle = 0;
    int m_nTextIndent = 5;
    int m_nRowHeight = 30;
    int m_nWidth = 300;
    int m_nFrameWidth = 0;
    int m_nTopMargin = 12;
    int m_nBottomMargin = 6;
    HWND m_hOwner = nullptr;
    std::vector<MenuItemChange> m_changes;

private:
    bool m_bDeleting = false;

    friend struct MenuWndLayout;
};

// The members follow the two bases at once, in declared order: the shared popup base
// adds none.
struct MenuWndLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(MenuWnd, m_pParent) == offsetof(MPopupMembersStart, first));
    static_assert(offsetof(MenuWnd, m_PaintManager) ==
                  MPopupMembersStart::Follow(offsetof(MenuWnd, m_pParent) + sizeof(void*), alignof(PaintManager)));
    static_assert(offsetof(MenuWnd, m_clrKey) == offsetof(MenuWnd, m_PaintManager) + sizeof(PaintManager));
    static_assert(offsetof(MenuWnd, m_nAlpha) == offsetof(MenuWnd, m_clrKey) + sizeof(COLORREF));
    static_assert(offsetof(MenuWnd, m_uMessage) == offsetof(MenuWnd, m_nAlpha) + sizeof(int));
#pragma GCC diagnostic pop
};
