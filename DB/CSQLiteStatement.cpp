/*
 * Runs one prepared statement repeatedly: values are bound, execDML or execQuery steps it, and a
 * reset readies it for the next round. One object at a time holds the handle; takeOver moves it
 * and finalize gives it up. execDML resets the statement itself, while execQuery leaves it
 * stepped, so the caller must reset before binding again, or SQLite refuses the bind. Failure
 * codes from SQLite are thrown as exceptions.
 */
#include "DB/CSQLiteStatement.h"

#include "DB/SQLiteSupport.h"

CSQLiteStatement::CSQLiteStatement(sqlite3* pDB, sqlite3_stmt* pVM) : m_pDB(pDB), m_pVM(pVM) {}

CSQLiteStatement::CSQLiteStatement(CSQLiteStatement& rStatement) {
    takeOver(rStatement);
}

CSQLiteStatement::CSQLiteStatement(CSQLiteStatement&& rStatement) noexcept {
    takeOver(rStatement);
}

// NOLINTNEXTLINE(misc-unconventional-assign-operator) // assigning hands the handle over, as copying does
CSQLiteStatement& CSQLiteStatement::operator=(CSQLiteStatement& rStatement) {
    if (this != &rStatement) {
        try {
            finalize();
        } catch (...) {
            // The statement given up is gone either way.
        }
        takeOver(rStatement);
    }
    return *this;
}

CSQLiteStatement& CSQLiteStatement::operator=(CSQLiteStatement&& rStatement) noexcept {
    // The cast selects the lvalue overload, which swallows a failing finalize, so noexcept holds.
    operator=(static_cast<CSQLiteStatement&>(rStatement));
    return *this;
}

CSQLiteStatement::~CSQLiteStatement() {
    try {
        finalize();
    } catch (...) {
    }
}

// Overwrites the handle without releasing it, so assignment finalizes first. Afterwards the source
// throws on bind and exec, while its reset and finalize do nothing.
void CSQLiteStatement::takeOver(CSQLiteStatement& rStatement) noexcept {
    m_pDB = rStatement.m_pDB;
    m_pVM = rStatement.m_pVM;
    rStatement.m_pVM = nullptr;
}

void CSQLiteStatement::checkVM() const {
    if (m_pVM == nullptr) orvsql::throwWrapError("Null Virtual Machine pointer");
}

void CSQLiteStatement::bind(int nParam, int nValue) {
    checkVM();
    int nRet = sqlite3_bind_int(m_pVM, nParam, nValue);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, "Error binding int param");
}

void CSQLiteStatement::bind(int nParam, double dValue) {
    checkVM();
    int nRet = sqlite3_bind_double(m_pVM, nParam, dValue);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, "Error binding double param");
}

void CSQLiteStatement::bind(int nParam, const char* szValue) {
    checkVM();
    // With -1 the text ends at its terminating zero; a null szValue binds NULL.
    int nRet = sqlite3_bind_text(m_pVM, nParam, szValue, -1, SQLITE_TRANSIENT);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, "Error binding string param");
}

void CSQLiteStatement::bind(int nParam, const unsigned char* blobValue, int nLen) {
    checkVM();
    int nRet = sqlite3_bind_blob(m_pVM, nParam, blobValue, nLen, SQLITE_TRANSIENT);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, "Error binding blob param");
}

void CSQLiteStatement::bind(int nParam, sqlite3_int64 nValue) {
    checkVM();
    int nRet = sqlite3_bind_int64(m_pVM, nParam, nValue);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, "Error binding int64 param");
}

void CSQLiteStatement::bindNull(int nParam) {
    checkVM();
    int nRet = sqlite3_bind_null(m_pVM, nParam);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, "Error binding NULL param");
}

int CSQLiteStatement::execDML() {
    checkVM();
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE: a statement that
    // changes nothing (DDL, a SELECT) must not report an older statement's count.
    int nTotalBefore = sqlite3_total_changes(m_pDB);
    int nRet = sqlite3_step(m_pVM);
    // A statement that yields a row ends here too, as SQLITE_ROW is not SQLITE_DONE.
    if (nRet != SQLITE_DONE) {
        int nReset = sqlite3_reset(m_pVM);
        throw orvsql::stepError(m_pDB, nReset, nRet);
    }
    // With a total of 40 before, an UPDATE of 3 rows makes it 43 and returns 3; a CREATE TABLE
    // leaves 40 and returns 0.
    int nChanges = sqlite3_total_changes(m_pDB) != nTotalBefore ? sqlite3_changes(m_pDB) : 0;
    nRet = sqlite3_reset(m_pVM);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, sqlite3_errmsg(m_pDB));
    return nChanges;
}

CSQLiteQuery CSQLiteStatement::execQuery() {
    checkVM();
    int nRet = sqlite3_step(m_pVM);
    // The first step is already taken, so the query starts on its first row, or at its end if
    // there is none.
    if (nRet == SQLITE_DONE) return CSQLiteQuery(m_pDB, m_pVM, true, false);
    if (nRet == SQLITE_ROW) return CSQLiteQuery(m_pDB, m_pVM, false, false);
    int nReset = sqlite3_reset(m_pVM);
    throw orvsql::stepError(m_pDB, nReset, nRet);
}

void CSQLiteStatement::reset() {
    if (m_pVM == nullptr) return;
    // SQLite repeats the error of a failed last step here, so the exception may report that
    // earlier failure.
    int nRet = sqlite3_reset(m_pVM);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, sqlite3_errmsg(m_pDB));
}

void CSQLiteStatement::finalize() {
    if (m_pVM == nullptr) return;
    sqlite3_stmt* pVM = m_pVM;
    // Cleared before the call: if that throws, the destructor must not finalize the same handle
    // again.
    m_pVM = nullptr;
    orvsql::finalizeStatement(m_pDB, pVM);
}
