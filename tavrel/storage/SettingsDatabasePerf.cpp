// Key performance rows of the settings database.
#include "SettingsDatabase.h"

#include "SettingsQuery.h"

namespace {

// Fields are read by position from the SELECT * in GetKeyPerfs, so these numbers must follow the
// column order of t_key_perf_data. A column inserted among them would shift the fields after it
// without any error.
void ReadKeyPerf(const SettingsQuery& query, KeyPerfRecord& r) {
    r.perf_id = query.ColumnInt(0);
    r.profile = query.ColumnInt(1);
    r.key_code = query.ColumnInt(2);
    r.switch_type = query.ColumnInt(3);
    r.key_mode = query.ColumnInt(4);
    r.key_actuation = query.ColumnInt(5);
    r.rt_press = query.ColumnInt(6);
    r.rt_release = query.ColumnInt(7);
    r.deadzone_state = query.ColumnInt(8);
    r.press_deadzone = query.ColumnInt(9);
    r.release_deadzone = query.ColumnInt(10);
}

// The eight travel settings in column order, from switch_type to release_deadzone.
void BindTravelSettings(SettingsQuery& query, const KeyPerfRecord& r) {
    // Each Int takes the next placeholder, so this order must match both statements below: the
    // eight values fill positions 3 to 10 in the INSERT and 1 to 8 in the UPDATE.
    query.Int(r.switch_type).Int(r.key_mode).Int(r.key_actuation).Int(r.rt_press).Int(r.rt_release);
    query.Int(r.deadzone_state).Int(r.press_deadzone).Int(r.release_deadzone);
}

}  // namespace

int SettingsDatabase::CountKeyPerfs(int profile) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "select count(*) FROM t_key_perf_data WHERE profile = ?");
    query.Int(profile);
    // A profile without rows still yields one row holding 0, but a failed statement reads as 0
    // too, so the result alone does not tell them apart.
    return query.ReadInt();
}

bool SettingsDatabase::InsertKeyPerfs(const std::vector<KeyPerfRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db,
                    "INSERT INTO t_key_perf_data(profile, key_code, switch_type, key_mode, key_actuation, \t\t\t\t\t"
                    "rt_press, rt_release, deadzone_state, press_deadzone, release_deadzone) \t\t\t\t\t "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                    records, [](SettingsQuery& query, const KeyPerfRecord& r) {
                        query.Int(r.profile).Int(r.key_code);
                        BindTravelSettings(query, r);
                    });
}

bool SettingsDatabase::UpdateKeyPerfs(const std::vector<KeyPerfRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db,
                    "UPDATE t_key_perf_data SET switch_type = ?, key_mode = ?, key_actuation = ?, \t\t\t\t"
                    "rt_press = ?, rt_release = ?, deadzone_state = ?, press_deadzone = ?, release_deadzone = ? "
                    "WHERE profile = ? AND key_code = ?;",
                    records, [](SettingsQuery& query, const KeyPerfRecord& r) {
                        // SET comes before WHERE, so the settings are bound first and profile and
                        // key_code land on placeholders 9 and 10. The order of the INSERT would
                        // store the ids as settings and match other rows.
                        BindTravelSettings(query, r);
                        query.Int(r.profile).Int(r.key_code);
                    });
}

int SettingsDatabase::GetKeyPerfs(int profile, RecordList<KeyPerfRecord>& records) {
    ScopedLock lock(m_lock);
    // There is no ORDER BY, so callers cannot rely on the order of the records.
    SettingsQuery query(m_db, "SELECT * FROM t_key_perf_data WHERE profile = ?");
    query.Int(profile);
    return ReadAll(query, records, ReadKeyPerf);
}
