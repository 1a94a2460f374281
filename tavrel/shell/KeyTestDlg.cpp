/*
 * Shows a picture of a keyboard and marks keys on it as the user presses and releases them. InitUI
 * makes the controls; OnInitDialog then fills the picture from the KeyTestLayout table and
 * installs a keyboard hook that reports to this window with WM_HOOKKEY. OnHookKey turns such a
 * message into the code the table uses and sets that key's state. The picture must exist before it
 * is filled, and Close drops the hook before it ends the dialog.
 */
#include "KeyTestDlg.h"

#include "CArea.h"
#include "KeyCodeTable.h"
#include "KeyTestLayout.h"
#include "KeyboardTestCtrl.h"
#include "LanguageText.h"
#include "MButton.h"
#include "MControlFont.h"
#include "Manager.h"

namespace {
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// A COLORREF has blue in its high byte, a Gdiplus::ARGB has red there below the alpha. These two
// greys read the same either way; a tinted colour copied between the two forms would need its
// bytes swapped.
constexpr COLORREF kBackColor = 0xF7F7F7;
constexpr COLORREF kFrameColor = 0x646464;
constexpr Gdiplus::ARGB kTitleBarColor = 0xFF3F4440;
constexpr Gdiplus::ARGB kTitleColor = 0xFFFBFBFB;
constexpr Gdiplus::ARGB kButtonTextColor = 0xFFFFFFFF;
constexpr UINT kDrawTextCentre = 1;   // DT_CENTER
constexpr UINT kClickCode = 2;
// Texts of section KB.DIALOG.
constexpr int kTitleText = 800;
constexpr int kResetText = 37;
constexpr int kCloseText = 41;
constexpr int kKeyReleased = 1;
constexpr int kKeyHeld = 2;

// The first and last of the browser, volume, media and launch virtual keys: the picture
// keeps them in a code range of their own.
constexpr int kFirstMediaKey = VK_BROWSER_BACK;
constexpr int kLastMediaKey = VK_LAUNCH_APP2;

CString DialogText(int id) { return GetLanguageText(L"KB.DIALOG", id); }
}  // namespace

KeyTestDlg::~KeyTestDlg() = default;

HWND KeyTestDlg::CreateDialogWindow(HWND owner) {
    HWND window = Create(owner, L"KeyTestDlg", kWindowStyle, 0, CRect(0, 0, kWidth, kHeight));
    CenterWindow();
    return window;
}

UINT KeyTestDlg::Show(HWND owner) {
    CreateDialogWindow(owner);
    return ShowModal2(SW_SHOW);
}

BOOL KeyTestDlg::OnInitDialog() {
    MDialog::OnInitDialog();
    EnableWndDrag(FALSE);
    m_PaintManager.SetBackColor(kBackColor, kFrameColor);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    // Does nothing while the picture is null, so InitUI must have run by now. The hook comes after
    // it, so the first key reported finds its item.
    BuildTestLayout();
    m_pKeyHook = std::make_unique<KeyboardHook>();
    m_pKeyHook->Subscribe(m_hWnd, WM_HOOKKEY);
    m_pKeyHook->Install();
    return 1;
}

void KeyTestDlg::InitUI(CRect client) {
    if (m_pTestPicture) return;   // built once
    const int mid = (client.right - client.left) / 2;
    m_pTitleBar = dynamic_cast<CRoundArea*>(
        CreateControl(L"CRoundArea", kIdTitleBar, CRect(1, 1, client.right - 1, 50), L"", TRUE, TRUE));
    if (m_pTitleBar) {
        m_pTitleBar->SetColor(Gdiplus::Color(kTitleBarColor));
        m_pTitleBar->SetRound(FALSE);
    }
    m_pTitle = dynamic_cast<MControlFont*>(
        CreateControl(L"MText", kIdTitle, CRect(20, 10, client.right - 20, 40), DialogText(kTitleText), TRUE, TRUE));
    if (m_pTitle) {
        m_pTitle->SetAlignment(kDrawTextCentre);
        m_pTitle->SetTextColor(Gdiplus::Color(kTitleColor));
        m_pTitle->SetFont(Manager::GetFontName(), 20, Gdiplus::FontStyleBold);
    }
    m_pTestPicture = dynamic_cast<KeyboardTestCtrl*>(
        CreateControl(L"KeyboardTestCtrl", kIdTestPicture, CRect(50, 70, client.right - 50, 540), L"", TRUE, TRUE));
    // Both buttons are 130 wide and mirror each other about mid: one ends 20 before it, the other
    // starts 20 after it.
    auto makeButton = [&](UINT id, CRect rect, int textId) {
        auto* button = dynamic_cast<MButton*>(CreateControl(L"MButton", id, rect, DialogText(textId), TRUE, TRUE));
        if (button) {
            button->SetImage(L"img_button.png", 4);
            button->SetTextColor(Gdiplus::Color(kButtonTextColor));
        }
        return button;
    };
    m_pResetButton = makeButton(kIdResetButton, CRect(mid - 150, client.bottom - 50, mid - 20, client.bottom - 20), kResetText);
    m_pCloseButton = makeButton(kIdCloseButton, CRect(mid + 20, client.bottom - 50, mid + 150, client.bottom - 20), kCloseText);
}

// The window has a fixed size.
void KeyTestDlg::UISize(CRect) {}

void KeyTestDlg::BuildTestLayout() {
    if (!m_pTestPicture) return;
    m_pTestPicture->ClearItem();
    m_pTestPicture->SetWidthAndHeight(kKeyTestLayoutWidth, kKeyTestLayoutHeight);
    for (const KeyTestKey& key : KeyTestLayout()) {
        // The table holds sizes, CRect wants edges: Backspace at 689 with width 103 gets the right
        // edge 792.
        AddTestKey(key.label, key.code, key.image, CRect(key.left, key.top, key.left + key.width, key.top + key.height));
    }
}

void KeyTestDlg::AddTestKey(const wchar_t* label, int code, const wchar_t* image, CRect rect) {
    m_pTestPicture->AddKeyItem(label, code, image, rect);
}

LRESULT KeyTestDlg::OnMessage(UINT ctrlId, UINT code, WPARAM, LPARAM) {
    if (code != kClickCode) return 0;
    switch (ctrlId) {
    case kIdResetButton:
        if (m_pTestPicture) m_pTestPicture->ResetKeyState();
        return 1;
    case kIdCloseButton: Close(); return 1;
    default: return 1;
    }
}

LRESULT KeyTestDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOOKKEY) return OnHookKey(wParam, lParam);
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

LRESULT KeyTestDlg::OnHookKey(WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    if (!IsHookKeyMessage(wParam)) return 1;
    InputEventInfo event = DecodeHookKeyEvent(KeyEventForm::kKeyTest, wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam));
    // The hook also reports keys typed while another window is in front; those must not mark the
    // picture.
    if (!m_hWnd || GetForegroundWindow() != m_hWnd) return 0;
    int usage = KeyCodeTable::Instance().VirtualKeyToUsage(event.code);
    // The same number can name a media key and an ordinary one: in the layout 226 is Alt_L and
    // kMediaKeyCodeBase + 226 is volume mute. Without the base, mute would light Alt_L. A key with
    // no usage stays 0, so the next line skips it.
    if (event.code >= kFirstMediaKey && event.code <= kLastMediaKey && usage != 0) usage += kMediaKeyCodeBase;
    if (m_pTestPicture && usage != 0) m_pTestPicture->SetKeyState(usage, event.released ? kKeyReleased : kKeyHeld);
    return 1;
}

void KeyTestDlg::Close() {
    m_pKeyHook.reset();
    DoOK();
}
