#include "DB/ColumnAccess.h"

#include "DB/SQLiteSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvcfg {

namespace {

// A stored text longer than this is cut in a warning (at a character's start), so that the
// warning stays one readable line.
constexpr std::size_t kMaxShownBytes = 80;

std::string Shown(const char* szText) {
    std::string strText = szText != nullptr ? szText : "";
    if (strText.size() <= kMaxShownBytes) return strText;
    std::size_t nCut = kMaxShownBytes;
    while (nCut > 0 && (static_cast<unsigned char>(strText[nCut]) & 0xC0u) == 0x80u) --nCut;
    return strText.substr(0, nCut) + "...";
}

// A blob as SQL writes it: x'0a1b'.
std::string BlobText(const unsigned char* pBlob, int nLen) {
    static const char kHex[] = "0123456789abcdef";
    std::string strText = "x'";
    for (int i = 0; i < nLen && pBlob != nullptr; ++i) {
        if (strText.size() >= kMaxShownBytes) {
            strText += "...";
            break;
        }
        strText += kHex[pBlob[i] >> 4];
        strText += kHex[pBlob[i] & 0x0F];
    }
    return strText + "'";
}

std::string Quoted(const std::string& strName) {
    return "\"" + strName + "\"";
}

// The message of a wrapper failure, or SQLite's text for its code.
const char* Reason(const CSQLiteException& error) {
    if (error.errorCode() != CSQLiteException::kWrapperError) return sqlite3_errstr(error.errorCode());
    const char* szText = error.errorMessage();
    const char* szMessage = std::strstr(szText, "]: ");
    return szMessage != nullptr ? szMessage + 3 : szText;
}

}  // namespace

void ColumnIndexer::warnMissing(const char* szName) {
    // A name that differs in case only is the commonest slip; it is named with the warning.
    const char* szLike = nullptr;
    for (int nCol = 0; nCol < m_query.numFields() && szLike == nullptr; ++nCol) {
        const char* szColumn = m_query.fieldName(nCol);
        if (szColumn != nullptr && sqlite3_stricmp(szColumn, szName) == 0) szLike = szColumn;
    }
    WarnColumnMissing(m_table, szName, szLike);
    m_table.bReported = true;
}

std::vector<int> ColumnIndexer::take() {
    for (int nIndex : m_vIndex) {
        if (nIndex < 0) orvsql::throwWrapError("Invalid field name requested");
    }
    return std::move(m_vIndex);
}

void IndexedReader::noteIntCell(const char* szName, int nCol, long long llReadAs) {
    if (m_query.fieldIsNumberText(nCol, true)) return;
    noteCellAs(szName, nCol, true, std::to_string(llReadAs));
}

void IndexedReader::noteRealCell(const char* szName, int nCol, double dReadAs) {
    if (m_query.fieldIsNumberText(nCol, false)) return;
    // The shortest of the two forms that gives the number back.
    char szNumber[32];
    (void)std::snprintf(szNumber, sizeof szNumber, "%.15g", dReadAs);
    if (std::strtod(szNumber, nullptr) != dReadAs) {
        (void)std::snprintf(szNumber, sizeof szNumber, "%.17g", dReadAs);
    }
    noteCellAs(szName, nCol, false, szNumber);
}

void IndexedReader::noteCellAs(const char* szName, int nCol, bool bWhole, std::string strReadAs) {
    std::string strStored;
    if (m_query.fieldDataType(nCol) == SQLITE_BLOB) {
        int nLen = 0;
        const unsigned char* pBlob = m_query.getBlobField(nCol, nLen);
        strStored = BlobText(pBlob, nLen);
    } else {
        strStored = Shown(m_query.getStringField(nCol, ""));
    }
    m_vOdd.push_back({szName, bWhole, std::move(strStored), std::move(strReadAs)});
}

std::string RowLabel(const AxisData& record) {
    return Quoted(record.Name);
}

std::string RowLabel(const IOData& record) {
    return Quoted(record.Name);
}

std::string RowLabel(const CoordData& record) {
    return Quoted(record.CoordName);
}

std::string RowLabel(const CardData& record) {
    return "BoardID " + std::to_string(record.BoardID);
}

void WarnOddCells(const TableTrace& table, const std::string& strRow, const std::vector<OddCell>& vCells) {
    for (const OddCell& cell : vCells)
        WarnNotANumber(table, strRow, cell.szColumn, cell.bWhole, cell.strStored, cell.strReadAs);
}

void WarnUnreadTable(CSQLiteDB& db, const TableTrace& table, const CSQLiteException& error) {
    if (table.bReported) return;
    bool bExists = true;
    try {
        bExists = db.tableExists(table.szTable);
    } catch (const CSQLiteException&) {
        // The database cannot say either: its own failure is the reason.
    }
    if (bExists) {
        WarnTableUnreadable(table, Reason(error));
    } else {
        WarnTableMissing(table);
    }
}

}  // namespace orvcfg
