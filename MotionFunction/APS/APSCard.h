#pragma once

#include "MotionFunction/ICard.h"

// One APS EtherCAT card. Open initialises the card in the APS library, starts its field bus and
// loads the EtherCAT IO mapping file. Axes and IO points address the card by its number and their
// axis numbers, not through this object.
class APSCard : public ICard {
public:
    explicit APSCard(int cardNo);
    // Closes the library (every card of it), whatever Open gave.
    ~APSCard() override;

    // True when every step succeeded. A failing step is logged and ends Open; the steps before it
    // stay in effect. A card number the library's 32-bit card mask cannot hold (outside 0..31) is
    // logged and refused before any library call.
    bool Open() override;
    // APS_close: it closes every card of the library, not only this one.
    bool Close() override;

    // The mapping file of every card: the path names card 0 whatever the card number.
    static const char* const kMappingFilePath;
};
