// The wait dialog.
#include "WaitDlg.h"

#include "CGifPicture.h"
#include "LanguageText.h"
#include "MText.h"
#include "WorkerTask.h"

namespace {
// The three bytes are equal, so the blue-green-red order of a COLORREF does not show here; another
// colour would have to follow it.
constexpr COLORREF kBackColor = 0x333333;
constexpr UINT kAnimationPeriodMs = 10;
constexpr int kSpinnerSize = 100;
constexpr int kCaptionTextSize = 14;
constexpr DWORD kCaptionColor = 0xFFEBEBEB;
// Texts of "KB.DIALOG".
constexpr int kWritingText = 1769;
constexpr int kWritingKeyMapsText = 1770;
constexpr int kWritingMacrosText = 1771;
constexpr int kApplyingProfileText = 1772;
constexpr int kRestoringFactorySettingsText = 1773;
constexpr int kClosingAfterWriteText = 1779;
}  // namespace

// Expects the bare task code. One that still carries kTaskEndsUnsentMark would match no case and
// get the general text, so QueueTaskWithWaitDialogShown masks the mark off first.
CString WaitDlg::CaptionOfTask(int code) {
    switch (code) {
    case kTaskSendKeyMaps:
    case kTaskSendCurrentLayerKeyMap:
        return GetLanguageText(L"KB.DIALOG", kWritingKeyMapsText);
    case kTaskSendMacros:
        return GetLanguageText(L"KB.DIALOG", kWritingMacrosText);
    case kTaskApplyProfile:
        return GetLanguageText(L"KB.DIALOG", kApplyingProfileText);
    case kTaskFactoryReset:
        return GetLanguageText(L"KB.DIALOG", kRestoringFactorySettingsText);
    default:
        return GetLanguageText(L"KB.DIALOG", kWritingText);
    }
}

CString WaitDlg::ClosingCaption() { return GetLanguageText(L"KB.DIALOG", kClosingAfterWriteText); }

bool WaitDlg::CreateOver(HWND owner) {
    RECT area{};
    ::GetWindowRect(owner, &area);
    // Half of the spare width goes to each side: an owner from 100 to 1100 and a box 200 wide give
    // 100 + (1000 - 200) / 2 = 500. An owner smaller than the box makes the offset negative, and
    // the box stays centred.
    const int x = area.left + (area.right - area.left - kWidth) / 2;
    const int y = area.top + (area.bottom - area.top - kHeight) / 2;
    return Create(owner, L"WaitDlg", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                  CRect(x, y, x + kWidth, y + kHeight)) != nullptr;
}

void WaitDlg::ShowDialog(HWND owner) {
    if (CreateOver(owner)) ShowModal(SW_SHOW);
}

// No modal loop runs here, so the call returns while the box is up and the object has to outlive
// it; UpdateDialogs holds it in m_writeDlg.
void WaitDlg::ShowWithoutWaiting(HWND owner) {
    if (CreateOver(owner)) ShowWindow(SW_SHOWNOACTIVATE);
}

void WaitDlg::SetCaption(const CString& caption) {
    // Kept even when there is no label yet, because InitUI takes the label's first text from it.
    m_caption = caption;
    if (auto* label = dynamic_cast<MControlFont*>(GetControl(kCaption))) label->SetTitle(caption);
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
    // Catches an End() that came before the window was up, which would otherwise leave the box
    // open after its task.
    if (m_endRequested) DoOK();
    return 1;
}

void WaitDlg::InitUI(CRect client) {
    SetLayeredWindow(TRUE);
    LoadBKImage(L"loading.png");
    // A client 200 wide gives (200 - 100) / 2 = 50, so the spinner covers 50 to 150. The caption
    // begins at 6 + 100 = 106, directly beneath it.
    const int left = (client.Width() - kSpinnerSize) / 2;
    if (auto* animation = dynamic_cast<CGifPicture*>(
            CreateControl(L"CGifPicture", kAnimation, CRect(left, 6, left + kSpinnerSize, 6 + kSpinnerSize), L"", TRUE, TRUE))) {
        animation->SetImage(L"loading.gif", 1);
        animation->SetRunState(TRUE, 0);
        animation->AddMTimer();
    }
    if (auto* caption = dynamic_cast<MText*>(
            CreateArea(L"MText", kCaption, CRect(10, 6 + kSpinnerSize, client.right - 10, client.bottom - 8), m_caption, TRUE, TRUE))) {
        caption->SetFont(caption->GetTextFont(), kCaptionTextSize, Gdiplus::FontStyleRegular);
        caption->SetTextColor(kCaptionColor);
        caption->SetAlignment(DT_CENTER, DT_VCENTER);
    }
}
