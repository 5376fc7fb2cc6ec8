/*
 * Reads a query result that sqlite3_get_table has laid out as one flat array of strings, the
 * column names first and then the rows. Access by name is turned into a column index by columnOf,
 * and the typed getters convert the text that fieldValue finds in the current row. That row starts
 * at 0 and moves with setRow. The array has one owner at a time and is freed by finalize, which
 * ends the life of the names and texts handed out from it.
 */
#include "DB/CSQLiteTable.h"

#include "DB/SQLiteSupport.h"

#include <cstdlib>
#include <cstring>

CSQLiteTable::CSQLiteTable(char** paszResults, int nRows, int nCols)
    : m_nCols(nCols), m_nRows(nRows), m_paszResults(paszResults) {}

CSQLiteTable::CSQLiteTable(CSQLiteTable& rTable) {
    takeOver(rTable);
}

CSQLiteTable::CSQLiteTable(CSQLiteTable&& rTable) noexcept {
    takeOver(rTable);
}

// NOLINTNEXTLINE(misc-unconventional-assign-operator) // assigning hands the handle over, as copying does
CSQLiteTable& CSQLiteTable::operator=(CSQLiteTable& rTable) {
    // Without this test, self-assignment would free the array and leave the table empty.
    if (this != &rTable) {
        finalize();
        takeOver(rTable);
    }
    return *this;
}

CSQLiteTable& CSQLiteTable::operator=(CSQLiteTable&& rTable) noexcept {
    operator=(static_cast<CSQLiteTable&>(rTable));
    return *this;
}

CSQLiteTable::~CSQLiteTable() {
    finalize();
}

// The current row moves along with the array, so reading goes on where the source stood. The old
// array is not freed here; assignment does that first.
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

void CSQLiteTable::finalize() {
    if (m_paszResults != nullptr) {
        sqlite3_free_table(m_paszResults);
        // Null marks the table as released: a second finalize does nothing and checkResults makes
        // the readers throw, although the counts keep their values.
        m_paszResults = nullptr;
    }
}

void CSQLiteTable::checkResults() const {
    if (m_paszResults == nullptr) orvsql::throwWrapError("Null Results pointer");
}

int CSQLiteTable::numFields() const {
    checkResults();
    return m_nCols;
}

// The header is not counted.
int CSQLiteTable::numRows() const {
    checkResults();
    return m_nRows;
}

const char* CSQLiteTable::fieldName(int nCol) const {
    checkResults();
    if (nCol < 0 || nCol > m_nCols - 1) orvsql::throwWrapError("Invalid field index requested");
    return m_paszResults[nCol];
}

// The match is exact and case-sensitive, and the first of several equal names wins: with columns
// id, name, id, "id" gives 0. The search runs on each call, so a loop over many rows is cheaper by
// index.
int CSQLiteTable::columnOf(const char* szField) const {
    checkResults();
    if (szField != nullptr) {
        for (int nCol = 0; nCol < m_nCols; ++nCol) {
            const char* szName = m_paszResults[nCol];
            if (szName != nullptr && std::strcmp(szField, szName) == 0) return nCol;
        }
    }
    orvsql::throwWrapError("Invalid field name requested");
}

const char* CSQLiteTable::fieldValue(int nField) const {
    checkResults();
    if (nField < 0 || nField > m_nCols - 1) orvsql::throwWrapError("Invalid field index requested");
    // A result without rows holds the header at most: there is no current row to read.
    if (m_nCurrentRow < 0 || m_nCurrentRow > m_nRows - 1)
        orvsql::throwWrapError("Invalid row index requested");
    // The + 1 skips the header. With 3 columns, row 1 and field 2 give (1 + 1) * 3 + 2 = 8, the
    // last string of the second row.
    return m_paszResults[(m_nCurrentRow + 1) * m_nCols + nField];
}

const char* CSQLiteTable::fieldValue(const char* szField) const {
    return fieldValue(columnOf(szField));
}

bool CSQLiteTable::fieldIsNull(int nField) const {
    // SQL NULL is a null pointer in the array, while an empty text is a valid pointer and so not
    // null.
    return fieldValue(nField) == nullptr;
}

bool CSQLiteTable::fieldIsNull(const char* szField) const {
    return fieldValue(szField) == nullptr;
}

int CSQLiteTable::getIntField(int nField, int nNullValue) const {
    const char* szValue = fieldValue(nField);
    return szValue != nullptr ? orvsql::textToInt(szValue) : nNullValue;
}

int CSQLiteTable::getIntField(const char* szField, int nNullValue) const {
    return getIntField(columnOf(szField), nNullValue);
}

double CSQLiteTable::getFloatField(int nField, double dNullValue) const {
    const char* szValue = fieldValue(nField);
    // NOLINTNEXTLINE(cert-err34-c) // text that is no number reads as 0, as SQLite itself reads it
    return szValue != nullptr ? std::atof(szValue) : dNullValue;
}

double CSQLiteTable::getFloatField(const char* szField, double dNullValue) const {
    return getFloatField(columnOf(szField), dNullValue);
}

const char* CSQLiteTable::getStringField(int nField, const char* szNullValue) const {
    const char* szValue = fieldValue(nField);
    // The result points into the array or is the caller's own szNullValue; neither is a copy.
    return szValue != nullptr ? szValue : szNullValue;
}

const char* CSQLiteTable::getStringField(const char* szField, const char* szNullValue) const {
    return getStringField(columnOf(szField), szNullValue);
}

void CSQLiteTable::setRow(int nRow) {
    checkResults();
    // With 5 rows, 0 to 4 are accepted; without rows even 0 throws. A refused index leaves the
    // current row unchanged.
    if (nRow < 0 || nRow > m_nRows - 1) orvsql::throwWrapError("Invalid row index requested");
    m_nCurrentRow = nRow;
}
