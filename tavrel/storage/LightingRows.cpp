// Light modes, per-key colours and music lighting of the settings database.
#include "LightingRows.h"

#include "ProfileReadStatements.h"
#include "SettingsQuery.h"

namespace {

// Starting values of a new music layer besides its profile, name and foreground mode.
constexpr int kMusicDeviceIndex = 0;
constexpr int kMusicForeAmplitude = 3;
constexpr int kMusicBackMode = 0;
constexpr int kMusicBackBright = 5;
// InsertMusicLayer is the only method here that writes this column: UpdateMusicLayer leaves it out
// and MusicLayerRecord has no member for it.
constexpr int kMusicSel = 0;

}  // namespace

int LightingRows::CountLights(int profile) {
    return ReadNumber(m_db, m_lock, "select count(*) FROM t_light_data WHERE profile = ?", profile);
}

int LightingRows::InsertLight(const LightRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, \t\t\t\t\t "
                        "colorful, colorindex, color_value, config_func, reserved, status) \t\t\t\t\t "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    query.Fields(r);
    return query.Insert();
}

// The row is chosen by r.profile and the mode parameter, not by r.mode. Status is written too, so
// the record must carry the row's current status, or the update changes which mode counts as
// active.
bool LightingRows::UpdateLight(int mode, const LightRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, colorindex = "
                        "?,\t\t\t color_value = ?, config_func = ?, reserved = ?, status = ? WHERE profile = ? AND "
                        "mode = ?");
    query.Fields(r).Int(r.profile).Int(mode);
    return query.Run();
}

bool LightingRows::SetActiveLightMode(int profile, int mode) {
    ScopedLock lock(m_lock);
    // Both updates or neither: a failure or a missing mode keeps the previous choice.
    SQLiteAutoTransaction transaction(&m_db);
    // Clearing comes first, so that at most one row of the profile ends up with status 1. The
    // query is declared after the transaction and is therefore destroyed before it, which ends the
    // statement before any rollback runs.
    SettingsQuery query(m_db, "UPDATE t_light_data SET status = ? WHERE profile = ?");
    query.Int(0).Int(profile);
    if (!query.Run()) return false;
    query.Prepare("UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?");
    query.Int(1).Int(profile).Int(mode);
    // An UPDATE that matches no row still succeeds, so the row count reveals a missing mode. With
    // mode 2 active and mode 7 requested but not stored, the first update clears mode 2, the
    // second changes 0 rows, and the early return rolls back, leaving mode 2 active.
    if (!query.Run() || m_db.Changes() == 0) return false;
    return transaction.End();
}

int LightingRows::GetActiveLightMode(int profile) {
    // The 1 is the status value that SetActiveLightMode gives to the chosen row.
    return ReadNumber(m_db, m_lock, profile_read_sql::kActiveLightMode, profile, 1);
}

bool LightingRows::GetLight(int profile, int mode, LightRecord& record) {
    return ReadRow(m_db, m_lock, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?", record, profile, mode);
}

RowsRead LightingRows::GetLightsOfProfile(int profile, RecordList<LightRecord>& records) {
    return ReadRows(m_db, m_lock, profile_read_sql::kLightsOfProfile, records, profile);
}

int LightingRows::InsertUserLightColors(const std::vector<UserLightRgbRecord>& records) {
    ScopedLock lock(m_lock);
    bool written = WriteAll(m_db,
                            "INSERT INTO t_userlightrgb_data(profile, userlight_id, key_code, key_rgb) "
                            "VALUES (?, ?, ?, ?);",
                            records, [](SettingsQuery& query, const UserLightRgbRecord& r) { query.Fields(r); });
    // The count is that of the records passed in. An empty list gives 0 just as a failed write
    // does, so 0 alone does not tell the two apart.
    return written ? static_cast<int>(records.size()) : 0;
}

bool LightingRows::DeleteUserLightColors(int userlightId) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db, "DELETE FROM t_userlightrgb_data WHERE userlight_id = ?");
    query.Int(userlightId);
    return query.Run();
}

