// The main window's frame on the window's side: the frame and the pages built and placed,
// the close button with its exit mode, window dragging, the tray icon's menu, closing
// every popup, and the controls the device link changes.
#include <windows.h>

#include "AppMessage.h"
#include "CArea.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "MTabCtrl.h"
#include "Manager.h"
#include "RegistrySettings.h"

namespace {
// Popups of the program, found by window name.
constexpr const wchar_t* kClosedPopups[] = {L"CloseWindowTipDlg", L"CustomKeyDKSDlg", L"CustomKeyDKSTipsDlg",
                                           L"CustomKeyStrokeDlg", L"StrokeCheckDlg", L"StrokeTestDlg", L"CustomKeyDlg"};

HWND FindPopup(const wchar_t* name) { return FindWindowW(L"MWindow", name); }
void PostClose(const wchar_t* name, WPARAM result = 0) {
    if (HWND popup = FindPopup(name)) ::PostMessageW(popup, WM_CLOSE, result, 0);
}
void HidePopup(const wchar_t* name) {
    if (HWND popup = FindPopup(name)) ::ShowWindow(popup, SW_HIDE);
}
}  // namespace

// --- building ---

void KeyboardDlg::InitUI(CRect client) {
    m_frame->BuildControls();

    BuildKeyPage();
    m_advancedPage->Build(m_pAdvancedKeyPage);
    m_macroPage->Build(m_pMacroPage);
    m_lightingPage->Build(m_pLightingPage);
    m_perfPage->Build(m_pPerformancePage);
    m_settingsPage->Build(m_pSettingsPage);
    UISize(client);
}

void KeyboardDlg::UISize(CRect client) {
    // Nothing to place before InitUI has made the frame (the library sizes the window
    // while it is being created).
    if (!m_frame->IsBuilt()) return;
    m_frame->PlaceControls(client);
    LayoutKeyPage(client);
    if (m_pAdvancedKeyPage) m_advancedPage->Layout(client);
    m_macroPage->Layout(client);
    m_lightingPage->Layout(client);
    if (m_pPerformancePage) m_perfPage->Layout(client);
    m_settingsPage->Layout(client);
}

void KeyboardDlg::EnterLightingPage() {
    // The mode of the selected lighting tab is stored and sent each time the page opens.
    ApplyLightMode(2);
}

// --- dragging, popups ---

BOOL KeyboardDlg::OnLButtonDown(UINT flags, CPoint pt) {
    // A press on the window's background drags the window: where no control takes the
    // mouse (the frame's decorations take none). A press on a control, or on a page, is
    // theirs: the system's move loop would take the button's release from them.
    if (m_PaintManager.ControlAt(flags, pt)) return 0;
    ::ReleaseCapture();
    ::PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    return 0;
}

void KeyboardDlg::CloseAllPopups() {
    for (const wchar_t* name : kClosedPopups) PostClose(name);
    if (m_ready) PostClose(L"MessageBox", IDCANCEL);
    PostClose(L"WaitDlg");
    PostClose(L"Menu Window");
    HidePopup(L"KeyboardTip Window");
    HidePopup(L"ComboWnd");
    PostClose(L"SettingDlg");
    PostClose(L"UpdateTipDlg");
    // The key test and the key-function popup belong to the keyboard that went.
    PostClose(L"KeyTestDlg");
    PostClose(L"CustomKeyFuncCtrlDlg");
    CloseAdvancedKeyEditor();
    // A running key calibration ends, and the keyboard is told so.
    if (m_calibrationRunning) {
        m_perfPage->CancelCalibration();
        QueueTask(kTaskSendCalibrationMode);
    }
}
