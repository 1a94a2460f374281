// Profile creation and showing an imported profile as the file commands use them. The
// profile boxes replace the simple forms below with their own.
#include "KeyboardDlg.h"
#include "ProfileRecord.h"
#include "SettingsDatabase.h"

int KeyboardDlg::CreateProfileWithDefaults(const CString& name) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    ProfileRecord record;
    record.type = 1;
    record.name = name;
    const int profile = database.InsertProfile(record);
    if (profile <= 0) return 0;
    InitProfileKeyMap(profile);
    InitProfilePerformance(profile);
    InitProfileLighting(profile);
    if (!database.InsertDefaultConfig(profile) || !database.SetActiveProfile(profile)) return 0;
    return profile;
}

void KeyboardDlg::ShowImportedProfile(const CString&, int profile) {
    m_currentProfile = profile;
    m_lightProfile = profile;
    LoadMacroList();
    QueueTask(kTaskApplyProfile);
}
