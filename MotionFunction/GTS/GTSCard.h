#pragma once

#include "MotionFunction/ICard.h"

// One GTS motion card. Open closes a connection left open before, opens the card, resets it and
// loads its configuration file "GTSCard<n>.cfg", a bare name that the card library resolves
// against the working directory. Axes, coordinate systems and IO points address the card by its
// number, not through this object.
class CGTSCard : public ICard {
public:
    explicit CGTSCard(int cardNo);
    ~CGTSCard() override;

    // True when every step succeeded; false at the first failing one (nothing is kept of it, so
    // Open may be called again). A number the library cannot address (outside 0..32767) is false
    // without a card call.
    bool Open() override;
    // The library's status is ignored: the card counts as closed afterwards.
    bool Close() override;

    // Whether the library can address nCard: it takes card numbers as 16 bits, so a larger number
    // would reach another card.
    static bool IsCardNumber(int nCard);
};
