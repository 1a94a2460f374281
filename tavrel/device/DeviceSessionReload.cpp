// The full reload of every page from the keyboard and the settings database, run after a
// connect, a factory reset and a reload request of the keyboard. The host reloads what
// the pages show from the database; the session reads what the keyboard holds.
#include <set>

#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "SharedDeviceState.h"

void DeviceSession::FactoryReset() {
    // Whether the keyboard took the reset or not (the user is told then), the pages show
    // what it holds afterwards.
    (void)SendFactoryReset();
    ReloadAll();
}

void DeviceSession::ReloadAll() {
    // A table still due holds a change the keyboard has not taken: the stored one is what
    // the user made, so the keyboard's is not read over it.
    m_host->ReloadProfiles();
    m_host->KeyMapsReloaded();
    (void)ReadKeyPerformance(m_shared.CurrentProfile());
    m_host->KeyPerformanceReloaded();
    m_lighting.ReadLighting(m_shared.CurrentProfile(), LayoutKeyCodes());
    m_host->LightingReloaded();
    m_host->ReloadDeviceSettings();
    m_host->ReloadMacros();
}

std::set<int> DeviceSession::LayoutKeyCodes() const {
    std::set<int> codes;
    ScopedLock names(m_layout.keyNamesLock);
    for (const auto& [code, name] : m_layout.keyNames) codes.insert(code);
    return codes;
}
