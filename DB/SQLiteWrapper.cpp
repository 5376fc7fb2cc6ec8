/*
 * Implements an object layer over SQLite in which CSQLiteDB runs or compiles SQL and hands out
 * queries, tables and statements. Each result has one owner at a time: copying takes the handle
 * out of the source, which then throws when it is read. A query made by CSQLiteDB finalizes its
 * statement, whereas one made by CSQLiteStatement only borrows it, so that statement must outlive
 * the query. SQLite's texts are copied into the exception before the handle they belong to is
 * released. Destructors and assignments swallow finalize errors; an explicit finalize() on a query
 * or statement reports them.
 */
#include "DB/SQLiteWrapper.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Being noreturn, it lets methods such as fieldIndex end in this call without a return value.
[[noreturn]] void throwWrapError(const char* szText) {
    throw CSQLiteException(CSQLiteException::kWrapperError, szText);
}

// atoi without its undefined behaviour on overflow: out-of-range text gives the nearest int.
int textToInt(const char* szText) {
    // Null text counts as 0, which is how execScalar comes to read a NULL result as 0.
    if (szText == nullptr) return 0;
    // Reading stops at the first character that is not part of the number: "12ab" gives 12 and
    // "ab" gives 0. 3000000000 still fits a long long and is then clamped to 2147483647.
    long long nValue = std::strtoll(szText, nullptr, 10);
    if (nValue > INT_MAX) return INT_MAX;
    if (nValue < INT_MIN) return INT_MIN;
    return static_cast<int>(nValue);
}

// The failure of a step, once the statement has been reset (the reset brings the statement's
// code and message over to the connection). A reset that reports nothing, as after a step that
// gave a row or was refused outright, leaves the step's own code.
CSQLiteException stepError(sqlite3* pDB, int nResetCode, int nStepCode) {
    // sqlite3_errmsg describes the latest error of the connection, so no other call on it may come
    // between the reset and this line.
    if (nResetCode != SQLITE_OK) return CSQLiteException(nResetCode, sqlite3_errmsg(pDB));
    return CSQLiteException(nStepCode, sqlite3_errstr(nStepCode));
}

// Finalizes a statement after a failed step and throws that failure. The text is taken before
// the finalize: finalizing the last statement of a closed connection frees the connection.
[[noreturn]] void finalizeAfterFailedStep(sqlite3* pDB, sqlite3_stmt* pVM, int nStepCode) {
    int nReset = sqlite3_reset(pVM);
    CSQLiteException error = stepError(pDB, nReset, nStepCode);
    sqlite3_finalize(pVM);
    throw error;
}

