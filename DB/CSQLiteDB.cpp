#include "DB/CSQLiteDB.h"

#include "DB/CSQLiteBuffer.h"
#include "DB/SQLiteSupport.h"

CSQLiteDB::~CSQLiteDB() {
    close();
}

void CSQLiteDB::open(const char* szFile) {
    close();
    sqlite3* pDB = nullptr;
    int nRet = sqlite3_open(szFile, &pDB);
    if (nRet != SQLITE_OK) {
        // SQLite returns a handle even when the open fails; it holds the message and must be
        // closed.
        CSQLiteException error(nRet, sqlite3_errmsg(pDB));
        sqlite3_close(pDB);
        throw error;  // NOLINT(misc-throw-by-value-catch-by-reference) // message taken before the close
    }
    m_pDB = pDB;
    setBusyTimeout(m_nBusyTimeoutMs);
}

void CSQLiteDB::close() {
    if (m_pDB != nullptr) {
        // close_v2 never refuses: with statements still alive the connection goes when the last
        // of them is finalized, so neither the handle nor the file lock outlives them.
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
    }
}

void CSQLiteDB::setBusyTimeout(int nMillisecs) {
    m_nBusyTimeoutMs = nMillisecs;
    if (m_pDB != nullptr) sqlite3_busy_timeout(m_pDB, m_nBusyTimeoutMs);
}

void CSQLiteDB::checkDB() const {
    if (m_pDB == nullptr) orvsql::throwWrapError("Database not open");
}

sqlite3_stmt* CSQLiteDB::compile(const char* szSQL) {
    checkDB();
    // SQLite does not check for null SQL text.
    if (szSQL == nullptr) orvsql::throwMisuse();
    sqlite3_stmt* pVM = nullptr;
    // The v2 form recompiles a statement by itself when another connection changed the schema;
    // the older form failed the next statement once with SQLITE_SCHEMA (a servo save after the
    // database was edited outside would have reported false).
    int nRet = sqlite3_prepare_v2(m_pDB, szSQL, -1, &pVM, nullptr);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet);
    // Text without a statement (empty, blanks or a comment) compiles to nothing.
    if (pVM == nullptr) orvsql::throwWrapError("Null Virtual Machine pointer");
    return pVM;
}

int CSQLiteDB::execDML(const char* szSQL) {
    checkDB();
    char* szError = nullptr;
    // See CSQLiteStatement::execDML: only a run that changed rows reports a count.
    int nTotalBefore = sqlite3_total_changes(m_pDB);
    int nRet = sqlite3_exec(m_pDB, szSQL, nullptr, nullptr, &szError);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, szError, true);
    return sqlite3_total_changes(m_pDB) != nTotalBefore ? sqlite3_changes(m_pDB) : 0;
}

CSQLiteQuery CSQLiteDB::execQuery(const char* szSQL) {
    sqlite3_stmt* pVM = compile(szSQL);
    int nRet = sqlite3_step(pVM);
    if (nRet == SQLITE_DONE) return CSQLiteQuery(m_pDB, pVM, true);
    if (nRet == SQLITE_ROW) return CSQLiteQuery(m_pDB, pVM, false);
    orvsql::finalizeAfterFailedStep(m_pDB, pVM, nRet);
}

int CSQLiteDB::execScalar(const char* szSQL) {
    CSQLiteQuery query = execQuery(szSQL);
    if (query.eof() || query.numFields() < 1) orvsql::throwWrapError("Invalid scalar query");
    return orvsql::textToInt(query.fieldValue(0));
}

bool CSQLiteDB::tableExists(const char* szTable) {
    CSQLiteBuffer sql;
    sql.format("select count(*) from sqlite_master where type='table' and name=%Q", szTable);
    return execScalar(sql.data()) > 0;
}

CSQLiteTable CSQLiteDB::getTable(const char* szSQL) {
    checkDB();
    char** paszResults = nullptr;
    int nRows = 0;
    int nCols = 0;
    char* szError = nullptr;
    int nRet = sqlite3_get_table(m_pDB, szSQL, &paszResults, &nRows, &nCols, &szError);
    if (nRet != SQLITE_OK) {
        sqlite3_free_table(paszResults);
        throw CSQLiteException(nRet, szError, true);
    }
    return CSQLiteTable(paszResults, nRows, nCols);
}

CSQLiteStatement CSQLiteDB::compileStatement(const char* szSQL) {
    sqlite3_stmt* pVM = compile(szSQL);
    return CSQLiteStatement(m_pDB, pVM);
}

sqlite3_int64 CSQLiteDB::lastRowId() const {
    checkDB();
    return sqlite3_last_insert_rowid(m_pDB);
}
