#include "CustomKeyFuncCtrlDlg.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "AppMessage.h"
#include "GdiScope.h"
#include "KeyFuncControl.h"
#include "KeyFuncItemData.h"
#include "Manager.h"
#include "WindowScale.h"

namespace {
constexpr DWORD kPopupStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;   // shown by Open
constexpr DWORD kPopupExStyle = WS_EX_NOACTIVATE;
constexpr COLORREF kBackColor = 0xF7F7F7;
constexpr COLORREF kFrameColor = 0x646464;
constexpr int kPaletteTextSize = 10;
constexpr UINT kClickCode = 2;
constexpr UINT_PTR kSlideTimer = 0x4B46;
constexpr UINT kSlideStepMs = 15;
// Beside its opener the popup stands this far from it and starts this far left of it
// (composed pixels): where it opens on a 1920 x 1080 screen with the window centred.
constexpr int kOpenerGap = 8;
constexpr int kLeftOfOpener = 140;

// A press of a mouse button. A press soon after another at the same place comes as a
// double click (the library's windows ask for them): it is a press all the same.
bool IsButtonDown(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK: return true;
    default: return false;
    }
}
}  // namespace

CRect CustomKeyFuncCtrlDlg::PlaceBesideOpener(HWND owner, const RECT& opener) {
    const double factor = WindowScale::Factor(owner);
    // Composed lengths as shown, never shorter than the library shows them.
    const auto shown = [factor](int composed) { return static_cast<int>(std::ceil(composed * factor)); };
    const int cx = shown(kComposedSize.cx), cy = shown(kComposedSize.cy);
    const int gap = shown(kOpenerGap);
    const RECT area = WindowScale::WorkAreaOf(owner);
    const int x = std::max<int>(area.left, std::min<int>(opener.left - shown(kLeftOfOpener), area.right - cx));
    int y = opener.top - gap - cy;
    if (y < area.top) {
        // No room above: below, or where there is more room when neither side has enough.
        const int below = opener.bottom + gap;
        const bool belowFits = below + cy <= area.bottom;
        y = belowFits || area.bottom - opener.bottom > opener.top - area.top ? below : y;
        y = std::max<int>(area.top, std::min<int>(y, area.bottom - cy));
    }
    return CRect(x, y, x + cx, y + cy);
}

bool CustomKeyFuncCtrlDlg::Build(HWND owner) {
    if (HasHandle()) return true;
    // Made at its composed size; shown at the owner's factor where Open places it.
    return Create(owner, L"CustomKeyFuncCtrlDlg", kPopupStyle, kPopupExStyle, CRect(POINT{0, 0}, kComposedSize)) != nullptr;
}

void CustomKeyFuncCtrlDlg::DrawAhead(HWND owner) {
    if (!Build(owner) || ::IsWindowVisible(m_hWnd)) return;
    m_PaintManager.DrawControlsUnseen(kBackColor);
}

UINT CustomKeyFuncCtrlDlg::Open(HWND owner, const RECT& opener) {
    if ((HasHandle() && ::IsWindowVisible(m_hWnd)) || !Build(owner)) return 0;
    ReadyAt(owner, PlaceBesideOpener(owner, opener));
    return RunModalLoop(SW_SHOWNA, false, true);
}

