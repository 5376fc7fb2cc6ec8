#pragma once

// Column access shared by the configuration databases. Each table's columns are listed once, as
// a visitor over a record that calls f(name, field) per column in reading order; the functors
// below read those columns by name, by indices resolved once per query, or collect them as
// bound parameters of a write. Internal to the configuration store.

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

private:
    CSQLiteQuery& m_query;
};

// Resolves the index of every named column once; throws as by-name access would on the first
// row when a name is missing.
class ColumnIndexer {
public:
    explicit ColumnIndexer(CSQLiteQuery& query) : m_query(query) {}
    template <class TField>
    void operator()(const char* szName, TField&&) {
        m_vIndex.push_back(m_query.fieldIndex(szName));
    }
    std::vector<int> take() { return std::move(m_vIndex); }

private:
    CSQLiteQuery& m_query;
    std::vector<int> m_vIndex;
};

// Reads the columns by the indices that ColumnIndexer resolved, in the same order.
class IndexedReader {
public:
    IndexedReader(CSQLiteQuery& query, const std::vector<int>& vIndex) : m_query(query), m_vIndex(vIndex) {}
    void operator()(const char*, int& nValue) { nValue = m_query.getIntField(next(), 0); }
    void operator()(const char*, double& dValue) { dValue = m_query.getFloatField(next(), 0.0); }
    void operator()(const char*, std::string& strValue) { strValue = m_query.getStringField(next(), ""); }
    void operator()(const char*, bool& bValue) { bValue = m_query.getIntField(next(), 0) != 0; }
    void operator()(const char*, Low32 value) { value.nValue = low32(m_query.getInt64Field(next(), 0)); }

private:
    int next() { return m_vIndex[m_nPos++]; }

    CSQLiteQuery& m_query;
    const std::vector<int>& m_vIndex;
    std::size_t m_nPos = 0;
};

// Steps through every row of `query`: `visit(record, f)` names the columns, `sink(record)`
// takes each filled record. Column indices are resolved on the first row only, so an empty
// table needs none of its columns.
template <class TRecord, class TVisit, class TSink>
void readRows(CSQLiteQuery& query, TVisit visit, TSink sink) {
    std::vector<int> vIndex;
    if (!query.eof()) {
        TRecord probe;
        ColumnIndexer indexer(query);
        visit(probe, indexer);
        vIndex = indexer.take();
    }
    while (!query.eof()) {
        TRecord record;
        IndexedReader reader(query, vIndex);
        visit(record, reader);
        sink(std::move(record));
        query.nextRow();
    }
    query.finalize();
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
