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

    // Told of each row an INSERT, UPDATE or DELETE of the connection changes, with the
    // row's table (SQLite's update hook, on the thread that runs the statement), and with
    // no table when the connection itself changes (opened, closed, moved to memory):
    // whatever was read before may differ then.
    void SetRowChangeObserver(std::function<void(const char* table)> observer) { m_rowChangeObserver = std::move(observer); }

    // Row id of the last insert; -1 while closed.
    std::int64_t LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE; 0 while closed.
    int Changes() const;

private:
    // The update hook's call, handed on to the row change observer.
    static void OnRowChanged(void* connection, int operation, const char* database, const char* table, std::int64_t row);
    // The connection changed: the hook on the new one, and the observer told.
    void ConnectionChanged();

    sqlite3* m_db = nullptr;
    std::function<void(int)> m_writeObserver;
    std::function<void(const char*)> m_rowChangeObserver;
};
