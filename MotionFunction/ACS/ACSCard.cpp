/*
 * Opens and closes the TCP connection to one motion controller and keeps its handle, with null
 * standing for closed.
 */
#include "MotionFunction/ACS/ACSCard.h"

#include <utility>

#include "platform/acs/acsc.h"

ACSCard::ACSCard(int cardNo, std::string commAddress, int port)
    : m_strCommAddress(std::move(commAddress)), m_nPort(port) {
    m_nCardNo = cardNo;
    m_strConfigPath = "ACSCard" + std::to_string(cardNo) + ".cfg";
}

ACSCard::~ACSCard() {
    Close();
}

bool ACSCard::Open() {
    AcscHandle pHandle = acsc_OpenCommEthernetTCP(m_strCommAddress.c_str(), m_nPort);
    // The library has a failure value of its own; it must stay out of m_pHandle, because Close
    // tests for null alone.
    if (pHandle == ACSC_NO_CONNECTION || pHandle == nullptr) return false;
    m_pHandle = pHandle;
    return true;
}

bool ACSCard::Close() {
    if (m_pHandle == nullptr) return false;
    void* pHandle = std::exchange(m_pHandle, nullptr);
    return acsc_CloseComm(pHandle) != 0;
}
