#include "SQLiteAutoTransaction.h"

#include "SQLiteDB.h"

#include <sqlite3.h>

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : m_db(db) {
    if (!m_db) return;
    if (m_db->IsOpen()) m_db->Exec("BEGIN", nullptr, nullptr);
    m_active = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
    if (m_active && m_db && m_db->IsOpen()) {
        m_db->Exec("ROLLBACK", nullptr, nullptr);
        m_active = false;
    }
}

bool SQLiteAutoTransaction::Begin() {
    if (!m_db || m_active) return false;
    m_active = true;
    if (!m_db->IsOpen()) return false;
    return m_db->Exec("BEGIN", nullptr, nullptr) == SQLITE_OK;
}

bool SQLiteAutoTransaction::End() {
    if (!m_db) return false;
    if (!m_db->IsOpen()) {
        m_active = false;
        return false;
    }
    bool committed = m_db->Exec("END", nullptr, nullptr) == SQLITE_OK;
    if (committed) m_active = false;
    return committed;
}
