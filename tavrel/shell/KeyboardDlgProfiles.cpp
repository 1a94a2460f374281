// The main window's side of the profiles (ProfileCommands): the reload of the profiles
// with the key table read it asks for, the selection published for the worker, and the
// profile sent to the keyboard behind the wait dialog.
#include "KeyboardDlg.h"
#include "MComboBox.h"

MComboBox* KeyboardDlg::ProfileBox(UINT id) { return dynamic_cast<MComboBox*>(m_frame->BuiltControl(id)); }

void KeyboardDlg::PublishSelectedProfiles() {
    m_selectedProfiles.key = SelectedKeyProfile();
    m_selectedProfiles.advanced = m_pagesHost.SelectedAdvancedProfile();
    m_selectedProfiles.lighting = SelectedLightProfile();
    m_selectedProfiles.performance = SelectedPerformanceProfile();
}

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

void KeyboardDlg::QueueProfileApply() {
    // Without a window or a worker nobody could end the dialog: the task is only queued.
    if (m_hWnd && IsThreadRunning())
        QueueTaskWithWaitDialogShown(kTaskApplyProfile);
    else
        QueueTask(kTaskApplyProfile);
}
