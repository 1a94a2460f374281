/*
 * Runs a group of statements as one unit that End commits and the destructor otherwise undoes.
 * Inside a transaction that is already open it sets a savepoint instead, so writers can be nested.
 * An empty savepoint name marks the outermost case and decides which commands End and the
 * destructor send.
 */
#include "SQLiteAutoTransaction.h"

#include "SQLiteDB.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// Savepoint names only need to differ among the ones open at a time.
std::string NewSavepointName() {
    static std::atomic<unsigned> counter{0};
    return "joined_" + std::to_string(++counter);
}

}  // namespace

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : m_db(db) {
    if (!m_db) return;
    if (m_db->IsOpen()) Start();
    m_active = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
    if (m_active && m_db && m_db->IsOpen()) {
        if (m_savepoint.empty()) {
            m_db->Exec("ROLLBACK", nullptr, nullptr);
        } else {
            m_db->Exec(("ROLLBACK TO " + m_savepoint).c_str(), nullptr, nullptr);
            // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE removes it, and
            // the outer transaction goes on.
            m_db->Exec(("RELEASE " + m_savepoint).c_str(), nullptr, nullptr);
        }
        m_active = false;
    }
}

bool SQLiteAutoTransaction::Start() {
    // SQLite refuses BEGIN inside an open transaction.
    if (m_db->InTransaction()) {
        m_savepoint = NewSavepointName();
        return m_db->Exec(("SAVEPOINT " + m_savepoint).c_str(), nullptr, nullptr) == SQLITE_OK;
    }
    m_savepoint.clear();
    return m_db->Exec("BEGIN", nullptr, nullptr) == SQLITE_OK;
}

bool SQLiteAutoTransaction::Begin() {
    if (!m_db || m_active) return false;
    m_active = true;
    if (!m_db->IsOpen()) return false;
    return Start();
}

bool SQLiteAutoTransaction::End() {
    if (!m_db) return false;
    if (!m_db->IsOpen()) {
        m_active = false;
        return false;
    }
    // Releasing a nested savepoint makes nothing permanent yet: a later rollback of the outer
    // transaction still undoes it.
    const std::string sql = m_savepoint.empty() ? "END" : "RELEASE " + m_savepoint;
    const bool committed = m_db->Exec(sql.c_str(), nullptr, nullptr) == SQLITE_OK;
    if (committed) m_active = false;
    return committed;
}
