// One prepared SQLite statement; prepared through SQLiteDB::Prepare.
#pragma once

struct sqlite3_stmt;

class SQLiteStatement {
public:
    SQLiteStatement() = default;
    virtual ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // Parameter indexes count from 1. Bound text is not copied: the bytes must stay
    // unchanged until the step that uses them has returned.
    int BindInt(int index, int value);
    int BindText(int index, const char* text, int length);
    int Step();
    // Makes the statement ready to run again from its start, its parameters unbound.
    int Reset();
    // Column indexes count from 0. Text is zero-terminated UTF-8, null for NULL.
    int GetInt(int column) const;
    const char* GetText(int column) const;
    // The index of the result column of that name (case as SQL compares names), -1 when
    // there is none.
    int ColumnIndex(const char* name) const;
    // True when running the statement cannot change the database (also when it is not
    // prepared).
    bool IsReadOnly() const;
    // The statement's SQL text, empty when it is not prepared.
    const char* Sql() const;

private:
    friend class SQLiteDB;
    void Finalize();

    sqlite3_stmt* m_statement = nullptr;
};
