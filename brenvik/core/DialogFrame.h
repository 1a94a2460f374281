// A small dialog-application frame: an application object whose start routine runs the
// program, and a dialog class over a dialog template whose messages reach one virtual
// handler. Dialogs run modally (DoModal) or, for tests, modelessly (Create).
#pragma once

#include <windows.h>

namespace brenvik {

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start routine: true keeps the program running a message loop, false ends it.
    virtual BOOL InitInstance() { return FALSE; }
    // Runs when the program ends; its result is the exit code.
    virtual int ExitInstance() { return 0; }

    // InitInstance, then the message loop when it asked for one, then ExitInstance.
    int Run(HINSTANCE instance);
    HINSTANCE Instance() const { return m_hInstance; }

    static CWinApp* Current();

protected:
    HINSTANCE m_hInstance = nullptr;
};

class CDialog {
public:
    CDialog(UINT templateId, HWND parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog modally; returns the code given to EndDialog (-1 when the
    // template cannot be created).
    INT_PTR DoModal();
    // Creates the dialog modelessly; EndDialog then destroys it.
    HWND Create();
    void EndDialog(INT_PTR result);

    HWND GetSafeHwnd() const { return m_hWnd; }
    bool HasEnded() const { return m_ended; }
    INT_PTR Result() const { return m_result; }
    void Invalidate() const;

    // Resource module of the templates, images and strings (the program itself).
    static HINSTANCE ResourceModule();

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    // Every message after WM_INITDIALOG. Return true when handled, with `result` the
    // message's result; unhandled messages get the default dialog handling.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    HWND m_parent;
    bool m_modal = false;
    bool m_ended = false;
    INT_PTR m_result = 0;
};

}  // namespace brenvik
