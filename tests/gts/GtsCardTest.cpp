/*
 * Tests opening and closing a card through CGTSCard on the simulator. Open runs close, open, reset
 * and configuration load in that order and stops at the first step after the close that fails; the
 * destructor closes the card again.
 */
#include <fstream>

#include "tests/gts/GtsAxisFixture.h"

namespace {

namespace gtssim = orv::gtssim;

// Installs cards 0 and 12 and leaves both closed. The temporary working directory matters because
// Open looks there for GTSCard<number>.cfg.
class GtsCardTest : public orvtest::TempWorkDirTest {
protected:
    void SetUp() override {
        gtssim::reset();
        gtssim::installCard(0);
        gtssim::installCard(12);
    }
    static void WriteConfig(const char* pName) { std::ofstream(pName) << "axis 1-8\n"; }
};

TEST_F(GtsCardTest, OpenClosesResetsAndLoadsTheCardsOwnFile) {
    WriteConfig("GTSCard12.cfg");
    CGTSCard card(12);
    ASSERT_TRUE(card.Open());
    EXPECT_TRUE(gtssim::isOpen(12));
    EXPECT_EQ(gtssim::loadedConfig(12), "GTSCard12.cfg");
    EXPECT_EQ(gtssim::journal().names(),
              (std::vector<std::string>{"GT_Close", "GT_Open", "GT_Reset", "GT_LoadConfig"}));
    EXPECT_EQ(gtssim::journal().last("GT_Open")->text(), "GT_Open(12, 0, 1) = 0");
    EXPECT_FALSE(gtssim::isOpen(0));

    // A second Open closes the card first and opens it again.
    gtssim::journal().clear();
    ASSERT_TRUE(card.Open());
    EXPECT_EQ(gtssim::journal().names(),
              (std::vector<std::string>{"GT_Close", "GT_Open", "GT_Reset", "GT_LoadConfig"}));
    // The result 0 shows that the card was still open when the second Open closed it.
    EXPECT_EQ(gtssim::journal().last("GT_Close")->result, 0);
    EXPECT_TRUE(gtssim::isOpen(12));
}

TEST_F(GtsCardTest, OpenFailsAtTheFirstFailingStepAndCanBeRetried) {
    CGTSCard card(0);
    EXPECT_FALSE(card.Open());  // no GTSCard0.cfg in the working directory
    EXPECT_EQ(gtssim::journal().names().back(), "GT_LoadConfig");

    WriteConfig("GTSCard0.cfg");
    // This fault is used up by one call, so the next Open passes on the same object.
    gtssim::faults().failNext("GT_Reset", 1, GTS_ERR_COMMAND);
    EXPECT_FALSE(card.Open());
    EXPECT_EQ(gtssim::journal().names().back(), "GT_Reset");

    EXPECT_TRUE(card.Open());
    EXPECT_EQ(gtssim::loadedConfig(0), "GTSCard0.cfg");

    // Card 3 is not installed, so GT_Open itself fails.
    CGTSCard absent(3);
    EXPECT_FALSE(absent.Open());
    EXPECT_EQ(gtssim::journal().last("GT_Open")->result, GTS_ERR_OPEN);
}

// The library takes 16-bit card numbers: 65536 + 12 must not reach card 12.
TEST_F(GtsCardTest, ACardNumberTheLibraryCannotAddressMakesNoCall) {
    WriteConfig("GTSCard65548.cfg");
    {
        CGTSCard card(65548);
        EXPECT_FALSE(card.Open());
        // Close reports success here without calling the card, and the inner scope includes the
        // destructor in the count below.
        EXPECT_TRUE(card.Close());
    }
    EXPECT_EQ(gtssim::journal().count(), 0u);
    EXPECT_FALSE(gtssim::isOpen(12));
}

TEST_F(GtsCardTest, DestroyingTheCardClosesItAndCloseAlwaysSucceeds) {
    WriteConfig("GTSCard0.cfg");
    {
        CGTSCard card(0);
        ASSERT_TRUE(card.Open());
    }
    EXPECT_FALSE(gtssim::isOpen(0));

    CGTSCard neverOpened(12);
    // The card answers that it is not open, but Close does not pass that on.
    EXPECT_TRUE(neverOpened.Close());
    EXPECT_EQ(gtssim::journal().last("GT_Close")->result, GTS_ERR_NOT_OPEN);
}

}  // namespace
