// The key test dialog: a picture of a full keyboard on which every key the user presses
// is marked, held down (state 2) and let go (state 1), so that each key can be checked.
// It takes the key events from its own low-level keyboard hook and, while it is the
// foreground window, keeps every key to itself, so that keys such as the Windows key or
// Alt+Tab can be tested too; the close button is the way out (the window has no caption).
#pragma once

#include <windows.h>

#include <memory>

#include "KeyboardHook.h"
#include "MDialog.h"

class CRoundArea;
class KeyboardTestCtrl;
class MButton;
class MControlFont;

class KeyTestDlg : public MDialog {
public:
    enum ControlId : UINT { kIdTitle = 30, kIdTitleBar = 31, kIdTestPicture = 32, kIdResetButton = 33, kIdCloseButton = 34 };
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 650;

    KeyTestDlg() = default;
    ~KeyTestDlg() override;

    // Creates the window "KeyTestDlg" (owner given), centres it and runs it modally with
    // the owner left enabled; answers the modal result.
    UINT Show(HWND owner);
    // The window of Show, created and centred but not yet run.
    HWND CreateDialogWindow(HWND owner);

    BOOL OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // WM_HOOKKEY: marks the key while the dialog is in front and swallows it (1); with
    // another window in front the key passes (0).
    LRESULT OnHookKey(WPARAM wParam, LPARAM lParam);
    // Removes the hook and ends the dialog.
    void Close();

    KeyboardTestCtrl* TestPicture() const { return m_pTestPicture; }
    KeyboardHook* Hook() const { return m_pKeyHook.get(); }

private:
    // The picture's keys, in table order.
    void BuildTestLayout();
    void AddTestKey(const wchar_t* label, int code, const wchar_t* image, CRect rect);

    MControlFont* m_pTitle = nullptr;           // 30
    CRoundArea* m_pTitleBar = nullptr;          // 31
    KeyboardTestCtrl* m_pTestPicture = nullptr; // 32
    MButton* m_pResetButton = nullptr;          // 33
    MButton* m_pCloseButton = nullptr;          // 34
    std::unique_ptr<KeyboardHook> m_pKeyHook;
};
