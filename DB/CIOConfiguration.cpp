#include "DB/CIOConfiguration.h"

#include "DB/CIOConfigurationDB.h"
#include "DB/ConfigConstants.h"

CIOConfiguration& CIOConfiguration::GetInstance() {
    static CIOConfiguration instance;
    return instance;
}

// The database object is taken last, so it is created after this cache began and outlives it.
CIOConfiguration::CIOConfiguration()
    : m_bLoaded(false), m_pDB(nullptr), m_strPath(orv::config::kIODatabasePath) {
    m_pDB = &CIOConfigurationDB::GetInstance();
}

CIOConfiguration::~CIOConfiguration() {
    if (m_bLoaded) Close();
}

bool CIOConfiguration::Load() {
    bool bResult = false;
    m_pDB->Close();
    m_bLoaded = false;
    if (m_pDB->Open(m_strPath)) {
        // Both go before either read, since the readers append. If DigitIO then fails, AnaIO is
        // not read: m_vAIO stays empty while m_vDIO keeps the rows read before the failure.
        m_vDIO.clear();
        m_vAIO.clear();
        if (!m_pDB->GetAllDIO(m_vDIO) || !m_pDB->GetAllAIO(m_vAIO)) return false;
        bResult = true;
    }
    m_bLoaded = true;
    return bResult;
}

bool CIOConfiguration::Save() {
    if (!m_pDB->UpdateAllDIO(m_vDIO)) return false;
    return m_pDB->UpdateAllAIO(m_vAIO);
}

void CIOConfiguration::Close() {
    m_pDB->Close();
}
