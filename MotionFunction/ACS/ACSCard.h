#pragma once

#include <string>

#include "MotionFunction/ICard.h"

// One ACS motion controller reached over Ethernet TCP. The card holds the connection handle that
// the controller's axes, coordinate systems and IO points are given; only the card opens and
// closes the connection.
class ACSCard : public ICard {
public:
    ACSCard(int cardNo, std::string commAddress, int port);
    // Closes a connection still open; its result is not reported.
    ~ACSCard() override;

    // True when the controller answered; the handle is kept. False keeps nothing.
    bool Open() override;
    // True when the library closed the connection. The handle is forgotten either way, so a
    // handle is never closed twice; false, with no library call, when no connection is open.
    bool Close() override;

    // The connection handle while open, null otherwise (never the library's failure value).
    void* GetHandle() const { return m_pHandle; }

private:
    std::string m_strCommAddress;
    int m_nPort = 0;
    void* m_pHandle = nullptr;
};
