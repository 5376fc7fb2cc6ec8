#include "DB/CSQLiteQuery.h"

#include "DB/SQLiteSupport.h"

#include <cstring>

namespace {

// A number read from a column's value: NULL reads as 0, so only a 0 needs its type asked.
template <class T>
T numberOrNull(sqlite3_value* pValue, T value, T nullValue) {
    return value == 0 && sqlite3_value_type(pValue) == SQLITE_NULL ? nullValue : value;
}

}  // namespace

CSQLiteQuery::CSQLiteQuery(sqlite3* pDB, sqlite3_stmt* pVM, bool bEof, bool bOwnVM)
    : m_pDB(pDB), m_pVM(pVM), m_bEof(bEof), m_nCols(sqlite3_column_count(pVM)), m_bOwnVM(bOwnVM) {}

CSQLiteQuery::CSQLiteQuery(CSQLiteQuery& rQuery) {
    takeOver(rQuery);
}

CSQLiteQuery::CSQLiteQuery(CSQLiteQuery&& rQuery) noexcept {
    takeOver(rQuery);
}

// NOLINTNEXTLINE(misc-unconventional-assign-operator) // assigning hands the handle over, as copying does
CSQLiteQuery& CSQLiteQuery::operator=(CSQLiteQuery& rQuery) {
    if (this != &rQuery) {
        release();
        takeOver(rQuery);
    }
    return *this;
}

CSQLiteQuery& CSQLiteQuery::operator=(CSQLiteQuery&& rQuery) noexcept {
    operator=(static_cast<CSQLiteQuery&>(rQuery));
    return *this;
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

void CSQLiteQuery::throwNoVM() {
    orvsql::throwWrapError("Null Virtual Machine pointer");
}

void CSQLiteQuery::throwFieldIndex() {
    orvsql::throwWrapError("Invalid field index requested");
}

int CSQLiteQuery::numFields() const {
    checkVM();
    return m_nCols;
}

int CSQLiteQuery::fieldIndex(const char* szField) const {
    checkVM();
    if (szField != nullptr) {
        for (int nCol = 0; nCol < m_nCols; ++nCol) {
            const char* szName = sqlite3_column_name(m_pVM, nCol);
            if (szName != nullptr && std::strcmp(szField, szName) == 0) return nCol;
        }
    }
    orvsql::throwWrapError("Invalid field name requested");
}

int CSQLiteQuery::fieldDataType(int nCol) const {
    checkField(nCol);
    return sqlite3_column_type(m_pVM, nCol);
}

const char* CSQLiteQuery::fieldName(int nCol) const {
    checkField(nCol);
    return sqlite3_column_name(m_pVM, nCol);
}

const char* CSQLiteQuery::fieldDeclType(int nCol) const {
    checkField(nCol);
    return sqlite3_column_decltype(m_pVM, nCol);
}

const char* CSQLiteQuery::fieldValue(int nField) const {
    checkField(nField);
    return reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, nField));
}

const char* CSQLiteQuery::fieldValue(const char* szField) const {
    return fieldValue(fieldIndex(szField));
}

bool CSQLiteQuery::fieldIsNull(int nField) const {
    return fieldDataType(nField) == SQLITE_NULL;
}

bool CSQLiteQuery::fieldIsNull(const char* szField) const {
    return fieldIsNull(fieldIndex(szField));
}

int CSQLiteQuery::getIntField(int nField, int nNullValue) const {
    sqlite3_value* pValue = columnValue(nField);
    return numberOrNull(pValue, sqlite3_value_int(pValue), nNullValue);
}

int CSQLiteQuery::getIntField(const char* szField, int nNullValue) const {
    return getIntField(fieldIndex(szField), nNullValue);
}

sqlite3_int64 CSQLiteQuery::getInt64Field(int nField, sqlite3_int64 nNullValue) const {
    sqlite3_value* pValue = columnValue(nField);
    return numberOrNull(pValue, sqlite3_value_int64(pValue), nNullValue);
}

sqlite3_int64 CSQLiteQuery::getInt64Field(const char* szField, sqlite3_int64 nNullValue) const {
    return getInt64Field(fieldIndex(szField), nNullValue);
}

double CSQLiteQuery::getFloatField(int nField, double dNullValue) const {
    sqlite3_value* pValue = columnValue(nField);
    return numberOrNull(pValue, sqlite3_value_double(pValue), dNullValue);
}

double CSQLiteQuery::getFloatField(const char* szField, double dNullValue) const {
    return getFloatField(fieldIndex(szField), dNullValue);
}

bool CSQLiteQuery::fieldIsNumberText(int nField, bool bWhole) const {
    sqlite3_value* pValue = columnValue(nField);
    if (sqlite3_value_type(pValue) != SQLITE_TEXT) return false;
    // Asked of a copy: the test converts the value it is given in place, and the row's own value
    // must stay as stored for the reads that follow.
    sqlite3_value* pCopy = sqlite3_value_dup(pValue);
    if (pCopy == nullptr) return true;  // cannot tell (no memory): not taken for a fault
    const int nType = sqlite3_value_numeric_type(pCopy);
    sqlite3_value_free(pCopy);
    return nType == SQLITE_INTEGER || (nType == SQLITE_FLOAT && !bWhole);
}

const char* CSQLiteQuery::getStringField(int nField, const char* szNullValue) const {
    checkField(nField);
    // Null for NULL, and also when SQLite cannot allocate the converted text.
    const char* szText = reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, nField));
    return szText != nullptr ? szText : szNullValue;
}

const char* CSQLiteQuery::getStringField(const char* szField, const char* szNullValue) const {
    return getStringField(fieldIndex(szField), szNullValue);
}

const unsigned char* CSQLiteQuery::getBlobField(int nField, int& nLen) const {
    checkField(nField);
    // Through the statement, not an unprotected value: reading a blob may convert and allocate.
    // The blob first, then its length: the length is that of the form just read.
    const unsigned char* pBlob = static_cast<const unsigned char*>(sqlite3_column_blob(m_pVM, nField));
    nLen = sqlite3_column_bytes(m_pVM, nField);
    return pBlob;
}

const unsigned char* CSQLiteQuery::getBlobField(const char* szField, int& nLen) const {
    return getBlobField(fieldIndex(szField), nLen);
}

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
        sqlite3_stmt* pVM = m_pVM;
        m_pVM = nullptr;
        m_bEof = true;
        if (m_bOwnVM) {
            orvsql::finalizeAfterFailedStep(m_pDB, pVM, nRet);
        } else {
            // The statement is its CSQLiteStatement's to finalize; reset it for reuse.
            int nReset = sqlite3_reset(pVM);
            throw orvsql::stepError(m_pDB, nReset, nRet);
        }
    }
}

void CSQLiteQuery::finalize() {
    if (m_pVM == nullptr) return;
    sqlite3_stmt* pVM = m_pVM;
    m_pVM = nullptr;
    m_bEof = true;
    // A statement of a CSQLiteStatement is only let go.
    if (m_bOwnVM) orvsql::finalizeStatement(m_pDB, pVM);
}