// Finalizes a statement; throws when its last step had failed (see above for the order).
void finalizeStatement(sqlite3* pDB, sqlite3_stmt* pVM) {
    // A statement that was never stepped, or whose last step gave a row or the end, resets with
    // SQLITE_OK and skips the branch below.
    int nReset = sqlite3_reset(pVM);
    if (nReset != SQLITE_OK) {
        CSQLiteException error(nReset, sqlite3_errmsg(pDB));
        sqlite3_finalize(pVM);
        throw error;
    }
    sqlite3_finalize(pVM);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CSQLiteException

CSQLiteException::CSQLiteException(int nErrCode, char* szErrMess, bool bDeleteMsg)
    : CSQLiteException(nErrCode, static_cast<const char*>(szErrMess)) {
    // The delegated constructor has already copied the text, so the original can go. Pass true
    // only for memory from SQLite's allocator, such as the error text of sqlite3_exec;
    // sqlite3_free on other memory would corrupt the heap.
    if (bDeleteMsg && szErrMess != nullptr) sqlite3_free(szErrMess);
}

// Composes the text once, when the exception is made: code 1 with "no such table: t" becomes
// "SQLITE_ERROR[1]: no such table: t". When memory runs out, sqlite3_mprintf gives null and
// m_szErrMess stays null, which the copy operations below allow for.
CSQLiteException::CSQLiteException(int nErrCode, const char* szErrMess)
    : m_nErrCode(nErrCode),
      m_szErrMess(sqlite3_mprintf("%s[%d]: %s", errorCodeAsString(nErrCode), nErrCode,
                                  szErrMess != nullptr ? szErrMess : "")) {}

// Each exception frees its own text in the destructor, so a shared pointer would be freed twice.
// Copying through "%s" keeps percent signs in a message from being read as formats.
CSQLiteException::CSQLiteException(const CSQLiteException& rOther)
    : m_nErrCode(rOther.m_nErrCode),
      m_szErrMess(rOther.m_szErrMess != nullptr ? sqlite3_mprintf("%s", rOther.m_szErrMess) : nullptr) {}

CSQLiteException& CSQLiteException::operator=(const CSQLiteException& rOther) {
    if (this != &rOther) {
        char* szCopy = rOther.m_szErrMess != nullptr ? sqlite3_mprintf("%s", rOther.m_szErrMess) : nullptr;
        sqlite3_free(m_szErrMess);
        m_szErrMess = szCopy;
        m_nErrCode = rOther.m_nErrCode;
    }
    return *this;
}

CSQLiteException::~CSQLiteException() {
    // The text came from sqlite3_mprintf and needs the matching free, which accepts null.
    sqlite3_free(m_szErrMess);
}

// Knows primary result codes and kWrapperError. An extended code such as 2067, a unique
// constraint, matches no case and reads as UNKNOWN_ERROR, though its number still shows in the
// composed text.
const char* CSQLiteException::errorCodeAsString(int nErrCode) {
    switch (nErrCode) {
        case SQLITE_OK:
            return "SQLITE_OK";
        case SQLITE_ERROR:
            return "SQLITE_ERROR";
        case SQLITE_INTERNAL:
            return "SQLITE_INTERNAL";
        case SQLITE_PERM:
            return "SQLITE_PERM";
        case SQLITE_ABORT:
            return "SQLITE_ABORT";
        case SQLITE_BUSY:
            return "SQLITE_BUSY";
        case SQLITE_LOCKED:
            return "SQLITE_LOCKED";
        case SQLITE_NOMEM:
            return "SQLITE_NOMEM";
        case SQLITE_READONLY:
            return "SQLITE_READONLY";
        case SQLITE_INTERRUPT:
            return "SQLITE_INTERRUPT";
        case SQLITE_IOERR:
            return "SQLITE_IOERR";
        case SQLITE_CORRUPT:
            return "SQLITE_CORRUPT";
        case SQLITE_NOTFOUND:
            return "SQLITE_NOTFOUND";
        case SQLITE_FULL:
            return "SQLITE_FULL";
        case SQLITE_CANTOPEN:
            return "SQLITE_CANTOPEN";
        case SQLITE_PROTOCOL:
            return "SQLITE_PROTOCOL";
        case SQLITE_EMPTY:
            return "SQLITE_EMPTY";
        case SQLITE_SCHEMA:
            return "SQLITE_SCHEMA";
        case SQLITE_TOOBIG:
            return "SQLITE_TOOBIG";
        case SQLITE_CONSTRAINT:
            return "SQLITE_CONSTRAINT";
        case SQLITE_MISMATCH:
            return "SQLITE_MISMATCH";
        case SQLITE_MISUSE:
            return "SQLITE_MISUSE";
        case SQLITE_NOLFS:
            return "SQLITE_NOLFS";
        case SQLITE_AUTH:
            return "SQLITE_AUTH";
        case SQLITE_FORMAT:
            return "SQLITE_FORMAT";
        case SQLITE_RANGE:
            return "SQLITE_RANGE";
        case SQLITE_ROW:
            return "SQLITE_ROW";
        case SQLITE_DONE:
            return "SQLITE_DONE";
        case kWrapperError:
            return "SQLWRAP_ERROR";
        default:
            return "UNKNOWN_ERROR";
    }
}

// ---------------------------------------------------------------------------------------------
// CSQLiteBuffer

CSQLiteBuffer::CSQLiteBuffer(int nBytes) {
    // A size of zero or less leaves the buffer without an allocation and is not an error.
    if (nBytes <= 0) return;
    m_pBuf = static_cast<char*>(sqlite3_malloc(nBytes));
    if (m_pBuf == nullptr) throwWrapError("Cannot allocate memory");
    // With the bytes zeroed, text written shorter than the buffer is already terminated.
    std::memset(m_pBuf, 0, static_cast<size_t>(nBytes));
    m_nLen = nBytes;
}

// The list stays the caller's, who must still call va_end on it.
CSQLiteBuffer::CSQLiteBuffer(const char* szFormat, va_list args) {
    assignFormatted(szFormat, args);
}

// Copies m_nLen bytes instead of a string, so zero bytes inside the data survive.
CSQLiteBuffer::CSQLiteBuffer(const CSQLiteBuffer& rOther) {
    if (rOther.m_pBuf == nullptr) return;
    m_pBuf = static_cast<char*>(sqlite3_malloc(rOther.m_nLen));
    if (m_pBuf == nullptr) throwWrapError("Cannot allocate memory");
    std::memcpy(m_pBuf, rOther.m_pBuf, static_cast<size_t>(rOther.m_nLen));
    m_nLen = rOther.m_nLen;
}

// Swapping with a new, empty buffer leaves the source empty and ready to be destroyed.
CSQLiteBuffer::CSQLiteBuffer(CSQLiteBuffer&& rOther) noexcept {
    swap(rOther);
}

// The parameter is already a copy or a moved-in buffer, so an allocation that fails does so before
// this object changes. The old memory leaves with the parameter, and self-assignment needs no
// test.
CSQLiteBuffer& CSQLiteBuffer::operator=(CSQLiteBuffer rOther) noexcept {
    swap(rOther);
    return *this;
}

CSQLiteBuffer::~CSQLiteBuffer() {
    sqlite3_free(m_pBuf);
}

void CSQLiteBuffer::swap(CSQLiteBuffer& rOther) noexcept {
    std::swap(m_nLen, rOther.m_nLen);
    std::swap(m_pBuf, rOther.m_pBuf);
}

// va_end has to follow va_start on both ways out, hence the catch that closes the list and
// rethrows. The returned pointer lasts until the next format, assignment or destruction of this
// buffer.
const char* CSQLiteBuffer::format(const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    try {
        assignFormatted(szFormat, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return m_pBuf;
}

void CSQLiteBuffer::assignFormatted(const char* szFormat, va_list args) {
    // SQLite's printf does not check for a null format.
    if (szFormat == nullptr) throw CSQLiteException(SQLITE_MISUSE, sqlite3_errstr(SQLITE_MISUSE));
    // The new text is complete before the old one is freed. An argument may therefore point into
    // this buffer's own text, and a failure leaves that text in place.
    char* szText = sqlite3_vmprintf(szFormat, args);
    if (szText == nullptr) throwWrapError("Cannot allocate memory");
    sqlite3_free(m_pBuf);
    m_pBuf = szText;
    // The length counts the terminator: "abc" gives 4.
    m_nLen = static_cast<int>(std::strlen(szText)) + 1;
}

// ---------------------------------------------------------------------------------------------
// CSQLiteQuery

CSQLiteQuery::CSQLiteQuery(sqlite3* pDB, sqlite3_stmt* pVM, bool bEof, bool bOwnVM)
    : m_pDB(pDB), m_pVM(pVM), m_bEof(bEof), m_nCols(sqlite3_column_count(pVM)), m_bOwnVM(bOwnVM) {}

// Takes a non-const reference because it empties its source; with two owners the statement would
// be finalized twice.
CSQLiteQuery::CSQLiteQuery(CSQLiteQuery& rQuery) {
    takeOver(rQuery);
}

CSQLiteQuery::CSQLiteQuery(CSQLiteQuery&& rQuery) noexcept {
    takeOver(rQuery);
}

// The statement held so far is released first, and an error from that is swallowed. The self-test
// keeps a query from finalizing the very statement it is about to take.
CSQLiteQuery& CSQLiteQuery::operator=(CSQLiteQuery& rQuery) {
    if (this != &rQuery) {
        release();
        takeOver(rQuery);
    }
    return *this;
}

CSQLiteQuery& CSQLiteQuery::operator=(CSQLiteQuery&& rQuery) noexcept {
    // The lvalue form selects the overload above, so release and takeover are written once for
    // both operators.
    return operator=(static_cast<CSQLiteQuery&>(rQuery));
}

CSQLiteQuery::~CSQLiteQuery() {
    release();
}

void CSQLiteQuery::release() noexcept {
    try {
        finalize();
    } catch (...) {
        // A query left early (after an exception) must not throw from its release.
    }
}

// Leaves the source without a statement: its later reads throw from checkVM, and its destructor
// has nothing to finalize.
void CSQLiteQuery::takeOver(CSQLiteQuery& rQuery) noexcept {
    m_pDB = rQuery.m_pDB;
    m_pVM = rQuery.m_pVM;
    m_bEof = rQuery.m_bEof;
    m_nCols = rQuery.m_nCols;
    m_bOwnVM = rQuery.m_bOwnVM;
    rQuery.m_pVM = nullptr;
    rQuery.m_bEof = true;
    rQuery.m_bOwnVM = false;
}

// A query has no statement after a takeover, a finalize or a failed nextRow.
void CSQLiteQuery::checkVM() const {
    if (m_pVM == nullptr) throwWrapError("Null Virtual Machine pointer");
}

int CSQLiteQuery::numFields() const {
    checkVM();
    return m_nCols;
}

// Names are compared exactly, case included, and the first match wins when two columns share a
// name. A null name ends in the same error as an unknown one, so the result is a valid index.
int CSQLiteQuery::fieldIndex(const char* szField) const {
    checkVM();
    if (szField != nullptr) {
        for (int nCol = 0; nCol < m_nCols; ++nCol) {
            const char* szName = sqlite3_column_name(m_pVM, nCol);
            if (szName != nullptr && std::strcmp(szField, szName) == 0) return nCol;
        }
    }
    throwWrapError("Invalid field name requested");
}

// Ask for the type before reading the value: once SQLite has converted a column, the type it
// reports is undefined. The getters below keep to that order.
int CSQLiteQuery::fieldDataType(int nCol) const {
    checkVM();
    if (nCol < 0 || nCol > m_nCols - 1) throwWrapError("Invalid field index requested");
    return sqlite3_column_type(m_pVM, nCol);
}

const char* CSQLiteQuery::fieldName(int nCol) const {
    checkVM();
    if (nCol < 0 || nCol > m_nCols - 1) throwWrapError("Invalid field index requested");
    return sqlite3_column_name(m_pVM, nCol);
}

// A column that is an expression, such as count(*), has no declared type and gives null.
const char* CSQLiteQuery::fieldDeclType(int nCol) const {
    checkVM();
    if (nCol < 0 || nCol > m_nCols - 1) throwWrapError("Invalid field index requested");
    return sqlite3_column_decltype(m_pVM, nCol);
}

// The text belongs to the statement and goes stale at the next nextRow or finalize, so copy what
// must last. SQL NULL comes back as a null pointer.
const char* CSQLiteQuery::fieldValue(int nField) const {
    checkVM();
    if (nField < 0 || nField > m_nCols - 1) throwWrapError("Invalid field index requested");
    return reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, nField));
}

// The forms that take a name search the columns at every call; in a long loop, fetch fieldIndex
// once and use the index form.
const char* CSQLiteQuery::fieldValue(const char* szField) const {
    return fieldValue(fieldIndex(szField));
}

bool CSQLiteQuery::fieldIsNull(int nField) const {
    return fieldDataType(nField) == SQLITE_NULL;
}

bool CSQLiteQuery::fieldIsNull(const char* szField) const {
    return fieldIsNull(fieldIndex(szField));
}

// NULL gives nNullValue, where SQLite alone would give 0. An integer wider than 32 bits keeps its
// low 32 bits, so 4294967297 reads as 1; use getInt64Field for such values.
int CSQLiteQuery::getIntField(int nField, int nNullValue) const {
    if (fieldDataType(nField) == SQLITE_NULL) return nNullValue;
    return sqlite3_column_int(m_pVM, nField);
}

int CSQLiteQuery::getIntField(const char* szField, int nNullValue) const {
    return getIntField(fieldIndex(szField), nNullValue);
}

sqlite3_int64 CSQLiteQuery::getInt64Field(int nField, sqlite3_int64 nNullValue) const {
    if (fieldDataType(nField) == SQLITE_NULL) return nNullValue;
    return sqlite3_column_int64(m_pVM, nField);
}

sqlite3_int64 CSQLiteQuery::getInt64Field(const char* szField, sqlite3_int64 nNullValue) const {
    return getInt64Field(fieldIndex(szField), nNullValue);
}

// SQLite converts a text value itself, and text without a leading number gives 0.0, not
// dNullValue.
double CSQLiteQuery::getFloatField(int nField, double dNullValue) const {
    if (fieldDataType(nField) == SQLITE_NULL) return dNullValue;
    return sqlite3_column_double(m_pVM, nField);
}

double CSQLiteQuery::getFloatField(const char* szField, double dNullValue) const {
    return getFloatField(fieldIndex(szField), dNullValue);
}

// The result is either SQLite's text, stale after the next step, or szNullValue itself, which the
// caller must keep alive.
const char* CSQLiteQuery::getStringField(int nField, const char* szNullValue) const {
    if (fieldDataType(nField) == SQLITE_NULL) return szNullValue;
    // SQLite gives null when it cannot allocate the converted text.
    const char* szText = reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, nField));
    return szText != nullptr ? szText : szNullValue;
}

