/*
 * Tests a C++ wrapper around SQLite: its queries, connection, exceptions, prepared statements,
 * in-memory tables, binary-to-text encoding and formatted buffers. The database tests share a
 * fixture that builds a file from one schema and opens it as m_db before each test, while a
 * second, independent connection probes from outside whether the wrapper still holds a lock.
 * Expected errors pass through a helper that turns the thrown exception into a value, so that code
 * and text can both be compared. Code 1000 marks the wrapper's own errors; the others are SQLite's
 * result codes.
 */
#include "DB/SQLiteWrapper.h"

#include "tests/support/SqlFixture.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kDbFile = "D:/Config/db/Wrapper.db";

// Row 1 has a value in every column, row 2 has negative numbers and a NULL blob, and row 3 is NULL
// in everything but its key. Many tests rely on exactly three rows and on Empty having none, so a
// change here shifts their expected counts.
const char* const kSchema =
    "CREATE TABLE Axes(ID INTEGER PRIMARY KEY, Name TEXT, Ka REAL, Count INTEGER, Big INTEGER, Data BLOB);"
    "INSERT INTO Axes VALUES(1, 'X', 1.5, 7, 5000000000, x'00ff10');"
    "INSERT INTO Axes VALUES(2, 'Y', -2.25, 8, -1, NULL);"
    "INSERT INTO Axes VALUES(3, NULL, NULL, NULL, NULL, NULL);"
    "CREATE TABLE Empty(ID INTEGER);";

// Runs SQL on the file through a second connection that never waits for a lock; returns SQLite's
// result, so a test can see whether the wrapper still holds the file.
int otherConnectionExec(const char* szSQL) {
    sqlite3* pDB = nullptr;
    int nRet = sqlite3_open(kDbFile, &pDB);
    if (nRet == SQLITE_OK) nRet = sqlite3_exec(pDB, szSQL, nullptr, nullptr, nullptr);
    // Closing runs on every path, since sqlite3_open usually hands back a handle even when it
    // fails, and closing a null handle does nothing. A handle left open could keep a lock and
    // disturb later checks.
    sqlite3_close(pDB);
    return nRet;
}

// Runs `action` and returns the exception it throws; fails the test when it throws none.
CSQLiteException thrownBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const CSQLiteException& e) {
        // This returns a copy that outlives the caught object, so the exception's copy constructor
        // has to carry the text along. Exceptions of another type are not caught here and reach
        // GoogleTest.
        return e;
    }
    // ADD_FAILURE records the failure and carries on, which a function with a return value needs;
    // the fatal ASSERT macros return without a value and would not compile here.
    ADD_FAILURE() << "no CSQLiteException thrown";
    return CSQLiteException(0);
}

class SQLiteWrapperTest : public orvtest::TempWorkDirTest {
protected:
    void SetUp() override {
        // The tables must exist before the wrapper opens the file: open() creates a missing file,
        // so the other order would start from an empty database.
        orvtest::createDatabase(kDbFile, kSchema);
        m_db.open(kDbFile);
    }

    // GoogleTest builds a new fixture object for each test, so a test may close this connection or
    // open another file without affecting the next one.
    CSQLiteDB m_db;
};

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(SQLiteWrapperTest, QueryReadsEveryRowByNameAndIndexWithSQLiteConversions) {
    // execQuery already takes the first step, so the first row can be read at once and nextRow is
    // needed only from the second row on.
    CSQLiteQuery query = m_db.execQuery("SELECT * FROM Axes ORDER BY ID");
    ASSERT_EQ(query.numFields(), 6);
    EXPECT_STREQ(query.fieldName(2), "Ka");
    EXPECT_STREQ(query.fieldDeclType(2), "REAL");
    EXPECT_EQ(query.fieldIndex("Count"), 3);

    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.getIntField("ID"), 1);
    EXPECT_STREQ(query.getStringField("Name"), "X");
    EXPECT_DOUBLE_EQ(query.getFloatField("Ka"), 1.5);
    // 5000000000 is above INT_MAX (2147483647), so only the 64-bit getter can return it whole.
    EXPECT_EQ(query.getInt64Field("Big"), 5000000000LL);
    EXPECT_STREQ(query.getStringField(2), "1.5");  // a real read as text
    EXPECT_EQ(query.getIntField(2), 1);            // and as a whole number
    int nLen = 0;
    // The length comes back through nLen. It cannot be found by looking for a terminator, because
    // this blob starts with a zero byte.
    const unsigned char* pBlob = query.getBlobField("Data", nLen);
    ASSERT_EQ(nLen, 3);
    EXPECT_EQ(pBlob[0], 0x00);
    EXPECT_EQ(pBlob[1], 0xff);
    EXPECT_EQ(pBlob[2], 0x10);

    query.nextRow();
    ASSERT_FALSE(query.eof());
    EXPECT_STREQ(query.fieldValue("Name"), "Y");
    EXPECT_EQ(query.getIntField(4), -1);

    query.nextRow();
    // The first of these two calls reaches row 3, the second steps past it and sets the end state.
    query.nextRow();
    EXPECT_TRUE(query.eof());
    EXPECT_NO_THROW(query.finalize());
}

TEST_F(SQLiteWrapperTest, EmptyTableIsAtEofAtOnce) {
    CSQLiteQuery query = m_db.execQuery("SELECT * FROM Empty");
    EXPECT_TRUE(query.eof());
    EXPECT_NO_THROW(query.finalize());
}

TEST_F(SQLiteWrapperTest, NullValueGivesTheCallersNullValue) {
    CSQLiteQuery query = m_db.execQuery("SELECT * FROM Axes WHERE ID = 3");
    ASSERT_FALSE(query.eof());
    EXPECT_TRUE(query.fieldIsNull("Name"));
    EXPECT_FALSE(query.fieldIsNull("ID"));
    // The second argument is what a getter returns for NULL. Each value differs from 0 and from
    // the stored data, so a result that came from SQLite's own NULL conversion would be noticed.
    EXPECT_EQ(query.getIntField("Count", -7), -7);
    EXPECT_EQ(query.getInt64Field("Big", -8), -8);
    EXPECT_DOUBLE_EQ(query.getFloatField("Ka", 9.5), 9.5);
    EXPECT_STREQ(query.getStringField("Name", "none"), "none");
    EXPECT_EQ(query.getStringField("Name", nullptr), nullptr);
    EXPECT_EQ(query.fieldValue("Name"), nullptr);
}

