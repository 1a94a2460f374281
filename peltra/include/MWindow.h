// The object behind every real window of the library and of the program: window class
// registration, creation bound to the object, the window procedure that routes every
// message to OnWindowMessage, the modal message loops, and Win32 wrappers that are
// harmless on an object without a window.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "CString.h"
#include "PeltraExport.h"

class PELTRA_API MWindow {
public:
    MWindow();
    // Does not destroy the window: the owner destroys it (or lets the modal loop end
    // with it) before deleting the object.
    virtual ~MWindow();
    // A window binding cannot be shared between two objects.
    MWindow(const MWindow&) = delete;
    MWindow& operator=(const MWindow&) = delete;

    // Virtual operations, in table order.
    virtual const wchar_t* GetWindowClassName() const;  // "MWindow"
    virtual const wchar_t* GetSuperClassName() const;   // NULL: no superclass
    virtual BOOL ShowWindow(int nCmdShow);
    // Every message of the window except WM_NCDESTROY; the default passes it to the
    // previous window procedure.
    virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Non-zero: the modal loop neither translates nor dispatches the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called by Create after CreateWindowExW (also when it failed).
    virtual BOOL OnInitDialog();
    // Called once after WM_NCDESTROY has been handled; the object is already unbound.
    virtual void OnDestroyMessage(HWND hwnd);

    // Class registration and creation.
    BOOL RegisterWindowClass();
    BOOL RegisterSuperClass();
    HWND Create(HWND parent);
    HWND Create(HWND parent, CRect rc);
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, CRect rc);
    HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, CRect rc, HMENU menu);
    void SetIcon(UINT id);

    // Window procedures: WndProc for classes of RegisterWindowClass (object kept in
    // GWLP_USERDATA), ControlProc for superclassed windows (object kept in the window
    // property "Control").
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // Modal loops: run until the window is gone or WM_QUIT arrives; the result is the
    // wParam of the posted WM_CLOSE that closed the window (0 when none, (UINT)-1
    // without a window). ShowModal disables the owner while it runs; ShowModal2 does not.
    UINT ShowModal(int nCmdShow = SW_SHOWNORMAL);
    UINT ShowModal2(int nCmdShow = SW_SHOWNORMAL);
    BOOL DestroyWindow();
    void CenterWindow(MWindow* over = nullptr);
    void BringToTop();

    // Styles.
    DWORD GetStyle();
    DWORD GetExStyle();
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyExStyle(DWORD remove, DWORD add, UINT flags = 0);

    // Thin wrappers of the Win32 calls of the same names.
    HWND GetSafeHwnd() const;
    HWND GetParentHwnd() const;
    BOOL GetClientRect(RECT* rect);
    BOOL GetWindowRect(RECT* rect);
    void SetWindowTextW(const wchar_t* text);
    void GetWindowTextW(CString& text);
    int GetWindowTextLengthW();
    BOOL EnableWindow(BOOL enable);
    BOOL IsWindowEnabled();
    BOOL IsWindowVisible();
    BOOL IsIconic();
    void InvalidateRect(CRect rc, BOOL erase);
    HWND SetCapture();
    HWND SetFocus();
    BOOL ReleaseCapture();
    UINT SetTimer(UINT id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT id);
    BOOL ClientToScreen(POINT* point);
    BOOL ScreenToClient(POINT* point);
    BOOL ClientToScreen(RECT* rect);
    BOOL ScreenToClient(RECT* rect);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    BOOL MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    LRESULT SendMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    // True when the handle names a live window.
    bool HasWindow() const;
    // The loop of ShowModal and ShowModal2; with `untilHidden` it also ends when the
    // window is hidden (a window kept between uses hides itself instead of going).
    UINT RunModalLoop(int nCmdShow, bool disableOwner, bool untilHidden = false);
    static LRESULT RouteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool inProperty);

    HWND m_hParent = nullptr;          // parent or owner given to Create
    HWND m_hWnd = nullptr;             // set at WM_NCCREATE, NULL after WM_NCDESTROY
    WNDPROC m_OldWndProc = nullptr;    // DefWindowProcW, or the superclass procedure
    DWORD m_dwFlag = 0;
};
