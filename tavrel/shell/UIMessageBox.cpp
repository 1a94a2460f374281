// The message box dialog and its modal run.
#include "UIMessageBox.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "AppMessage.h"
#include "BoxOrder.h"
#include "DialogKeys.h"
#include "LanguageText.h"
#include "NoticeTexts.h"
#include "ShellServices.h"
#include "WorkerUi.h"
#include "CArea.h"
#include "MButton.h"
#include "MText.h"
#include "WindowScale.h"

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
// The message's place in the box of standard height, and the most the box grows to so
// that a longer message still shows whole.
constexpr int kMessageHeight = 60;
constexpr int kMessageMargin = 20;
constexpr int kTallestBox = 600;
// The ring that marks the button Enter answers: the program's blue, around the button.
constexpr Gdiplus::ARGB kDefaultMarkColor = 0xFF3769FA;
constexpr int kDefaultMarkWidth = 2;
constexpr int kDefaultMarkGap = 4;

// The box's height for the message the label holds: the standard height, or taller (up to
// a limit) so that every line of a longer message shows between the title and the
// buttons, measured as the label lays its lines out.
int BoxHeightFor(MText& message) {
    const int lines = message.TextHeight(kBoxWidth - 2 * kMessageMargin) + kMessageMargin / 2;
    return kBoxHeight + std::clamp(lines - kMessageHeight, 0, kTallestBox - kBoxHeight);
}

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
    // Over its owner; a box made hidden (the notice) is shown and activated by its caller.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_PaintManager.SetBackColor(kInsideColor, kFrameColor);
    return 1;
}

void CUIMessageBox::InitUI(CRect) {
    SetLayeredWindow(TRUE);
    if (MText* title = MakeText(*this, kTitleText, CRect(), m_title)) title->SetAlignment(DT_CENTER);
    if (MText* message = MakeText(*this, kMessageText, CRect(), m_message)) {
        message->SetAlignment(DT_CENTER, DT_VCENTER);
        message->EnableMultiLine(TRUE);
    }
    if (m_mode == kOneButton || m_mode == kTwoButtons) {
        // The ring around the button Enter answers, drawn under the buttons.
        if (auto* mark = dynamic_cast<CRoundArea*>(CreateArea(L"CRoundArea", kDefaultMark, CRect(), L"", TRUE, TRUE))) {
            mark->SetColor(Gdiplus::Color(0xFF000000 | kInsideColor));
            mark->SetFrame(TRUE, Gdiplus::Color(kDefaultMarkColor), kDefaultMarkWidth);
        }
    }
    if (m_mode == kOneButton) {
        MakeButton(*this, kOkButton, CRect(), kOkText);
    } else if (m_mode == kTwoButtons) {
        MakeButton(*this, kOkButton, CRect(), kTwoOkText);
        MakeButton(*this, kCancelButton, CRect(), kTwoCancelText);
    }
    FitToMessage();
}

bool CUIMessageBox::FitToMessage() {
    auto* message = dynamic_cast<MText*>(GetControl(kMessageText));
    const int w = kBoxWidth, h = message ? BoxHeightFor(*message) : kBoxHeight;
    RECT client{};
    const bool resized = m_hWnd && WindowScale::ComposedClientRect(m_hWnd, &client) && client.bottom != h;
    if (resized) ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (MControl* title = GetControl(kTitleText)) title->SetRect(CRect(20, 15, w - 20, 40));
    const int grow = h - kBoxHeight;
    if (message)
        message->SetRect(CRect(kMessageMargin, kBoxHeight / 2 - kMessageHeight / 2, w - kMessageMargin,
                               kBoxHeight / 2 + kMessageHeight / 2 + grow));
    const int top = h - 50, bottom = h - 14;
    if (m_mode == kOneButton) {
        if (MControl* ok = GetControl(kOkButton)) ok->SetRect(CRect(100, top, w - 100, bottom));
    } else if (m_mode == kTwoButtons) {
        if (MControl* ok = GetControl(kOkButton)) ok->SetRect(CRect(w / 2 - 120, top, w / 2 - 20, bottom));
        if (MControl* cancel = GetControl(kCancelButton)) cancel->SetRect(CRect(w / 2 + 20, top, w / 2 + 120, bottom));
    }
    MarkDefaultButton(m_defaultButton);
    return resized;
}

