// Key performance rows of the settings database.
#include "KeyPerfRows.h"

#include "ProfileReadStatements.h"
#include "SettingsQuery.h"

int KeyPerfRows::CountKeyPerfs(int profile) {
    return ReadNumber(m_db, m_lock, "select count(*) FROM t_key_perf_data WHERE profile = ?", profile);
}

// The row is written without perf_id, which is not in the column list. The ten placeholders start
// with profile and key_code, unlike those in UpdateKeyPerfs, where these two come last.
bool KeyPerfRows::InsertKeyPerfs(const std::vector<KeyPerfRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db,
                    "INSERT INTO t_key_perf_data(profile, key_code, switch_type, key_mode, key_actuation, \t\t\t\t\t"
                    "rt_press, rt_release, deadzone_state, press_deadzone, release_deadzone) \t\t\t\t\t "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                    records, [](SettingsQuery& query, const KeyPerfRecord& r) { query.Fields(r); });
}

// A row is found by profile and key_code together, and perf_id plays no part, so records built
// without reading the table first can be used. A key that has no row is not inserted.
bool KeyPerfRows::UpdateKeyPerfs(const std::vector<KeyPerfRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db,
                    "UPDATE t_key_perf_data SET switch_type = ?, key_mode = ?, key_actuation = ?, \t\t\t\t"
                    "rt_press = ?, rt_release = ?, deadzone_state = ?, press_deadzone = ?, release_deadzone = ? "
                    "WHERE profile = ? AND key_code = ?;",
                    records, [](SettingsQuery& query, const KeyPerfRecord& r) {
                        // The record's fields fill the eight SET placeholders, then profile and
                        // key_code fill the ninth and tenth. Swapping the last two would update
                        // another key's row.
                        query.Fields(r).Int(r.profile).Int(r.key_code);
                    });
}

RowsRead KeyPerfRows::GetKeyPerfs(int profile, RecordList<KeyPerfRecord>& records) {
    return ReadRows(m_db, m_lock, profile_read_sql::kKeyPerfsOfProfile, records, profile);
}
