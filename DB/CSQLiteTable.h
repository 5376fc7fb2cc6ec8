#pragma once

#include "DB/CSQLiteException.h"

// Whole result of a query held in memory (sqlite3_get_table), addressed by row and column.
// Copying or assigning hands the result over.
class CSQLiteTable {
public:
    CSQLiteTable() = default;
    CSQLiteTable(char** paszResults, int nRows, int nCols);
    CSQLiteTable(CSQLiteTable& rTable);
    CSQLiteTable(CSQLiteTable&& rTable) noexcept;
    // NOLINTNEXTLINE(misc-unconventional-assign-operator) // assigning hands the handle over, as copying does
    CSQLiteTable& operator=(CSQLiteTable& rTable);
    CSQLiteTable& operator=(CSQLiteTable&& rTable) noexcept;
    virtual ~CSQLiteTable();

    int numFields() const;
    int numRows() const;
    const char* fieldName(int nCol) const;

    // Values of the current row; null for NULL.
    const char* fieldValue(int nField) const;
    const char* fieldValue(const char* szField) const;
    bool fieldIsNull(int nField) const;
    bool fieldIsNull(const char* szField) const;

    int getIntField(int nField, int nNullValue = 0) const;
    int getIntField(const char* szField, int nNullValue = 0) const;
    double getFloatField(int nField, double dNullValue = 0.0) const;
    double getFloatField(const char* szField, double dNullValue = 0.0) const;
    const char* getStringField(int nField, const char* szNullValue = "") const;
    const char* getStringField(const char* szField, const char* szNullValue = "") const;

    void setRow(int nRow);
    void finalize();

private:
    void checkResults() const;
    int columnOf(const char* szField) const;
    void takeOver(CSQLiteTable& rTable) noexcept;

    int m_nCols = 0;
    int m_nRows = 0;
    int m_nCurrentRow = 0;
    char** m_paszResults = nullptr;
};
