// The main window's side of the macro page: the page's steps the worker, the files and
// the tests call on the window, handed to the page through its MacroView, and what the
// page asks of the window (MacroPageHost): the keyboard hook of its captures, the frame
// held still while a recording runs and the recording's clock.
#include <windows.h>

#include <memory>

#include "AppMessage.h"
#include "KeyboardDlg.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MTabCtrl.h"

namespace {
// The settings page's device boxes, not held by the control block.
constexpr UINT kSettingsPageBoxes[] = {53, 54, 55, 56};
}  // namespace

void KeyboardDlg::LoadMacroList() { m_macroPage->Refresh(); }

int KeyboardDlg::SelectedMacroId() { return m_macroPage->SelectedMacroId(); }

void KeyboardDlg::AddMacroListRow(const CString& name, int macroId) { m_macroPage->AddMacroListRow(name, macroId); }

void KeyboardDlg::AppendRecordedStep(const InputEventInfo& event) { m_macroPage->AppendRecordedStep(event); }

void KeyboardDlg::OnMacroKeyCaptured(const InputEventInfo& event) { m_macroPage->OnMacroKeyCaptured(event); }

void KeyboardDlg::StartKeyCapture(int mode) {
    m_nCaptureMode = mode;
    m_pHook.reset();
    m_pHook = std::make_unique<KeyboardHook>();
    m_pHook->Subscribe(m_hWnd, WM_HOOKKEY);
    m_pHook->Install();
}

void KeyboardDlg::RemoveKeyCaptureHook() { m_pHook.reset(); }

void KeyboardDlg::EndKeyCapture() {
    m_pHook.reset();
    m_nCaptureMode = 0;
}

void KeyboardDlg::ForgetHeldKeys() { m_heldKeys.clear(); }

void KeyboardDlg::EnableFrameControls(bool on) {
    const BOOL enabled = on ? TRUE : FALSE;
    MControl* controls[] = {m_pCloseButton, m_pMaxButton, m_pMinButton, m_pWebsiteButton, m_pUserDocButton,
                            m_pForumButton, m_pSoftwareUpgradeButton, m_pFirmwareUpgradeButton, m_pModelBox,
                            m_pPageTabs};
    for (MControl* control : controls) {
        if (control) control->SetEnabled(enabled);
    }
    for (UINT id : kSettingsPageBoxes) {
        if (MControl* box = GetControl(id)) box->SetEnabled(enabled);
    }
}

LONGLONG KeyboardDlg::MacroClockMs() const {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    return static_cast<LONGLONG>(ticks.QuadPart / 10000);
}