const char* CSQLiteQuery::getStringField(const char* szField, const char* szNullValue) const {
    return getStringField(fieldIndex(szField), szNullValue);
}

// NULL and a blob of no bytes both give a null pointer and an nLen of 0; fieldIsNull tells them
// apart. The bytes last until the next step.
const unsigned char* CSQLiteQuery::getBlobField(int nField, int& nLen) const {
    checkVM();
    if (nField < 0 || nField > m_nCols - 1) throwWrapError("Invalid field index requested");
    // The blob first, then its length: the length is that of the form just read.
    const unsigned char* pBlob = static_cast<const unsigned char*>(sqlite3_column_blob(m_pVM, nField));
    nLen = sqlite3_column_bytes(m_pVM, nField);
    return pBlob;
}

const unsigned char* CSQLiteQuery::getBlobField(const char* szField, int& nLen) const {
    return getBlobField(fieldIndex(szField), nLen);
}

// The first step was made before the query existed, so test this before reading a field: a loop
// runs while !eof() and ends each turn with nextRow().
bool CSQLiteQuery::eof() const {
    checkVM();
    return m_bEof;
}

void CSQLiteQuery::nextRow() {
    checkVM();
    // A statement stepped past its end starts over: at the end the query stays there.
    if (m_bEof) return;
    int nRet = sqlite3_step(m_pVM);
    if (nRet == SQLITE_DONE) {
        m_bEof = true;
    } else if (nRet != SQLITE_ROW) {
        // The pointer is dropped before the throw, so the destructor cannot finalize the statement
        // a second time.
        sqlite3_stmt* pVM = m_pVM;
        m_pVM = nullptr;
        m_bEof = true;
        if (m_bOwnVM) {
            finalizeAfterFailedStep(m_pDB, pVM, nRet);
        } else {
            // The statement is its CSQLiteStatement's to finalize; reset it for reuse.
            int nReset = sqlite3_reset(pVM);
            throw stepError(m_pDB, nReset, nRet);
        }
    }
}