void CUIMessageBox::MarkDefaultButton(UINT button) {
    m_defaultButton = button;
    MControl* target = GetControl(button);
    MControl* mark = GetControl(kDefaultMark);
    if (!target || !mark) return;
    CRect ring = target->GetRect();
    ring.InflateRect(kDefaultMarkGap, kDefaultMarkGap);
    mark->SetRect(ring);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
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

BOOL CUIMessageBox::PreTranslateMessage(MSG* msg) {
    // Tab (and Shift+Tab) moves the mark between the two buttons.
    if (msg && msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd && msg->wParam == VK_TAB && m_mode == kTwoButtons) {
        MarkDefaultButton(m_defaultButton == kOkButton ? kCancelButton : kOkButton);
        return 1;
    }
    DialogKey key = msg ? DialogKeyOf(*msg, m_hWnd) : DialogKey::kNone;
    // Alt+F4 closes the box as Esc does (the library's window takes every key for its
    // controls, so the system would never close it).
    if (msg && msg->message == WM_SYSKEYDOWN && msg->hwnd == m_hWnd && msg->wParam == VK_F4 && !(msg->lParam & (1 << 30)))
        key = DialogKey::kEscape;
    if (key != DialogKey::kNone && (m_mode == kOneButton || m_mode == kTwoButtons)) {
        if (key == DialogKey::kEscape ? m_mode == kTwoButtons : m_defaultButton == kCancelButton)
            DoCancel();
        else
            DoOK();
        return 1;
    }
    return MDialog::PreTranslateMessage(msg);
}

void CUIMessageBox::ChangeTexts(const CString& message, const CString& title) {
    m_title = title;
    m_message = message;
    const std::pair<UINT, const CString*> labels[] = {{kTitleText, &m_title}, {kMessageText, &m_message}};
    for (const auto& [id, text] : labels) {
        if (auto* label = dynamic_cast<MControlFont*>(GetControl(id))) label->SetTitle(*text);
    }
    // Another message may take more lines or fewer: the box fits it again, centred over
    // its owner as it opened.
    if (FitToMessage()) CenterWindow();
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

namespace {
constexpr int kNoticeFocusTimer = 0x4E46;   // the notice waiting for the user to stop typing
constexpr UINT kNoticeFocusCheckMs = 200;

// Made and placed over the owner, shown at once unless `hidden`; false when the window
// could not be made.
bool CreateBox(CUIMessageBox& box, HWND owner, const CString& message, const CString& title, int mode, bool hidden = false) {
    box.SetTitle(title);
    box.SetMessage(message);
    box.SetButtonMode(mode);
    box.LoadBKImage(L"bk_prompt.png");
    box.SetBackMode(BACK_MODE_FRAME, kBackCorner);
    const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (hidden ? 0 : WS_VISIBLE);
    if (!box.Create(owner, L"MessageBox", style, WS_EX_TOOLWINDOW, CRect(0, 0, kBoxWidth, kBoxHeight))) return false;
    box.CenterWindow();
    return true;
}

// The notice: every text told until the user closes it, the focus taken only when the
// user does not type, and its keys answered whichever loop runs. It frees itself with
// its window, and is the shown one until then.
class NoticeBox : public CUIMessageBox {
public:
    static NoticeBox* s_shown;   // UI thread

    // Told again: the text joins those the box shows, and the box comes to the front.
    void Tell(const CString& message, const CString& title) {
        m_texts.Add(title, message);
        ChangeTexts(m_texts.Message(), m_texts.Title(GetLanguageText(L"CAPTION", 1)));
        RaiseOverOwner(GetSafeHwnd());
    }
    // Shown in front without activation, then given the focus as soon as the user does
    // not type: a notice of the program's own must not end an edit or a key capture.
    bool Open(HWND owner, const CString& message, const CString& title) {
        m_texts.Add(title, message);
        if (!CreateBox(*this, owner, message, title, kOneButton, true)) return false;
        ShowWindow(SW_SHOWNOACTIVATE);
        RaiseOverOwner(GetSafeHwnd());
        if (!TakeFocusUnlessTyping()) ::SetTimer(GetSafeHwnd(), kNoticeFocusTimer, kNoticeFocusCheckMs, nullptr);
        return true;
    }
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Its keys reach it here under any loop (a box or dialog that runs its own shows
        // no notice its keys), Enter, Esc and Alt+F4 as in every message box.
        if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
            MSG key{GetSafeHwnd(), msg, wParam, lParam, 0, {}};
            if (PreTranslateMessage(&key)) return 0;
        }
        // Focused by the user's click or by the program: no longer waiting for it.
        if (msg == WM_SETFOCUS) ::KillTimer(GetSafeHwnd(), kNoticeFocusTimer);
        return CUIMessageBox::OnWindowMessage(msg, wParam, lParam);
    }
    void OnTimer(UINT id) override {
        if (id == kNoticeFocusTimer && TakeFocusUnlessTyping()) ::KillTimer(GetSafeHwnd(), kNoticeFocusTimer);
        CUIMessageBox::OnTimer(id);
    }
    void OnDestroyMessage(HWND hwnd) override {
        CUIMessageBox::OnDestroyMessage(hwnd);
        if (s_shown == this) s_shown = nullptr;
        delete this;
    }

private:
    // Takes the focus (Enter and Esc answer it) unless the user types into the owner (an
    // edit open, a key capture) or presses a button (a drag under way); true when taken.
    bool TakeFocusUnlessTyping() {
        const HWND window = GetSafeHwnd();
        const HWND owner = ::GetWindow(window, GW_OWNER);
        if (::GetCapture() || (owner && ::SendMessageW(owner, WM_USER_TYPING, 0, 0))) return false;
        ::SetActiveWindow(window);
        ::SetFocus(window);
        return true;
    }

    NoticeTexts m_texts;
};
NoticeBox* NoticeBox::s_shown = nullptr;
}  // namespace

int ShowMessageBox(HWND owner, const CString& message, const CString& title, int mode) {
    if (mode == shell_services::kNoticeStyle) {
        ShowNotice(owner, message, title);
        return IDOK;
    }
    // The owner's pages take no edit from the moment the box begins to open until it is
    // answered: showing it deactivates the owner, which ends a press under way (a gauge
    // drag ends, and its page would ask again in a second box over the first).
    const shell_services::ModalBoxRun running(owner);
    auto box = std::make_unique<CUIMessageBox>();
    if (!CreateBox(*box, owner, message, title, mode)) return IDCANCEL;
    return static_cast<int>(box->ShowModal(SW_SHOWNORMAL));
}

void ShowNotice(HWND owner, const CString& message, const CString& title) {
    if (NoticeBox* shown = NoticeBox::s_shown) {
        // A later notice is told in the same box, beside those the user has not closed.
        shown->Tell(message, title);
        return;
    }
    // Owned by its window from here on: freed when the window is destroyed.
    auto* box = new NoticeBox();
    if (!box->Open(owner, message, title)) {
        delete box;
        return;
    }
    NoticeBox::s_shown = box;
}

HWND ShownNotice() { return NoticeBox::s_shown ? NoticeBox::s_shown->GetSafeHwnd() : nullptr; }

void InstallShellServices() {
    shell_services::SetShowMessageBox(&worker_ui::ShowMessageBox);
    worker_ui::SetUiMessageBox(&ShowMessageBox);
    shell_services::SetGetLanguageText(&GetLanguageText);
}
