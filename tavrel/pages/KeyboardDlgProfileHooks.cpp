// A new profile with its default rows, as the profile commands and the profile file import
// make it.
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
