// The main window's side of the profiles (ProfileCommands): the reload of the profiles
// with the key table read it asks for, the selection published for the worker, and the
// profile sent to the keyboard behind the wait dialog.
#include "KeyboardDlg.h"
#include "MComboBox.h"

MComboBox* KeyboardDlg::ProfileBox(UINT id) { return dynamic_cast<MComboBox*>(m_frame->BuiltControl(id)); }

void KeyboardDlg::PublishSelectedProfiles() {
    m_selectedProfiles.key = SelectedKeyProfile();
    m_selectedProfiles.advanced = m_pagesHost.SelectedAdvancedProfile();
    m_selectedProfiles.lighting = m_lightingHost->SelectedLightProfile();
    m_selectedProfiles.performance = SelectedPerformanceProfile();
}

void KeyboardDlg::QueueProfileApply() {
    // Without a window or a worker nobody could end the dialog: the task is only queued.
    if (m_hWnd && Worker().IsThreadRunning())
        QueueTaskWithWaitDialogShown(kTaskApplyProfile);
    else
        QueueTask(kTaskApplyProfile);
}
