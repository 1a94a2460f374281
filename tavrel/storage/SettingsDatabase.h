// The settings database of the connected keyboard model: one SQLite file per device
// entry in the data folder's "db" folder, created with its schema and default
// configuration when missing. One process-wide object owns the connection; every call
// holds its recursive lock for its whole duration, so the UI thread and the worker
// thread may call it at any time.
//
// Conventions of the statement methods: writers answer whether the statement ran;
// inserters of one row answer the new row id, 0 on failure; readers of one row fill the
// caller's record only when a row was found; list readers answer the number of records
// in the list afterwards; bulk writers run all their rows in one transaction and either
// write every row or none. Every method fails quietly while no database is open.
#pragma once

#include "CString.h"
#include "KeyItemRecord.h"
#include "KeyMacroRecord.h"
#include "KeyPerfRecord.h"
#include "LightRecord.h"
#include "MacroRecord.h"
#include "MacroStepRecord.h"
#include "MagneticKeyRecord.h"
#include "MusicLayerRecord.h"
#include "ProfileRecord.h"
#include "ProfileSnapshot.h"
#include "RecordList.h"
#include "SQLiteDB.h"
#include "ScopedLock.h"
#include "UserLightRgbRecord.h"

#include <functional>
#include <string>
#include <vector>

class SettingsDatabase {
public:
    static SettingsDatabase& GetInstance();

    SettingsDatabase();
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Opens "db\<entry>_datav8.db" in the data folder (which ends in a backslash),
    // creating it when missing. An open connection is kept as it is. A database that
    // lacks the program's tables gets them (and the default configuration when it has
    // none), as a new file does. A file that is not a database is moved aside (see
    // SetAsideFile) and a new database takes its place. False when no database could
    // be opened or created; a failed creation leaves nothing of itself behind.
    bool Open(const CString& dataFolder, const CString& entryName);
    // Creates the file at the stored path with its tables, indexes and the default
    // configuration of profile 0, all in one transaction. A file whose creation failed
    // is removed again.
    bool CreateDatabase();
    // Where the last Open moved a file that was not a database (the database's own name
    // followed by ".not-a-database"); empty when it moved nothing aside.
    CString SetAsideFile();
    // Closes the connection whenever one is held; true when none is held afterwards.
    bool Close();
    // Deletes the database file of an entry; true when no such file exists afterwards.
    // An open file cannot be deleted: close first.
    static bool DeleteDatabaseFile(const CString& dataFolder, const CString& entryName);
    static CString DatabasePath(const CString& dataFolder, const CString& entryName);

    // Whether the last Open succeeded and no Close followed.
    bool IsOpened();
    // Runs several writers as one transaction under the lock: writers that open a
    // transaction of their own join it. When `writers` answers false or the commit
    // fails, nothing any of them wrote is kept.
    bool RunInOneTransaction(const std::function<bool()>& writers);

    // The 43 default configuration rows for a profile; true when every row was written.
    bool InsertDefaultConfig(int profile);

    // Key assignments ("t_key_macro_data"), advanced keys ("t_magnetic_key_data") and
    // their steps ("t_key_item_data").
    int CountKeyMacros(int profile);
    bool InsertKeyMacros(const std::vector<KeyMacroRecord>& records);
    // Changes the row of the record's profile, layer and key code; never inserts.
    bool UpdateKeyMacro(const KeyMacroRecord& record);
    bool UpdateKeyMacros(const std::vector<KeyMacroRecord>& records);
    bool GetKeyMacro(int profile, int fnLayer, int keyCode, KeyMacroRecord& record);
    int GetKeyMacrosOfLayer(int profile, int fnLayer, RecordList<KeyMacroRecord>& records);
    int GetKeyMacrosOfProfile(int profile, RecordList<KeyMacroRecord>& records);
    int GetAllKeyMacros(RecordList<KeyMacroRecord>& records);
    int InsertMagneticKey(const MagneticKeyRecord& record);
    int GetMagneticKeysOfProfile(int profile, RecordList<MagneticKeyRecord>& records);
    bool GetMagneticKey(int macroId, MagneticKeyRecord& record);
    // Writes the two keys, their names and the reserved value of the row macroId.
    bool UpdateMagneticKey(int macroId, const MagneticKeyRecord& record);
    // Deletes the advanced key and its steps; the assignments that point to it are the
    // caller's to change.
    bool DeleteMagneticKey(int macroId);
    int InsertKeyItem(const KeyItemRecord& record);
    bool DeleteKeyItems(int macroId);
    // Steps in the order they were inserted.
    int GetKeyItems(int macroId, RecordList<KeyItemRecord>& records);