// A second call does nothing. The members are cleared first because finalizeStatement can throw,
// and the destructor would otherwise finalize again.
void CSQLiteQuery::finalize() {
    if (m_pVM == nullptr) return;
    sqlite3_stmt* pVM = m_pVM;
    m_pVM = nullptr;
    m_bEof = true;
    // A statement of a CSQLiteStatement is only let go.
    if (m_bOwnVM) finalizeStatement(m_pDB, pVM);
}

// ---------------------------------------------------------------------------------------------
// CSQLiteTable

CSQLiteTable::CSQLiteTable(char** paszResults, int nRows, int nCols)
    : m_nCols(nCols), m_nRows(nRows), m_paszResults(paszResults) {}

// Empties rTable, since sqlite3_free_table may run only once on an array.
CSQLiteTable::CSQLiteTable(CSQLiteTable& rTable) {
    takeOver(rTable);
}

CSQLiteTable::CSQLiteTable(CSQLiteTable&& rTable) noexcept {
    takeOver(rTable);
}

CSQLiteTable& CSQLiteTable::operator=(CSQLiteTable& rTable) {
    if (this != &rTable) {
        finalize();
        takeOver(rTable);
    }
    return *this;
}

CSQLiteTable& CSQLiteTable::operator=(CSQLiteTable&& rTable) noexcept {
    return operator=(static_cast<CSQLiteTable&>(rTable));
}

