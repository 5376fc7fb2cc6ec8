#include "DB/CAxisConfiguration.h"

#include "DB/CAxisConfigurationDB.h"
#include "DB/ConfigConstants.h"

#include <algorithm>
#include <climits>
#include <cstdint>

CAxisConfiguration& CAxisConfiguration::GetInstance() {
    static CAxisConfiguration instance;
    return instance;
}

// The database object is taken last, so it is created after this cache began and outlives it.
CAxisConfiguration::CAxisConfiguration()
    : m_bLoaded(false), m_pDB(nullptr), m_strPath(orv::config::kAxisDatabasePath) {
    m_pDB = &CAxisConfigurationDB::GetInstance();
}

CAxisConfiguration::~CAxisConfiguration() {
    if (m_bLoaded) Close();
}

bool CAxisConfiguration::Load() {
    bool bResult = false;
    m_pDB->Close();
    m_bLoaded = false;
    if (m_pDB->Open(m_strPath)) {
        // The readers append to their vector, so without clearing, a second Load would list every
        // axis twice.
        m_vCards.clear();
        m_vServoAxes.clear();
        m_vForcerAxes.clear();
        m_vStepperAxes.clear();
        if (!m_pDB->GetCardList(m_vCards) || !m_pDB->GetAllServoAxes(m_vServoAxes) ||
            !m_pDB->GetAllForcerAxes(m_vForcerAxes) || !m_pDB->GetAllStepperAxes(m_vStepperAxes)) {
            return false;
        }
        bResult = true;
    }
    m_bLoaded = true;
    return bResult;
}

// The tables go in the order servo, forcer, stepper; the first failure ends the run, and tables
// written before it keep their new values.
bool CAxisConfiguration::Save() {
    if (!m_pDB->UpdateServoHeadModuleTypes(m_vServoAxes)) return false;
    if (!m_pDB->UpdateForcerHeadModuleTypes(m_vForcerAxes)) return false;
    return m_pDB->UpdateStepperHeadModuleTypes(m_vStepperAxes);
}

void CAxisConfiguration::Close() {
    m_pDB->Close();
}

int CAxisConfiguration::GetCardNum(int cardType) const {
    if (cardType < orv::config::kCardTypeGts || cardType > orv::config::kCardTypeAcs) return 0;
    // 64 bits: the count of a CardIndex of INT_MAX does not fit an int.
    std::int64_t llHighest = -1;
    auto visit = [&](const AxisData& record) {
        if (record.CardType == cardType) llHighest = std::max<std::int64_t>(llHighest, record.CardIndex);
    };
    for (const ServoAxisData& record : m_vServoAxes) visit(record);
    for (const StepAxisData& record : m_vStepperAxes) visit(record);
    for (const ForcerAxisData& record : m_vForcerAxes) visit(record);
    return static_cast<int>(std::min<std::int64_t>(llHighest + 1, INT_MAX));
}

std::map<int, ACSFeature> CAxisConfiguration::GetACSFeatures() const {
    std::map<int, ACSFeature> mpACSFeature;
    auto visit = [&](const AxisData& record) {
        if (record.CardType != orv::config::kCardTypeAcs) return;
        ACSFeature feature;
        feature.CommAddress = record.CommAddress;
        feature.Port = record.Port;
        mpACSFeature.emplace(record.CardIndex, feature);  // the first record of a controller decides
    };
    for (const ServoAxisData& record : m_vServoAxes) visit(record);
    for (const StepAxisData& record : m_vStepperAxes) visit(record);
    for (const ForcerAxisData& record : m_vForcerAxes) visit(record);
    return mpACSFeature;
}