// Makes the stored colours equal to the records while touching only rows that differ. With keys 4
// and 5 stored and records for 5 (same colour and profile) and 6, key 5 is left alone, 6 is
// inserted and 4 is deleted. An empty list deletes the whole set. Any early return rolls back
// through the transaction.
bool LightingRows::ReplaceUserLightColors(int userlightId, const std::vector<UserLightRgbRecord>& records) {
    ScopedLock lock(m_lock);
    SQLiteAutoTransaction transaction(&m_db);
    RecordList<UserLightRgbRecord> stored;
    {
        SettingsQuery query(m_db, profile_read_sql::kUserLightColors);
        query.Int(userlightId);
        // Without the stored set nothing can be matched against it.
        if (ReadAll(query, stored).Failed()) return false;
    }
    // One flag for each stored row, set once a record has claimed it. A claimed row is skipped in
    // later searches, so two records with the same key_code never share a row: the second takes
    // another stored row of that key or is inserted.
    std::vector<bool> kept(stored.size(), false);
    for (const UserLightRgbRecord& r : records) {
        size_t match = 0;
        while (match < stored.size() && (kept[match] || stored[match]->key_code != r.key_code)) ++match;
        if (match == stored.size()) {
            SettingsQuery query(m_db, "INSERT INTO t_userlightrgb_data(profile, userlight_id, key_code, key_rgb) VALUES (?, ?, ?, ?);");
            // The set's id comes from the parameter, so a record that carries another userlight_id
            // still lands in this set.
            query.Int(r.profile).Int(userlightId).Int(r.key_code).Int(r.key_rgb);
            if (!query.Run()) return false;
            continue;
        }
        kept[match] = true;
        const UserLightRgbRecord& old = *stored[match];
        // The row is already marked as kept, so skipping the write does not expose it to the
        // delete loop below.
        if (old.profile == r.profile && old.key_rgb == r.key_rgb) continue;
        SettingsQuery query(m_db, "UPDATE t_userlightrgb_data SET profile = ?, key_rgb = ? WHERE userlightrgb_id = ?");
        query.Fields(r).Int(old.userlightrgb_id);
        if (!query.Run()) return false;
    }
    // Rows that no record claimed are left over, including surplus duplicates: with two stored
    // rows for key 4 and one record for it, the second row goes. Running this after the matching
    // loop is essential, since the flags are complete only then.
    for (size_t i = 0; i < stored.size(); ++i) {
        if (kept[i]) continue;
        SettingsQuery query(m_db, "DELETE FROM t_userlightrgb_data WHERE userlightrgb_id = ?");
        query.Int(stored[i]->userlightrgb_id);
        if (!query.Run()) return false;
    }
    return transaction.End();
}

RowsRead LightingRows::GetUserLightColors(int userlightId, RecordList<UserLightRgbRecord>& records) {
    return ReadRows(m_db, m_lock, profile_read_sql::kUserLightColors, records, userlightId);
}

int LightingRows::CountMusicLayers(int profile) {
    return ReadNumber(m_db, m_lock, "select count(*) FROM t_musiclayer_data WHERE profile = ?", profile);
}

int LightingRows::InsertMusicLayer(int profile, const CString& name, int foremode) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, fore_amplitude, backmode, "
                        "backb_right, sel) \t\t\t\t\t\t\t\t\t\t\t\t\tVALUES (?, ?, ?, ?, ?, ?, ?, ?);");
    query.Int(profile).Text(name).Int(kMusicDeviceIndex).Int(foremode).Int(kMusicForeAmplitude);
    // These three values continue the sequence above at placeholders six to eight: backmode,
    // backb_right and sel.
    query.Int(kMusicBackMode).Int(kMusicBackBright).Int(kMusicSel);
    return query.Insert();
}

bool LightingRows::GetMusicLayer(int profile, MusicLayerRecord& record) {
    return ReadRow(m_db, m_lock, profile_read_sql::kMusicLayerOfProfile, record, profile);
}

// The profile parameter selects the row, not r.profile or r.layer_id. The layer's name is not in
// the SET list, so it stays as InsertMusicLayer stored it.
bool LightingRows::UpdateMusicLayer(int profile, const MusicLayerRecord& r) {
    ScopedLock lock(m_lock);
    SettingsQuery query(m_db,
                        "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, backmode= ?, "
                        "backb_right= ? WHERE profile = ?");
    query.Fields(r).Int(profile);
    return query.Run();
}
