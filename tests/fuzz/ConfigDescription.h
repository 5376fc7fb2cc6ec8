#pragma once

// A fuzzed description of the three configuration files, turned into real SQLite files. The
// description starts from the tables and rows of tests/fixtures/ and changes them: a table left
// out or named in another case; columns dropped, renamed, retyped, added or reordered; rows of
// the fixture with cells replaced by NULLs, numbers of any size, non-finite values, number-like
// texts, long or non-UTF-8 texts and blobs. A file may be stored as UTF-16, be garbage, be cut
// short, be absent or be a folder. An input that runs out reads as zeros, and zeros everywhere mean the
// fixture's own schema without rows.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvfuzz {

// Reads the input from the front; every read past its end gives zeros.
class ByteReader {
public:
    ByteReader(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    std::uint8_t byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    std::uint64_t u64();
    std::string bytes(std::size_t nCount);

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

struct Value {
    int nType = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    std::int64_t llInt = 0;
    double dReal = 0.0;
    std::string strBytes;  // text or blob
};

struct Column {
    std::string strName;
    std::string strType;  // declared type; "" for none
};

struct Table {
    std::string strName;
    std::vector<Column> vColumns;
    std::vector<std::vector<Value>> vRows;  // one value per column
};

struct Database {
    std::string strPath;  // the cache's fixed path
    std::vector<Table> vTables;
};

// The three fixture databases (axis, IO, coordinate systems), read from the fixture SQL.
std::vector<Database> loadFixtures(const std::string& strFixtureDir);
// Those of tests/fixtures/ in this tree, read once.
const std::vector<Database>& fixtures();

// What a written file holds of each fixture table, read back with SQLite alone.
// Three columns of one row as a reader must get them: the key and the name (ID and Name; CoordNo
// and CoordName) and, where the table has one, a double (PosScaleFactor; MaxCoordVel). NULL gives
// 0, "" and 0.0; a text ends at its first zero.
struct RowProbe {
    int nKey = 0;
    std::string strName;
    double dValue = 0.0;
};

struct TableState {
    bool bExists = false;
    bool bComplete = false;  // every column of the fixture table, spelled exactly
    int nRows = 0;
    std::vector<RowProbe> vProbes;  // one per row in table order, for a complete table
};

enum class FileKind {
    Tables,       // a database written from the description
    Absent,       // no file: SQLite creates an empty one
    Unreachable,  // "D:/Config/db" is missing, or the file's path is a folder
    Damaged,      // garbage, or a database cut short: anything may happen but a crash
};

struct FileState {
    FileKind kind = FileKind::Tables;
    std::map<std::string, TableState> tables;
};

// Writes the file of `fixture` as the next part of the description says.
FileState writeDatabase(const Database& fixture, ByteReader& in);

}  // namespace orvfuzz
