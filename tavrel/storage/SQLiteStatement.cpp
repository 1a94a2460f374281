/*
 * Wraps one prepared statement, which SQLiteDB::Prepare fills in and Finalize releases. The usual
 * order is bind, step, read columns, then Reset before binding again; parameters count from 1,
 * columns from 0.
 */
#include "SQLiteStatement.h"

#include <sqlite3.h>

SQLiteStatement::~SQLiteStatement() {
    Finalize();
}

void SQLiteStatement::Finalize() {
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

int SQLiteStatement::BindInt(int index, int value) {
    if (!m_statement) return SQLITE_MISUSE;
    return sqlite3_bind_int(m_statement, index, value);
}

int SQLiteStatement::BindText(int index, const char* text, int length) {
    if (!m_statement) return SQLITE_MISUSE;
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the caller's text must stay
    // alive and unchanged until it is rebound, cleared or finalized.
    return sqlite3_bind_text(m_statement, index, text, length, SQLITE_STATIC);
}

int SQLiteStatement::Step() {
    if (!m_statement) return SQLITE_MISUSE;
    return sqlite3_step(m_statement);
}

int SQLiteStatement::Reset() {
    if (!m_statement) return SQLITE_MISUSE;
    const int result = sqlite3_reset(m_statement);
    // A reset alone keeps the old bindings; clearing turns them to NULL, so no stale text pointer
    // stays behind.
    sqlite3_clear_bindings(m_statement);
    return result;
}

int SQLiteStatement::GetInt(int column) const {
    if (!m_statement) return 0;
    return sqlite3_column_int(m_statement, column);
}

const char* SQLiteStatement::GetText(int column) const {
    if (!m_statement) return nullptr;
    // SQLite owns this text: the next step, reset or finalize ends its life. A NULL value gives a
    // null pointer.
    return reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
}

int SQLiteStatement::ColumnIndex(const char* name) const {
    if (!m_statement) return -1;
    const int count = sqlite3_column_count(m_statement);
    for (int column = 0; column < count; ++column) {
        const char* columnName = sqlite3_column_name(m_statement, column);
        if (columnName && sqlite3_stricmp(columnName, name) == 0) return column;
    }
    return -1;
}

const char* SQLiteStatement::Sql() const {
    const char* sql = m_statement ? sqlite3_sql(m_statement) : nullptr;
    return sql ? sql : "";
}

bool SQLiteStatement::IsReadOnly() const { return !m_statement || sqlite3_stmt_readonly(m_statement) != 0; }
