#pragma once

// Column access shared by the configuration databases. Each table's columns are listed once, as
// a visitor over a record that calls f(name, field) per column in reading order; the functors
// below read those columns by name, by indices resolved once per query, or collect them as
// bound parameters of a write. The whole-table reads warn of what in the file they cannot use
// (ConfigTrace.h). Internal to the configuration store.

#include "DB/AxisData.h"
#include "DB/ConfigData.h"
#include "DB/ConfigTrace.h"
#include "DB/SQLiteWrapper.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvcfg {

// A 64-bit column kept in a 32-bit field as its low 32 bits (BaudRate).
struct Low32 {
    int& nValue;
};

inline int low32(long long llValue) {
    return static_cast<int>(static_cast<std::uint32_t>(llValue));
}

// A whole-number column whose NULL reads as nNull rather than 0 (the card list).
struct IntOr {
    int& nValue;
    int nNull;
};

// Reads each column by its exact name; a missing name throws, leaving the fields read before it
// overwritten.
class NamedReader {
public:
    explicit NamedReader(CSQLiteQuery& query) : m_query(query) {}
    void operator()(const char* szName, int& nValue) { nValue = m_query.getIntField(szName, 0); }
    void operator()(const char* szName, double& dValue) { dValue = m_query.getFloatField(szName, 0.0); }
    void operator()(const char* szName, std::string& strValue) {
        strValue = m_query.getStringField(szName, "");
    }
    void operator()(const char* szName, bool& bValue) { bValue = m_query.getIntField(szName, 0) != 0; }
    void operator()(const char* szName, Low32 value) {
        value.nValue = low32(m_query.getInt64Field(szName, 0));
    }
    void operator()(const char* szName, IntOr value) {
        value.nValue = m_query.getIntField(szName, value.nNull);
    }

private:
    CSQLiteQuery& m_query;
};

// Resolves the index of every named column once. A name the result lacks is warned of, and once
// every name is looked up take() throws as by-name access would on the first row: so one load
// names every column that a table lacks.
class ColumnIndexer {
public:
    ColumnIndexer(CSQLiteQuery& query, TableTrace& table) : m_query(query), m_table(table) {}
    template <class TField>
    void operator()(const char* szName, TField&&) {
        try {
            m_vIndex.push_back(m_query.fieldIndex(szName));
        } catch (const CSQLiteException&) {
            // The query holds its statement here: the name alone is missing.
            warnMissing(szName);
            m_vIndex.push_back(-1);
        }
    }
    std::vector<int> take();

private:
    void warnMissing(const char* szName);

    CSQLiteQuery& m_query;
    TableTrace& m_table;
    std::vector<int> m_vIndex;
};

// A number column of the current row that holds a text or blob SQLite does not read as a number.
struct OddCell {
    const char* szColumn;
    bool bWhole;            // an integer column
    std::string strStored;  // the text, or the blob as x'..'
    std::string strReadAs;  // what SQLite's conversion gave the field
};

// Reads the columns by the indices that ColumnIndexer resolved, in the same order. A number
// column is read together with its storage class, so the check for a text or blob in it costs
// one comparison on a good cell.
class IndexedReader {
public:
    // vOdd: where the row's cells that held no number go; the caller empties it.
    IndexedReader(CSQLiteQuery& query, const std::vector<int>& vIndex, std::vector<OddCell>& vOdd)
        : m_query(query), m_vIndex(vIndex), m_vOdd(vOdd) {}
    void operator()(const char* szName, int& nValue) {
        const int nCol = next();
        int nType = 0;
        nValue = m_query.getIntField(nCol, 0, nType);
        if (notANumber(nType)) noteIntCell(szName, nCol, nValue);
    }
    void operator()(const char* szName, double& dValue) {
        const int nCol = next();
        int nType = 0;
        dValue = m_query.getFloatField(nCol, 0.0, nType);
        if (notANumber(nType)) noteRealCell(szName, nCol, dValue);
    }
    void operator()(const char*, std::string& strValue) { strValue = m_query.getStringField(next(), ""); }
    void operator()(const char* szName, bool& bValue) {
        const int nCol = next();
        int nType = 0;
        const int nValue = m_query.getIntField(nCol, 0, nType);
        bValue = nValue != 0;
        if (notANumber(nType)) noteIntCell(szName, nCol, nValue);
    }
    void operator()(const char* szName, Low32 value) {
        const int nCol = next();
        int nType = 0;
        value.nValue = low32(m_query.getInt64Field(nCol, 0, nType));
        if (notANumber(nType)) noteIntCell(szName, nCol, value.nValue);
    }
    void operator()(const char* szName, IntOr value) {
        const int nCol = next();
        int nType = 0;
        value.nValue = m_query.getIntField(nCol, value.nNull, nType);
        if (notANumber(nType)) noteIntCell(szName, nCol, value.nValue);
    }

private:
    static bool notANumber(int nType) { return nType == SQLITE_TEXT || nType == SQLITE_BLOB; }
    int next() { return m_vIndex[m_nPos++]; }
    // Keep the cell unless its text reads as a number (a whole one for an integer column) in full.
    void noteIntCell(const char* szName, int nCol, long long llReadAs);
    void noteRealCell(const char* szName, int nCol, double dReadAs);
    void noteCellAs(const char* szName, int nCol, bool bWhole, std::string strReadAs);

