// One statement of a settings database method. Parameters are bound in order from
// index 1; the UTF-8 copies of bound text live in the object until it is prepared
// again or destroyed, so the statement never sees freed bytes.
#pragma once

#include "CString.h"
#include "RecordList.h"
#include "SQLiteAutoTransaction.h"
#include "SQLiteStatement.h"

#include <deque>
#include <string>
#include <vector>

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

// Fills the record from the query's first row; false, with the record unchanged, when
// there is none.
template <class Record, class Fill>
bool ReadFirst(SettingsQuery& query, Record& record, Fill fill) {
    if (!query.NextRow()) return false;
    fill(query, record);
    return true;
}

// Empties the list, then appends one new record per row of the query, filled by
// fill(query, record); the number of records.
template <class Record, class Fill>
int ReadAll(SettingsQuery& query, RecordList<Record>& records, Fill fill) {
    records.clear();
    while (query.NextRow()) {
        auto record = std::make_unique<Record>();
        fill(query, *record);
        records.push_back(std::move(record));
    }
    return static_cast<int>(records.size());
}

// Runs the statement once per record, bound by bind(query, record), in one
// transaction: true when every row was written and committed; otherwise nothing of
// them stays.
template <class Record, class Bind>
bool WriteAll(SQLiteDB& db, const char* sql, const std::vector<Record>& records, Bind bind) {
    SQLiteAutoTransaction transaction(&db);
    for (const Record& record : records) {
        SettingsQuery query(db, sql);
        bind(query, record);
        if (!query.Run()) return false;
    }
    return transaction.End();
}
