#pragma once

#include <string>

#include "MotionFunction/OrvixExport.h"

// One card or controller connection of any vendor. The facade creates one per configured card
// number, opens it, keeps it while it is open and deletes it at shutdown; every vendor's
// destructor calls its own Close first. The order of the virtual operations is part of the host
// interface.
class ORVIX_API ICard {
public:
    ICard() = default;
    ICard(const ICard&) = delete;
    ICard& operator=(const ICard&) = delete;

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual ~ICard() = default;

    // The card's number within its vendor (-1 until the derived constructor sets it).
    int GetCardNo() const { return m_nCardNo; }

protected:
    int m_nCardNo = -1;
    bool m_bExtModule = false;  // nothing in the system sets it
    std::string m_strConfigPath;
};
