/*
 * Checks how the objects built by an OrvMotion are released: when it goes out of scope, is reset
 * on another thread, is assigned over, or is the last of several copies. Each test starts a facade
 * and notes the addresses of its objects while it is alive. Later it compares them with what the
 * release hook recorded in `releases`. The journal of the simulated GTS library shows the calls
 * made meanwhile. The addresses are only compared after the release, not followed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "tests/facade/FacadeFixture.h"

namespace facadetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two servo axes on different cards and a stepper on card 0, with no I/O points and no coordinate
// system. A test that needs other records calls WriteDatabases again before its Init.
class FacadeShutdownTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        Config config;
        config.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GZ", kGTS, 1, 0}};
        config.vStepper = {{101, "GValve", kGTS, 0, 2}};
        WriteDatabases(config);
        InstallGtsCard(0);
        InstallGtsCard(1);
    }

    // The objects of the facade as the release hook sees them: axes, then cards.
    static std::vector<std::pair<std::string, const void*>> Expected(OrvMotion& motion) {
        // Call it after Init and before the release, since it asks the living facade. It knows
        // only axes and cards, so an exact match with the release entries holds just for a
        // configuration without I/O and coordinate records, such as that of SetUp.
        std::vector<std::pair<std::string, const void*>> vExpected;
        for (OrvAxis* pAxis : motion.getAxesObject()) vExpected.emplace_back("Axis", pAxis);
        for (ICard* pCard : motion.getCardObject()) vExpected.emplace_back("Card", pCard);
        return vExpected;
    }
};

TEST_F(FacadeShutdownTest, AxesAreReleasedBeforeTheCardsAndEachCardIsClosedOnce) {
    std::vector<std::pair<std::string, const void*>> vExpected;
    {
        OrvMotion motion;
        ASSERT_TRUE(motion.Init());
        vExpected = Expected(motion);
        // The start-up closes each GTS card before it opens it, and that close returns -1. Left in
        // the journal, those entries would spoil both the check that each result is 0 and the
        // count of two closes.
        gtssim::journal().clear();
    }
    EXPECT_EQ(releases.entries(), vExpected);

    // An axis stops and switches off while its card is still open; then each card closes once.
    std::vector<std::string> vCalls = gtssim::journal().names();
    const auto itFirstClose = std::find(vCalls.begin(), vCalls.end(), "GT_Close");
    // The search ends at the first GT_Close and returns that position when it finds nothing, so a
    // difference means that an axis was switched off before any card closed.
    EXPECT_NE(std::find(vCalls.begin(), itFirstClose, "GT_AxisOff"), itFirstClose);
    for (const auto& entry : gtssim::journal().entries()) EXPECT_EQ(entry.result, 0) << entry.text();
    const auto vCloses = gtssim::journal().calls("GT_Close");
    ASSERT_EQ(vCloses.size(), 2u);
    EXPECT_EQ(vCloses[0].text(), "GT_Close(0) = 0");
    EXPECT_EQ(vCloses[1].text(), "GT_Close(1) = 0");
}

TEST_F(FacadeShutdownTest, EveryListIsReleasedInTheShutdownOrder) {
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GY", kGTS, 0, 1}};
    // The kinds are mixed in record order (input, output, output group, input group, input), so
    // the order of release cannot simply follow the records.
    config.vDio = {{1, "In", kGTS, 0, 0, true},
                   {2, "Out", kGTS, 0, 0, false},
                   {3, "OutGroup", kGTS, 0, 8, false, 2},
                   {4, "InGroup", kGTS, 0, 8, true, 2},
                   {5, "In2", kGTS, 0, 1, true}};
    config.vAio = {{11, "Ao", kGTS, 0, 1, false}, {12, "Ai", kGTS, 0, 1, true}};
    config.vCoord = {{1, "XY", kGTS, 0, {"GX", "GY"}}};
    WriteDatabases(config);
    {
        OrvMotion motion;
        ASSERT_TRUE(motion.Init());
    }
    EXPECT_THAT(releases.lists(), ElementsAre("Coord", "DI", "DO", "AI", "AO", "DOS", "DIS", "Axis", "Card"));
    // The terms follow the list above: one coordinate system, two DI, one each of DO, AI, AO, DOS
    // and DIS, two axes and one card, 11 in all. A second release of an object would raise the sum
    // even if the order of the lists looked right.
    EXPECT_EQ(releases.entries().size(), 1u + 2 + 1 + 1 + 1 + 1 + 1 + 2 + 1);
}

// Without windows there is nothing to hand to a GUI thread: another thread releases everything
// itself, in the same order.
TEST_F(FacadeShutdownTest, AFacadeWithoutWindowsReleasedOnAnotherThreadReleasesEverything) {
    auto pMotion = std::make_unique<OrvMotion>();
    ASSERT_TRUE(pMotion->Init());
    const auto vExpected = Expected(*pMotion);
    // The join comes before the checks, so the release is complete and nothing else touches the
    // recorded entries while they are read.
    std::thread([&] { pMotion.reset(); }).join();
    EXPECT_EQ(releases.entries(), vExpected);
    EXPECT_FALSE(gtssim::isOpen(0));
    EXPECT_FALSE(gtssim::isOpen(1));
}

TEST_F(FacadeShutdownTest, AFacadeWithoutInitReleasesNothing) {
    { OrvMotion motion; }
    EXPECT_THAT(releases.entries(), IsEmpty());
    // Databases and cards are ready here, yet without Init the library gets no call at all, not
    // even a close.
    EXPECT_EQ(gtssim::journal().count(), 0u);
}

TEST_F(FacadeShutdownTest, CopiesShareTheObjectsAndTheLastOneReleasesThemOnce) {
    auto pOriginal = std::make_unique<OrvMotion>();
    ASSERT_TRUE(pOriginal->Init());
    const auto vExpected = Expected(*pOriginal);

    // From here the shares go 1, 2 (copy), 3 (assigned). The reset of the original leaves 2, the
    // first empty facade assigned below leaves 1, and the second leaves 0, which is when the
    // release happens.
    OrvMotion copy(*pOriginal);
    OrvMotion assigned;
    assigned = copy;
    assigned = assigned;  // self-assignment keeps the share
    EXPECT_EQ(copy.getAxesObject(), pOriginal->getAxesObject());
    EXPECT_EQ(assigned.getSingleAxis("GZ"), pOriginal->getSingleAxis("GZ"));

    pOriginal.reset();
    EXPECT_THAT(releases.entries(), IsEmpty());
    // The objects outlive the facade they came from.
    OrvAxis* pAxis = copy.getSingleAxis("GX");
    ASSERT_NE(pAxis, nullptr);
    EXPECT_EQ(pAxis->GetName(), "GX");
    double dPos = 1.0;
    EXPECT_EQ(pAxis->GetEncPos(dPos), 0);

    // A copy shares the start-up as well: Init on it is a second Init.
    EXPECT_FALSE(copy.Init());

    copy = OrvMotion();  // gives up one share
    EXPECT_THAT(releases.entries(), IsEmpty());
    assigned = OrvMotion();  // the last share: released now, once
    EXPECT_EQ(releases.entries(), vExpected);
}

TEST_F(FacadeShutdownTest, AssigningOverTheLastShareReleasesItsObjects) {
    OrvMotion motion;
    ASSERT_TRUE(motion.Init());
    const auto vExpected = Expected(motion);
    motion = OrvMotion();
    EXPECT_EQ(releases.entries(), vExpected);
    // The target takes over the state of a facade without Init: empty lists and no axis manager.
    EXPECT_THAT(motion.getAxesObject(), IsEmpty());
    EXPECT_EQ(motion.getAxisManagerObject(), nullptr);
}

// The configuration caches and the vendor libraries live on in the process: a second facade after
// the first is gone starts the same way, reopens every card and drives what it built.
TEST_F(FacadeShutdownTest, AStartUpAfterAShutdownInOneProcessOpensAndDrivesEverythingAgain) {
    // SetUp prepares only the GTS cards, so the other two vendors start from a reset simulation
    // here.
    orv::apssim::reset();
    orv::acssim::reset();
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0},
                     {2, "GY", kGTS, 0, 1},
                     {3, "PX", kAPS, 0, 0},
                     {4, "AX", kACS, 0, 0, "10.0.0.10", 701}};
    config.vDio = {
        {1, "GOut", kGTS, 0, 5, false}, {2, "POut", kAPS, 0, 5, false}, {3, "AOut", kACS, 0, 5, false}};
    config.vCoord = {{1, "XY", kGTS, 0, {"GX", "GY"}}};
    WriteDatabases(config);
    ASSERT_TRUE(orv::apssim::installBoard(0, 0, 8));
    orv::apssim::setFilePresent(
        "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv", true);
    orv::acssim::installController(0, "10.0.0.10", 701);

    std::vector<std::string> vFirstStartUp;
    {
        OrvMotion first;
        ASSERT_TRUE(first.Init());
        // Taken while the first facade lives, so lines of its shutdown could not get in. The log
        // is cleared before the second start-up for the same reason.
        vFirstStartUp = LogTexts();
    }
    // With all three vendors closed at this point, the open states seen later must come from the
    // second Init.
    ASSERT_FALSE(gtssim::isOpen(0));
    ASSERT_FALSE(orv::apssim::isInitialised(0));
    ASSERT_EQ(orv::acssim::openConnections(0), 0);
    log.clear();

    {
        OrvMotion second;
        EXPECT_TRUE(second.Init());
        EXPECT_EQ(LogTexts(), vFirstStartUp);
        EXPECT_TRUE(gtssim::isOpen(0));
        EXPECT_TRUE(orv::apssim::isInitialised(0));
        EXPECT_EQ(orv::acssim::openConnections(0), 1);
        EXPECT_EQ(second.getCardObject().size(), 3u);
        for (const char* szAxis : {"GX", "PX", "AX"}) {
            SCOPED_TRACE(szAxis);
            OrvAxis* pAxis = second.getSingleAxis(szAxis);
            ASSERT_NE(pAxis, nullptr);
            EXPECT_EQ(pAxis->ServoOn(), 0);
            EXPECT_TRUE(pAxis->IsServoOn());
        }
        for (const char* szOut : {"GOut", "POut", "AOut"}) {
            SCOPED_TRACE(szOut);
            CDigitOutput* pOut = second.getSingleDo(szOut);
            ASSERT_NE(pOut, nullptr);
            // Starts as false, so a read that returns 0 without setting the level is noticed.
            bool bLevel = false;
            EXPECT_EQ(pOut->SetDOBit(true), 0);
            EXPECT_EQ(pOut->GetDOBit(bLevel), 0);
            EXPECT_TRUE(bLevel);
        }
        ICoord* pCoord = second.getSingleCoord("XY");
        ASSERT_NE(pCoord, nullptr);
        // The order matters: the clear comes before the line is queued, and the start after it, so
        // that there is something to run.
        EXPECT_EQ(pCoord->SetToCrdMode(), 0);
        EXPECT_EQ(pCoord->CrdClear(), 0);
        EXPECT_EQ(pCoord->LnXYG0(1000.0, 500.0, 0.5), 0);
        EXPECT_EQ(pCoord->CrdStart(), 0);
        // At most 1000 rounds of 10 ms, or 10 s of the library's clock. A move that does not end
        // fails the next check instead of hanging the test.
        for (int i = 0; i < 1000 && pCoord->IsCrdMoving(); ++i) orv::clock().sleepMs(10);
        EXPECT_FALSE(pCoord->IsCrdMoving());
        double dPos = 0.0;
        EXPECT_EQ(second.getSingleAxis("GY")->GetEncPos(dPos), 0);
        // GY is the second axis of XY, so it stops at the second coordinate of the line, 500.
        EXPECT_DOUBLE_EQ(dPos, 500.0);
        // Each of the three outputs is bit 5 of its own vendor's card 0, so each port reads 32 and
        // no vendor's write has reached another bit.
        EXPECT_EQ(gtssim::outputs(0), 1u << 5);
        EXPECT_EQ(orv::apssim::digitalOutput(0, 0, 0), 1u << 5);
        EXPECT_EQ(orv::acssim::outputPort(0, 0).value_or(0), 1u << 5);
    }
    EXPECT_FALSE(gtssim::isOpen(0));
    EXPECT_EQ(orv::acssim::openConnections(0), 0);
}

}  // namespace
}  // namespace facadetest
