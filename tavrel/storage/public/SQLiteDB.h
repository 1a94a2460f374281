// One connection to an SQLite database file, over SQLite's C interface.
#pragma once

#include <cstdint>
#include <functional>

struct sqlite3;
class SQLiteStatement;

class SQLiteDB {
public:
    using RowCallback = int (*)(void* argument, int columns, char** values, char** names);

    SQLiteDB() = default;
    virtual ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // Opens the file (UTF-8 path) with the given open flags and turns synchronous writes
    // off; true when the database is open. A connection still held is closed first.
    bool Open(const char* path, int flags);
    // True when nothing is open afterwards; a refused close keeps the connection.
    bool Close();
    bool IsOpen() const { return m_db != nullptr; }
    // True while a transaction is open on the connection.
    bool InTransaction() const;

    // Prepares the text on this connection into the statement (finalizing what it held).
    // A negative length passes the text with its terminating zero.
    int Prepare(SQLiteStatement& statement, const char* sql, int length);
    int Exec(const char* sql, RowCallback callback, void* argument);
    // True when the connection can only read its database (SQLite opened the file
    // read-only, as it does with a file that cannot be written).
    bool IsReadOnly() const;
    // Copies the open database into a new in-memory database, which then replaces the
    // connection; false, with the connection unchanged, when it could not be copied.
    bool MoveToMemory();
    // Told of every statement that meant to change the database, with SQLite's result of
    // it (SQLITE_DONE when it did), as its runner reports it (NoteWrite).
    void SetWriteObserver(std::function<void(int result)> observer) { m_writeObserver = std::move(observer); }
    void NoteWrite(int result) const {
        if (m_writeObserver) m_writeObserver(result);
    }

    // Row id of the last insert; -1 while closed.
    std::int64_t LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE; 0 while closed.
    int Changes() const;

private:
    sqlite3* m_db = nullptr;
    std::function<void(int)> m_writeObserver;
};