void CustomKeyFuncCtrlDlg::ReadyAt(HWND owner, const CRect& place) {
    m_slideStart = 0;
    m_slideDown = 0;
    m_slideEnded = false;
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    // The screen may have changed since the popup was built or last shown.
    if (const double factor = WindowScale::Factor(owner); factor != WindowScale::Factor(m_hWnd))
        WindowScale::SetFactor(m_hWnd, factor);
    ::SetWindowPos(m_hWnd, HWND_TOP, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // The key the pointer was over when it last slid out is no longer under it.
    OnWindowMessage(WM_MOUSELEAVE, 0, 0);
}

LRESULT CustomKeyFuncCtrlDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;   // clicks on the palette leave the owner active
    case WM_ACTIVATEAPP:
        if (!wParam) StartSlideOut();
        break;
    case WM_TIMER:
        if (wParam != kSlideTimer) break;
        SlideStep();
        return 0;
    default: break;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

BOOL CustomKeyFuncCtrlDlg::PreTranslateMessage(MSG* msg) {
    // A press anywhere but on the popup sends it away; the press still goes where it was
    // made.
    if (msg && IsButtonDown(msg->message) && m_hWnd && msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        StartSlideOut();
    // Esc sends it away too. The popup never has the activation, so the key arrives for
    // the owner (or whichever window of the program has the focus) while this loop runs;
    // it is taken here and goes no further.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && (msg->lParam & (1 << 30)) == 0 && m_hWnd) {
        StartSlideOut();
        SlideStep();
        return 1;
    }
    // Timer messages wait while paints are due: every message of the loop moves the slide
    // on as well, so it ends on time.
    SlideStep();
    return MDialog::PreTranslateMessage(msg);
}

BOOL CustomKeyFuncCtrlDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    EnableWndDrag(FALSE);
    m_PaintManager.SetBackColor(kBackColor, kFrameColor);
    return TRUE;
}

void CustomKeyFuncCtrlDlg::InitUI(CRect client) {
    const int w = client.Width(), h = client.Height();
    m_pPalette = dynamic_cast<KeyGridPalette*>(CreateControl(L"KeyFuncControl2", kPaletteId, CRect(20, 10, w - 20, h - 10), L"", TRUE, TRUE));
    if (!m_pPalette) return;
    m_pPalette->SetTextColor(Manager::m_normal_color);
    m_pPalette->SetFontWidth(kPaletteTextSize);
    m_pPalette->InitItemInfo();
    m_pPalette->SetDragDrop(FALSE);
}

LRESULT CustomKeyFuncCtrlDlg::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    if (code != kClickCode) return 0;
    if (ctrlId == kPaletteId) PostPickedFunction();
    return 1;
}

void CustomKeyFuncCtrlDlg::PostPickedFunction() {
    if (!m_pPalette) return;
    auto record = std::make_unique<KeyFuncItemData>();
    int unused = 0;
    if (!m_pPalette->GetCurItemData(unused, record->keyCode, record->kind, record->flag, record->name)) return;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && ::PostMessageW(owner, WM_KEYFUNC_PICKED, reinterpret_cast<WPARAM>(record.get()), 0)) record.release();
}

BOOL CustomKeyFuncCtrlDlg::OnNcActivate(BOOL active) {
    // Activated all the same (by the system): losing the activation sends it away too.
    if (!active) StartSlideOut();
    return MDialog::OnNcActivate(active);
}

void CustomKeyFuncCtrlDlg::StartSlideOut() {
    if (SlidingOut() || !m_hWnd || !::IsWindowVisible(m_hWnd)) return;
    ::GetWindowRect(m_hWnd, &m_shownRect);
    m_slideStart = std::max<ULONGLONG>(1, ::GetTickCount64());
    m_slideDown = 0;
    ::SetTimer(m_hWnd, kSlideTimer, kSlideStepMs, nullptr);
}

// One step of the slide: the window moves down by the part of its height the elapsed time
// gives, cut off at its former lower edge; at the end it is hidden and the loop ends.
void CustomKeyFuncCtrlDlg::SlideStep() {
    if (!SlidingOut() || m_slideEnded || !m_hWnd) return;
    const ULONGLONG elapsed = ::GetTickCount64() - m_slideStart;
    const int height = m_shownRect.bottom - m_shownRect.top;
    const int width = m_shownRect.right - m_shownRect.left;
    if (elapsed >= kSlideOutMs || height <= 0) {
        // Hidden, the popup's loop ends; the popup is kept for the next open.
        m_slideEnded = true;
        ::KillTimer(m_hWnd, kSlideTimer);
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    const int down = static_cast<int>(static_cast<ULONGLONG>(height) * elapsed / kSlideOutMs);
    if (down == m_slideDown) return;
    m_slideDown = down;
    ::SetWindowPos(m_hWnd, nullptr, m_shownRect.left, m_shownRect.top + down, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GiveWindowRegion(m_hWnd, ::CreateRectRgn(0, 0, width, height - down));
}
