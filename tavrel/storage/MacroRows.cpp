// Macros and macro steps of the settings database.
#include "MacroRows.h"

#include "KeyMacroUpdate.h"
#include "SettingsQuery.h"

namespace {

constexpr int kMacroAssignment = 3;  // macro_type of a key that plays a macro

const char kInsertMacro[] =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, ?, ?, ?, ?);";
const char kInsertMacroStep[] =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) \t\t\t\t\t "
    "VALUES (?, ?, ?, ?, ?, ?);";

// Both ways of inserting steps bind through this function, which keeps them in line with the one
// shared statement.
void BindMacroStep(SettingsQuery& query, const MacroStepRecord& r) {
    query.Fields(r);
}

}  // namespace

// A name over the limit is cut to kMacroKeyLabelNameLength characters plus an ellipsis, so the
// name part can be one character longer than the limit. With steps, the count goes on a second
// line: 12 steps add a line break and (12). Zero or fewer steps add nothing.
CString MacroKeyLabel(const CString& name, int steps) {
    CString label = name.GetLength() > kMacroKeyLabelNameLength ? name.Left(kMacroKeyLabelNameLength) + L"\u2026" : name;
    if (steps > 0) {
        CString count;
        count.Format(L"\n(%d)", steps);
        label += count;
    }
    return label;
}

// The new macro plays once with playback option 1. Its delay time and link count keep the record's
// default of 0.
int MacroRows::AddMacro(const CString& name) {
    MacroRecord record;
    record.play_times = 1;
    record.delay_type = 1;
    record.name = name;
    return InsertMacro(record);
}

int MacroRows::InsertMacro(const MacroRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, kInsertMacro);
    query.Fields(r);
    return query.Insert();
}

// The name is not in the SET list, so a changed r.name is not stored here; RenameMacro does that.
bool MacroRows::UpdateMacro(const MacroRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "UPDATE t_macro_data SET play_times = ?, delay_type = ?, \t\t\t\t\t delay_time = ?, "
                        "link_count = ? WHERE macro_id = ?");
    query.Fields(r).Int(r.macro_id);
    return query.Run();
}

bool MacroRows::RenameMacro(int macroId, const CString& name) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?");
    query.Text(name).Int(macroId);
    return query.Run();
}

// Removes the macro, its steps and every key assignment to it in one transaction, so an early
// return leaves all three as they were. For macro 7, a key in restoredKeys gets the caller's
// assignment, while another key with type 3 and value 7 is reset to type 0 with an empty label.
bool MacroRows::DeleteMacro(int macroId, const std::vector<KeyMacroRecord>& restoredKeys) {
    ScopedLock lock(m_lock);
    SQLiteAutoTransaction transaction(&m_db);
    SettingsQuery query(m_db, "DELETE FROM t_macro_data WHERE macro_id = ?");
    query.Int(macroId);
    if (!query.Run()) return false;
    query.Prepare("DELETE FROM t_macrorecord WHERE macro_id = ?");
    query.Int(macroId);
    if (!query.Run()) return false;
    // The keys that played the macro keep their rows (so that they can be assigned
    // again): with what the caller gives them, and any other with an assignment that
    // leaves them at the keyboard's default.
    if (!restoredKeys.empty() && !WriteAll(m_db, key_macro_update::kSql, restoredKeys, key_macro_update::Bind)) return false;
    query.Prepare(
        "UPDATE t_key_macro_data SET macro_type = ?, macro_value = ?, macro_value2 = ?, macro_value3 = ?, "
        "macro_desc = ? WHERE macro_type = ? and macro_value = ?");
    // The first five values are the new assignment and the last two select the rows. Type and
    // value must both match, because an advanced key of type 14 can hold the same number 7 as its
    // own id. Running last, this also resets a restored record that still points to the deleted
    // macro.
    query.Int(0).Int(0).Int(0).Int(0).Text(CString()).Int(kMacroAssignment).Int(macroId);
    if (!query.Run()) return false;
    return transaction.End();
}

bool MacroRows::GetMacro(int macroId, MacroRecord& record) {
    return ReadRow(m_db, m_lock, "SELECT * FROM t_macro_data WHERE macro_id = ?", record, macroId);
}

RowsRead MacroRows::GetAllMacros(RecordList<MacroRecord>& records) {
    return ReadRows(m_db, m_lock, "SELECT * FROM t_macro_data", records);
}

int MacroRows::InsertMacroStep(const MacroStepRecord& record) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, kInsertMacroStep);
    BindMacroStep(query, record);
    return query.Insert();
}

bool MacroRows::InsertMacroSteps(const std::vector<MacroStepRecord>& records) {
    ScopedLock lock(m_lock);
    return WriteAll(m_db, kInsertMacroStep, records, BindMacroStep);
}

// Steps are sorted by record_index because SQLite promises no order without ORDER BY, and the
// steps of a macro only make sense in sequence.
RowsRead MacroRows::GetMacroSteps(int macroId, RecordList<MacroStepRecord>& records) {
    return ReadRows(m_db, m_lock, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC", records, macroId);
}

// The macro's own row stays, so its steps can be replaced by a following InsertMacroSteps.
bool MacroRows::DeleteMacroSteps(int macroId) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "DELETE FROM t_macrorecord WHERE macro_id = ?");
    query.Int(macroId);
    return query.Run();
}

int MacroRows::CountAllMacroSteps() {
    return ReadNumber(m_db, m_lock, "select count(*) FROM t_macrorecord");
}

int MacroRows::CountMacroSteps(int macroId) {
    return ReadNumber(m_db, m_lock, "select count(*) FROM t_macrorecord WHERE macro_id = ?", macroId);
}
