#include "WindowPageHost.h"

#include "KeyCapture.h"
#include "KeyPageHost.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MTabCtrl.h"
#include "PageFactory.h"
#include "ProfileCommands.h"
#include "UpdateDialogs.h"
#include "WindowPages.h"

namespace {
// The advanced-key page's profile box among the window's profile boxes.
constexpr UINT kAdvancedProfileBox = ProfileCommands::kBoxIds[1];
}  // namespace

WindowPageHost::WindowPageHost(const Parts& parts)
    : WindowPageAnswers(parts.window), m_window(parts.window), m_capture(parts.capture), m_profiles(parts.profiles), m_pages(parts.pages),
      m_dialogs(parts.dialogs), m_views(parts.views) {}

void WindowPageHost::StartKeyCapture(int mode) { m_capture.Start(mode); }

void WindowPageHost::RemoveKeyCaptureHook() { m_capture.RemoveHook(); }

void WindowPageHost::EndKeyCapture() { m_capture.End(); }

void WindowPageHost::ForgetHeldKeys() { m_capture.ForgetHeldKeys(); }

void WindowPageHost::RefreshKeyAssignmentList() { m_pages.RefreshKeyAssignmentList(); }

void WindowPageHost::QueueTaskWithWaitDialogShown(int code) { m_dialogs.QueueTaskWithWaitDialogShown(code); }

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

void WindowPageHost::AssignKeyToSelected(int keyCode) { m_views.keys->AssignKeyToSelected(keyCode); }

void WindowPageHost::ResetKeyLayer() { m_views.keys->ResetKeyLayer(); }
