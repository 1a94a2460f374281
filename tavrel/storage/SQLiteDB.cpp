/*
 * Owns one SQLite connection and passes its row changes to an observer. Open, Close and
 * MoveToMemory swap m_db and then call ConnectionChanged, which hooks the new handle and calls the
 * observer with a null table, the sign that the whole database changed. While m_db is null, calls
 * answer with a neutral value or SQLITE_MISUSE instead of reaching SQLite.
 */
#include "SQLiteDB.h"

#include "SQLiteStatement.h"

#include <sqlite3.h>

#include <cstring>

SQLiteDB::~SQLiteDB() {
    if (m_db) {
        sqlite3_interrupt(m_db);
        Close();
    }
}

bool SQLiteDB::Open(const char* path, int flags) {
    if (m_db) {
        sqlite3_interrupt(m_db);
        Close();
    }
    if (!path) return false;
    if (sqlite3_open_v2(path, &m_db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening failed.
        Close();
        return false;
    }
    // This setting belongs to the connection, so it is issued after each open; commits then return
    // without waiting for the disk.
    Exec("PRAGMA synchronous = OFF; ", nullptr, nullptr);
    ConnectionChanged();
    return true;
}

bool SQLiteDB::Close() {
    if (!m_db) return true;
    // SQLite refuses to close while a statement prepared on the connection is not finalized; m_db
    // then stays set and still usable.
    if (sqlite3_close(m_db) != SQLITE_OK) return false;
    m_db = nullptr;
    ConnectionChanged();
    return true;
}

void SQLiteDB::OnRowChanged(void* connection, int, const char*, const char* table, std::int64_t) {
    const SQLiteDB& self = *static_cast<const SQLiteDB*>(connection);
    if (self.m_rowChangeObserver) self.m_rowChangeObserver(table);
}

void SQLiteDB::ConnectionChanged() {
    if (m_db) sqlite3_update_hook(m_db, &SQLiteDB::OnRowChanged, this);
    if (m_rowChangeObserver) m_rowChangeObserver(nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
    statement.Finalize();
    if (!m_db || !sql) return SQLITE_MISUSE;
    // The terminating zero is counted too, which spares SQLite a copy of the text.
    if (length < 0) length = static_cast<int>(std::strlen(sql)) + 1;
    return sqlite3_prepare_v2(m_db, sql, length, &statement.m_statement, nullptr);
}

int SQLiteDB::Exec(const char* sql, RowCallback callback, void* argument) {
    if (!m_db || !sql) return SQLITE_MISUSE;
    return sqlite3_exec(m_db, sql, callback, argument, nullptr);
}

std::int64_t SQLiteDB::LastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : -1;
}

int SQLiteDB::Changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool SQLiteDB::InTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

bool SQLiteDB::IsReadOnly() const { return m_db && sqlite3_db_readonly(m_db, "main") == 1; }

bool SQLiteDB::MoveToMemory() {
    if (!m_db) return false;
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(memory);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(memory, "main", m_db, "main");
    const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    // An unfinished backup would make the sqlite3_close below fail, so it is finished first. If
    // copying or closing fails, the copy is dropped and m_db stays the original.
    if (backup) sqlite3_backup_finish(backup);
    if (!copied || sqlite3_close(m_db) != SQLITE_OK) {
        sqlite3_close(memory);
        return false;
    }
    m_db = memory;
    ConnectionChanged();
    return true;
}
