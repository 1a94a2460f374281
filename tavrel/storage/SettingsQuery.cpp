/*
 * Runs one statement from binding to result. Int and Text fill the placeholders from left to
 * right, and NextRow, Run, Insert and ReadInt all go through Step, which records failures and
 * reports writes to the database object. Text is kept in m_texts as UTF-8 because the statement
 * holds only pointers to it.
 */
#include "SettingsQuery.h"

#include "SQLiteDB.h"
#include "Utf8ToWide.h"
#include "WideToUtf8.h"

#include <sqlite3.h>

#include <cctype>

namespace {
bool Completed(int result) {
    return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}

// The words and punctuation of an SQL text: names as they are, every other character
// but white space on its own.
std::vector<std::string> Tokens(const char* sql) {
    std::vector<std::string> tokens;
    for (const char* c = sql; *c;) {
        const auto isName = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
        if (std::isspace(static_cast<unsigned char>(*c))) {
            ++c;
        } else if (isName(*c)) {
            const char* start = c;
            while (isName(*c)) ++c;
            tokens.emplace_back(start, c);
        } else {
            tokens.emplace_back(1, *c++);
        }
    }
    return tokens;
}

bool IsKeyword(const std::string& token, const char* keyword) {
    return sqlite3_stricmp(token.c_str(), keyword) == 0;
}

}  // namespace

SettingsQuery::SettingsQuery(SQLiteDB& db, const char* sql) : m_db(db) {
    Prepare(sql);
}

void SettingsQuery::Prepare(const char* sql) {
    // Only a new Prepare clears the failure mark; Reset leaves it, so an error in one round of a
    // loop still shows after later rounds.
    m_failed = m_db.Prepare(m_statement, sql, -1) != SQLITE_OK;
    m_texts.clear();
    m_next = 1;
}

void SettingsQuery::Reset() {
    m_statement.Reset();   // unbinds the texts before they are freed
    m_texts.clear();
    m_next = 1;
}

SettingsQuery& SettingsQuery::Int(int value) {
    m_statement.BindInt(m_next++, value);
    return *this;
}

SettingsQuery& SettingsQuery::Text(const CString& value) {
    const std::string& bytes = m_texts.emplace_back(WideToUtf8(value));
    // The length is in UTF-8 bytes, which can differ from the character count of the CString.
    m_statement.BindText(m_next++, bytes.c_str(), static_cast<int>(bytes.size()));
    return *this;
}

std::vector<std::string> SettingsQuery::AssignedColumns() const {
    const std::vector<std::string> tokens = Tokens(m_statement.Sql());
    std::vector<std::string> columns;
    if (tokens.empty()) return columns;
    size_t at = 0;
    if (IsKeyword(tokens[0], "INSERT")) {
        // INSERT INTO table(a, b, ...) VALUES (?, ?, ...)
        while (at < tokens.size() && tokens[at] != "(") ++at;
        for (++at; at < tokens.size() && tokens[at] != ")"; ++at)
            if (tokens[at] != ",") columns.push_back(tokens[at]);
    } else if (IsKeyword(tokens[0], "UPDATE")) {
        // UPDATE table SET a = ?, b = ? WHERE ...
        while (at < tokens.size() && !IsKeyword(tokens[at], "SET")) ++at;
        // For "UPDATE t SET a = ?, b = ? WHERE c = ?" this collects a and b and stops at WHERE,
        // leaving c out. A column set to anything but a bare placeholder is skipped, and the at +
        // 2 bound keeps the look-ahead inside the list.
        for (++at; at + 2 < tokens.size() && !IsKeyword(tokens[at], "WHERE"); ++at)
            if (tokens[at + 1] == "=" && tokens[at + 2] == "?") columns.push_back(tokens[at]);
    }
    return columns;
}

int SettingsQuery::Step() {
    // Without a prepared statement this gives SQLITE_MISUSE: the query is marked failed, but no
    // write is reported, since an empty statement counts as read-only.
    const int result = m_statement.Step();
    if (!Completed(result)) m_failed = true;
    // The database's owner learns of every change and every change that failed.
    if (!m_statement.IsReadOnly() && result != SQLITE_ROW) m_db.NoteWrite(result);
    return result;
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
    // No row, a failed step and a stored 0 or NULL all give 0.
    return NextRow() ? ColumnInt(0) : 0;
}

CString SettingsQuery::ColumnText(int column) const {
    return Utf8ToWide(m_statement.GetText(column));
}
