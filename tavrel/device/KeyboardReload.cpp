// The full reload of every page from the keyboard and the settings database, run after a
// connect, a factory reset and a reload request of the keyboard.
#include "KeyboardDlg.h"

void KeyboardDlg::FactoryReset() {
    m_session.SendFactoryReset();
    ReloadAllPages();
}

void KeyboardDlg::ReloadAllPages() {
    LoadProfiles();
    RefreshKeyAssignmentList();
    ReadKeyPerformance(m_currentProfile);
    RefreshPerformancePage();
    ReadLighting(m_currentProfile);
    RefreshLightingPage();
    ComputeMusicSamplePoints();
    LoadDeviceSettings();
    LoadMacroList();
}
