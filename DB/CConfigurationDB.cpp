#include "DB/CConfigurationDB.h"

#include "DB/ConfigTrace.h"
#include "DB/SQLiteWrapper.h"

#include <filesystem>
#include <system_error>

namespace {

// True also when it cannot be told: the warning of a created file must not be a false one.
bool FileMayExist(const std::string& strPath) {
    try {
        std::error_code ec;
        const bool bExists = std::filesystem::exists(std::filesystem::u8path(strPath), ec);
        return bExists || ec;
    } catch (...) {
        return true;
    }
}

}  // namespace

CConfigurationDB::CConfigurationDB() : m_pDB(std::make_unique<CSQLiteDB>()), m_bOpen(false) {}

// Here, where CSQLiteDB is complete.
CConfigurationDB::~CConfigurationDB() = default;

bool CConfigurationDB::Open(const std::string& strPath) {
    // Asked before SQLite creates the file: an empty file it made reads as a file without tables.
    const bool bExisted = FileMayExist(strPath);
    try {
        m_pDB->open(strPath.c_str());
        m_strPath = strPath;
        m_bOpen = true;
        if (!bExisted) orvcfg::WarnFileCreatedEmpty(strPath);
    } catch (const CSQLiteException& e) {
        m_bOpen = false;
        orvcfg::WarnFileNotOpened(strPath, sqlite3_errstr(e.errorCode()));
    } catch (...) {
        m_bOpen = false;
    }
    return m_bOpen;
}

const char* CConfigurationDB::FileName() const {
    return m_strPath.empty() ? "database" : orvcfg::FileNameOf(m_strPath);
}

void CConfigurationDB::Close() {
    if (!m_bOpen) return;
    m_pDB->close();
    m_bOpen = false;
}
