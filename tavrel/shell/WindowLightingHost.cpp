#include "WindowLightingHost.h"

#include "AppMessage.h"
#include "KeyboardDlg.h"

void WindowLightingHost::QueueLightModeSend() { QueueTask(kTaskSendLightMode); }

void WindowLightingHost::QueueKeyColorsSend() { QueueTask(kTaskSendKeyColors); }

void WindowLightingHost::ComputeMusicSamplePoints() { MainWindow().Pages().ComputeMusicSamplePoints(); }

int WindowLightingHost::SelectedLightProfile() const { return MainWindow().LightingPage().SelectedProfile(); }

LRESULT WindowLightingHost::OnLightPageMenuCommand(WPARAM, LPARAM item) {
    if (RunProfileMenuCommand(item)) return 1;   // the profile menu's items (ProfileMenuItem)
    if (item >= kFirstLightPreset && item <= kLastLightPreset) MainWindow().LightingPage().ApplyLightPreset(static_cast<int>(item));
    return 1;
}

void WindowLightingHost::EnterLightingPage() {
    // Event 2: the mode is applied and sent to the keyboard.
    MainWindow().LightingPage().ApplyLightMode(2);
}