CSQLiteTable::~CSQLiteTable() {
    finalize();
}

// The current row travels with the array, so the new table reads where the old one stood.
void CSQLiteTable::takeOver(CSQLiteTable& rTable) noexcept {
    m_nCols = rTable.m_nCols;
    m_nRows = rTable.m_nRows;
    m_nCurrentRow = rTable.m_nCurrentRow;
    m_paszResults = rTable.m_paszResults;
    rTable.m_paszResults = nullptr;
    rTable.m_nCols = 0;
    rTable.m_nRows = 0;
    rTable.m_nCurrentRow = 0;
}

// The array came from sqlite3_get_table, and only sqlite3_free_table knows how to free it with its
// strings. The counts stay behind, but checkResults blocks their use.
void CSQLiteTable::finalize() {
    if (m_paszResults != nullptr) {
        sqlite3_free_table(m_paszResults);
        m_paszResults = nullptr;
    }
}

void CSQLiteTable::checkResults() const {
    if (m_paszResults == nullptr) throwWrapError("Null Results pointer");
}

int CSQLiteTable::numFields() const {
    checkResults();
    return m_nCols;
}

int CSQLiteTable::numRows() const {
    checkResults();
    return m_nRows;
}

const char* CSQLiteTable::fieldName(int nCol) const {
    checkResults();
    if (nCol < 0 || nCol > m_nCols - 1) throwWrapError("Invalid field index requested");
    // The first m_nCols entries of the flat array are the column names.
    return m_paszResults[nCol];
}

