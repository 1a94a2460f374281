// Configuration values ("t_config_data") and profiles ("t_profile_data").
// One part of SettingsDatabase, reached through its accessor; the conventions of
// the statement methods are the database's (see SettingsDatabase.h).
#pragma once

#include "CString.h"
#include "ProfileRecord.h"
#include "RecordList.h"
#include "RowsRead.h"
#include "SettingsRows.h"

class ProfileConfigRows : public SettingsRows {
public:
    using SettingsRows::SettingsRows;

    // True only when a stored value was changed; a key without a row is not added.
    [[nodiscard]] bool SetConfigValue(int profile, const CString& key, const CString& value);
    // The value is emptied first; true when the key has a row for the profile.
    bool GetConfigValue(int profile, const CString& key, CString& value);
    [[nodiscard]] int InsertProfile(const ProfileRecord& record);
    // Deletes the profile's own row only; ids are never reused.
    [[nodiscard]] bool DeleteProfile(int profile);
    [[nodiscard]] bool RenameProfile(int profile, const CString& name);
    bool GetProfileName(int profile, CString& name);
    // The profiles of type 1 in ascending id.
    RowsRead GetProfiles(RecordList<ProfileRecord>& records);
    // Makes the profile the only active one; false, with the previous choice kept, when
    // no profile has that id.
    [[nodiscard]] bool SetActiveProfile(int profile);
    // 0 when no profile is active.
    int GetActiveProfile();
};
