// One statement of a settings database method. Parameters are bound in order from
// index 1; the UTF-8 copies of bound text live in the object until it is prepared
// again or destroyed, so the statement never sees freed bytes.
#pragma once

#include "CString.h"
#include "RecordField.h"
#include "RecordList.h"
#include "RowsRead.h"
#include "SQLiteAutoTransaction.h"
#include "SQLiteStatement.h"
#include "ScopedLock.h"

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
    // Readies the prepared statement to run again, from parameter 1 on.
    void Reset();

    SettingsQuery& Int(int value);
    SettingsQuery& Text(const CString& value);
    // Binds the record's fields, from the next parameter on, to the columns the statement
    // assigns (an INSERT's column list, an UPDATE's SET list) in the statement's order, up
    // to the first column the record does not hold; the caller binds the rest (the WHERE
    // clause).
    template <class Record>
    SettingsQuery& Fields(const Record& record);
    // The columns of the statement's parameters in an INSERT's column list or an UPDATE's
    // SET list, in order.
    std::vector<std::string> AssignedColumns() const;

    int Step();
    // True when the next step yields a row.
    bool NextRow();
    // Steps once; true when the statement ran (done or a row).
    bool Run();
    // Runs an INSERT; the new row id, 0 when the insert failed.
    int Insert();
    // The first column of the first row, 0 when there is none.
    int ReadInt();
    // True when the statement could not be prepared or a step since then failed (gave
    // neither a row nor the end): what was read cannot be told from what is missing.
    bool Failed() const { return m_failed; }

    int ColumnInt(int column) const { return m_statement.GetInt(column); }
    CString ColumnText(int column) const;
    int ColumnIndex(const char* name) const { return m_statement.ColumnIndex(name); }

private:
    SQLiteDB& m_db;
    SQLiteStatement m_statement;
    int m_next = 1;
    bool m_failed = false;
    std::deque<std::string> m_texts;
};

template <class Record>
SettingsQuery& SettingsQuery::Fields(const Record& record) {
    const std::vector<std::string> columns = AssignedColumns();
    for (size_t parameter = static_cast<size_t>(m_next - 1); parameter < columns.size(); ++parameter) {
        const RecordField<Record>* field = FindColumn<Record>(columns[parameter].c_str());
        if (!field) break;
        if (field->number)
            Int(record.*field->number);
        else if (field->text)
            Text(record.*field->text);
    }
    return *this;
}

// Reads a row of a query into a record: each stored field from the result column of its
// name; fields without a column in the query stay as they are.
template <class Record>
class RowReader {
public:
    explicit RowReader(const SettingsQuery& query) {
        for (const RecordField<Record>& field : RecordFields<Record>())
            m_columns.push_back(field.column ? query.ColumnIndex(field.column) : -1);
    }
    void operator()(const SettingsQuery& query, Record& record) const {
        const auto fields = RecordFields<Record>();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (m_columns[i] < 0) continue;
            if (fields[i].number)
                record.*fields[i].number = query.ColumnInt(m_columns[i]);
            else
                SetText(record, fields[i].text, query.ColumnText(m_columns[i]));
        }
    }

private:
    // Out of line: inlined into the reader of a record without texts, the branch that
    // never runs for it draws a false array-bounds warning from GCC.
    [[gnu::noinline]] static void SetText(Record& record, CString Record::*member, CString text) {
        record.*member = std::move(text);
    }

    std::vector<int> m_columns;   // per field of the table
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
// fill(query, record); the number of records. A query that fails part-way leaves the
// list empty: nothing half-read is handed out.
template <class Record, class Fill>
RowsRead ReadAll(SettingsQuery& query, RecordList<Record>& records, Fill fill) {
    records.clear();
    while (query.NextRow()) {
        auto record = std::make_unique<Record>();
        fill(query, *record);
        records.push_back(std::move(record));
    }
    if (query.Failed()) {
        records.clear();
        return RowsRead::Failure();
    }
    return RowsRead::Read(static_cast<int>(records.size()));
}

// As above, each record read by its field table.
template <class Record>
bool ReadFirst(SettingsQuery& query, Record& record) {
    return ReadFirst(query, record, RowReader<Record>(query));
}
template <class Record>
RowsRead ReadAll(SettingsQuery& query, RecordList<Record>& records) {
    return ReadAll(query, records, RowReader<Record>(query));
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

// The one-statement readers of the settings database's parts: each takes the database's
// lock, runs `sql` with its parameters bound in order to the integer `keys`, and reads
// as ReadAll, ReadFirst and SettingsQuery::ReadInt do.
template <class Record, class... Keys>
RowsRead ReadRows(SQLiteDB& db, CriticalSection& lock, const char* sql, RecordList<Record>& records, Keys... keys) {
    ScopedLock locked(lock);
    SettingsQuery query(db, sql);
    (query.Int(keys), ...);
    return ReadAll(query, records);
}
template <class Record, class... Keys>
bool ReadRow(SQLiteDB& db, CriticalSection& lock, const char* sql, Record& record, Keys... keys) {
    ScopedLock locked(lock);
    SettingsQuery query(db, sql);
    (query.Int(keys), ...);
    return ReadFirst(query, record);
}
template <class... Keys>
int ReadNumber(SQLiteDB& db, CriticalSection& lock, const char* sql, Keys... keys) {
    ScopedLock locked(lock);
    SettingsQuery query(db, sql);
    (query.Int(keys), ...);
    return query.ReadInt();
}
