#include "DB/CCrdConfiguration.h"

#include "DB/CCrdConfigurationDB.h"
#include "DB/ConfigConstants.h"

CCrdConfiguration& CCrdConfiguration::GetInstance() {
    static CCrdConfiguration instance;
    return instance;
}

// The database object is taken last, so it is created after this cache began and outlives it.
CCrdConfiguration::CCrdConfiguration()
    : m_bLoaded(false), m_pDB(nullptr), m_strPath(orv::config::kCrdDatabasePath) {
    m_pDB = &CCrdConfigurationDB::GetInstance();
}

CCrdConfiguration::~CCrdConfiguration() {
    if (m_bLoaded) Close();
}

bool CCrdConfiguration::Load() {
    bool bResult = false;
    m_pDB->Close();
    m_bLoaded = false;
    if (m_pDB->Open(m_strPath)) {
        // Cleared only once the file is open, so a failed open keeps the rows of the previous
        // load. GetAllCoord appends, so without this a reload would double them.
        m_vCoord.clear();
        if (!m_pDB->GetAllCoord(m_vCoord)) return false;
        bResult = true;
    }
    m_bLoaded = true;
    return bResult;
}

bool CCrdConfiguration::Save() {
    return m_pDB->UpdateAllCoord(m_vCoord);
}

void CCrdConfiguration::Close() {
    m_pDB->Close();
}
