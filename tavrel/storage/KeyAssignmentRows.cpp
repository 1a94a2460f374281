// Key assignments, advanced keys and advanced-key steps of the settings database.
#include "KeyAssignmentRows.h"

#include "KeyMacroUpdate.h"
#include "ProfileReadStatements.h"
#include "SettingsQuery.h"

int KeyAssignmentRows::CountKeyMacros(int profile) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "select count(*) FROM t_key_macro_data WHERE profile = ?");
    query.Int(profile);
    return query.ReadInt();
}

bool KeyAssignmentRows::InsertKeyMacros(const std::vector<KeyMacroRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db,
                    "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, macro_type, macro_value, \t\t\t\t\t\t\t"
                    "macro_value2, macro_value3, macro_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                    records, [](SettingsQuery& query, const KeyMacroRecord& r) { query.Fields(r); });
}

bool KeyAssignmentRows::UpdateKeyMacro(const KeyMacroRecord& record) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, key_macro_update::kSql);
    key_macro_update::Bind(query, record);
    return query.Run();
}

bool KeyAssignmentRows::UpdateKeyMacros(const std::vector<KeyMacroRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db, key_macro_update::kSql, records, key_macro_update::Bind);
}

bool KeyAssignmentRows::GetKeyMacro(int profile, int fnLayer, int keyCode, KeyMacroRecord& record) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?");
    query.Int(profile).Int(fnLayer).Int(keyCode);
    return ReadFirst(query, record);
}

RowsRead KeyAssignmentRows::GetKeyMacrosOfLayer(int profile, int fnLayer, RecordList<KeyMacroRecord>& records) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?");
    query.Int(profile).Int(fnLayer);
    return ReadAll(query, records);
}

RowsRead KeyAssignmentRows::GetKeyMacrosOfProfile(int profile, RecordList<KeyMacroRecord>& records) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, profile_read_sql::kKeyMacrosOfProfile);
    query.Int(profile);
    return ReadAll(query, records);
}

RowsRead KeyAssignmentRows::GetAllKeyMacros(RecordList<KeyMacroRecord>& records) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "SELECT * FROM t_key_macro_data");
    return ReadAll(query, records);
}

int KeyAssignmentRows::InsertMagneticKey(const MagneticKeyRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "INSERT INTO t_magnetic_key_data(profile, name, key_value, fn_layer, macro_type, key1_value, "
                        "key2_value, key1_name, key2_name, reserved) \t\t\t\t\t\tVALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    query.Fields(r);
    return query.Insert();
}

RowsRead KeyAssignmentRows::GetMagneticKeysOfProfile(int profile, RecordList<MagneticKeyRecord>& records) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, profile_read_sql::kMagneticKeysOfProfile);
    query.Int(profile);
    return ReadAll(query, records);
}

bool KeyAssignmentRows::GetMagneticKey(int macroId, MagneticKeyRecord& record) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "SELECT * FROM t_magnetic_key_data WHERE macro_id = ?");
    query.Int(macroId);
    return ReadFirst(query, record);
}

bool KeyAssignmentRows::UpdateMagneticKey(int macroId, const MagneticKeyRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "UPDATE t_magnetic_key_data SET key1_value = ?, key2_value = ?, key1_name = ?, key2_name = ?, "
                        "reserved = ? WHERE macro_id = ?;");
    query.Fields(r).Int(macroId);
    return query.Run();
}

bool KeyAssignmentRows::DeleteMagneticKey(int macroId) {
    ScopedLock lock(m_lock);
    bool deleted;
    {
        SettingsQuery query(m_db, "DELETE FROM t_magnetic_key_data WHERE macro_id = ?");
        query.Int(macroId);
        deleted = query.Run();
    }
    // The steps go also when the key's own row could not be deleted.
    DeleteKeyItems(macroId);
    return deleted;
}

int KeyAssignmentRows::InsertKeyItem(const KeyItemRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "INSERT INTO t_key_item_data(macro_id, trigger_state1, trigger_state2, trigger_state3, "
                        "trigger_state4, key_value, key_name)\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?, ?);");
    query.Fields(r);
    return query.Insert();
}

bool KeyAssignmentRows::DeleteKeyItems(int macroId) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "DELETE FROM t_key_item_data WHERE macro_id = ?");
    query.Int(macroId);
    return query.Run();
}

RowsRead KeyAssignmentRows::GetKeyItems(int macroId, RecordList<KeyItemRecord>& records) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, profile_read_sql::kKeyItems);
    query.Int(macroId);
    return ReadAll(query, records);
}
