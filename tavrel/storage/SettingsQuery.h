// One statement of a settings database method. Parameters are bound in order from
// index 1; the UTF-8 copies of bound text live in the object until it is prepared
// again or destroyed, so the statement never sees freed bytes.
#pragma once

#include "CString.h"
#include "SQLiteStatement.h"

#include <deque>
#include <string>

class SQLiteDB;

class SettingsQuery {
public:
    SettingsQuery(SQLiteDB& db, const char* sql);
    SettingsQuery(const SettingsQuery&) = delete;
    SettingsQuery& operator=(const SettingsQuery&) = delete;

    // Finalizes the previous statement and prepares the next one on the same object.
    void Prepare(const char* sql);

    SettingsQuery& Int(int value);
    SettingsQuery& Text(const CString& value);

    int Step();
    // True when the next step yields a row.
    bool NextRow();
    // Steps once; true when the statement ran (done or a row).
    bool Run();
    // Runs an INSERT; the new row id, 0 when the insert failed.
    int Insert();
    // The first column of the first row, 0 when there is none.
    int ReadInt();

    int ColumnInt(int column) const { return m_statement.GetInt(column); }
    CString ColumnText(int column) const;

private:
    SQLiteDB& m_db;
    SQLiteStatement m_statement;
    int m_next = 1;
    std::deque<std::string> m_texts;
};