    CSQLiteQuery& m_query;
    const std::vector<int>& m_vIndex;
    std::size_t m_nPos = 0;
    std::vector<OddCell>& m_vOdd;
};

// How the warnings name a record: its quoted Name (CoordName), or its key where a table's rows
// have no name.
std::string RowLabel(const AxisData& record);
std::string RowLabel(const IOData& record);
std::string RowLabel(const CoordData& record);
std::string RowLabel(const CardData& record);

// One warning per cell that held no number.
void WarnOddCells(const TableTrace& table, const std::string& strRow, const std::vector<OddCell>& vCells);

// Warns why a table could not be read, unless a warning said it already: a missing table, or
// the failure of the database layer.
void WarnUnreadTable(CSQLiteDB& db, const TableTrace& table, const CSQLiteException& error);

// Steps through every row of `query`: `visit(record, f)` names the columns, `sink(record)`
// takes each filled record. Column indices are resolved on the first row only, so an empty
// table needs none of its columns.
template <class TRecord, class TVisit, class TSink>
void readRows(CSQLiteQuery& query, TableTrace& table, TVisit visit, TSink sink) {
    std::vector<int> vIndex;
    if (!query.eof()) {
        TRecord probe;
        ColumnIndexer indexer(query, table);
        visit(probe, indexer);
        vIndex = indexer.take();
    }
    // Kept out of the loop: a good row leaves it empty and costs nothing.
    std::vector<OddCell> vOdd;
    while (!query.eof()) {
        TRecord record;
        IndexedReader reader(query, vIndex, vOdd);
        visit(record, reader);
        if (!vOdd.empty()) {
            WarnOddCells(table, RowLabel(record), vOdd);
            vOdd.clear();
        }
        sink(std::move(record));
        query.nextRow();
    }
    query.finalize();
}

// Runs `read(query, table)` on the result of szSQL; false, with a warning that says why, when
// the database layer fails on the way (CSQLiteException). Other exceptions pass.
template <class TRead>
bool readTable(CSQLiteDB& db, TableTrace table, const char* szSQL, TRead read) {
    try {
        CSQLiteQuery query = db.execQuery(szSQL);
        read(query, table);
        return true;
    } catch (const CSQLiteException& error) {
        WarnUnreadTable(db, table, error);
        return false;
    }
}

// Collects the columns of a write with their values, to be bound as parameters 1, 2, ...
class WriteColumns {
public:
    void operator()(const char* szName, const int& nValue) {
        m_vColumns.push_back({szName, Kind::Int, nValue, 0.0, nullptr});
    }
    void operator()(const char* szName, const double& dValue) {
        if (!std::isfinite(dValue)) m_bFinite = false;
        m_vColumns.push_back({szName, Kind::Double, 0, dValue, nullptr});
    }
    void operator()(const char* szName, const std::string& strValue) {
        m_vColumns.push_back({szName, Kind::Text, 0, 0.0, &strValue});
    }

    // A NaN would be stored as NULL and an infinity as a value no reader expects: such a
    // record is not written at all.
    bool allFinite() const { return m_bFinite; }

    // "a = ?, b = ?"
    std::string setList() const {
        std::string strList;
        for (const Column& column : m_vColumns) {
            if (!strList.empty()) strList += ", ";
            strList += column.szName;
            strList += " = ?";
        }
        return strList;
    }
    // "(a, b) VALUES (?, ?)"
    std::string insertList() const {
        std::string strNames;
        std::string strValues;
        for (const Column& column : m_vColumns) {
            if (!strNames.empty()) {
                strNames += ", ";
                strValues += ", ";
            }
            strNames += column.szName;
            strValues += "?";
        }
        return "(" + strNames + ") VALUES (" + strValues + ")";
    }

    // Binds the values as parameters 1 ... n; returns the next free parameter number.
    int bindTo(CSQLiteStatement& statement) const {
        int nParam = 1;
        for (const Column& column : m_vColumns) {
            switch (column.kind) {
                case Kind::Int:
                    statement.bind(nParam, column.nValue);
                    break;
                case Kind::Double:
                    statement.bind(nParam, column.dValue);
                    break;
                case Kind::Text:
                    statement.bind(nParam, column.pText->c_str());
                    break;
            }
            ++nParam;
        }
        return nParam;
    }

private:
    enum class Kind { Int, Double, Text };
    struct Column {
        const char* szName;
        Kind kind;
        int nValue;
        double dValue;
        const std::string* pText;
    };
    std::vector<Column> m_vColumns;
    bool m_bFinite = true;
};

}  // namespace orvcfg
