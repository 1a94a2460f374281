/*
 * Checks the thin C++ layer over SQLite and the conversion between UTF-8 and wide text.
 * Connection, statement and transaction are driven against a private in-memory database, so
 * results come from SQLite itself and nothing reaches the disk. A statement must be prepared on an
 * open connection before it is bound, stepped and read, and a transaction keeps its rows only if
 * End runs before it leaves scope.
 */
#include "SQLiteAutoTransaction.h"
#include "SQLiteDB.h"
#include "SQLiteStatement.h"
#include "Utf8ToWide.h"
#include "WideToUtf8.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int kMemoryFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

// An in-memory database with one table of an integer and a text column.
class SQLiteMemoryDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // Each ":memory:" connection has a database of its own, so a test starts with an empty
        // table and row ids from 1.
        ASSERT_TRUE(db.Open(":memory:", kMemoryFlags));
        ASSERT_EQ(db.Exec("CREATE TABLE t(n INTEGER, s TEXT)", nullptr, nullptr), SQLITE_OK);
    }
    int Count() {
        SQLiteStatement statement;
        db.Prepare(statement, "SELECT count(*) FROM t", -1);
        // -1 marks a failed query, which a plain 0 would hide as an empty table.
        return statement.Step() == SQLITE_ROW ? statement.GetInt(0) : -1;
    }
    void InsertRow(int n) {
        SQLiteStatement statement;
        // A failing ASSERT returns from this helper only, and the calling test goes on; the row
        // counts checked later still expose the lost row.
        ASSERT_EQ(db.Prepare(statement, "INSERT INTO t(n) VALUES (?)", -1), SQLITE_OK);
        statement.BindInt(1, n);
        ASSERT_EQ(statement.Step(), SQLITE_DONE);
    }
    SQLiteDB db;
};

}  // namespace

// Calls without a connection or statement report SQLITE_MISUSE or a neutral value (-1, 0, null),
// while closing what was never opened counts as success.
TEST(SQLiteLayer, ClosedConnectionAndMissingStatementReachNothing) {
    SQLiteDB db;
    SQLiteStatement statement;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.Prepare(statement, "SELECT 1", -1), SQLITE_MISUSE);
    EXPECT_EQ(db.Exec("SELECT 1", nullptr, nullptr), SQLITE_MISUSE);
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_EQ(statement.BindInt(1, 5), SQLITE_MISUSE);
    EXPECT_EQ(statement.BindText(1, "x", 1), SQLITE_MISUSE);
    EXPECT_EQ(statement.Step(), SQLITE_MISUSE);
    EXPECT_EQ(statement.GetInt(0), 0);
    EXPECT_EQ(statement.GetText(0), nullptr);
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.Open(nullptr, kMemoryFlags));
}

