#include "WindowLightingHost.h"

#include "AppMessage.h"
#include "PageFactory.h"
#include "PageRefreshes.h"
#include "WorkerTask.h"

int WindowLightingHost::LightModeTask() const { return m_enteringPage ? kTaskShowLightMode : kTaskSendLightMode; }

void WindowLightingHost::StoreLightModeAndSend(const std::function<bool()>& store) { StoreChangeAndQueue(LightModeTask(), store); }

void WindowLightingHost::StoreKeyColorsAndSend(const std::function<bool()>& store) { StoreChangeAndQueue(kTaskSendKeyColors, store); }

void WindowLightingHost::ComputeMusicSamplePoints() { m_parts.pages.ComputeMusicSamplePoints(); }

int WindowLightingHost::SelectedLightProfile() const { return m_parts.views.lighting->SelectedProfile(); }

LRESULT WindowLightingHost::OnLightPageMenuCommand(WPARAM, LPARAM item) {
    if (RunProfileMenuCommand(item)) return 1;   // the profile menu's items (ProfileMenuItem)
    if (item >= kFirstLightPreset && item <= kLastLightPreset) m_parts.views.lighting->ApplyLightPreset(static_cast<int>(item));
    return 1;
}

void WindowLightingHost::EnterLightingPage() {
    // The stored mode is shown and sent again where the keyboard may not show it; the
    // send carries no change of the user's.
    m_enteringPage = true;
    m_parts.views.lighting->EnterLightingPage();
    m_enteringPage = false;
}
