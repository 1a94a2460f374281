/*
 * Runs a popup window by passing its window messages to small handlers, most of which then let
 * MWindow process the message as well. A close asked for by message and one asked for through
 * CloseWindow take the same route, PostWindowClose on this window's handle.
 */
#include "KBToolTips.h"

#include "MDialog.h"
#include "WindowDispatch.h"

KBToolTips::KBToolTips()
    : m_format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces) {
    m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

KBToolTips::~KBToolTips() = default;

LRESULT KBToolTips::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam)); break;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_PAINT: OnPaint(); break;
    // Reports the background as erased, so Windows does not fill it before painting and cause
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_USERCLOSEWINDOW: return OnUserCloseWindow(wParam, lParam);
    default: break;
    }
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

BOOL KBToolTips::OnInitDialog() { return 1; }

LRESULT KBToolTips::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) { return PostWindowClose(m_hWnd, wParam, lParam); }

void KBToolTips::CloseWindow() { PostWindowClose(m_hWnd, 0, 0); }

BOOL KBToolTips::OnCreate(CREATESTRUCTW*) {
    // Applied during WM_CREATE, before MWindow sees the message.
    MFloatWindow::ApplyPopupStyle(m_hWnd);
    return 0;
}

BOOL KBToolTips::OnSize(UINT, int, int) {
    CRect client;
    GetClientRect(&client);
    // A resize repaints the whole client area, not just the newly uncovered strip.
    InvalidateRect(client, FALSE);
    return 0;
}

BOOL KBToolTips::OnPaint() { return 1; }

int KBToolTips::SetAirBladderMsg(const wchar_t* first, const wchar_t* second, const wchar_t*, POINT) {
    if (!first) return 0;
    if (m_strFirst == first && !second) return 0;
    return 1;
}

BOOL KBToolTips::LoadBKImage(CString file) { return m_background.LoadSkinFile(file); }