TEST_F(SQLiteWrapperTest, AStoredZeroIsNotTakenForNull) {
    // Each a value that reads as 0, beside the NULL that must not be confused with it.
    struct Case {
        const char* szValue;
        bool bNull;
    };
    // SQLite converts the leading number of a text, so 'abc' reads as 0, and so does the empty
    // blob x''. The number alone therefore cannot tell these from NULL; the getter has to decide
    // by the value's type.
    for (const Case& c : {Case{"0", false}, Case{"0.0", false}, Case{"-0.0", false}, Case{"'0'", false},
                          Case{"'abc'", false}, Case{"x''", false}, Case{"NULL", true}}) {
        SCOPED_TRACE(c.szValue);
        CSQLiteQuery query = m_db.execQuery((std::string("SELECT ") + c.szValue + " AS V").c_str());
        ASSERT_FALSE(query.eof());
        EXPECT_EQ(query.getIntField("V", -7), c.bNull ? -7 : 0);
        EXPECT_EQ(query.getInt64Field("V", -8), c.bNull ? -8 : 0);
        EXPECT_EQ(query.getFloatField("V", 9.5), c.bNull ? 9.5 : 0.0);
    }
}

TEST_F(SQLiteWrapperTest, UnknownColumnNameGivesWrapperError) {
    CSQLiteQuery query = m_db.execQuery("SELECT * FROM Axes");
    // Names match byte for byte: "ka" and "KA" are not the column "Ka".
    for (const char* szName : {"Missing", "ka", "KA", "Ka ", "", static_cast<const char*>(nullptr)}) {
        // The query stands on a valid row, so the error can only come from the name lookup. A null
        // name ends in the same error as an unknown one.
        CSQLiteException e = thrownBy([&] { query.getIntField(szName); });
        EXPECT_EQ(e.errorCode(), 1000) << (szName ? szName : "(null)");
        EXPECT_STREQ(e.errorMessage(), "SQLWRAP_ERROR[1000]: Invalid field name requested");
    }
}

TEST_F(SQLiteWrapperTest, ColumnIndexOutsideTheResultGivesWrapperError) {
    CSQLiteQuery query = m_db.execQuery("SELECT ID, Name FROM Axes");
    // Two columns make 0 and 1 the valid indexes, so 2 and -1 are the nearest values outside on
    // either side. The lambdas hold the query by reference and run later in the loop, so it must
    // stay alive until then.
    std::vector<std::function<void()>> accesses = {
        [&] { query.getIntField(2); },
        [&] { query.getStringField(-1); },
        [&] { query.fieldName(2); },
        [&] { query.fieldDeclType(-1); },
        [&] { query.fieldIsNull(2); },
        [&] { query.fieldValue(2); },
        [&] { query.getFloatField(INT_MAX); },
        [&] {
            int nLen = 0;
            query.getBlobField(2, nLen);
        },
    };
    for (const auto& access : accesses) {
        EXPECT_STREQ(thrownBy(access).errorMessage(), "SQLWRAP_ERROR[1000]: Invalid field index requested");
    }
}

TEST_F(SQLiteWrapperTest, SqlThatDoesNotCompileGivesThePrepareCodeWithoutText) {
    for (const char* szSQL : {"SELEKT 1", "SELECT * FROM NoSuchTable", "SELECT NoSuchColumn FROM Axes"}) {
        CSQLiteException e = thrownBy([&] { m_db.execQuery(szSQL); });
        EXPECT_EQ(e.errorCode(), 1) << szSQL;
        // Nothing follows the colon because execQuery reports a failed prepare by its code alone.
        // execDML does pass SQLite's text on for the same kind of mistake.
        EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: ") << szSQL;
    }
}

TEST_F(SQLiteWrapperTest, SqlWithoutAStatementIsRefused) {
    // SQLite compiles blank or comment-only text successfully but yields no statement. The prepare
    // code is therefore no help, and the wrapper has to notice the null statement itself.
    for (const char* szSQL : {"", "   ", "-- nothing"}) {
        CSQLiteException e = thrownBy([&] { m_db.execQuery(szSQL); });
        EXPECT_STREQ(e.errorMessage(), "SQLWRAP_ERROR[1000]: Null Virtual Machine pointer") << szSQL;
    }
    EXPECT_EQ(thrownBy([&] { m_db.execQuery(nullptr); }).errorCode(), SQLITE_MISUSE);
    EXPECT_EQ(thrownBy([&] { m_db.compileStatement(nullptr); }).errorCode(), SQLITE_MISUSE);
}

TEST_F(SQLiteWrapperTest, FailingFirstStepThrowsSQLitesCodeAndText) {
    // The smallest 64-bit integer has no positive counterpart in range, so abs() overflows. The
    // SQL compiles and fails only when stepped, which reaches the error path that includes
    // SQLite's text.
    CSQLiteException e = thrownBy([&] { m_db.execQuery("SELECT abs(-9223372036854775808)"); });
    EXPECT_EQ(e.errorCode(), 1);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: integer overflow");
}

