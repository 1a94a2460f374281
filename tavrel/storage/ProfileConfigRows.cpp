// Configuration values and profiles of the settings database.
#include "ProfileConfigRows.h"

#include "ProfileReadStatements.h"
#include "SettingsQuery.h"

namespace {

constexpr int kProgramProfileType = 1;

}  // namespace

// Changes an existing value and never adds a row: an unknown key returns false. SQLite counts a
// matched row as changed even if the new value equals the old one, so saving the same value again
// returns true. The count belongs to the latest statement on the connection, which is why it is
// read under the same lock.
bool ProfileConfigRows::SetConfigValue(int profile, const CString& key, const CString& value) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "UPDATE t_config_data SET value = ? WHERE profile = ? and key = ?");
    query.Text(value).Int(profile).Text(key);
    return query.Run() && m_db.Changes() > 0;
}

// The output is cleared first, so a missing key does not leave the caller with an earlier value. A
// stored value may itself be empty; only the result tells whether the key exists.
bool ProfileConfigRows::GetConfigValue(int profile, const CString& key, CString& value) {
    ScopedLock lock(m_lock);
    value.Empty();
    SettingsQuery query(m_db, profile_read_sql::kConfigValue);
    query.Int(profile).Text(key);
    if (!query.NextRow()) return false;
    value = query.ColumnText(0);
    return true;
}

// The type is stored as the record gives it, and GetProfiles lists only type 1.
int ProfileConfigRows::InsertProfile(const ProfileRecord& record) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "INSERT INTO t_profile_data(type, name, status) VALUES (?, ?, ?);");
    ProfileRecord inactive = record;   // made active only by SetActiveProfile
    // Storing the caller's status could create a second active row, so the copy is set to 0 and
    // the caller's record stays untouched.
    inactive.status = 0;
    query.Fields(inactive);
    return query.Insert();
}

// No other profile becomes active when the active one is deleted; that takes a call to
// SetActiveProfile.
bool ProfileConfigRows::DeleteProfile(int profile) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "DELETE FROM t_profile_data WHERE profile = ?");
    query.Int(profile);
    return query.Run();
}

bool ProfileConfigRows::RenameProfile(int profile, const CString& name) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "UPDATE t_profile_data SET name = ? WHERE profile = ?");
    query.Text(name).Int(profile);
    return query.Run();
}

bool ProfileConfigRows::GetProfileName(int profile, CString& name) {
    ScopedLock lock(m_lock);
    name.Empty();
    SettingsQuery query(m_db, profile_read_sql::kProfileName);
    query.Int(profile);
    if (!query.NextRow()) return false;
    name = query.ColumnText(0);
    return true;
}

RowsRead ProfileConfigRows::GetProfiles(RecordList<ProfileRecord>& records) {
    return ReadRows(m_db, m_lock, "SELECT * FROM t_profile_data WHERE type = ?", records, kProgramProfileType);
}

bool ProfileConfigRows::SetActiveProfile(int profile) {
    ScopedLock lock(m_lock);
    // Both updates or neither: a failure or an unknown id keeps the previous choice.
    SQLiteAutoTransaction transaction(&m_db);
    SettingsQuery query(m_db, "UPDATE t_profile_data SET status = ? WHERE type = ?");
    query.Int(0).Int(kProgramProfileType);
    if (!query.Run()) return false;
    query.Prepare("UPDATE t_profile_data SET status = ? WHERE profile = ?");
    query.Int(1).Int(profile);
    // For an id that is not stored, the second update changes 0 rows. Returning here rolls back
    // the clearing above, so the earlier profile keeps its status of 1.
    if (!query.Run() || m_db.Changes() == 0) return false;
    return transaction.End();
}

// Relies on at most one type 1 row having status 1, which InsertProfile and SetActiveProfile
// maintain.
int ProfileConfigRows::GetActiveProfile() {
    return ReadNumber(m_db, m_lock, "SELECT profile FROM t_profile_data WHERE type = ? AND status = ?", kProgramProfileType, 1);
}