TEST_F(SQLiteMemoryDatabase, FailedPrepareLeavesNoStatementAndNullColumnsReadEmpty) {
    SQLiteStatement statement;
    EXPECT_NE(db.Prepare(statement, "SELECT nothing FROM nowhere", -1), SQLITE_OK);
    EXPECT_EQ(statement.BindInt(1, 1), SQLITE_MISUSE);
    EXPECT_EQ(statement.Step(), SQLITE_MISUSE);

    ASSERT_EQ(db.Exec("INSERT INTO t VALUES (NULL, NULL)", nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db.LastInsertRowId(), 1);
    // The same statement object is prepared again after its failure, so a failed Prepare must
    // leave it reusable.
    ASSERT_EQ(db.Prepare(statement, "SELECT n, s FROM t", -1), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.GetInt(0), 0);
    EXPECT_EQ(statement.GetText(1), nullptr);
    EXPECT_EQ(Utf8ToWide(statement.GetText(1)), L"");
    EXPECT_EQ(statement.Step(), SQLITE_DONE);
}

TEST_F(SQLiteMemoryDatabase, BoundTextComesBackByteForByte) {
    std::string text = WideToUtf8(L"a'b\"c \x4E2D\x6587");
    SQLiteStatement statement;
    ASSERT_EQ(db.Prepare(statement, "INSERT INTO t(s) VALUES (?)", -1), SQLITE_OK);
    // The length is in bytes, not characters: this text has 8 characters but 12 bytes, as each
    // Chinese one takes three.
    ASSERT_EQ(statement.BindText(1, text.c_str(), static_cast<int>(text.size())), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_DONE);
    ASSERT_EQ(db.Prepare(statement, "SELECT s FROM t", -1), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(std::string(statement.GetText(0)), text);
}

TEST_F(SQLiteMemoryDatabase, TransactionLeftEarlyLeavesNoRows) {
    auto writerThatReturnsEarly = [this]() -> bool {
        SQLiteAutoTransaction transaction(&db);
        // The constructor has already begun the transaction, so these inserts are pending until
        // End; the destructor has to roll them back on return.
        InsertRow(1);
        InsertRow(2);
        return false;  // left before End
    };
    EXPECT_FALSE(writerThatReturnsEarly());
    EXPECT_EQ(Count(), 0);

    auto writerThatThrows = [this]() {
        SQLiteAutoTransaction transaction(&db);
        InsertRow(3);
        throw std::runtime_error("out of memory");
    };
    // Stack unwinding runs the same destructor, so an exception undoes row 3 just as the early
    // return undid rows 1 and 2.
    EXPECT_THROW(writerThatThrows(), std::runtime_error);
    EXPECT_EQ(Count(), 0);

    {
        SQLiteAutoTransaction transaction(&db);
        InsertRow(4);
        InsertRow(5);
        EXPECT_TRUE(transaction.End());
    }
    // Counted after the scope closed, which also shows that the destructor does not undo what End
    // committed.
    EXPECT_EQ(Count(), 2);
    // The connection is back in autocommit mode: a new transaction can begin.
    SQLiteAutoTransaction next(&db);
    EXPECT_TRUE(next.End());
}

TEST_F(SQLiteMemoryDatabase, TransactionBeginAndEndResults) {
    SQLiteAutoTransaction none(nullptr);
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.End());

    SQLiteAutoTransaction transaction(&db);
    // SQLite does not nest BEGIN, so a second one is refused while the first transaction stays
    // open for End.
    EXPECT_FALSE(transaction.Begin());  // already active
    EXPECT_TRUE(transaction.End());
    EXPECT_FALSE(transaction.End());    // nothing open: SQLite refuses "END"
    // One object can run several transactions in turn, as Begin works again once End has closed
    // the previous one.
    EXPECT_TRUE(transaction.Begin());
    InsertRow(7);
    EXPECT_TRUE(transaction.End());
    EXPECT_EQ(Count(), 1);

    SQLiteDB closed;
    SQLiteAutoTransaction onClosed(&closed);
    EXPECT_FALSE(onClosed.End());
}

TEST(TextConversion, RoundTripsAndExactBytes) {
    struct Case {
        const wchar_t* wide;
        const char* utf8;
    } cases[] = {
        {L"", ""},
        {L"Profile 1", "Profile 1"},
        {L"\x914D\x7F6E\x6587\x4EF6", "\xE9\x85\x8D\xE7\xBD\xAE\xE6\x96\x87\xE4\xBB\xB6"},
        {L"a\xD83D\xDE00z", "a\xF0\x9F\x98\x80z"},  // U+1F600, outside the BMP
        {L"\x00E9\x00FC", "\xC3\xA9\xC3\xBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(WideToUtf8(c.wide), std::string(c.utf8));
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    }
}

// The literals are split after the hex escapes because c and d are hex digits too and would be
// read as part of the escape.
TEST(TextConversion, NullAndInvalidUtf8GiveNoGarbage) {
    EXPECT_EQ(Utf8ToWide(nullptr), L"");
    // Bytes that are no UTF-8 become replacement characters; the valid text around
    // them survives.
    EXPECT_EQ(Utf8ToWide("ab\xFF" "cd"), L"ab\xFFFD" L"cd");
    // The first two bytes of a three-byte character, cut off before the third, become one
    // replacement character rather than two.
    EXPECT_EQ(Utf8ToWide("\xE4\xB8"), L"\xFFFD");
    // Text stops at the first zero character.
    EXPECT_EQ(WideToUtf8(CString(L"ab\0cd", 5)), "ab");
}
