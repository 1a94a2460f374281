// The wait dialog.
#include "WaitDlg.h"

#include "CGifPicture.h"

namespace {
constexpr COLORREF kBackColor = 0x333333;
constexpr UINT kAnimationPeriodMs = 10;
}  // namespace

void WaitDlg::ShowDialog(HWND owner) {
    RECT area{};
    ::GetWindowRect(owner, &area);
    const int x = area.left + (area.right - area.left - kSize) / 2;
    const int y = area.top + (area.bottom - area.top - kSize) / 2;
    if (!Create(owner, L"WaitDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                CRect(x, y, x + kSize, y + kSize))) {
        return;
    }
    ShowModal(SW_SHOW);
}

void WaitDlg::End() {
    m_endRequested = true;
    DoOK();   // posts nothing while the window is not up; OnInitDialog then ends it
}

BOOL WaitDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    m_PaintManager.SetBackColor(kBackColor, kBackColor);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetMTimer(kAnimationPeriodMs);
    EnableWndDrag(TRUE);
    if (m_endRequested) DoOK();
    return 1;
}

void WaitDlg::InitUI(CRect) {
    SetLayeredWindow(TRUE);
    LoadBKImage(L"loading.png");
    auto* animation = dynamic_cast<CGifPicture*>(
        CreateControl(L"CGifPicture", kAnimation, CRect(1, 1, kSize - 1, kSize - 1), L"", TRUE, TRUE));
    if (!animation) return;
    animation->SetImage(L"loading.gif", 1);
    animation->SetRunState(TRUE, 0);
    animation->AddMTimer();
}
