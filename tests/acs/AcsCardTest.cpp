/*
 * Checks who owns the controller connection in ACSCard, against a simulated controller.
 * Constructing a card connects nothing; Open obtains the handle, and Close or the destructor gives
 * it up, with at most one library close per successful open. The simulator's journal and
 * connection count supply the evidence.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "MotionFunction/ACS/ACSCard.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/acs/acsc.h"

namespace {

namespace acssim = orv::acssim;

class AcsCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The simulator's state outlasts a single test, and one test here ends with a connection
        // still open, so each starts from a reset.
        acssim::reset();
        acssim::installController(0, "10.0.0.100", 701);
    }
};

TEST_F(AcsCardTest, OpenConnectsToTheConfiguredEndpointAndTheDestructorClosesOnce) {
    {
        // Card number 1 reaches simulated controller 0: the address and port select the
        // controller, not the card number.
        ACSCard card(1, "10.0.0.100", 701);
        ASSERT_TRUE(card.Open());
        EXPECT_NE(card.GetHandle(), nullptr);
        EXPECT_EQ(card.GetCardNo(), 1);
        EXPECT_EQ(acssim::openConnections(0), 1);
        EXPECT_EQ(acssim::journal()
                      .last("acsc_OpenCommEthernetTCP")
                      ->text()
                      .rfind("acsc_OpenCommEthernetTCP(\"10.0.0.100\", 701) = ", 0),
                  0u);
    }
    EXPECT_EQ(acssim::openConnections(0), 0);
    EXPECT_EQ(acssim::journal().count("acsc_CloseComm"), 1u);
}

TEST_F(AcsCardTest, AnUnreachableControllerKeepsNoHandleAndIsNeverClosed) {
    {
        // The controller listens on 701, so this open fails. Close then returns false without
        // calling the library.
        ACSCard card(0, "10.0.0.100", 702);
        EXPECT_FALSE(card.Open());
        EXPECT_EQ(card.GetHandle(), nullptr);
        EXPECT_FALSE(card.Close());
    }
    EXPECT_EQ(acssim::journal().count("acsc_CloseComm"), 0u);
}

// A failing close still forgets the handle: the destructor does not close it a second time.
TEST_F(AcsCardTest, CloseForgetsTheHandleEvenWhenTheLibraryFails) {
    {
        ACSCard card(0, "10.0.0.100", 701);
        ASSERT_TRUE(card.Open());
        acssim::faults().failNext("acsc_CloseComm", 1, ACSC_ERR_INVALID_HANDLE);
        EXPECT_FALSE(card.Close());
        EXPECT_EQ(card.GetHandle(), nullptr);
        EXPECT_FALSE(card.Close());
    }
    // One call in total: neither the second Close nor the destructor reached the library.
    EXPECT_EQ(acssim::journal().count("acsc_CloseComm"), 1u);

    ACSCard card(0, "10.0.0.100", 701);
    ASSERT_TRUE(card.Open());
    EXPECT_TRUE(card.Close());
    EXPECT_EQ(acssim::openConnections(0), 1);  // the one whose close failed
}

// The configuration path names the card; nothing opens it, so only the object can show it.
TEST_F(AcsCardTest, TheConfigurationPathNamesTheCardNumber) {
    // A derived class can read the protected path, so ACSCard needs no accessor for the test.
    struct PathOf : ACSCard {
        using ACSCard::ACSCard;
        const std::string& Path() const { return m_strConfigPath; }
    };
    for (const auto& [nCard, strPath] :
         {std::pair<int, const char*>{0, "ACSCard0.cfg"}, {1, "ACSCard1.cfg"}, {12, "ACSCard12.cfg"}}) {
        EXPECT_EQ(PathOf(nCard, "10.0.0.100", 701).Path(), strPath);
    }
    EXPECT_EQ(acssim::journal().count(), 0u);
}

}  // namespace
