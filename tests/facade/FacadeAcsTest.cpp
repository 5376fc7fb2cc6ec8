/*
 * Runs the facade on two simulated ACS controllers beside one GTS card and checks the opening
 * order, which controller each axis talks to, what a controller that does not answer leaves
 * behind, and how shutdown ends the connections. The set-up writes the databases and installs the
 * simulated hardware, and each test then starts its own OrvMotion, so it can still silence a
 * controller or replace the databases beforehand. Outcomes are read from the captured log, the
 * simulator's call journal and the release log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "tests/facade/FacadeFixture.h"

namespace facadetest {
namespace {

namespace acssim = orv::acssim;
using ::testing::ElementsAre;

// GTS card 0 with one axis; ACS controllers 0 and 1 with one axis each.
class FacadeAcsTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        // The base set-up resets only the GTS simulator, so the ACS one is reset here, before its
        // controllers are installed.
        acssim::reset();
        Config config;
        config.vServo = {{1, "GX", kGTS, 0, 0},
                         {2, "AX0", kACS, 0, 0, "10.0.0.10", 701},
                         {3, "AX1", kACS, 1, 2, "10.0.0.11", 702}};
        WriteDatabases(config);
        InstallGtsCard(0);
        acssim::installController(0, "10.0.0.10", 701);
        acssim::installController(1, "10.0.0.11", 702);
    }

    // The controller an axis talks to, told by a fault on that controller's position reads.
    static bool ReadsFromController(OrvAxis* pAxis, int nController) {
        const auto id = acssim::faults().failAlways("acsc_GetFPosition", 3999,
                                                    orv::sim::FaultFilter{nController, std::nullopt});
        double dPos = 0.0;
        // Compares with the injected 3999, not with any nonzero code: an axis without a connection
        // fails too, but with another code, and must count as not reading from nController.
        const bool bFailed = pAxis->GetEncPos(dPos) == 3999;
        // The fault applies to every matching read until it is removed, and would spoil the next
        // probe.
        acssim::faults().remove(id);
        return bFailed;
    }
};

TEST_F(FacadeAcsTest, ControllersOpenAfterTheGtsCardsAndEachAxisGetsItsControllersHandle) {
    OrvMotion motion;
    ASSERT_TRUE(motion.Init());

    std::vector<int> vCards;
    for (ICard* pCard : motion.getCardObject()) vCards.push_back(pCard->GetCardNo());
    EXPECT_THAT(vCards, ElementsAre(0, 0, 1));  // GTS card 0, then ACS 0 and ACS 1
    EXPECT_THAT(
        LogLinesWith("Card"),
        ElementsAre("ErrorId(0) Find GTS Cards: 1", "ErrorId(0) Find APS Cards: 0",
                    "ErrorId(0) Find ACS Cards: 2", "ErrorId(0) Open GTS Card0 Successfully",
                    "ErrorId(0) Open ACS Card0 Successfully", "ErrorId(0) Open ACS Card1 Successfully",
                    "ErrorId(0) Finish the Card Open Process"));
    // The handle's value is the simulator's choice, so the expected text takes it from the entry
    // itself; what is really checked is the address and port of the last open.
    EXPECT_EQ(acssim::journal().last("acsc_OpenCommEthernetTCP")->text(),
              "acsc_OpenCommEthernetTCP(\"10.0.0.11\", 702) = " +
                  std::to_string(acssim::journal().last("acsc_OpenCommEthernetTCP")->result));

    OrvAxis* pAxis0 = motion.getSingleAxis("AX0");
    OrvAxis* pAxis1 = motion.getSingleAxis("AX1");
    ASSERT_NE(pAxis0, nullptr);
    ASSERT_NE(pAxis1, nullptr);
    EXPECT_TRUE(ReadsFromController(pAxis0, 0));
    EXPECT_FALSE(ReadsFromController(pAxis0, 1));
    EXPECT_TRUE(ReadsFromController(pAxis1, 1));
    EXPECT_FALSE(ReadsFromController(pAxis1, 0));
}

TEST_F(FacadeAcsTest, AnUnreachableControllersObjectsGetANullHandleAndFailCleanly) {
    acssim::setAnswering(1, false);

    OrvMotion motion;
    EXPECT_FALSE(motion.Init());

    EXPECT_THAT(LogLinesWith("ACS Card1"), ElementsAre("ErrorId(0) Fail to Open ACS Card1"));
    // GTS card 0 and ACS controller 0; the controller that failed to open is not in the list.
    EXPECT_EQ(motion.getCardObject().size(), 2u);
    // The axis of controller 1 exists; its start-up fails with the library's code for a null handle.
    EXPECT_THAT(
        LogLinesWith("Fail to Init ACS Servo Axis"),
        ElementsAre("ErrorId(" + std::to_string(ACSC_ERR_INVALID_HANDLE) + ") Fail to Init ACS Servo Axis"));
    OrvAxis* pAxis1 = motion.getSingleAxis("AX1");
    ASSERT_NE(pAxis1, nullptr);
    double dPos = 0.0;
    EXPECT_EQ(pAxis1->GetEncPos(dPos), ACSC_ERR_INVALID_HANDLE);
    EXPECT_NE(pAxis1->MoveRel(1.0, 0.0), 0);
    // A null handle must not end up on controller 0.
    EXPECT_FALSE(ReadsFromController(pAxis1, 0));
    EXPECT_EQ(motion.getSingleAxis("AX0")->GetEncPos(dPos), 0);
}

// Of the coordinate systems, only the ACS ones log how their start-up went, each in record order.
TEST_F(FacadeAcsTest, OnlyAcsCoordinateSystemsLogTheirStartUp) {
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0},
                     {2, "AX0", kACS, 0, 0, "10.0.0.10", 701},
                     {3, "AX1", kACS, 1, 2, "10.0.0.11", 702}};
    // GNone names an axis that no row defines and still logs nothing, being GTS; all four rows
    // yield an object, even those that cannot start.
    config.vCoord = {{1, "GCrd", kGTS, 0, {"GX"}},
                     {2, "GNone", kGTS, 0, {"NoSuchAxis"}},
                     {3, "ACrd0", kACS, 0, {"AX0"}},
                     {4, "ACrd1", kACS, 1, {"AX1"}}};
    WriteDatabases(config);
    acssim::setAnswering(1, false);  // ACrd1 gets a null handle

    OrvMotion motion;
    EXPECT_FALSE(motion.Init());

    EXPECT_THAT(LogLinesWith("Init Coord"), ElementsAre("ErrorId(0) Successfully Init Coord ACrd0",
                                                        "ErrorId(0) Fail to Init Coord ACrd1"));
    EXPECT_EQ(motion.getCoordObject().size(), 4u);
}

TEST_F(FacadeAcsTest, ShutdownStopsTheAxesWhileConnectedThenClosesEachControllerOnce) {
    {
        OrvMotion motion;
        ASSERT_TRUE(motion.Init());
        ASSERT_EQ(acssim::openConnections(0), 1);
        ASSERT_EQ(acssim::openConnections(1), 1);
        // Leaves only the shutdown's calls in the journal, which the destructor makes at the
        // closing brace below.
        acssim::journal().clear();
    }
    EXPECT_EQ(acssim::openConnections(0), 0);
    EXPECT_EQ(acssim::openConnections(1), 0);
    EXPECT_EQ(acssim::journal().count("acsc_CloseComm"), 2u);
    // Every call of the axes' shutdown reached an open connection.
    for (const auto& entry : acssim::journal().entries()) EXPECT_NE(entry.result, 0) << entry.text();
    // Runs of one list are merged, so this means that every axis was released before the first
    // card.
    EXPECT_THAT(releases.lists(), ElementsAre("Axis", "Card"));
}

}  // namespace
}  // namespace facadetest
