/*
 * Keeps the outcome of the last open in m_bOpen: any exception from the wrapper becomes false
 * there, and Close acts only while the flag is set.
 */
#include "DB/CConfigurationDB.h"

#include "DB/SQLiteWrapper.h"

CConfigurationDB::CConfigurationDB() : m_pDB(std::make_unique<CSQLiteDB>()), m_bOpen(false) {}

// Here, where CSQLiteDB is complete.
CConfigurationDB::~CConfigurationDB() = default;

bool CConfigurationDB::Open(const std::string& strPath) {
    try {
        m_pDB->open(strPath.c_str());
        m_strPath = strPath;
        m_bOpen = true;
    } catch (...) {
        m_bOpen = false;
    }
    return m_bOpen;
}

void CConfigurationDB::Close() {
    if (!m_bOpen) return;
    m_pDB->close();
    m_bOpen = false;
}