    // Configuration values ("t_config_data") and profiles ("t_profile_data").
    // True only when a stored value was changed; a key without a row is not added.
    bool SetConfigValue(int profile, const CString& key, const CString& value);
    // The value is emptied first; true when the key has a row for the profile.
    bool GetConfigValue(int profile, const CString& key, CString& value);
    int InsertProfile(const ProfileRecord& record);
    // Deletes the profile's own row only; ids are never reused.
    bool DeleteProfile(int profile);
    bool RenameProfile(int profile, const CString& name);
    bool GetProfileName(int profile, CString& name);
    // The profiles of type 1 in ascending id.
    int GetProfiles(RecordList<ProfileRecord>& records);
    // Makes the profile the only active one; false, with the previous choice kept, when
    // no profile has that id.
    bool SetActiveProfile(int profile);
    // 0 when no profile is active.
    int GetActiveProfile();
    // Every stored setting of the profile (see ProfileSnapshot), read in one read
    // transaction: the statements share one read lock, and no write comes between them.
    // False, with the snapshot unchanged, when the database is closed, locked or any
    // statement fails; nothing half-read is handed out.
    bool ReadProfile(int profile, ProfileSnapshot& snapshot);

    // Key performance ("t_key_perf_data").
    int CountKeyPerfs(int profile);
    bool InsertKeyPerfs(const std::vector<KeyPerfRecord>& records);
    // Changes the rows of each record's profile and key code; never inserts.
    bool UpdateKeyPerfs(const std::vector<KeyPerfRecord>& records);
    int GetKeyPerfs(int profile, RecordList<KeyPerfRecord>& records);

    // Macros ("t_macro_data") and their steps ("t_macrorecord").
    // A new macro played once with playback option 1.
    int AddMacro(const CString& name);
    int InsertMacro(const MacroRecord& record);
    // Writes everything but the name.
    bool UpdateMacro(const MacroRecord& record);
    bool RenameMacro(int macroId, const CString& name);
    // Deletes the macro and its steps; the keys that played it go back to the keyboard's
    // default assignment and keep their rows.
    bool DeleteMacro(int macroId);
    bool GetMacro(int macroId, MacroRecord& record);
    int GetAllMacros(RecordList<MacroRecord>& records);
    int InsertMacroStep(const MacroStepRecord& record);
    bool InsertMacroSteps(const std::vector<MacroStepRecord>& records);
    // Steps sorted by record_index.
    int GetMacroSteps(int macroId, RecordList<MacroStepRecord>& records);
    bool DeleteMacroSteps(int macroId);
    int CountAllMacroSteps();
    int CountMacroSteps(int macroId);

    // Lighting ("t_light_data"), per-key colours ("t_userlightrgb_data") and music
    // lighting ("t_musiclayer_data").
    int CountLights(int profile);
    int InsertLight(const LightRecord& record);
    // Writes the settings of the row of the record's profile and the given mode (the
    // record's own mode and name are not written).
    bool UpdateLight(int mode, const LightRecord& record);
    // Makes the mode the profile's only active one; false, with the previous choice
    // kept, when the profile has no row of that mode.
    bool SetActiveLightMode(int profile, int mode);
    // 0 when none is active.
    int GetActiveLightMode(int profile);
    bool GetLight(int profile, int mode, LightRecord& record);
    int GetLightsOfProfile(int profile, RecordList<LightRecord>& records);
    // The number of rows written: all the records, or 0 when the set could not be stored.
    int InsertUserLightColors(const std::vector<UserLightRgbRecord>& records);
    bool DeleteUserLightColors(int userlightId);
    // Makes the records the whole colour set of the userlight id, in one transaction:
    // a key's stored row takes the record's colour (it keeps its id, and is not written
    // when nothing differs), keys without a stored row are inserted, and stored rows of
    // keys the records do not name are deleted. False, with the stored set unchanged,
    // when any step fails.
    bool ReplaceUserLightColors(int userlightId, const std::vector<UserLightRgbRecord>& records);
    int GetUserLightColors(int userlightId, RecordList<UserLightRgbRecord>& records);
    int CountMusicLayers(int profile);
    // A layer with the given foreground mode and the starting values of the others.
    int InsertMusicLayer(int profile, const CString& name, int foremode);
    // The profile's first layer.
    bool GetMusicLayer(int profile, MusicLayerRecord& record);
    // Writes the settings (not name) of every layer of the profile.
    bool UpdateMusicLayer(int profile, const MusicLayerRecord& record);

private:
    bool OpenExisting(const CString& path);
    // The creation statements and, when profile 0 has none, the default configuration,
    // in one transaction on the open connection: all of it or nothing.
    bool CreateSchema();
    // Renames the file to a free name that says it is not a database; the new name, or
    // empty when it could not be moved.
    static CString SetAside(const CString& path);

    SQLiteDB m_db;
    CriticalSection m_lock;
    std::string m_path;  // UTF-8 path of the file
    bool m_opened = false;
    CString m_setAsideFile;
};
