/*
 * Wraps the program start and Win32 dialogs in two small base classes. Run calls InitInstance and
 * enters a message loop only if that returns true. DoModal and Create pass the object's address to
 * DialogProc, which stores it in the window and from then on routes messages to the virtual
 * OnMessage. The object must therefore outlive its window or destroy it.
 */
#include "DialogFrame.h"

namespace brenvik {

namespace {
CWinApp* g_currentApp = nullptr;

// Results that a dialog procedure returns directly instead of through DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return false;
    }
}
}  // namespace

CWinApp::CWinApp() { g_currentApp = this; }

CWinApp::~CWinApp() {
    // A later program object may have replaced this one and must stay registered.
    if (g_currentApp == this) g_currentApp = nullptr;
}

CWinApp* CWinApp::Current() { return g_currentApp; }

int CWinApp::Run(HINSTANCE instance) {
    m_hInstance = instance;
    if (InitInstance()) {
        MSG msg;
        // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return ExitInstance();
}

CDialog::CDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() {
    // A modal window is ended by DoModal's own loop, so only a modeless one is destroyed here.
    if (m_hWnd && !m_modal) DestroyWindow(m_hWnd);
}

HINSTANCE CDialog::ResourceModule() { return GetModuleHandleW(nullptr); }

INT_PTR CDialog::DoModal() {
    m_modal = true;
    m_ended = false;
    INT_PTR result = DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(m_templateId), m_parent, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    return result;
}

HWND CDialog::Create() {
    m_modal = false;
    m_ended = false;
    return CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(m_templateId), m_parent, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR result) {
    m_result = result;
    m_ended = true;
    // Without a window only the result and the ended flag are recorded.
    if (!m_hWnd) return;
    if (m_modal) {
        ::EndDialog(m_hWnd, result);
    } else {
        DestroyWindow(m_hWnd);
    }
}

void CDialog::Invalidate() const {
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            result = 0;
            return true;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            result = 0;
            return true;
        }
    }
    if (message == WM_CLOSE) {
        OnCancel();
        result = 0;
        return true;
    }
    return false;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
        // Set before OnInitDialog, which already works with m_hWnd.
        dialog->m_hWnd = window;
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is attached
    // yet.
    if (!dialog) return FALSE;
    if (message == WM_NCDESTROY) {
        // Detaches both sides, so no later message reaches the object and its destructor finds no
        // window to destroy.
        SetWindowLongPtrW(window, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
        return FALSE;
    }
    LRESULT result = 0;
    if (!dialog->OnMessage(message, wParam, lParam, result)) return FALSE;
    if (ReturnsDirectly(message)) return static_cast<INT_PTR>(result);
    // Written after OnMessage returns, because messages handled inside it could overwrite the
    // slot.
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

}  // namespace brenvik
