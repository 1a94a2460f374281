/*
 * Shows a popup window without activating it, logs its controls' notifications and sends it mouse
 * input.
 */
#include "TabsMenusTestSupport.h"

HWND HostDialog::Open(int w, int h) {
    HWND hwnd = Create(nullptr, L"TabsMenusHost", WS_POPUP, 0, CRect(40, 40, 40 + w, 40 + h));
    if (hwnd) ShowWindow(SW_SHOWNOACTIVATE);
    return hwnd;
}

LRESULT HostDialog::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    notes.push_back({ctrlId, code, wParam, lParam, ::GetCurrentThreadId()});
    // The reference passed stays valid only until notes next grows.
    if (onNote) onNote(notes.back());
    return 0;
}

// Returns only once the window has handled the message.
void HostDialog::Mouse(UINT msg, int x, int y, WPARAM flags) { ::SendMessageW(m_hWnd, msg, flags, MAKELPARAM(x, y)); }
