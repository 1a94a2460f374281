#include "WindowPageHost.h"

#include "KeyCapture.h"
#include "KeyboardDlg.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MTabCtrl.h"
#include "ProfileCommands.h"

namespace {
// The settings page's device boxes, not held by the control block.
constexpr UINT kSettingsPageBoxes[] = {53, 54, 55, 56};
// The advanced-key page's profile box among the window's profile boxes.
constexpr UINT kAdvancedProfileBox = ProfileCommands::kBoxIds[1];
}  // namespace

WindowPageHost::WindowPageHost(KeyboardDlg& window, KeyCapture& capture, const ProfileCommands& profiles)
    : WindowPageAnswers(window), m_window(window), m_capture(capture), m_profiles(profiles) {}

void WindowPageHost::StartKeyCapture(int mode) { m_capture.Start(mode); }

void WindowPageHost::RemoveKeyCaptureHook() { m_capture.RemoveHook(); }

void WindowPageHost::EndKeyCapture() { m_capture.End(); }

void WindowPageHost::ForgetHeldKeys() { m_capture.ForgetHeldKeys(); }

void WindowPageHost::EnableFrameControls(bool on) {
    const BOOL enabled = on ? TRUE : FALSE;
    KeyboardDlg& w = m_window;
    MControl* controls[] = {w.Frame().Controls().closeButton, w.Frame().Controls().maxButton,           w.Frame().Controls().minButton,
                            w.Frame().Controls().websiteButton, w.Frame().Controls().userDocButton,    w.Frame().Controls().forumButton,
                            w.Frame().Controls().softwareUpgradeButton, w.Frame().Controls().firmwareUpgradeButton, w.Frame().Controls().modelBox,
                            w.Frame().Controls().pageTabs};
    for (MControl* control : controls) {
        if (control) control->SetEnabled(enabled);
    }
    for (UINT id : kSettingsPageBoxes) {
        if (MControl* box = w.GetControl(id)) box->SetEnabled(enabled);
    }
}

void WindowPageHost::RefreshKeyAssignmentList() { m_window.Pages().RefreshKeyAssignmentList(); }

void WindowPageHost::QueueTaskWithWaitDialogShown(int code) { m_window.Dialogs().QueueTaskWithWaitDialogShown(code); }

LONGLONG WindowPageHost::MacroClockMs() const {
    if (m_clock) return m_clock();
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    return static_cast<LONGLONG>(ticks.QuadPart / 10000);
}

int WindowPageHost::SelectedAdvancedProfile() const {
    const KeyPageHost& keyPage = m_window;
    return m_profiles.SelectedInBox(kAdvancedProfileBox, keyPage.SelectedKeyProfile());
}

void WindowPageHost::AssignKeyToSelected(int keyCode) { m_window.KeyAssignmentPage().AssignKeyToSelected(keyCode); }

void WindowPageHost::ResetKeyLayer() { m_window.KeyAssignmentPage().ResetKeyLayer(); }
