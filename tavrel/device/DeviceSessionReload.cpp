// The full reload of every page from the keyboard and the settings database, run after a
// connect, a factory reset and a reload request of the keyboard. The host reloads what
// the pages show from the database; the session reads what the keyboard holds.
#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "SharedDeviceState.h"

void DeviceSession::FactoryReset() {
    SendFactoryReset();
    ReloadAll();
}

void DeviceSession::ReloadAll() {
    m_host.ReloadProfiles();
    m_host.KeyMapsReloaded();
    ReadKeyPerformance(m_shared.CurrentProfile());
    m_host.KeyPerformanceReloaded();
    m_lighting.ReadLighting(m_shared.CurrentProfile());
    m_host.LightingReloaded();
    m_host.ReloadDeviceSettings();
    m_host.ReloadMacros();
}
