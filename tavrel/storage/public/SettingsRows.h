// The connection and lock of the settings database on which one group of its tables
// runs its statements. SettingsDatabase owns both and every part, so the connection
// outlives each part; every statement method holds the lock for its whole duration.
#pragma once

#include "SQLiteDB.h"
#include "ScopedLock.h"

class SettingsRows {
public:
    SettingsRows(SQLiteDB& db, CriticalSection& lock) : m_db(db), m_lock(lock) {}
    SettingsRows(const SettingsRows&) = delete;
    SettingsRows& operator=(const SettingsRows&) = delete;

protected:
    ~SettingsRows() = default;

    SQLiteDB& m_db;
    CriticalSection& m_lock;
};
