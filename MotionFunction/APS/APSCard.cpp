/*
 * Brings a card up in three library calls whose order matters: the library is initialised for the
 * card, then its field bus is started, then the IO mapping is loaded. A library result of 0 means
 * success, so the first other value is logged with its code and becomes false.
 */
#include "MotionFunction/APS/APSCard.h"

#include <cstdint>

#include "MotionFunction/LogLine.h"
#include "platform/aps/aps.h"

namespace {

// The source name of this file's log lines.
constexpr const char* kLogSource = "MotionFunction/APSCard";
constexpr int kLogLevel = 3;
constexpr int32_t kFieldBusCycle = 1500;
constexpr int kMaxCardNo = 31;  // the card mask of APS_initial has 32 bits

}  // namespace

// A macro, so that __LINE__ gives the line of the failing step.
#define APS_CARD_LOG(...) ::orv::WriteLogLine(kLogLevel, kLogSource, __LINE__, 0, __VA_ARGS__)

const char* const APSCard::kMappingFilePath =
    "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv";

APSCard::APSCard(int cardNo) {
    m_nCardNo = cardNo;
    m_strConfigPath = kMappingFilePath;
}

APSCard::~APSCard() {
    Close();
}

bool APSCard::Open() {
    if (m_nCardNo < 0 || m_nCardNo > kMaxCardNo) {
        APS_CARD_LOG("Invalid APS Card number:%d", m_nCardNo);
        return false;
    }
    // Bit n stands for card n: card 3 gives mask 8. The shift is unsigned because card 31 needs
    // the top bit.
    int32_t nMask = static_cast<int32_t>(UINT32_C(1) << m_nCardNo);
    if (int32_t nRet = APS_initial(&nMask, 0)) {
        APS_CARD_LOG("Fail to Initial APS Card:%d", nRet);
        return false;
    }
    if (int32_t nRet = APS_start_field_bus(m_nCardNo, 0, kFieldBusCycle)) {
        APS_CARD_LOG("Fail to start APS Card field_bus:%d", nRet);
        return false;
    }
    if (int32_t nRet = APS_load_config_from_file(m_nCardNo, m_strConfigPath.c_str(), 0)) {
        APS_CARD_LOG("Fail to load APS file:%d", nRet);
        return false;
    }
    return true;
}

bool APSCard::Close() {
    return APS_close() == 0;
}
