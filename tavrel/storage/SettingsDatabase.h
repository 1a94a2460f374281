// The settings database of the connected keyboard model: one SQLite file per device
// entry in the data folder's "db" folder, created with its schema and default
// configuration when missing. One process-wide object owns the connection; every call
// holds its recursive lock for its whole duration, so the UI thread and the worker
// thread may call it at any time.
#pragma once

#include "CString.h"
#include "SQLiteDB.h"
#include "ScopedLock.h"

#include <string>

class SettingsDatabase {
public:
    static SettingsDatabase& GetInstance();

    SettingsDatabase();
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Opens "db\<entry>_datav8.db" in the data folder (which ends in a backslash),
    // creating it when missing. An open connection is kept as it is. False when the
    // file cannot be opened or created, or is not a database.
    bool Open(const CString& dataFolder, const CString& entryName);
    // Creates the file at the stored path with its tables, indexes and the default
    // configuration of profile 0. A file whose creation failed is removed again.
    bool CreateDatabase();
    // Closes the connection whenever one is held; true when none is held afterwards.
    bool Close();
    // Deletes the database file of an entry; true when no such file exists afterwards.
    // An open file cannot be deleted: close first.
    static bool DeleteDatabaseFile(const CString& dataFolder, const CString& entryName);
    static CString DatabasePath(const CString& dataFolder, const CString& entryName);

    // Whether the last Open succeeded and no Close followed.
    bool IsOpened();

    // The 43 default configuration rows for a profile.
    void InsertDefaultConfig(int profile);

private:
    bool OpenExisting();

    SQLiteDB m_db;
    CriticalSection m_lock;
    std::string m_path;  // UTF-8 path of the file
    bool m_opened = false;
};
