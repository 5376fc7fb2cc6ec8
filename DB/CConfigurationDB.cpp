#include "DB/CConfigurationDB.h"

#include "DB/SQLiteWrapper.h"

CConfigurationDB::CConfigurationDB() : m_pDB(new CSQLiteDB), m_bOpen(false) {}

CConfigurationDB::~CConfigurationDB() {
    delete m_pDB;
}

bool CConfigurationDB::Open(std::string strPath) {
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
    if (m_bOpen) m_pDB->close();
}
