// The main window's side of the profiles (ProfileCommands): the reload of the profiles
// with the key table read it asks for. The window's answers to the profile commands are
// WindowProfileHost's.
#include "KeyboardDlg.h"

void KeyboardDlg::LoadProfiles() {
    MakeLayerCurrent(0);
    m_profiles.Load();
    // A key table read that found too few keys is tried twice more.
    ReadKeyTable();
    for (DWORD pause : {100u, 1000u}) {
        if (static_cast<int>(m_positionKeyCodes.size()) >= kKeyTableMinimumKeys) break;
        m_deviceLink->DevicePause(pause);
        ReadKeyTable();
    }
}
