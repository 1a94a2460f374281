#include <cstdio>

#include "ButtonStrip.h"
#include "CColorButton.h"
#include "ControlFactory.h"
#include "LibraryModule.h"
#include "MPanel.h"
#include "MRender.h"

using namespace button_strip;

namespace {

MControl* CreateTimerButton(const ControlCreateArgs& a) {
    return new CTimerButton(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

const ControlRegistration kWindowTimerButton(ControlFactory::Window(), L"CTimerButton", &CreateTimerButton);
const ControlRegistration kPanelTimerButton(MPanel::Factory(), L"CTimerButton", &CreateTimerButton);

constexpr wchar_t kMailboxClass[] = L"PeltraTimerButtonMailbox";
// Posted to the button's mailbox when a run's time is up (wParam: the run).
constexpr UINT WM_COUNTDOWN_ENDED = WM_APP + 0x2A1;
// The title is redrawn when more than this has passed since the last redraw.
constexpr DWORD kRedrawMs = 800;
constexpr Gdiplus::ARGB kFocusColor = 0xFE4CFF29;

}  // namespace

LRESULT CALLBACK CTimerButton::MailboxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COUNTDOWN_ENDED) {
        if (auto* button = reinterpret_cast<CTimerButton*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            button->OnCountdownEnded(static_cast<LONG>(wParam));
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

CTimerButton::CTimerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_uAlignment = 1;
    m_bRunTimer = 1;
    // Controls are made on the window's thread: the mailbox belongs to that thread.
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CTimerButton::MailboxProc;
    wc.hInstance = GetLibraryModule();
    wc.lpszClassName = kMailboxClass;
    ::RegisterClassW(&wc);  // fails harmlessly once the class exists
    m_hMailbox = ::CreateWindowExW(0, kMailboxClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetLibraryModule(),
                                   nullptr);
    if (m_hMailbox) ::SetWindowLongPtrW(m_hMailbox, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// An end still queued for the mailbox goes with it: nothing reaches a parent afterwards.
CTimerButton::~CTimerButton() {
    if (m_hMailbox) {
        ::SetWindowLongPtrW(m_hMailbox, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hMailbox);
    }
}

CString CTimerButton::CurrentText() const {
    if (!m_bRun.load() || m_strTitle.IsEmpty()) return m_strTitle;
    const int left = 10 - static_cast<int>((::GetTickCount() - m_dwStart.load()) / 1000);
    CString text;
    text.Format(L"%s(%ds)", m_strTitle.GetString(), left);
    return text;
}

void CTimerButton::DrawControl(HDC& dc, CRect) {
    const CString text = CurrentText();
    DrawStrip(*this, m_memSurface, dc, 4, ShownCell(*this, m_nState), [&](Gdiplus::Graphics& g, int i, int w, int h) {
        DrawSkinCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, CRect(i * w, 0, i * w + w, h), m_nFrameSize);
        if (m_bFocused) {
            Gdiplus::Pen pen{Gdiplus::Color(kFocusColor), 1.0f};
            pen.SetDashStyle(Gdiplus::DashStyleDot);
            g.DrawRectangle(&pen, i * w + 6, 2, w - 12, h - 4);
        }
        DrawButtonTitle(g, TextStyleOf(*this, m_textHint), text, i, w, h, CRect(), m_textColor);
    });
}

BOOL CTimerButton::SetControlFocus(BOOL focus) {
    if (!m_bEnabled) return 0;
    if (!focus == !m_bFocused) return 1;
    m_bFocused = focus;
    Rebuild(*this);
    return 1;
}

void CTimerButton::SetControlEnabled(BOOL enabled) { PushSetEnabled(*this, m_nState, enabled, true); }

// Runs on whatever thread ticks the button (the fast-timer thread included): it only
// asks for the redraw and, once per run, posts the end to the button's own thread.
BOOL CTimerButton::OnControlTimer() {
    if (!m_bRun.load() || !m_bVisible) return 0;
    const DWORD now = ::GetTickCount();
    if (now - m_dwLastDraw <= kRedrawMs) return 1;
    Rebuild(*this);
    m_dwLastDraw = now;
    if (now - m_dwStart.load() > kTimerButtonCountdownMs) {
        const LONG run = m_nRunSerial.load();
        if (m_nEndPosted.exchange(run) != run && m_hMailbox)
            ::PostMessageW(m_hMailbox, WM_COUNTDOWN_ENDED, static_cast<WPARAM>(run), 0);
    }
    return 1;
}

void CTimerButton::OnCountdownEnded(LONG run) {
    if (run != m_nRunSerial.load() || !m_bRun.load()) return;
    m_bRun = 0;
    Rebuild(*this);
    SendMessageW(BMC_CLICK, 0, 0);
}

BOOL CTimerButton::OnControlMouseMove(UINT, CPoint pt) { return PushMouseMove(*this, m_nState, pt, false); }

BOOL CTimerButton::OnControlLButtonDown(UINT, CPoint pt) { return PushLButtonDown(*this, m_nState, pt, false); }

BOOL CTimerButton::OnControlLButtonUp(UINT, CPoint pt) {
    // A click ends the countdown before it is reported.
    if (m_bEnabled && m_nState == 2 && m_rect.PtInRect(pt) && m_bRun.load()) {
        m_bRun = 0;
        Rebuild(*this);
    }
    return PushLButtonUp(*this, m_nState, pt);
}

BOOL CTimerButton::SetRun(BOOL run) {
    if (!m_bEnabled) return m_bRun.load();
    m_dwLastDraw = 0;
    m_dwStart = ::GetTickCount();
    ++m_nRunSerial;
    m_bRun = run;
    Rebuild(*this);
    return run;
}