// Matches as CSQLiteQuery::fieldIndex does: exact case, and the first of duplicate names.
int CSQLiteTable::columnOf(const char* szField) const {
    checkResults();
    if (szField != nullptr) {
        for (int nCol = 0; nCol < m_nCols; ++nCol) {
            const char* szName = m_paszResults[nCol];
            if (szName != nullptr && std::strcmp(szField, szName) == 0) return nCol;
        }
    }
    throwWrapError("Invalid field name requested");
}

const char* CSQLiteTable::fieldValue(int nField) const {
    checkResults();
    if (nField < 0 || nField > m_nCols - 1) throwWrapError("Invalid field index requested");
    // A result without rows holds the header at most: there is no current row to read.
    if (m_nCurrentRow < 0 || m_nCurrentRow > m_nRows - 1) throwWrapError("Invalid row index requested");
    // The header row comes before the data, hence the + 1. With 3 columns, row 1 and field 2 the
    // entry is (1 + 1) * 3 + 2 = 8.
    return m_paszResults[(m_nCurrentRow + 1) * m_nCols + nField];
}

const char* CSQLiteTable::fieldValue(const char* szField) const {
    return fieldValue(columnOf(szField));
}

// A null entry stands for SQL NULL; empty text is a non-null pointer and does not count.
bool CSQLiteTable::fieldIsNull(int nField) const {
    return fieldValue(nField) == nullptr;
}

bool CSQLiteTable::fieldIsNull(const char* szField) const {
    return fieldValue(szField) == nullptr;
}

int CSQLiteTable::getIntField(int nField, int nNullValue) const {
    const char* szValue = fieldValue(nField);
    // The table holds text, so a number too wide for int is clamped here, whereas
    // CSQLiteQuery::getIntField cuts it to 32 bits.
    return szValue != nullptr ? textToInt(szValue) : nNullValue;
}

int CSQLiteTable::getIntField(const char* szField, int nNullValue) const {
    return getIntField(columnOf(szField), nNullValue);
}

double CSQLiteTable::getFloatField(int nField, double dNullValue) const {
    const char* szValue = fieldValue(nField);
    // atof gives 0 for text without a leading number; dNullValue is for NULL alone.
    return szValue != nullptr ? std::atof(szValue) : dNullValue;
}

double CSQLiteTable::getFloatField(const char* szField, double dNullValue) const {
    return getFloatField(columnOf(szField), dNullValue);
}

const char* CSQLiteTable::getStringField(int nField, const char* szNullValue) const {
    const char* szValue = fieldValue(nField);
    return szValue != nullptr ? szValue : szNullValue;
}

const char* CSQLiteTable::getStringField(const char* szField, const char* szNullValue) const {
    return getStringField(columnOf(szField), szNullValue);
}

// Selects the row that fieldValue reads. With 5 rows, 0 to 4 are accepted; a refused index keeps
// the current row, and a table without rows refuses every index.
void CSQLiteTable::setRow(int nRow) {
    checkResults();
    if (nRow < 0 || nRow > m_nRows - 1) throwWrapError("Invalid row index requested");
    m_nCurrentRow = nRow;
}

// ---------------------------------------------------------------------------------------------
// CSQLiteStatement

CSQLiteStatement::CSQLiteStatement(sqlite3* pDB, sqlite3_stmt* pVM) : m_pDB(pDB), m_pVM(pVM) {}

// Leaves rStatement empty, so its later bind and exec calls throw.
CSQLiteStatement::CSQLiteStatement(CSQLiteStatement& rStatement) {
    takeOver(rStatement);
}

