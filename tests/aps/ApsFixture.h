#pragma once

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <string>
#include <vector>

#include "MotionFunction/APS/APSCard.h"
#include "platform/aps/ApsSimControl.h"
#include "platform/clock/Clock.h"

namespace apstest {

namespace apssim = orv::apssim;

// Board 0 owns axes 0..7 and board 1 axes 8..15, as the card numbers its slaves; the mapping file
// is there.
inline void InstallBoards() {
    QLoggingCategory::setFilterRules("orvix.aps.debug=false");  // the traces of busy polling loops
    apssim::reset();
    ASSERT_TRUE(apssim::installBoard(0, 0, 8));
    ASSERT_TRUE(apssim::installBoard(1, 8, 8));
    apssim::setFilePresent(APSCard::kMappingFilePath, true);
}

inline std::vector<std::string> Calls() {
    return apssim::journal().names();
}

// Card 0 opened, the simulator's journal empty.
class ApsCardFixture : public testing::Test {
protected:
    void SetUp() override {
        InstallBoards();
        ASSERT_TRUE(card.Open());
        apssim::journal().clear();
    }

    orv::ScopedVirtualClock clock;  // declared first: outlives the axes, whose destructors stop them
    APSCard card{0};
};

}  // namespace apstest
