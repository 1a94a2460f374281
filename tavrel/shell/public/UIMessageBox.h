// The program's message box: a skinned modal dialog with a title, a message and one or two
// buttons, behind ShowMessageBox, which every question and notice of the program uses.
#pragma once

#include <windows.h>

#include "CString.h"
#include "MDialog.h"

class CUIMessageBox : public MDialog {
public:
    // Button modes.
    static constexpr int kOneButton = 0;
    static constexpr int kTwoButtons = 4;
    // Controls.
    static constexpr UINT kTitleText = 31;
    static constexpr UINT kMessageText = 32;
    static constexpr UINT kOkButton = 33;
    static constexpr UINT kCancelButton = 34;
    // The ring around the button Enter answers (Tab moves it to the other button).
    static constexpr UINT kDefaultMark = 35;

    CUIMessageBox() = default;
    ~CUIMessageBox() override = default;

    void SetTitle(const CString& title) { m_title = title; }
    void SetMessage(const CString& message) { m_message = message; }
    // kOneButton, kTwoButtons, any other value: no button (the box closes from outside).
    void SetButtonMode(int mode) { m_mode = mode; }

    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect) override {}
    // Button 33 ends the box with 1, button 34 with 2.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Enter takes the marked button, at first the left one (1); Tab marks the other of
    // two; Esc and Alt+F4 take the right one (2), or the only one (1). A box without
    // buttons ignores them.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The title and message of a box that shows, replaced.
    void ChangeTexts(const CString& message, const CString& title);
    UINT DefaultButton() const { return m_defaultButton; }

private:
    // The box as tall as its message needs, and its controls placed for that height; true
    // when the box changed its height.
    bool FitToMessage();
    void MarkDefaultButton(UINT button);
    UINT m_defaultButton = kOkButton;
    CString m_title;
    CString m_message;
    int m_mode = 0;
};

// Runs a message box over `owner` (may be none): mode 0 one button, 4 two buttons. Answers
// 1 for the left button, 2 for the right one, or the wParam of a WM_CLOSE from outside.
// Mode shell_services::kNoticeStyle shows the notice (ShowNotice) and answers 1 at once.
int ShowMessageBox(HWND owner, const CString& message, const CString& title, int mode);
// The notice over `owner`: a one-button box without a modal loop (the owner stays enabled).
// It shows in front without activation and takes the focus (Enter and Esc answer it) as
// soon as the user does not type into the owner (the owner answers WM_USER_TYPING) nor
// holds a button down, or when the user clicks it. While a notice shows, a new one is
// told in the same box beside the texts the user has not closed (NoticeTexts), and the
// box comes to the front again. The box frees itself with its window (its OK button,
// Esc, Enter or Alt+F4, or the owner's end). UI thread.
void ShowNotice(HWND owner, const CString& message, const CString& title);
// The notice's window while one shows, else none.
HWND ShownNotice();

// Installs the device link's message box (a worker's box is posted to the UI thread and
// shown there as this box) and its language texts. Done at start-up, before the window
// exists.
void InstallShellServices();
