// Reading one whole profile in one read transaction.
#include "SettingsDatabase.h"

#include "ProfileReadStatements.h"
#include "SQLiteAutoTransaction.h"
#include "SettingsQuery.h"
#include "SettingsSchema.h"
#include "Utf8ToWide.h"

namespace {

namespace sql = profile_read_sql;

// The rows of a list statement with one integer parameter; false when a step failed.
template <class Record>
bool ReadList(SQLiteDB& db, const char* text, int parameter, RecordList<Record>& records) {
    SettingsQuery query(db, text);
    query.Int(parameter);
    return !ReadAll(query, records).Failed();
}

bool ReadNameAndConfig(SQLiteDB& db, int profile, ProfileSnapshot& read) {
    SettingsQuery name(db, sql::kProfileName);
    name.Int(profile);
    read.hasProfileRow = name.NextRow();
    if (read.hasProfileRow) read.name = name.ColumnText(0);
    if (name.Failed()) return false;
    // One prepared statement for every configuration key.
    SettingsQuery value(db, sql::kConfigValue);
    for (const DefaultConfigRow& row : kDefaultConfig) {
        value.Reset();
        const CString key = Utf8ToWide(row.key);
        value.Int(profile).Text(key);
        if (value.NextRow()) read.config.push_back({key, value.ColumnText(0)});
        if (value.Failed()) return false;
    }
    return true;
}

bool ReadKeysAndLights(SQLiteDB& db, int profile, ProfileSnapshot& read) {
    if (!ReadList(db, sql::kKeyMacrosOfProfile, profile, read.keyMacros)) return false;
    if (!ReadList(db, sql::kKeyPerfsOfProfile, profile, read.keyPerfs)) return false;
    if (!ReadList(db, sql::kLightsOfProfile, profile, read.lights)) return false;
    SettingsQuery active(db, sql::kActiveLightMode);
    active.Int(profile).Int(1);
    read.activeLightMode = active.ReadInt();
    if (active.Failed()) return false;
    return ReadList(db, sql::kUserLightColors, profile, read.userLightColors);
}

bool ReadAdvancedKeysAndMusic(SQLiteDB& db, int profile, ProfileSnapshot& read) {
    if (!ReadList(db, sql::kMagneticKeysOfProfile, profile, read.advancedKeys)) return false;
    // One prepared statement for the steps of every advanced key.
    SettingsQuery steps(db, sql::kKeyItems);
    for (const auto& key : read.advancedKeys) {
        steps.Reset();
        steps.Int(key->macro_id);
        if (ReadAll(steps, read.advancedKeySteps.emplace_back()).Failed()) return false;
    }
    SettingsQuery music(db, sql::kMusicLayerOfProfile);
    music.Int(profile);
    read.hasMusicLayer = ReadFirst(music, read.musicLayer);
    return !music.Failed();
}

}  // namespace

bool SettingsDatabase::ReadProfile(int profile, ProfileSnapshot& snapshot) {
    ScopedLock lock(m_lock);
    if (!m_db.IsOpen()) return false;
    // One read lock for all the statements instead of one per statement; the
    // transaction is ended or rolled back on every way out.
    SQLiteAutoTransaction transaction(&m_db);
    ProfileSnapshot read;
    if (!ReadNameAndConfig(m_db, profile, read) || !ReadKeysAndLights(m_db, profile, read) ||
        !ReadAdvancedKeysAndMusic(m_db, profile, read))
        return false;
    if (!transaction.End()) return false;
    snapshot = std::move(read);
    return true;
}
