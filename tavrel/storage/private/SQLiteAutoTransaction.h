// A transaction that lasts as long as the object: the constructor begins it, End
// commits it, and a transaction still open when the object goes away is rolled back,
// so that a writer left early (error or exception) leaves none of its rows behind.
//
// Begun while another transaction is open on the connection, the object joins it as a
// savepoint: End releases the savepoint into the outer transaction and an early exit
// rolls back only to it, so the outer owner decides whether anything is kept.
#pragma once

#include <string>

class SQLiteDB;

class SQLiteAutoTransaction {
public:
    explicit SQLiteAutoTransaction(SQLiteDB* db);
    virtual ~SQLiteAutoTransaction();
    SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
    SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

    bool Begin();
    // Commits. When the commit is refused the object stays active, so that the
    // destructor rolls the transaction back.
    bool End();

private:
    bool Start();

    SQLiteDB* m_db;
    bool m_active = false;
    std::string m_savepoint;   // empty for a transaction of its own
};
