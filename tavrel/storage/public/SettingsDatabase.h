// The settings database of the connected keyboard model: one SQLite file per device
// entry in the data folder's "db" folder, created with its schema and default
// configuration when missing. One process-wide object owns the connection; every call
// holds its recursive lock for its whole duration, so the UI thread and the worker
// thread may call it at any time. The rows of each group of tables are read and
// written through the database's part for them (KeyAssignments, Profiles, KeyPerfs,
// Macros, Lighting), which shares the connection and the lock.
//
// Conventions of the statement methods: writers answer whether the change was stored,
// and false when it was refused (no database open, a file that is read-only or full, a
// statement the file's rules refuse); their answer must be looked at, so that a refused
// change is never shown or sent as made. Inserters of one row answer the new row id, 0
// on failure; readers of one row fill the
// caller's record only when a row was found; list readers answer the number of records
// in the list afterwards, or that they failed (RowsRead: a failure is no empty list); bulk writers run all their rows in one transaction and either
// write every row or none. Every method fails quietly while no database is open.
#pragma once

#include "CString.h"
#include "KeyAssignmentRows.h"
#include "KeyPerfRows.h"
#include "LightingRows.h"
#include "MacroRows.h"
#include "ProfileConfigRows.h"
#include "ProfileSnapshot.h"
#include "SQLiteDB.h"
#include "ScopedLock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class SettingsDatabase {
public:
    static SettingsDatabase& GetInstance();

    SettingsDatabase();
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Opens "db\<entry>_datav8.db" in the data folder (which ends in a backslash),
    // creating it when missing. The entry's database already open is kept as it is;
    // another open database is closed in the same locked step. A database that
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
    // The program's open: Open, and where the file cannot be written (SQLite opens it
    // read-only) or cannot be opened or made at all, the settings are kept in memory
    // instead, from a copy of the file when it could be read. Every statement then works
    // as before, and the first change tells the unsaved-change handler that the file
    // does not keep it. False only when not even that could be made.
    bool OpenOrKeepInMemory(const CString& dataFolder, const CString& entryName);
    // The file that does not keep the changes made (they are kept in memory only, or the
    // file refused a write); empty while it keeps them.
    CString UnwritableFile();
    // Called once per opened database, on the thread of the writer and with the
    // database's lock held (it must only post): at the first change the file does not
    // keep (kept in memory only, or refused by the file: read-only, full, gone).
    void SetUnsavedChangeHandler(std::function<void()> handler);

    // Deletes the entry's database file and makes it anew (closing the open one first),
    // all in one locked step: no statement of another thread runs in between.
    bool Recreate(const CString& dataFolder, const CString& entryName);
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
    [[nodiscard]] bool RunInOneTransaction(const std::function<bool()>& writers);

    // The 43 default configuration rows for a profile; true when every row was written.
    [[nodiscard]] bool InsertDefaultConfig(int profile);

    // Every stored setting of the profile (see ProfileSnapshot), read in one read
    // transaction: the statements share one read lock, and no write comes between them.
    // False, with the snapshot unchanged, when the database is closed, locked or any
    // statement fails; nothing half-read is handed out.
    bool ReadProfile(int profile, ProfileSnapshot& snapshot);

    // Key assignments ("t_key_macro_data"), advanced keys and their steps.
    KeyAssignmentRows& KeyAssignments() { return m_keyAssignments; }
    // Advanced by every row written to those three tables, whoever writes it and however
    // (also by a transaction that is then rolled back), and by every open and close of
    // the database. A reader that takes it before it reads their rows knows by a later
    // value whether what it read may have been changed since. Any thread.
    std::uint64_t KeyAssignmentGeneration() const { return m_keyAssignmentGeneration.load(); }
    // Configuration values ("t_config_data") and profiles ("t_profile_data").
    ProfileConfigRows& Profiles() { return m_profiles; }
    // Key performance ("t_key_perf_data").
    KeyPerfRows& KeyPerfs() { return m_keyPerfs; }
    // Macros ("t_macro_data") and their steps.
    MacroRows& Macros() { return m_macros; }
    // Light modes, per-key colours and music lighting.
    LightingRows& Lighting() { return m_lighting; }

private:
    bool OpenExisting(const CString& path);
    // Whether the open file takes a change (one is tried and rolled back).
    bool FileTakesChanges();
    // What the connection's writes came to (SQLite's result): tells the unsaved-change
    // handler at the first one the file does not keep.
    void OnWrite(int result);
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
    CString m_unwritableFile;           // kept in memory only: the file it stands for
    bool m_unsavedChangeTold = false;   // the handler was called for this database
    std::function<void()> m_unsavedChangeHandler;
    std::atomic<std::uint64_t> m_keyAssignmentGeneration{0};
    // The parts share the connection and the lock above, which are made before them.
    KeyAssignmentRows m_keyAssignments{m_db, m_lock};
    ProfileConfigRows m_profiles{m_db, m_lock};
    KeyPerfRows m_keyPerfs{m_db, m_lock};
    MacroRows m_macros{m_db, m_lock};
    LightingRows m_lighting{m_db, m_lock};
};

