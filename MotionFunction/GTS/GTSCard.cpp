/*
 * Brings one GTS card into a configured state, with the card number as its handle; the number is
 * range-checked before each narrowing to 16 bits.
 */
#include "MotionFunction/GTS/GTSCard.h"

#include <cstdint>
#include <limits>

#include "platform/gts/gts.h"

CGTSCard::CGTSCard(int cardNo) {
    m_nCardNo = cardNo;
    m_strConfigPath = "GTSCard" + std::to_string(cardNo) + ".cfg";
}

bool CGTSCard::IsCardNumber(int nCard) {
    return nCard >= 0 && nCard <= std::numeric_limits<int16_t>::max();
}

CGTSCard::~CGTSCard() {
    // Named with its class because virtual dispatch in a destructor does not reach a derived
    // override.
    CGTSCard::Close();
}

bool CGTSCard::Open() {
    if (!IsCardNumber(m_nCardNo)) return false;
    const auto nCard = static_cast<int16_t>(m_nCardNo);
    GT_Close(nCard);  // a connection left open before; failing here only means there was none
    if (GT_Open(nCard, 0, 1) != GTS_OK) return false;
    if (GT_Reset(nCard) != GTS_OK) return false;
    return GT_LoadConfig(nCard, m_strConfigPath.c_str()) == GTS_OK;
}

bool CGTSCard::Close() {
    if (IsCardNumber(m_nCardNo)) GT_Close(static_cast<int16_t>(m_nCardNo));
    return true;
}
