// Key assignments, advanced keys and advanced-key steps of the settings database.
#include "KeyAssignmentRows.h"

#include "KeyMacroUpdate.h"
#include "ProfileReadStatements.h"
#include "SettingsQuery.h"

int KeyAssignmentRows::CountKeyMacros(int profile) {
    return ReadNumber(m_db, m_lock, "select count(*) FROM t_key_macro_data WHERE profile = ?", profile);
}

// One INSERT runs for each record while the lock is held. The column list leaves out key_id, so a
// key_id set by the caller has no effect on the stored row. The eight placeholders follow the
// column order, and a new column needs its placeholder at the same position.
bool KeyAssignmentRows::InsertKeyMacros(const std::vector<KeyMacroRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db,
                    "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, macro_type, macro_value, \t\t\t\t\t\t\t"
                    "macro_value2, macro_value3, macro_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                    records, [](SettingsQuery& query, const KeyMacroRecord& r) { query.Fields(r); });
}

// UpdateKeyMacros and MacroRows::DeleteMacro use the same statement and Bind, so the two must
// change together. SQLite counts an UPDATE that matches no row as a success, and the changed rows
// are not checked here: a true result does not prove that the key had a row.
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
    return ReadRow(m_db, m_lock, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?", record, profile, fnLayer, keyCode);
}

// The statement has no ORDER BY, so SQLite promises no row order. Find a key by its key_code, not
// by its position in the list.
RowsRead KeyAssignmentRows::GetKeyMacrosOfLayer(int profile, int fnLayer, RecordList<KeyMacroRecord>& records) {
    return ReadRows(m_db, m_lock, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?", records, profile, fnLayer);
}

RowsRead KeyAssignmentRows::GetKeyMacrosOfProfile(int profile, RecordList<KeyMacroRecord>& records) {
    return ReadRows(m_db, m_lock, profile_read_sql::kKeyMacrosOfProfile, records, profile);
}

RowsRead KeyAssignmentRows::GetAllKeyMacros(RecordList<KeyMacroRecord>& records) {
    return ReadRows(m_db, m_lock, "SELECT * FROM t_key_macro_data", records);
}

// macro_id is missing from the column list because the table assigns it. The steps stored by
// InsertKeyItem refer to the key by that id, so the key's row has to be stored before its steps.
int KeyAssignmentRows::InsertMagneticKey(const MagneticKeyRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "INSERT INTO t_magnetic_key_data(profile, name, key_value, fn_layer, macro_type, key1_value, "
                        "key2_value, key1_name, key2_name, reserved) \t\t\t\t\t\tVALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    query.Fields(r);
    return query.Insert();
}

RowsRead KeyAssignmentRows::GetMagneticKeysOfProfile(int profile, RecordList<MagneticKeyRecord>& records) {
    return ReadRows(m_db, m_lock, profile_read_sql::kMagneticKeysOfProfile, records, profile);
}

bool KeyAssignmentRows::GetMagneticKey(int macroId, MagneticKeyRecord& record) {
    return ReadRow(m_db, m_lock, "SELECT * FROM t_magnetic_key_data WHERE macro_id = ?", record, macroId);
}

// Only the two key values, their names and reserved change. Profile, name, key_value, layer and
// macro_type keep their stored values even when the record holds others.
bool KeyAssignmentRows::UpdateMagneticKey(int macroId, const MagneticKeyRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "UPDATE t_magnetic_key_data SET key1_value = ?, key2_value = ?, key1_name = ?, key2_name = ?, "
                        "reserved = ? WHERE macro_id = ?;");
    // The id fills the last placeholder, the one in the WHERE clause, so it must be bound after
    // the record's fields. It comes from the parameter, and r.macro_id does not choose the row.
    query.Fields(r).Int(macroId);
    return query.Run();
}

// DeleteKeyItems takes m_lock again while this method holds it, so the lock must let the same
// thread enter twice. The two deletes share no transaction here: if one fails, the work of the
// other stays.
bool KeyAssignmentRows::DeleteMagneticKey(int macroId) {
    ScopedLock lock(m_lock);
    bool deleted;
    {
        // The inner block ends this statement's life before DeleteKeyItems prepares its own.
        SettingsQuery query(m_db, "DELETE FROM t_magnetic_key_data WHERE macro_id = ?");
        query.Int(macroId);
        deleted = query.Run();
    }
    // The steps go also when the key's own row could not be deleted; either failure
    // says the key was not deleted.
    const bool stepsDeleted = DeleteKeyItems(macroId);
    // Both results are already known here. Calling DeleteKeyItems inside this expression would
    // skip it whenever the first delete failed.
    return deleted && stepsDeleted;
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
    return ReadRows(m_db, m_lock, profile_read_sql::kKeyItems, records, macroId);
}