TEST_F(SQLiteWrapperTest, FailedNextRowLeavesTheQueryWithoutAStatement) {
    // Ordering by ID puts a good row first, so execQuery succeeds and the overflow waits for the
    // step to ID 2.
    CSQLiteQuery query = m_db.execQuery(
        "SELECT CASE WHEN ID = 2 THEN abs(-9223372036854775808) ELSE ID END FROM Axes ORDER BY ID");
    ASSERT_FALSE(query.eof());
    CSQLiteException e = thrownBy([&] { query.nextRow(); });
    EXPECT_EQ(e.errorCode(), 1);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: integer overflow");

    // After a failed step the query no longer has a statement, so even eof() throws instead of
    // reporting an end that was never reached. Calling finalize() on it is still allowed.
    EXPECT_STREQ(thrownBy([&] { query.eof(); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_NO_THROW(query.finalize());
    // The connection is fine afterwards.
    EXPECT_EQ(m_db.execScalar("SELECT count(*) FROM Axes"), 3);
}

TEST_F(SQLiteWrapperTest, NextRowAtTheEndStaysThere) {
    // Stepping a finished statement again would run it again: here, insert a second row.
    CSQLiteQuery insert = m_db.execQuery("INSERT INTO Empty VALUES(1)");
    // An INSERT returns no rows, so the query is at its end as soon as execQuery has taken the
    // first step, and that step has already stored the row.
    ASSERT_TRUE(insert.eof());
    insert.nextRow();
    EXPECT_TRUE(insert.eof());
    insert.finalize();
    EXPECT_EQ(m_db.execScalar("SELECT count(*) FROM Empty"), 1);

    CSQLiteQuery query = m_db.execQuery("SELECT ID FROM Axes WHERE ID = 1");
    query.nextRow();
    ASSERT_TRUE(query.eof());
    query.nextRow();
    EXPECT_TRUE(query.eof());
    // Nor does it start the read over and take the file's lock again.
    EXPECT_EQ(otherConnectionExec("INSERT INTO Empty VALUES(2)"), SQLITE_OK);
}

TEST_F(SQLiteWrapperTest, QueryDestroyedMidRowsReleasesItsStatement) {
    {
        // One nextRow leaves the query on row 2 of 3, so its read is still open when the other
        // connection tries to write. Only the destructor at the end of the block can end that
        // read.
        CSQLiteQuery query = m_db.execQuery("SELECT * FROM Axes");
        query.nextRow();
        ASSERT_FALSE(query.eof());
        // A read in progress holds the file against writers.
        ASSERT_EQ(otherConnectionExec("INSERT INTO Empty VALUES(1)"), SQLITE_BUSY);
    }
    EXPECT_EQ(otherConnectionExec("INSERT INTO Empty VALUES(1)"), SQLITE_OK);
}

TEST_F(SQLiteWrapperTest, CopyingOrAssigningAQueryHandsTheStatementOver) {
    CSQLiteQuery first = m_db.execQuery("SELECT ID FROM Axes ORDER BY ID");
    // A statement has one owner. Copying passes it to the new query and leaves the source empty,
    // so the source throws while the copy goes on from the current row.
    CSQLiteQuery second(first);
    EXPECT_STREQ(thrownBy([&] { first.eof(); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_EQ(second.getIntField(0), 1);

    CSQLiteQuery third = m_db.execQuery("SELECT Name FROM Axes WHERE ID = 2");
    second = third;  // second's own statement is finalized first
    EXPECT_STREQ(second.getStringField(0), "Y");
    EXPECT_THROW(third.numFields(), CSQLiteException);

    // Assignment finalizes the target's own statement first, so assigning an object to itself has
    // to be recognised or the statement would be lost.
    second = second;
    EXPECT_STREQ(second.getStringField(0), "Y");

    CSQLiteQuery moved(std::move(second));
    EXPECT_FALSE(moved.eof());
    CSQLiteQuery empty;
    EXPECT_THROW(empty.eof(), CSQLiteException);
    // Taking over an empty query still has to finalize the statement that the target held.
    // Otherwise its open read would keep the lock and the last check would get SQLITE_BUSY.
    moved = std::move(empty);
    EXPECT_THROW(moved.eof(), CSQLiteException);
    // Every statement has been finalized exactly once: the file is free.
    EXPECT_EQ(otherConnectionExec("INSERT INTO Empty VALUES(1)"), SQLITE_OK);
}

// ---------------------------------------------------------------------------------------------
// Connection

TEST_F(SQLiteWrapperTest, OpenInAMissingFolderThrowsCantOpenAndLeavesNoConnection) {
    CSQLiteDB db;
    // SQLite creates a missing database file but not a missing folder, so this open is certain to
    // fail.
    CSQLiteException e = thrownBy([&] { db.open("D:/Config/nofolder/Axis.db"); });
    EXPECT_EQ(e.errorCode(), 14);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_CANTOPEN[14]: unable to open database file");
    // A failed sqlite3_open can still produce a handle. The wrapper must not keep it, or this call
    // would get past the check for an open database.
    EXPECT_STREQ(thrownBy([&] { db.execQuery("SELECT 1"); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Database not open");
}

TEST_F(SQLiteWrapperTest, EveryOperationNeedsAnOpenConnection) {
    CSQLiteDB db;
    db.setBusyTimeout(10);  // stored for the next open; no connection to set it on yet
    std::vector<std::function<void()>> operations = {
        [&] { db.execQuery("SELECT 1"); },
        [&] { db.execDML("DELETE FROM Axes"); },
        [&] { db.execScalar("SELECT 1"); },
        [&] { db.tableExists("Axes"); },
        [&] { db.getTable("SELECT 1"); },
        [&] { db.compileStatement("SELECT 1"); },
        [&] { db.lastRowId(); },
    };
    // The check for a connection comes before any use of the SQL or table name, so every operation
    // gives the same code and text.
    for (const auto& operation : operations) {
        CSQLiteException e = thrownBy(operation);
        EXPECT_EQ(e.errorCode(), 1000);
        EXPECT_STREQ(e.errorMessage(), "SQLWRAP_ERROR[1000]: Database not open");
    }
    // A second close does nothing, and the same object can be opened again afterwards.
    m_db.close();
    m_db.close();
    EXPECT_STREQ(thrownBy([&] { m_db.execQuery("SELECT 1"); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Database not open");
    m_db.open(kDbFile);
    EXPECT_EQ(m_db.execScalar("SELECT count(*) FROM Axes"), 3);
}

TEST_F(SQLiteWrapperTest, OpenCreatesAMissingFile) {
    CSQLiteDB db;
    db.open("D:/Config/db/New.db");
    EXPECT_FALSE(db.tableExists("Axes"));
    EXPECT_TRUE(std::filesystem::exists("D:/Config/db/New.db"));
}

TEST_F(SQLiteWrapperTest, OpeningAgainReleasesTheConnectionHeldBefore) {
    // BEGIN EXCLUSIVE takes the file lock at once, and with no COMMIT it stays held, so the probe
    // below is refused until the connection itself goes away.
    m_db.execDML("BEGIN EXCLUSIVE; INSERT INTO Empty VALUES(1);");
    ASSERT_EQ(otherConnectionExec("INSERT INTO Empty VALUES(2)"), SQLITE_BUSY);

    orvtest::createDatabase("D:/Config/db/Other.db", "CREATE TABLE T(A);");
    m_db.open("D:/Config/db/Other.db");
    // The old handle is gone, its transaction rolled back and its lock released.
    EXPECT_EQ(otherConnectionExec("INSERT INTO Empty VALUES(2)"), SQLITE_OK);
    // Only the probe's row is there. Had the open transaction been committed instead of rolled
    // back, the result would contain 1 as well.
    EXPECT_EQ(orvtest::queryText(kDbFile, "SELECT group_concat(ID) FROM Empty"), "2");
    EXPECT_TRUE(m_db.tableExists("T"));
}

TEST_F(SQLiteWrapperTest, CloseWithAQueryAliveReleasesTheConnectionWhenTheQueryEnds) {
    CSQLiteQuery query = m_db.execQuery("SELECT ID FROM Axes ORDER BY ID");
    // The live query still needs the underlying connection, so close() only detaches the wrapper
    // object from it. New statements are refused from here on, although the old one can still
    // read.
    m_db.close();
    EXPECT_THROW(m_db.execQuery("SELECT 1"), CSQLiteException);
    // The query reads on until it ends; then SQLite frees the connection and its lock.
    query.nextRow();
    EXPECT_EQ(query.getIntField(0), 2);
    query.finalize();
    EXPECT_EQ(otherConnectionExec("INSERT INTO Empty VALUES(1)"), SQLITE_OK);
}

TEST_F(SQLiteWrapperTest, BusyTimeoutSetBeforeOpenAppliesToTheConnection) {
    CSQLiteDB db;
    // With a timeout of 0 the blocked insert fails at once. The value is set before there is a
    // connection, so it works only if open() applies the stored value.
    db.setBusyTimeout(0);
    db.open(kDbFile);
    m_db.execDML("BEGIN EXCLUSIVE; INSERT INTO Empty VALUES(1);");
    CSQLiteException e = thrownBy([&] { db.execDML("INSERT INTO Empty VALUES(2)"); });
    EXPECT_EQ(e.errorCode(), SQLITE_BUSY);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_BUSY[5]: database is locked");
    m_db.execDML("COMMIT");
}

TEST_F(SQLiteWrapperTest, SchemaChangedByAnotherConnectionDoesNotFailTheNextStatements) {
    // Prepared before the change, run after it.
    CSQLiteStatement stmt = m_db.compileStatement("UPDATE Axes SET Count = ? WHERE ID = 1");
    // This makes the connection read the schema, and finalizing at once ends the read. A query
    // left open here would make the other connection's CREATE TABLE fail with SQLITE_BUSY.
    m_db.execQuery("SELECT ID FROM Axes").finalize();
    ASSERT_EQ(otherConnectionExec("CREATE TABLE Other(ID INTEGER);"), SQLITE_OK);

    // The schema this connection has cached is now out of date. SQLite finds that out when a
    // statement runs and has to compile it again, and the caller must not see SQLITE_SCHEMA for
    // it.
    CSQLiteQuery q = m_db.execQuery("SELECT Name FROM Axes WHERE ID = 1");
    ASSERT_FALSE(q.eof());
    EXPECT_STREQ(q.getStringField("Name"), "X");
    q.finalize();
    EXPECT_EQ(m_db.execDML("UPDATE Axes SET Ka = 3.0 WHERE ID = 2"), 1);
    stmt.bind(1, 42);
    EXPECT_EQ(stmt.execDML(), 1);
}

TEST_F(SQLiteWrapperTest, ExecDmlReturnsTheRowsThatItChanged) {
    EXPECT_EQ(m_db.execDML("UPDATE Axes SET Count = 0 WHERE ID = 99"), 0);
    EXPECT_EQ(m_db.execDML("UPDATE Axes SET Count = 0 WHERE ID < 3"), 2);
    // Statements that change no row report 0, not the count of an earlier UPDATE.
    EXPECT_EQ(m_db.execDML("CREATE TABLE Later(A)"), 0);
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE. Passed on unchecked,
    // it would still give 2 here from the UPDATE above.
    EXPECT_EQ(m_db.execDML("SELECT * FROM Axes"), 0);
    // With several statements in one string the result is the count of the last one that changed
    // rows: three rows are inserted in all, but the second INSERT accounts for 2.
    EXPECT_EQ(m_db.execDML("INSERT INTO Later VALUES(1); INSERT INTO Later VALUES(2), (3);"), 2);
    // Rows 1 and 2 now hold 0 and sum() skips the NULL of row 3. Had the updates not been stored,
    // the sum would be 7 + 8 = 15.
    EXPECT_EQ(orvtest::queryText(kDbFile, "SELECT sum(Count) FROM Axes"), "0");
}

TEST_F(SQLiteWrapperTest, ExecDmlFailureCarriesSQLitesCodeAndText) {
    CSQLiteException e = thrownBy([&] { m_db.execDML("INSERT INTO Axes(ID) VALUES(1)"); });
    EXPECT_EQ(e.errorCode(), SQLITE_CONSTRAINT);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: Axes.ID");

    e = thrownBy([&] { m_db.execDML("UPDATE NoSuchTable SET A = 1"); });
    EXPECT_EQ(e.errorCode(), 1);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: no such table: NoSuchTable");
}

TEST_F(SQLiteWrapperTest, ExecScalarReadsTheFirstColumnAsAWholeNumber) {
    struct Case {
        const char* szSQL;
        int nExpected;
    };
    // A text gives its leading number and 7.9 loses its fraction. Values beyond int stop at
    // INT_MAX or INT_MIN; keeping just the low 32 bits of 99999999999 would give 1215752191, a
    // plausible but wrong number.
    for (const Case& c : std::vector<Case>{
             {"SELECT count(*) FROM Axes", 3},
             {"SELECT Count, ID FROM Axes WHERE ID = 2", 8},
             {"SELECT NULL", 0},
             {"SELECT '12abc'", 12},
             {"SELECT 7.9", 7},
             {"SELECT 99999999999", INT_MAX},
             {"SELECT -99999999999", INT_MIN},
         }) {
        EXPECT_EQ(m_db.execScalar(c.szSQL), c.nExpected) << c.szSQL;
    }
    // A row holding NULL counts as 0, but having no row at all is an error, so callers can tell
    // the two apart. A DELETE gives no row either and ends the same way.
    CSQLiteException e = thrownBy([&] { m_db.execScalar("SELECT ID FROM Empty"); });
    EXPECT_STREQ(e.errorMessage(), "SQLWRAP_ERROR[1000]: Invalid scalar query");
    EXPECT_EQ(thrownBy([&] { m_db.execScalar("DELETE FROM Empty"); }).errorCode(), 1000);
}

TEST_F(SQLiteWrapperTest, TableExistsQuotesTheName) {
    m_db.execDML("CREATE TABLE \"It's\"(A)");
    EXPECT_TRUE(m_db.tableExists("Axes"));
    EXPECT_TRUE(m_db.tableExists("It's"));
    EXPECT_FALSE(m_db.tableExists("Missing"));
    // Pasted unquoted into a comparison, this name would read 'x' OR '1'='1', which is true for
    // every row, and the table would seem to exist.
    EXPECT_FALSE(m_db.tableExists("x' OR '1'='1"));
    EXPECT_FALSE(m_db.tableExists(nullptr));
}

TEST_F(SQLiteWrapperTest, LastRowIdIsThatOfTheLastInsert) {
    // ID is declared INTEGER PRIMARY KEY, which SQLite treats as another name for the rowid, so
    // the inserted 42 is the value that comes back.
    m_db.execDML("INSERT INTO Axes(ID, Name) VALUES(42, 'Z')");
    EXPECT_EQ(m_db.lastRowId(), 42);
}

// ---------------------------------------------------------------------------------------------
// Exception

TEST(SQLiteException, CodeNames) {
    struct Case {
        int nCode;
        const char* szName;
    };
    // The pairs 25/26 and 100/101 test the edges of the named ranges. 266 is an extended code, 10
    // + 256; it is not reduced to its base code 10 but reported as unknown.
    for (const Case& c : std::vector<Case>{{0, "SQLITE_OK"},
                                           {1, "SQLITE_ERROR"},
                                           {14, "SQLITE_CANTOPEN"},
                                           {25, "SQLITE_RANGE"},
                                           {26, "UNKNOWN_ERROR"},
                                           {99, "UNKNOWN_ERROR"},
                                           {100, "SQLITE_ROW"},
                                           {101, "SQLITE_DONE"},
                                           {266, "UNKNOWN_ERROR"},
                                           {1000, "SQLWRAP_ERROR"},
                                           {-1, "UNKNOWN_ERROR"}}) {
        EXPECT_STREQ(CSQLiteException::errorCodeAsString(c.nCode), c.szName) << c.nCode;
    }
}

TEST(SQLiteException, ComposesItsTextAndCopiesIt) {
    // With true as the last argument the exception takes over the text and frees it, so the text
    // must come from SQLite's allocator, as sqlite3_mprintf provides.
    CSQLiteException given(SQLITE_BUSY, sqlite3_mprintf("held by %s", "another"), true);
    EXPECT_EQ(given.errorCode(), 5);
    EXPECT_STREQ(given.errorMessage(), "SQLITE_BUSY[5]: held by another");

    char szOwn[] = "kept";
    // The text is a local array here, which must never be passed to sqlite3_free, so false leaves
    // it with the caller.
    CSQLiteException notReleased(SQLITE_FULL, szOwn, false);
    EXPECT_STREQ(notReleased.errorMessage(), "SQLITE_FULL[13]: kept");
    EXPECT_STREQ(szOwn, "kept");

    EXPECT_STREQ(CSQLiteException(7, static_cast<char*>(nullptr), true).errorMessage(), "SQLITE_NOMEM[7]: ");

    CSQLiteException copy(given);
    {
        // The inner block ends the life of one copy, and `given` is overwritten while the others
        // still exist. If they shared one buffer, the checks after the block would read freed or
        // changed text.
        CSQLiteException assigned(1);
        assigned = given;
        given = notReleased;
        EXPECT_STREQ(assigned.errorMessage(), "SQLITE_BUSY[5]: held by another");
    }
    EXPECT_EQ(copy.errorCode(), 5);
    EXPECT_STREQ(copy.errorMessage(), "SQLITE_BUSY[5]: held by another");
    EXPECT_STREQ(given.errorMessage(), "SQLITE_FULL[13]: kept");
}

// ---------------------------------------------------------------------------------------------
// Statements

TEST_F(SQLiteWrapperTest, BoundValuesRoundTrip) {
    m_db.execDML("CREATE TABLE Bound(I, D, T, B, L, N)");
    CSQLiteStatement insert = m_db.compileStatement("INSERT INTO Bound VALUES(?, ?, ?, ?, ?, ?)");
    // The blob has zero bytes at its start and in the middle, so it survives only if the length
    // passed to bind is used.
    const unsigned char abBlob[] = {0, 1, 0, 255};
    // This is -1099511627779, far outside 32 bits, so a bind or a getter that narrows to int would
    // change it.
    const sqlite3_int64 nLong = -(sqlite3_int64{1} << 40) - 3;
    {
        std::string strText = "Text 'quoted'; DROP TABLE Bound; --";
        insert.bind(1, -17);
        insert.bind(2, 0.1);
        insert.bind(3, strText.c_str());
        insert.bind(4, abBlob, 4);
        insert.bind(5, nLong);
        insert.bindNull(6);
        strText.assign(strText.size(), '#');  // the text was copied at binding
        EXPECT_EQ(insert.execDML(), 1);
    }
    // The statement is reset and keeps its bindings: a second run inserts the same row.
    insert.bind(1, 18);
    // Only parameter 1 was bound again, so the second row must repeat the other five values, as
    // the checks on row 18 confirm for the 64-bit one.
    EXPECT_EQ(insert.execDML(), 1);

    CSQLiteQuery query = m_db.execQuery("SELECT * FROM Bound ORDER BY I");
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.getIntField(0), -17);
    // Exact comparison is right here: the double is bound in binary form and never passes through
    // decimal text, so no rounding takes place.
    EXPECT_EQ(query.getFloatField(1), 0.1);
    EXPECT_STREQ(query.getStringField(2), "Text 'quoted'; DROP TABLE Bound; --");
    int nLen = 0;
    const unsigned char* pBlob = query.getBlobField(3, nLen);
    ASSERT_EQ(nLen, 4);
    EXPECT_EQ(std::vector<unsigned char>(pBlob, pBlob + nLen),
              std::vector<unsigned char>(abBlob, abBlob + 4));
    EXPECT_EQ(query.getInt64Field(4), nLong);
    EXPECT_TRUE(query.fieldIsNull(5));
    query.nextRow();
    EXPECT_EQ(query.getIntField(0), 18);
    EXPECT_EQ(query.getInt64Field(4), nLong);
    query.nextRow();
    EXPECT_TRUE(query.eof());
}

TEST_F(SQLiteWrapperTest, BindingOutsideTheParametersThrowsRangeWithTheKindOfValue) {
    CSQLiteStatement statement = m_db.compileStatement("UPDATE Axes SET Name = ? WHERE ID = ?");
    const unsigned char abBlob[] = {1};
    struct Case {
        std::function<void(int)> bind;
        const char* szText;
    };
    std::vector<Case> cases = {
        {[&](int n) { statement.bind(n, 1); }, "SQLITE_RANGE[25]: Error binding int param"},
        {[&](int n) { statement.bind(n, 1.0); }, "SQLITE_RANGE[25]: Error binding double param"},
        {[&](int n) { statement.bind(n, "a"); }, "SQLITE_RANGE[25]: Error binding string param"},
        {[&](int n) { statement.bind(n, abBlob, 1); }, "SQLITE_RANGE[25]: Error binding blob param"},
        {[&](int n) { statement.bind(n, sqlite3_int64{1}); }, "SQLITE_RANGE[25]: Error binding int64 param"},
        {[&](int n) { statement.bindNull(n); }, "SQLITE_RANGE[25]: Error binding NULL param"},
    };
    for (const Case& c : cases) {
        // SQLite numbers parameters from 1. With two placeholders, 0 and 3 lie just outside the
        // range on either side.
        for (int nParam : {0, 3, -1}) {
            CSQLiteException e = thrownBy([&] { c.bind(nParam); });
            EXPECT_EQ(e.errorCode(), SQLITE_RANGE);
            EXPECT_STREQ(e.errorMessage(), c.szText) << nParam;
        }
    }
}

TEST_F(SQLiteWrapperTest, StatementExecDmlCountsRowsAndStaysUsableAfterAFailure) {
    CSQLiteStatement update = m_db.compileStatement("UPDATE Axes SET Count = ? WHERE ID = ?");
    update.bind(1, 5);
    update.bind(2, 99);
    EXPECT_EQ(update.execDML(), 0);
    // Only the key is bound again; the value 5 for parameter 1 stays from the first run.
    update.bind(2, 2);
    EXPECT_EQ(update.execDML(), 1);

    CSQLiteStatement insert = m_db.compileStatement("INSERT INTO Axes(ID) VALUES(?)");
    insert.bind(1, 1);
    // ID 1 exists already, so this step fails. SQLite refuses new bindings on a statement that was
    // stepped and not reset, so the bind of 4 below works only because execDML resets after a
    // failure too.
    CSQLiteException e = thrownBy([&] { insert.execDML(); });
    EXPECT_EQ(e.errorCode(), SQLITE_CONSTRAINT);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: Axes.ID");
    insert.bind(1, 4);
    EXPECT_EQ(insert.execDML(), 1);
    EXPECT_EQ(m_db.execScalar("SELECT count(*) FROM Axes"), 4);

    CSQLiteStatement create = m_db.compileStatement("CREATE TABLE Later(A)");
    // The insert before this changed one row, and that count must not leak into a statement that
    // changes none.
    EXPECT_EQ(create.execDML(), 0);
}

TEST_F(SQLiteWrapperTest, StatementExecDmlOfARowResultIsAFailureWithItsOwnCode) {
    CSQLiteStatement select = m_db.compileStatement("SELECT ID FROM Axes");
    // A SELECT stops at its first row with SQLITE_ROW instead of running to SQLITE_DONE, and
    // execDML accepts only the latter as success.
    CSQLiteException e = thrownBy([&] { select.execDML(); });
    EXPECT_EQ(e.errorCode(), SQLITE_ROW);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_ROW[100]: another row available");
}

TEST_F(SQLiteWrapperTest, StatementQueryReadsRowsAndTheStatementRunsAgainAfterReset) {
    CSQLiteStatement select = m_db.compileStatement("SELECT Name FROM Axes WHERE ID >= ? ORDER BY ID");
    // IDs from 2 up give two rows: 'Y', then row 3 with its NULL name, which reads as the caller's
    // default.
    select.bind(1, 2);
    for (int nRun = 0; nRun < 2; ++nRun) {
        {
            CSQLiteQuery query = select.execQuery();
            ASSERT_FALSE(query.eof());
            EXPECT_STREQ(query.getStringField(0), "Y");
            query.nextRow();
            EXPECT_STREQ(query.getStringField(0, "null"), "null");
        }  // the query does not finalize the statement
        // Reset takes the statement back to before its first row and keeps the bound 2, so the
        // second round sees the same rows. Without it the run would go on from where the first one
        // stopped.
        select.reset();
    }
    select.bind(1, 9);
    CSQLiteQuery query = select.execQuery();
    EXPECT_TRUE(query.eof());
    query.finalize();
    // Finalizing a query that came from a statement only detaches the query. The statement keeps
    // its compiled SQL and can still be reset.
    EXPECT_THROW(query.eof(), CSQLiteException);
    select.reset();
}

TEST_F(SQLiteWrapperTest, FailedNextRowOfAStatementQueryLeavesTheStatementReusable) {
    CSQLiteStatement select = m_db.compileStatement(
        "SELECT CASE WHEN ID = ? THEN abs(-9223372036854775808) ELSE ID END FROM Axes ORDER BY ID");
    select.bind(1, 2);
    {
        CSQLiteQuery query = select.execQuery();
        EXPECT_EQ(query.getIntField(0), 1);
        EXPECT_EQ(thrownBy([&] { query.nextRow(); }).errorCode(), 1);
        EXPECT_THROW(query.eof(), CSQLiteException);
    }
    // There is no reset() before this bind, so the failed nextRow must have reset the statement
    // itself. No row has ID 99, so all three rows can now be read.
    select.bind(1, 99);
    CSQLiteQuery query = select.execQuery();
    query.nextRow();
    query.nextRow();
    EXPECT_EQ(query.getIntField(0), 3);
}

TEST_F(SQLiteWrapperTest, StatementHandoverAndEmptyStatement) {
    CSQLiteStatement first = m_db.compileStatement("INSERT INTO Empty VALUES(1)");
    // As with queries, copying hands the compiled statement over, and the source is empty from
    // then on.
    CSQLiteStatement second(first);
    EXPECT_STREQ(thrownBy([&] { first.execDML(); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_THROW(first.bind(1, 1), CSQLiteException);
    EXPECT_THROW(first.execQuery(), CSQLiteException);
    // Cleaning up an empty statement is allowed, while binding or running it throws, so clean-up
    // code needs no check of its own.
    EXPECT_NO_THROW(first.reset());
    EXPECT_NO_THROW(first.finalize());
    EXPECT_EQ(second.execDML(), 1);

    CSQLiteStatement third = m_db.compileStatement("INSERT INTO Empty VALUES(2)");
    second = third;
    second = second;
    EXPECT_EQ(second.execDML(), 1);
    CSQLiteStatement moved(std::move(second));
    moved = std::move(first);
    EXPECT_THROW(moved.execDML(), CSQLiteException);
    // The inserts of 1 and 2 ran once each, giving 1 + 2 = 3. A statement run twice or lost in a
    // handover would change the sum.
    EXPECT_EQ(m_db.execScalar("SELECT sum(ID) FROM Empty"), 3);
}

// ---------------------------------------------------------------------------------------------
// Tables

TEST_F(SQLiteWrapperTest, TableGivesValuesByRowAndColumn) {
    // The whole result is held in memory, so setRow can jump to a row directly. The table starts
    // on row 0, which is why the first reads need no setRow.
    CSQLiteTable table = m_db.getTable("SELECT ID, Name, Ka FROM Axes ORDER BY ID");
    ASSERT_EQ(table.numRows(), 3);
    ASSERT_EQ(table.numFields(), 3);
    EXPECT_STREQ(table.fieldName(1), "Name");

    EXPECT_EQ(table.getIntField(0), 1);
    EXPECT_STREQ(table.getStringField("Name"), "X");
    table.setRow(1);
    EXPECT_STREQ(table.fieldValue(1), "Y");
    EXPECT_DOUBLE_EQ(table.getFloatField("Ka"), -2.25);
    // -2.25 read as a whole number drops its fraction towards zero, giving -2 and not -3.
    EXPECT_EQ(table.getIntField("Ka"), -2);
    table.setRow(2);
    EXPECT_TRUE(table.fieldIsNull("Name"));
    EXPECT_TRUE(table.fieldIsNull(2));
    EXPECT_EQ(table.getIntField("Ka", -1), -1);
    EXPECT_DOUBLE_EQ(table.getFloatField(2, 4.5), 4.5);
    EXPECT_STREQ(table.getStringField("Name", "none"), "none");

    for (int nRow : {-1, 3}) {
        EXPECT_STREQ(thrownBy([&] { table.setRow(nRow); }).errorMessage(),
                     "SQLWRAP_ERROR[1000]: Invalid row index requested");
    }
    EXPECT_STREQ(thrownBy([&] { table.fieldValue(3); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Invalid field index requested");
    EXPECT_STREQ(thrownBy([&] { table.fieldName(-1); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Invalid field index requested");
    EXPECT_STREQ(thrownBy([&] { table.getIntField("name"); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Invalid field name requested");
}

TEST_F(SQLiteWrapperTest, TableWithoutRowsHasNoRowToRead) {
    // With this pragma an empty result still names its columns: only the header is there.
    m_db.execDML("PRAGMA empty_result_callbacks = ON");
    CSQLiteTable table = m_db.getTable("SELECT * FROM Empty");
    EXPECT_EQ(table.numRows(), 0);
    EXPECT_EQ(table.numFields(), 1);
    EXPECT_STREQ(table.fieldName(0), "ID");
    EXPECT_STREQ(thrownBy([&] { table.setRow(0); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Invalid row index requested");
    // Column 0 exists, so the complaint is about the row. Only the header is stored, and without a
    // row check the access would go past the end of the results.
    EXPECT_STREQ(thrownBy([&] { table.fieldValue(0); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Invalid row index requested");
    EXPECT_THROW(table.getIntField("ID"), CSQLiteException);
}

TEST_F(SQLiteWrapperTest, TableFailureAndHandover) {
    CSQLiteException e = thrownBy([&] { m_db.getTable("SELECT * FROM Missing"); });
    EXPECT_EQ(e.errorCode(), 1);
    EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: no such table: Missing");

    CSQLiteTable first = m_db.getTable("SELECT Name FROM Axes WHERE ID = 1");
    // Tables follow the same handover rule: the result has one owner, and the source then reports
    // a null results pointer.
    CSQLiteTable second(first);
    EXPECT_STREQ(thrownBy([&] { first.numRows(); }).errorMessage(),
                 "SQLWRAP_ERROR[1000]: Null Results pointer");
    EXPECT_STREQ(second.getStringField(0), "X");
    CSQLiteTable third = m_db.getTable("SELECT Name FROM Axes WHERE ID = 2");
    second = third;
    second = second;
    EXPECT_STREQ(second.getStringField(0), "Y");
    CSQLiteTable moved(std::move(second));
    EXPECT_EQ(moved.numRows(), 1);
    moved = std::move(first);
    EXPECT_THROW(moved.numFields(), CSQLiteException);
    moved.finalize();
}

// ---------------------------------------------------------------------------------------------
// Binary encoding and formatted buffers

std::vector<unsigned char> roundTrip(const std::vector<unsigned char>& vBytes, std::string& strEncoded) {
    CSQLiteBinary binary;
    binary.setBinary(vBytes.data(), static_cast<int>(vBytes.size()));
    // The encoded form ends with a zero and contains none before it, so a plain string copy takes
    // all of it.
    strEncoded = reinterpret_cast<const char*>(binary.getEncoded());
    CSQLiteBinary decoded;
    decoded.setEncoded(reinterpret_cast<const unsigned char*>(strEncoded.c_str()));
    const unsigned char* pBytes = decoded.getBinary();
    // The bytes are copied out while `decoded` still exists, because the pointer comes from an
    // object that dies on return.
    return std::vector<unsigned char>(pBytes, pBytes + decoded.getBinaryLength());
}

TEST(SQLiteBinary, EncodingRoundTripsEveryByteValueWithoutZeroOrQuote) {
    std::vector<std::vector<unsigned char>> inputs;
    std::vector<unsigned char> vAll;
    for (int b = 0; b < 256; ++b) vAll.push_back(static_cast<unsigned char>(b));
    inputs.push_back(vAll);
    inputs.push_back(std::vector<unsigned char>(vAll.rbegin(), vAll.rend()));
    // Long runs of one value cover each byte on its own, while the ascending and descending inputs
    // above contain all of them at once and so leave no offset free of escapes.
    for (int b = 0; b < 256; ++b)
        inputs.push_back(std::vector<unsigned char>(300, static_cast<unsigned char>(b)));
    inputs.push_back({0});
    inputs.push_back({39, 40, 1, 2});

    for (const auto& vInput : inputs) {
        std::string strEncoded;
        EXPECT_EQ(roundTrip(vInput, strEncoded), vInput);
        EXPECT_EQ(strEncoded.find('\''), std::string::npos);
        // A zero would have cut the text short: the length says it holds offset plus every byte.
        size_t n = vInput.size();
        EXPECT_GE(strEncoded.size(), 1 + n);
        // The last term is the room for escape pairs, in whole-number division: 300 bytes may take
        // at most 1 + 300 + 900 / 254 = 304 characters.
        EXPECT_LE(strEncoded.size(), 1 + n + 3 * n / 254);
    }
    // Bytes of one value never need an escape pair.
    std::string strEncoded;
    roundTrip(std::vector<unsigned char>(300, 1), strEncoded);
    // That is one character for the offset and 300 for the data, so an offset that avoids escapes
    // was found.
    EXPECT_EQ(strEncoded.size(), 301u);
}

TEST(SQLiteBinary, EmptyInputEncodesAsX) {
    std::string strEncoded;
    // Even no bytes at all produce a non-empty text, so an encoded empty value differs from an
    // empty string, which does not decode.
    EXPECT_TRUE(roundTrip({}, strEncoded).empty());
    EXPECT_EQ(strEncoded, "x");
    CSQLiteBinary fresh;
    EXPECT_STREQ(reinterpret_cast<const char*>(fresh.getEncoded()), "x");
    EXPECT_EQ(fresh.getBinaryLength(), 0);
}

TEST(SQLiteBinary, CorruptTextFailsToDecodeAndIsKept) {
    // Byte 1 opens an escape pair. The four texts lack the offset, end inside a pair, hold an
    // undefined pair, and have a complete pair followed by a cut one.
    for (const char* szText : {"", "A\x01", "A\x01\x04", "A\x01\x01\x01"}) {
        CSQLiteBinary binary;
        binary.setEncoded(reinterpret_cast<const unsigned char*>(szText));
        CSQLiteException e = thrownBy([&] { binary.getBinary(); });
        EXPECT_STREQ(e.errorMessage(), "SQLWRAP_ERROR[1000]: Cannot decode binary") << szText;
        // The length depends on decoding and so fails as well, but the text itself remains
        // readable unchanged.
        EXPECT_THROW(binary.getBinaryLength(), CSQLiteException);
        EXPECT_STREQ(reinterpret_cast<const char*>(binary.getEncoded()), szText);
    }
}

TEST(SQLiteBinary, ReencodesTextOfAnotherEncoder) {
    // Offset 39 is never chosen here, and with it these bytes need no pair; any other offset
    // needs one, so the new text is longer than the one that was read.
    std::string strText = "'";
    for (int v = 2; v < 256; ++v) {
        if (v != 39) strText += static_cast<char>(v);
    }
    CSQLiteBinary binary;
    binary.setEncoded(reinterpret_cast<const unsigned char*>(strText.c_str()));
    const unsigned char* pBytes = binary.getBinary();
    // The bytes are copied before getEncoded is called, since encoding may replace the storage
    // behind pBytes. The count is the 254 values from 2 to 255 less the skipped 39, so 253.
    std::vector<unsigned char> vBytes(pBytes, pBytes + binary.getBinaryLength());
    ASSERT_EQ(vBytes.size(), 253u);
    // Once decoded, the object encodes its bytes afresh with an offset of its own choice, so a
    // text that is read and written back need not stay the same even though the bytes do.
    std::string strAgain = reinterpret_cast<const char*>(binary.getEncoded());
    EXPECT_GT(strAgain.size(), strText.size());
    CSQLiteBinary decoded;
    decoded.setEncoded(reinterpret_cast<const unsigned char*>(strAgain.c_str()));
    pBytes = decoded.getBinary();
    EXPECT_EQ(std::vector<unsigned char>(pBytes, pBytes + decoded.getBinaryLength()), vBytes);
}

TEST(SQLiteBinary, RefusesInvalidLengths) {
    CSQLiteBinary binary;
    EXPECT_EQ(thrownBy([&] { binary.setBinary(nullptr, 4); }).errorCode(), SQLITE_MISUSE);
    const unsigned char b = 7;
    EXPECT_EQ(thrownBy([&] { binary.setBinary(&b, -1); }).errorCode(), SQLITE_MISUSE);
    // Its own bytes can be set again.
    binary.setBinary(&b, 1);
    // The source pointer leads into the object's own storage, so setBinary has to copy the bytes
    // before it releases or overwrites the old ones.
    binary.setBinary(binary.getBinary(), binary.getBinaryLength());
    EXPECT_EQ(binary.getBinary()[0], 7);
}

TEST_F(SQLiteWrapperTest, EncodedBinaryStoresInATextColumn) {
    std::vector<unsigned char> vBytes;
    // 37 is odd, so i * 37 modulo 256 runs through all 256 byte values before repeating; 1000
    // bytes cover that cycle almost four times.
    for (int i = 0; i < 1000; ++i) vBytes.push_back(static_cast<unsigned char>(i * 37));
    CSQLiteBinary binary;
    binary.setBinary(vBytes.data(), static_cast<int>(vBytes.size()));
    CSQLiteBuffer sql;
    // Plain %s between quotes is enough here only because the encoded text contains neither a zero
    // nor a single quote. Other text needs %q or %Q.
    sql.format("INSERT INTO Axes(ID, Name) VALUES(10, '%s')",
               reinterpret_cast<const char*>(binary.getEncoded()));
    EXPECT_EQ(m_db.execDML(sql.data()), 1);

    CSQLiteQuery query = m_db.execQuery("SELECT Name FROM Axes WHERE ID = 10");
    CSQLiteBinary read;
    read.setEncoded(reinterpret_cast<const unsigned char*>(query.getStringField(0)));
    const unsigned char* pBytes = read.getBinary();
    EXPECT_EQ(std::vector<unsigned char>(pBytes, pBytes + read.getBinaryLength()), vBytes);
}

TEST(SQLiteBuffer, FormatsWithSQLitesQuotingAndCopiesByValue) {
    CSQLiteBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    // %Q doubles quotes and adds the surrounding ones, while %q only doubles them. The result has
    // 21 characters, and length() counts the closing zero too, hence 22.
    EXPECT_STREQ(buffer.format("name=%Q, %q, %d", "It's", "a'b", 5), "name='It''s', a''b, 5");
    EXPECT_EQ(buffer.length(), 22);
    EXPECT_STREQ(buffer.format("%Q", static_cast<const char*>(nullptr)), "NULL");
    EXPECT_EQ(buffer.length(), 5);

    CSQLiteBuffer copy(buffer);
    // Reformatting the source must not reach the copy, so each buffer needs storage of its own.
    buffer.format("changed");
    EXPECT_STREQ(copy.data(), "NULL");
    CSQLiteBuffer assigned;
    assigned = copy;
    copy.format("again");
    EXPECT_STREQ(assigned.data(), "NULL");
    CSQLiteBuffer moved(std::move(assigned));
    EXPECT_STREQ(moved.data(), "NULL");
    moved = std::move(buffer);
    EXPECT_STREQ(moved.data(), "changed");

    // A size reserves bytes and makes the content an empty string; a size of 0 reserves nothing,
    // so data() stays null as in a default buffer.
    CSQLiteBuffer bytes(4);
    EXPECT_EQ(bytes.length(), 4);
    EXPECT_STREQ(bytes.data(), "");
    EXPECT_EQ(CSQLiteBuffer(0).data(), nullptr);
    EXPECT_EQ(thrownBy([&] { buffer.format(nullptr); }).errorCode(), SQLITE_MISUSE);
}

}  // namespace
