// The update dialog.
#include "UpdateTipDlg.h"

#include "MProgress.h"
#include "MText.h"

namespace {
constexpr UINT kClickCode = 2;
constexpr int kWidth = 391;
constexpr int kHeight = 71;
}  // namespace

void UpdateTipDlg::ShowDialog(HWND owner) {
    // When the window cannot be made, the call returns without a modal loop, so the caller goes on
    // as if the dialog had already closed.
    if (!Create(owner, L"UpdateTipDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                CRect(0, 0, kWidth, kHeight))) {
        return;
    }
    CenterWindow();
    ShowModal(SW_SHOW);
}

// The flag outlasts a call that comes before the window exists: OnInitDialog finds it set and ends
// the dialog then.
void UpdateTipDlg::End() {
    m_endRequested = true;
    DoOK();
}

void UpdateTipDlg::SetProgress(int percent, const CString& text) {
    // The doubled percent sign prints one, so a stage text "Writing" at 42 shows as "Writing:
    // 42%".
    m_shownText.Format(L"%s: %d%%", text.GetString(), percent);
    if (m_pText) m_pText->SetTitle(m_shownText);
    if (m_pProgress) m_pProgress->SetProgress(percent);
}

BOOL UpdateTipDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (m_endRequested) DoOK();
    return 1;
}

void UpdateTipDlg::InitUI(CRect client) {
    SetLayeredWindow(TRUE);
    LoadBKImage(L"img_upgrade_bkg.png");
    // This first text stands only until SetProgress replaces it; the cast gives null when no MText
    // was made, hence the checks there.
    m_pText = dynamic_cast<MText*>(CreateArea(L"MText", kStageText, CRect(20, 10, client.right - 20, 30),
                                              L"升级中", TRUE, TRUE));
    m_pProgress = dynamic_cast<MProgress*>(
        CreateControl(L"MProgress", kProgressBar, CRect(20, 30, client.right - 20, 56), L"", TRUE, TRUE));
}

LRESULT UpdateTipDlg::OnMessage(UINT, UINT code, WPARAM, LPARAM) { return code == kClickCode ? 1 : 0; }
