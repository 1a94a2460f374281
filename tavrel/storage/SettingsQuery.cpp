#include "SettingsQuery.h"

#include "SQLiteDB.h"
#include "Utf8ToWide.h"
#include "WideToUtf8.h"

#include <sqlite3.h>

namespace {
bool Completed(int result) {
    return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}
}  // namespace

SettingsQuery::SettingsQuery(SQLiteDB& db, const char* sql) : m_db(db) {
    Prepare(sql);
}

void SettingsQuery::Prepare(const char* sql) {
    m_db.Prepare(m_statement, sql, -1);
    m_texts.clear();
    m_next = 1;
}

SettingsQuery& SettingsQuery::Int(int value) {
    m_statement.BindInt(m_next++, value);
    return *this;
}

SettingsQuery& SettingsQuery::Text(const CString& value) {
    const std::string& bytes = m_texts.emplace_back(WideToUtf8(value));
    m_statement.BindText(m_next++, bytes.c_str(), static_cast<int>(bytes.size()));
    return *this;
}

int SettingsQuery::Step() {
    return m_statement.Step();
}

bool SettingsQuery::NextRow() {
    return Step() == SQLITE_ROW;
}

bool SettingsQuery::Run() {
    return Completed(Step());
}

int SettingsQuery::Insert() {
    if (!Run()) return 0;
    return static_cast<int>(m_db.LastInsertRowId());
}

int SettingsQuery::ReadInt() {
    return NextRow() ? ColumnInt(0) : 0;
}

CString SettingsQuery::ColumnText(int column) const {
    return Utf8ToWide(m_statement.GetText(column));
}