CSQLiteStatement::CSQLiteStatement(CSQLiteStatement&& rStatement) noexcept {
    takeOver(rStatement);
}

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
    return operator=(static_cast<CSQLiteStatement&>(rStatement));
}

// An exception that leaves a destructor ends the program, so errors stop here.
CSQLiteStatement::~CSQLiteStatement() {
    try {
        finalize();
    } catch (...) {
    }
}

void CSQLiteStatement::takeOver(CSQLiteStatement& rStatement) noexcept {
    m_pDB = rStatement.m_pDB;
    m_pVM = rStatement.m_pVM;
    rStatement.m_pVM = nullptr;
}

void CSQLiteStatement::checkVM() const {
    if (m_pVM == nullptr) throwWrapError("Null Virtual Machine pointer");
}

// Parameters count from 1, and an index the statement lacks gives SQLITE_RANGE. Bind before the
// first step or after a reset, since SQLite refuses a bind on a statement under way. Values
// survive a reset, so only the changed ones need binding again.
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
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller may free it at once; -1 reads up
    // to the terminator. A null pointer binds NULL.
    int nRet = sqlite3_bind_text(m_pVM, nParam, szValue, -1, SQLITE_TRANSIENT);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, "Error binding string param");
}

void CSQLiteStatement::bind(int nParam, const unsigned char* blobValue, int nLen) {
    checkVM();
    // nLen counts bytes, zero bytes included. SQLite takes its own copy here too.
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

// Runs the statement to its end and resets it, so it can be bound and run again. A statement that
// gives a row is refused, with SQLITE_ROW as the code of the exception.
int CSQLiteStatement::execDML() {
    checkVM();
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE: a statement that
    // changes nothing (DDL, a SELECT) must not report an older statement's count.
    int nTotalBefore = sqlite3_total_changes(m_pDB);
    int nRet = sqlite3_step(m_pVM);
    if (nRet != SQLITE_DONE) {
        int nReset = sqlite3_reset(m_pVM);
        throw stepError(m_pDB, nReset, nRet);
    }
    // With a total of 10 before and 13 after, rows were changed and sqlite3_changes gives the
    // count of this statement; with 10 and 10 the answer is 0.
    int nChanges = sqlite3_total_changes(m_pDB) != nTotalBefore ? sqlite3_changes(m_pDB) : 0;
    nRet = sqlite3_reset(m_pVM);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, sqlite3_errmsg(m_pDB));
    return nChanges;
}

// Makes the first step and lends the statement to the query. If an earlier query was left part
// way, call reset() first: the step would otherwise go on to that query's next row.
CSQLiteQuery CSQLiteStatement::execQuery() {
    checkVM();
    int nRet = sqlite3_step(m_pVM);
    if (nRet == SQLITE_DONE) return CSQLiteQuery(m_pDB, m_pVM, true, false);
    if (nRet == SQLITE_ROW) return CSQLiteQuery(m_pDB, m_pVM, false, false);
    int nReset = sqlite3_reset(m_pVM);
    throw stepError(m_pDB, nReset, nRet);
}

// Rewinds the statement and keeps its bindings. Call it after execQuery and before new values are
// bound; on an emptied statement it does nothing.
void CSQLiteStatement::reset() {
    if (m_pVM == nullptr) return;
    int nRet = sqlite3_reset(m_pVM);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, sqlite3_errmsg(m_pDB));
}

// The pointer is cleared before finalizeStatement can throw, so the destructor finds nothing left
// to do.
void CSQLiteStatement::finalize() {
    if (m_pVM == nullptr) return;
    sqlite3_stmt* pVM = m_pVM;
    m_pVM = nullptr;
    finalizeStatement(m_pDB, pVM);
}

// ---------------------------------------------------------------------------------------------
// CSQLiteDB

CSQLiteDB::~CSQLiteDB() {
    close();
}

