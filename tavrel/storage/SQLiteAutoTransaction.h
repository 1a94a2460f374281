// A transaction that lasts as long as the object: the constructor begins it, End
// commits it, and a transaction still open when the object goes away is rolled back,
// so that a writer left early (error or exception) leaves none of its rows behind.
#pragma once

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
    SQLiteDB* m_db;
    bool m_active = false;
};
