#include "WindowLightingHost.h"

#include "AppMessage.h"
#include "KeyboardDlg.h"

int WindowLightingHost::LightModeTask() const { return m_enteringPage ? kTaskShowLightMode : kTaskSendLightMode; }

void WindowLightingHost::StoreLightModeAndSend(const std::function<bool()>& store) { StoreChangeAndQueue(LightModeTask(), store); }

void WindowLightingHost::StoreKeyColorsAndSend(const std::function<bool()>& store) { StoreChangeAndQueue(kTaskSendKeyColors, store); }

void WindowLightingHost::ComputeMusicSamplePoints() { MainWindow().Pages().ComputeMusicSamplePoints(); }

int WindowLightingHost::SelectedLightProfile() const { return MainWindow().LightingPage().SelectedProfile(); }

LRESULT WindowLightingHost::OnLightPageMenuCommand(WPARAM, LPARAM item) {
    if (RunProfileMenuCommand(item)) return 1;   // the profile menu's items (ProfileMenuItem)
    if (item >= kFirstLightPreset && item <= kLastLightPreset) MainWindow().LightingPage().ApplyLightPreset(static_cast<int>(item));
    return 1;
}

void WindowLightingHost::EnterLightingPage() {
    // Event 2: the mode is applied and sent to the keyboard; the send repeats what is
    // stored, it carries no change of the user's.
    m_enteringPage = true;
    MainWindow().LightingPage().ApplyLightMode(2);
    m_enteringPage = false;
}
