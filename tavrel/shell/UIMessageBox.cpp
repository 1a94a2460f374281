// The message box dialog and its modal run.
#include "UIMessageBox.h"

#include <memory>

#include "LanguageText.h"
#include "ShellServices.h"
#include "WorkerUi.h"
#include "MButton.h"
#include "MText.h"

namespace {
constexpr UINT kClickCode = 2;
constexpr int kBoxWidth = 500;
constexpr int kBoxHeight = 260;
constexpr int kBackCorner = 30;
constexpr int kTextSize = 16;
constexpr int kButtonTextSize = 14;
constexpr int kOkText = 20;        // the single button
constexpr int kTwoOkText = 23;     // left of two
constexpr int kTwoCancelText = 25; // right of two
constexpr COLORREF kInsideColor = 0xEBEBEB;
constexpr COLORREF kFrameColor = 0x969696;

MText* MakeText(MDialog& dialog, UINT id, CRect rect, const CString& text) {
    auto* label = dynamic_cast<MText*>(dialog.CreateArea(L"MText", id, rect, text, TRUE, TRUE));
    if (label) label->SetFont(label->GetTextFont(), kTextSize, Gdiplus::FontStyleRegular);
    return label;
}

void MakeButton(MDialog& dialog, UINT id, CRect rect, int textId) {
    auto* button = dynamic_cast<MControlFont*>(
        dialog.CreateControl(L"MButton", id, rect, GetLanguageText(L"KB.DIALOG", textId), TRUE, TRUE));
    if (!button) return;
    button->SetImage(L"btn_apply.png", 4);
    button->SetFont(button->GetTextFont(), kButtonTextSize, Gdiplus::FontStyleRegular);
}
}  // namespace

BOOL CUIMessageBox::OnInitDialog() {
    MDialog::OnInitDialog();
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_PaintManager.SetBackColor(kInsideColor, kFrameColor);
    return 1;
}

void CUIMessageBox::InitUI(CRect client) {
    SetLayeredWindow(TRUE);
    const int w = client.Width();
    const int h = client.Height();
    if (MText* title = MakeText(*this, kTitleText, CRect(20, 15, client.right - 20, 40), m_title)) {
        title->SetAlignment(DT_CENTER);
    }
    if (MText* message = MakeText(*this, kMessageText, CRect(20, h / 2 - 30, client.right - 20, h / 2 + 30), m_message)) {
        message->SetAlignment(DT_CENTER, DT_VCENTER);
        message->EnableMultiLine(TRUE);
    }
    const int top = client.bottom - 50;
    const int bottom = client.bottom - 14;
    if (m_mode == kOneButton) {
        MakeButton(*this, kOkButton, CRect(100, top, client.right - 100, bottom), kOkText);
    } else if (m_mode == kTwoButtons) {
        MakeButton(*this, kOkButton, CRect(w / 2 - 120, top, w / 2 - 20, bottom), kTwoOkText);
        MakeButton(*this, kCancelButton, CRect(w / 2 + 20, top, w / 2 + 120, bottom), kTwoCancelText);
    }
}

LRESULT CUIMessageBox::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    if (code != kClickCode) return 0;
    if (ctrlId == kOkButton) {
        DoOK();
        return 1;
    }
    if (ctrlId == kCancelButton) {
        DoCancel();
        return 1;
    }
    return 0;
}

int ShowMessageBox(HWND owner, const CString& message, const CString& title, int mode) {
    auto box = std::make_unique<CUIMessageBox>();
    box->SetTitle(title);
    box->SetMessage(message);
    box->SetButtonMode(mode);
    box->LoadBKImage(L"bk_prompt.png");
    box->SetBackMode(BACK_MODE_FRAME, kBackCorner);
    if (!box->Create(owner, L"MessageBox", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                     WS_EX_TOOLWINDOW, CRect(0, 0, kBoxWidth, kBoxHeight))) {
        return IDCANCEL;
    }
    box->CenterWindow();
    return static_cast<int>(box->ShowModal(SW_SHOWNORMAL));
}

void InstallShellServices() {
    shell_services::SetShowMessageBox(&worker_ui::ShowMessageBox);
    worker_ui::SetUiMessageBox(&ShowMessageBox);
    shell_services::SetGetLanguageText(&GetLanguageText);
}
