/*
 * Opens and closes APSCard objects on simulated boards and checks the library calls, the log lines
 * and the state of the boards. Open goes through three calls in a fixed order, initialise, start
 * the field bus and load the mapping file, and returns false at the first that fails. Close and
 * the destructor both call APS_close, which acts on the whole library and not on one card. The
 * journal therefore also receives calls from cards going out of scope.
 */
#include <string>
#include <vector>

#include "platform/aps/aps.h"
#include "platform/clog/LogStream.h"
#include "tests/aps/ApsFixture.h"

namespace {

using apstest::Calls;
namespace apssim = orv::apssim;

// Installs the boards anew for each test and captures the log for its whole length. The cards are
// locals of the test bodies, so they are destroyed while the capture is still active.
class ApsCardTest : public testing::Test {
protected:
    void SetUp() override { apstest::InstallBoards(); }
    orv::clog::ScopedCapture log;
};

TEST_F(ApsCardTest, OpenInitialisesTheCardStartsItsBusAndLoadsTheCardZeroMapping) {
    APSCard card(1);
    ASSERT_TRUE(card.Open());
    const auto entries = apssim::journal().entries();
    ASSERT_EQ(entries.size(), 3u);
    // Card 1 is passed as the mask 1 << 1 = 2, while the two later calls take the plain number 1.
    EXPECT_EQ(entries[0].text(), "APS_initial(&2, 0) = 0");
    EXPECT_EQ(entries[1].text(), "APS_start_field_bus(1, 0, 1500) = 0");
    // The path names card 0 although card 1 is being opened: the mapping file is the same for
    // both.
    EXPECT_EQ(entries[2].text(),
              "APS_load_config_from_file(1, \"C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT "
              "CardNo 0 ECATIOMapping.csv\", 0) = 0");
    EXPECT_EQ(apssim::loadedConfig(1), APSCard::kMappingFilePath);
    EXPECT_TRUE(log.records().empty()) << "a successful open writes no line";
}

// Each failing step writes its one line (code 0 after "ErrorId(", the library's result in the
// text), with its copy on standard output, and ends Open before the next step.
TEST_F(ApsCardTest, EachFailingStepWritesOneLineAndEndsOpen) {
    struct Case {
        const char* pFunction;
        const char* pText;
        // Calls made up to and including the failing one, so 2 means that the initialisation
        // succeeded and the bus start failed.
        size_t nCalls;
    };
    for (const Case& c : {Case{"APS_initial", "Fail to Initial APS Card:-42", 1},
                          Case{"APS_start_field_bus", "Fail to start APS Card field_bus:-42", 2},
                          Case{"APS_load_config_from_file", "Fail to load APS file:-42", 3}}) {
        SCOPED_TRACE(c.pFunction);
        // The card of the previous pass called APS_close when it was destroyed at the end of that
        // pass, and that entry would spoil the count below.
        apssim::journal().clear();
        log.clear();
        apssim::faults().clear();
        apssim::faults().failNext(c.pFunction, 1, -42);
        APSCard card(0);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(card.Open());
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(apssim::journal().count(), c.nCalls);
        EXPECT_EQ(Calls().back(), c.pFunction);

        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, std::string("ErrorId(0) ") + c.pText);
        EXPECT_EQ(records[0].level, 3);
        EXPECT_EQ(records[0].file, "MotionFunction/APSCard");
        EXPECT_EQ(records[0].function, "");
        EXPECT_EQ(records[0].flag, 0);
        // The source line number is taken from the log record, so moving the logging statement
        // does not break the comparison.
        EXPECT_EQ(strOut,
                  "MotionFunction/APSCard(" + std::to_string(records[0].line) + ") - " + c.pText + "\n");
    }
}

TEST_F(ApsCardTest, TheMappingFileMissingFailsTheLastStep) {
    apssim::setFilePresent(APSCard::kMappingFilePath, false);
    APSCard card(0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(card.Open());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"ErrorId(0) Fail to load APS file:" + std::to_string(APS_ERR_FILE)}));
    EXPECT_TRUE(apssim::isFieldBusStarted(0)) << "the steps before the failure stay in effect";
}

// The mask is 1 << card: a number outside 0..31 has no bit.
TEST_F(ApsCardTest, ACardNumberOutsideTheMaskIsRefusedBeforeAnyCall) {
    // 32 and -1 lie just outside the two ends of the range; shifting a 32-bit int by either is
    // undefined in C++, so the number has to be checked before the mask is formed.
    for (int nCard : {32, -1}) {
        SCOPED_TRACE(nCard);
        log.clear();
        apssim::journal().clear();
        APSCard card(nCard);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(card.Open());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Calls(), std::vector<std::string>{});
        EXPECT_EQ(log.texts(),
                  (std::vector<std::string>{"ErrorId(0) Invalid APS Card number:" + std::to_string(nCard)}));
    }
}

TEST_F(ApsCardTest, CloseAndTheDestructorEachCloseTheLibrary) {
    {
        apssim::faults().failNext("APS_initial", 1, -42);
        APSCard failed(0);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(failed.Open());
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(apssim::journal().count("APS_close"), 1u) << "a card whose open failed still closes";

    apssim::journal().clear();
    {
        APSCard card(0);
        ASSERT_TRUE(card.Open());
        EXPECT_TRUE(card.Close());
        EXPECT_FALSE(apssim::isInitialised(0));
        apssim::faults().failNext("APS_close", 1, -9);
        // The card is closed already, yet Close calls the library again and reports its failure.
        // The destructor adds a third call, which gives the 3 below.
        EXPECT_FALSE(card.Close());
    }
    EXPECT_EQ(apssim::journal().count("APS_close"), 3u);
}

TEST_F(ApsCardTest, TwoCardsEachInitialiseTheirOwnBit) {
    APSCard card0(0);
    APSCard card1(1);
    ASSERT_TRUE(card0.Open());
    ASSERT_TRUE(card1.Open());
    const auto inits = apssim::journal().calls("APS_initial");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[0].args[0], "&1");
    EXPECT_EQ(inits[1].args[0], "&2");
    EXPECT_TRUE(apssim::isFieldBusStarted(0)) << "card 1's initialisation leaves card 0 started";
    EXPECT_EQ(apssim::loadedConfig(0), APSCard::kMappingFilePath);
    EXPECT_TRUE(apssim::isFieldBusStarted(1));

    // One APS_close closes both.
    ASSERT_TRUE(card1.Close());
    // card0 was not closed itself: APS_close, called through card1, ended its initialisation too.
    EXPECT_FALSE(apssim::isInitialised(0));
}

}  // namespace