// The old connection goes first, so a failed open leaves the object closed, not on the previous
// file.
void CSQLiteDB::open(const char* szFile) {
    close();
    sqlite3* pDB = nullptr;
    int nRet = sqlite3_open(szFile, &pDB);
    if (nRet != SQLITE_OK) {
        // SQLite returns a handle even when the open fails; it holds the message and must be
        // closed.
        CSQLiteException error(nRet, sqlite3_errmsg(pDB));
        // The exception above has its own copy of the message, which this call frees together with
        // the handle.
        sqlite3_close(pDB);
        throw error;
    }
    m_pDB = pDB;
    // SQLite keeps the timeout per connection, so each new handle needs the stored value again.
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

// May be called before open(): the value is kept and applied once there is a connection.
void CSQLiteDB::setBusyTimeout(int nMillisecs) {
    m_nBusyTimeoutMs = nMillisecs;
    if (m_pDB != nullptr) sqlite3_busy_timeout(m_pDB, m_nBusyTimeoutMs);
}

void CSQLiteDB::checkDB() const {
    if (m_pDB == nullptr) throwWrapError("Database not open");
}

// Compiles the first statement of the text; what follows it is not run. The caller owns the result
// and must finalize it or hand it to an object that does.
sqlite3_stmt* CSQLiteDB::compile(const char* szSQL) {
    checkDB();
    // SQLite does not check for null SQL text.
    if (szSQL == nullptr) throw CSQLiteException(SQLITE_MISUSE, sqlite3_errstr(SQLITE_MISUSE));
    sqlite3_stmt* pVM = nullptr;
    // The v2 form recompiles a statement by itself when another connection changed the schema;
    // the older form failed the next statement once with SQLITE_SCHEMA (a servo save after the
    // database was edited outside would have reported false).
    int nRet = sqlite3_prepare_v2(m_pDB, szSQL, -1, &pVM, nullptr);
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet);
    // Text without a statement (empty, blanks or a comment) compiles to nothing.
    if (pVM == nullptr) throwWrapError("Null Virtual Machine pointer");
    return pVM;
}

// sqlite3_exec runs the statements of the text in turn until one fails, unlike compile. The count
// is that of the last INSERT, UPDATE or DELETE: an INSERT of 2 rows followed by a DELETE of 5
// returns 5.
int CSQLiteDB::execDML(const char* szSQL) {
    checkDB();
    char* szError = nullptr;
    // See CSQLiteStatement::execDML: only a run that changed rows reports a count.
    int nTotalBefore = sqlite3_total_changes(m_pDB);
    int nRet = sqlite3_exec(m_pDB, szSQL, nullptr, nullptr, &szError);
    // Passing true hands szError over to the exception, which frees it.
    if (nRet != SQLITE_OK) throw CSQLiteException(nRet, szError, true);
    return sqlite3_total_changes(m_pDB) != nTotalBefore ? sqlite3_changes(m_pDB) : 0;
}

// The returned query owns the statement and stands on the first row, or at the end when there is
// none. After a failed step no query exists to own it, so it is finalized here.
CSQLiteQuery CSQLiteDB::execQuery(const char* szSQL) {
    sqlite3_stmt* pVM = compile(szSQL);
    int nRet = sqlite3_step(pVM);
    if (nRet == SQLITE_DONE) return CSQLiteQuery(m_pDB, pVM, true);
    if (nRet == SQLITE_ROW) return CSQLiteQuery(m_pDB, pVM, false);
    finalizeAfterFailedStep(m_pDB, pVM, nRet);
}

// Reads the first column of the first row and ignores the rest; a result without a row throws. The
// text is converted while query is still alive, since it vanishes with the statement.
int CSQLiteDB::execScalar(const char* szSQL) {
    CSQLiteQuery query = execQuery(szSQL);
    if (query.eof() || query.numFields() < 1) throwWrapError("Invalid scalar query");
    return textToInt(query.fieldValue(0));
}

bool CSQLiteDB::tableExists(const char* szTable) {
    CSQLiteBuffer sql;
    // %Q adds the quotes and doubles those inside: o'k becomes 'o''k'. A null szTable becomes
    // NULL, which equals no name, so the answer is false. Views do not count, and the name must
    // match in case.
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
        // sqlite3_free_table accepts null, so it can run whether or not an array came back.
        sqlite3_free_table(paszResults);
        throw CSQLiteException(nRet, szError, true);
    }
    return CSQLiteTable(paszResults, nRows, nCols);
}

// Nothing runs yet; execDML or execQuery makes the first step. The statement holds the connection
// pointer, which stays valid after close() until the statement is finalized.
CSQLiteStatement CSQLiteDB::compileStatement(const char* szSQL) {
    sqlite3_stmt* pVM = compile(szSQL);
    return CSQLiteStatement(m_pDB, pVM);
}

// Gives 0 while this connection has inserted no row; inserts made through other connections do not
// show.
sqlite3_int64 CSQLiteDB::lastRowId() const {
    checkDB();
    return sqlite3_last_insert_rowid(m_pDB);
}
