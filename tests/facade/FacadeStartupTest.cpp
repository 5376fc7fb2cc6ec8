/*
 * Runs OrvMotion::Init against simulated GTS, APS and ACS libraries and checks what a start-up
 * leaves behind: its result, the log lines, the calls made to the card library and the axes, cards
 * and points it created. A test describes a machine as a Config, writes it to the databases and
 * installs the simulated cards before it calls Init, since Init reads the databases first and then
 * opens the cards. The log and the simulators' journals outlive a single facade, so a test that
 * loops over cases resets them at the start of each pass. Shutdown is checked by letting the
 * facade go out of scope and reading the journal afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "tests/facade/FacadeFixture.h"
#include "tests/support/SqlFixture.h"

namespace facadetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// GTS card 0 with a servo, a stepper and a forcer axis; card 1 with a second servo axis.
Config GtsMachine() {
    // The last two numbers of each record are the card and the axis index on it. The index counts
    // from 0 while the GTS calls count from 1, so GValve with index 2 is axis 3 in the fault
    // filters below.
    Config config;
    config.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GZ", kGTS, 1, 0}};
    config.vStepper = {{101, "GValve", kGTS, 0, 2}};
    config.vForcer = {{201, "GPress", kGTS, 0, 3}};
    return config;
}

// Keeps the order of the list, so a comparison with ElementsAre checks the order of creation as
// well as the names. The entries must not be null, since each is dereferenced.
std::vector<std::string> Names(const std::vector<OrvAxis*>& vAxes) {
    std::vector<std::string> vNames;
    for (OrvAxis* pAxis : vAxes) vNames.push_back(pAxis->GetName());
    return vNames;
}

std::vector<int> CardNumbers(const std::vector<ICard*>& vCards) {
    std::vector<int> vNumbers;
    for (ICard* pCard : vCards) vNumbers.push_back(pCard->GetCardNo());
    return vNumbers;
}

// What standard output must show of the log lines: "<file>(<line>) - <text>" for each, the text
// without its "ErrorId(<code>) ".
std::string EchoOf(const std::vector<orv::clog::LogRecord>& vRecords) {
    // Builds the expected output from the log records themselves, so the source line numbers are
    // not repeated in the tests and may move freely.
    std::string strEcho;
    for (const orv::clog::LogRecord& record : vRecords) {
        // For "ErrorId(1) Fail to Init" the first ") " is at index 9, so the text starts at 11. A
        // text without it is echoed whole.
        const size_t nText = record.text.find(") ");
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // of the prefix.
        EXPECT_EQ(record.text.rfind("ErrorId(", 0), 0u) << record.text;
        strEcho += record.file + "(" + std::to_string(record.line) + ") - " +
                   (nText == std::string::npos ? record.text : record.text.substr(nText + 2)) + "\n";
    }
    return strEcho;
}

TEST_F(FacadeTest, AFullStartUpWritesEveryLineInOrderAtLevelThree) {
    WriteDatabases(GtsMachine());
    InstallGtsCard(0);
    InstallGtsCard(1);

    OrvMotion motion;
    // Capturing starts after the constructor has run, so only the output of Init is compared.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(motion.Init());
    const std::string strOut = testing::internal::GetCapturedStdout();

    // A vendor's count is its highest card index plus one: card indexes 0 and 1 give 2. All three
    // counts are written before the first card is opened, and every card is opened before the
    // first axis is initialised.
    EXPECT_THAT(LogTexts(), ElementsAre("ErrorId(0) Successfully Read the DataBase",  //
                                        "ErrorId(0) Find GTS Cards: 2",               //
                                        "ErrorId(0) Find APS Cards: 0",               //
                                        "ErrorId(0) Find ACS Cards: 0",               //
                                        "ErrorId(0) Open GTS Card0 Successfully",     //
                                        "ErrorId(0) Open GTS Card1 Successfully",     //
                                        "ErrorId(0) Finish the Card Open Process",    //
                                        "ErrorId(0) ServoAxes Init Process is Ok",    //
                                        "ErrorId(0) StepAxes Init Process is Ok",     //
                                        "ErrorId(0) ForcerAxes Init Process is Ok",   //
                                        "ErrorId(0) ALL Components Init Complete",    //
                                        "ErrorId(0) Include AxisMananger Complete"));
    for (const orv::clog::LogRecord& record : log.records()) {
        EXPECT_EQ(record.level, 3);
        EXPECT_EQ(record.function, "");
        EXPECT_EQ(record.flag, 0);
        // Only the file name is compared, so a directory in front of it makes no difference.
        EXPECT_EQ(std::filesystem::path(record.file).filename(), "OrvMotion.cpp");
    }
    // Each line is echoed to standard output, in the same order, and nothing else is.
    EXPECT_EQ(strOut, EchoOf(log.records()));
    // Two empty strings would pass the comparison above as well; this shows that something was
    // really echoed.
    EXPECT_NE(strOut.find("OrvMotion.cpp("), std::string::npos);

    // Servo axes in record order, then stepper, then forcer.
    EXPECT_THAT(Names(motion.getAxesObject()), ElementsAre("GX", "GZ", "GValve", "GPress"));
    EXPECT_THAT(CardNumbers(motion.getCardObject()), ElementsAre(0, 1));
    EXPECT_NE(motion.getAxisManagerObject(), nullptr);
}

// A card left open before is closed first: on a closed card that close fails, harmlessly.
TEST_F(FacadeTest, EachGtsCardIsClosedOpenedResetAndGivenItsOwnFileInCardOrder) {
    WriteDatabases(GtsMachine());
    InstallGtsCard(0);
    InstallGtsCard(1);

    OrvMotion motion;
    ASSERT_TRUE(motion.Init());

    std::vector<std::string> vCardCalls;
    // The journal holds the calls of all functions in the order they were made. Filtering by these
    // four keeps their relative order across the cards.
    for (const auto& entry : gtssim::journal().entries()) {
        if (entry.function == "GT_Close" || entry.function == "GT_Open" || entry.function == "GT_Reset" ||
            entry.function == "GT_LoadConfig")
            vCardCalls.push_back(entry.text());
    }
    // Four calls for each of two cards. Were there fewer, resize would pad with empty strings and
    // the comparison would still fail.
    vCardCalls.resize(8);  // the axes' start-up resets the cards again afterwards
    EXPECT_THAT(vCardCalls, ElementsAre("GT_Close(0) = -1", "GT_Open(0, 0, 1) = 0", "GT_Reset(0) = 0",
                                        "GT_LoadConfig(0, \"GTSCard0.cfg\") = 0", "GT_Close(1) = -1",
                                        "GT_Open(1, 0, 1) = 0", "GT_Reset(1) = 0",
                                        "GT_LoadConfig(1, \"GTSCard1.cfg\") = 0"));
}

// Card 1 is installed without its GTSCard1.cfg: loading its configuration fails after it was
// opened and reset. It fails the start-up whether or not an axis of it fails as well, is closed
// right after the failed load and is not closed again at shutdown.
TEST_F(FacadeTest, ACardThatFailsToOpenIsLoggedClosedAtOnceLeftOutAndFailsTheStartUp) {
    struct Case {
        const char* szName;
        Config config;
        // Serves three times: the cards to install with their configuration file, the cards
        // expected in the facade's list, and the cards expected to be closed at shutdown.
        std::vector<int> vCardsWithFile;
        std::vector<std::string> vAxes;
    };
    // The highest index 2 makes the start-up open cards 0, 1 and 2, so card 1 is tried although no
    // axis record names it. Only the card itself can then be the reason for the failed result.
    Config cardsZeroAndTwo;
    cardsZeroAndTwo.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GW", kGTS, 2, 0}};
    const Case cases[] = {
        {"an axis on the card", GtsMachine(), {0}, {"GX", "GZ", "GValve", "GPress"}},
        {"no axis on the card", cardsZeroAndTwo, {0, 2}, {"GX", "GW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        gtssim::reset();
        log.clear();
        WriteDatabases(c.config);
        for (int nCard : c.vCardsWithFile) InstallGtsCard(nCard);
        // Installs the card alone, without its file, so opening and resetting it succeed and only
        // the load fails.
        gtssim::installCard(1);
        {
            // The inner block ends the facade's life before the closes are collected below.
            OrvMotion motion;
            EXPECT_FALSE(motion.Init());

            EXPECT_THAT(LogLinesWith("Card1"), ElementsAre("ErrorId(0) Fail to Open GTS Card1"));
            EXPECT_EQ(CardNumbers(motion.getCardObject()), c.vCardsWithFile);
            // The start-up goes on: every axis exists, that of the failed card too; the summary
            // lines are written all the same.
            EXPECT_EQ(Names(motion.getAxesObject()), c.vAxes);
            EXPECT_THAT(LogLinesWith("Init Process is Ok"), ::testing::SizeIs(3));

            // A copy of the journal, so the iterators into it stay valid whatever is called or
            // cleared later.
            const std::vector<orv::sim::JournalEntry> vEntries = gtssim::journal().entries();
            const auto itLoad = std::find_if(vEntries.begin(), vEntries.end(), [](const auto& entry) {
                return entry.function == "GT_LoadConfig" && entry.integer(0) == 1;
            });
            ASSERT_NE(itLoad, vEntries.end());
            // The next entry is dereferenced below, so a load that was the journal's last call
            // must end the test here.
            ASSERT_NE(itLoad + 1, vEntries.end());
            EXPECT_EQ((itLoad + 1)->text(), "GT_Close(1) = 0") << "closed right after its failed load";
            EXPECT_FALSE(gtssim::isOpen(1));
            // Drops the closes made during the start-up, so that what the journal holds after the
            // block comes from the shutdown alone.
            gtssim::journal().clear();
        }
        std::vector<std::string> vCloses;
        for (const auto& entry : gtssim::journal().calls("GT_Close")) vCloses.push_back(entry.text());
        std::vector<std::string> vExpected;
        // The result 0 matters too: a close of a card that is not open would show -1, as it does
        // when a start-up closes each card before opening it.
        for (int nCard : c.vCardsWithFile) vExpected.push_back("GT_Close(" + std::to_string(nCard) + ") = 0");
        EXPECT_EQ(vCloses, vExpected) << "only the opened cards are closed at shutdown";
    }
}

TEST_F(FacadeTest, AFailedServoInitIsLoggedWithItsCodeAndTheAxisStays) {
    WriteDatabases(GtsMachine());
    InstallGtsCard(0);
    InstallGtsCard(1);
    // Card 1 axis 1 (GZ) cannot be switched on.
    gtssim::faults().failAlways("GT_AxisOn", GTS_ERR_COMMAND, {1, 1});

    OrvMotion motion;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(motion.Init());
    const std::string strOut = testing::internal::GetCapturedStdout();

    EXPECT_THAT(LogLinesWith("Fail to Init"), ElementsAre("ErrorId(1) Fail to Init GTS Servo Axis"));
    // The echo carries the text alone, not the code.
    EXPECT_EQ(strOut, EchoOf(log.records()));
    EXPECT_NE(strOut.find(") - Fail to Init GTS Servo Axis\n"), std::string::npos);
    // The failed axis keeps its place in the list and can still be looked up by name.
    EXPECT_THAT(Names(motion.getAxesObject()), ElementsAre("GX", "GZ", "GValve", "GPress"));
    EXPECT_NE(motion.getSingleAxis("GZ"), nullptr);
}

TEST_F(FacadeTest, AFailedStepperOrForcerInitFailsTheStartUpWithoutALine) {
    for (int nAxisNo : {3, 4}) {  // GValve, then GPress, on card 0
        SCOPED_TRACE(nAxisNo);
        gtssim::reset();
        log.clear();
        WriteDatabases(GtsMachine());
        InstallGtsCard(0);
        InstallGtsCard(1);
        // The axis numbers 3 and 4 are the indexes 2 and 3 of the records, counted from 1.
        gtssim::faults().failAlways("GT_AxisOn", GTS_ERR_COMMAND, {0, nAxisNo});
        OrvMotion motion;
        EXPECT_FALSE(motion.Init());
        // Unlike a failed servo axis, these leave no trace in the log; the result of Init is the
        // only sign of the failure.
        EXPECT_THAT(LogLinesWith("Fail"), IsEmpty());
        EXPECT_EQ(motion.getAxesObject().size(), 4u);
    }
}

TEST_F(FacadeTest, WithoutConfigurationFilesTheStartUpFailsWithEmptyListsAndAManager) {
    // The databases lie in D:/Config/db, so removing the top directory takes all of them away.
    std::filesystem::remove_all("D:");

    OrvMotion motion;
    EXPECT_FALSE(motion.Init());

    // The same sequence as a full start-up, less the two lines for opened cards: a failed read
    // does not cut the start-up short, and the summary lines do not depend on there being axes.
    EXPECT_THAT(
        LogTexts(),
        ElementsAre("ErrorId(0) Fail to Read the DataBase", "ErrorId(0) Find GTS Cards: 0",
                    "ErrorId(0) Find APS Cards: 0", "ErrorId(0) Find ACS Cards: 0",
                    "ErrorId(0) Finish the Card Open Process", "ErrorId(0) ServoAxes Init Process is Ok",
                    "ErrorId(0) StepAxes Init Process is Ok", "ErrorId(0) ForcerAxes Init Process is Ok",
                    "ErrorId(0) ALL Components Init Complete", "ErrorId(0) Include AxisMananger Complete"));
    EXPECT_THAT(motion.getAxesObject(), IsEmpty());
    EXPECT_THAT(motion.getCardObject(), IsEmpty());
    EXPECT_THAT(motion.getCoordObject(), IsEmpty());
    EXPECT_THAT(motion.getDi(), IsEmpty());
    EXPECT_THAT(motion.getDo(), IsEmpty());
    EXPECT_THAT(motion.getDiS(), IsEmpty());
    EXPECT_THAT(motion.getDoS(), IsEmpty());
    EXPECT_THAT(motion.getAi(), IsEmpty());
    EXPECT_THAT(motion.getAo(), IsEmpty());
    EXPECT_NE(motion.getAxisManagerObject(), nullptr);
    // With no card counted, the card library is not called at all, not even to close a card.
    EXPECT_EQ(gtssim::journal().count(), 0u);
}

// A table that its reader cannot read fails the start-up, which goes on with what was read: the
// axis cache reads servo, forcer, then stepper rows; the IO cache digital, then analog points.
TEST_F(FacadeTest, ABrokenTableFailsTheStartUpWhichGoesOnWithWhatWasRead) {
    struct Case {
        const char* szBreak;
        const char* szDatabase;
        // Run on top of a complete database, so each case differs from a working machine by this
        // one statement.
        const char* szSql;
        std::vector<std::string> vAxes;
        size_t nPoints;  // digital and analog
        size_t nCoords;
    };
    const std::vector<std::string> vAllAxes = {"GX", "GY", "GZ", "GValve", "GPress"};
    // Losing a stepper column costs only GValve, since the forcer rows were read before. A fault
    // in the digital points also costs the analog point, which is read after them, so 0 points are
    // left and not 1. Without the Coord table, both digital points and the analog one remain,
    // which gives 3.
    const Case cases[] = {
        {"missing column",
         "AxisConfiguration.db",
         "ALTER TABLE StepperAxes DROP COLUMN SettlingTime;",
         {"GX", "GY", "GZ", "GPress"},
         3,
         1},
        {"wrong case", "IOConfiguration.db", "ALTER TABLE DigitIO RENAME COLUMN DIOrDO TO DIorDO;", vAllAxes,
         0, 1},
        {"missing Coord table", "CrdConfiguration.db", "DROP TABLE Coord;", vAllAxes, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szBreak);
        log.clear();
        gtssim::reset();
        Config config = GtsMachine();
        // GY is placed second so that the servo records read GX, GY, GZ. It sits on card 0 beside
        // GX, which gives the coordinate system XY two axes of one card.
        config.vServo.insert(config.vServo.begin() + 1, {3, "GY", kGTS, 0, 1});
        config.vDio = {{1, "In", kGTS, 0, 3, true}, {2, "Out", kGTS, 0, 5, false}};
        config.vAio = {{11, "Pressure", kGTS, 0, 1, true}};
        config.vCoord = {{1, "XY", kGTS, 0, {"GX", "GY"}}};
        WriteDatabases(config);
        // Must follow WriteDatabases: the statement alters or drops a table that has to exist
        // already.
        orvtest::createDatabase(std::string("D:/Config/db/") + c.szDatabase, c.szSql);
        InstallGtsCard(0);
        InstallGtsCard(1);

        OrvMotion motion;
        EXPECT_FALSE(motion.Init());

        const std::vector<std::string> vTexts = LogTexts();
        ASSERT_FALSE(vTexts.empty());
        // The failed read is the first line and the manager the last, so the whole start-up ran in
        // between.
        EXPECT_EQ(vTexts.front(), "ErrorId(0) Fail to Read the DataBase");
        EXPECT_EQ(vTexts.back(), "ErrorId(0) Include AxisMananger Complete");
        EXPECT_THAT(CardNumbers(motion.getCardObject()), ElementsAre(0, 1));
        EXPECT_EQ(Names(motion.getAxesObject()), c.vAxes);
        EXPECT_EQ(motion.getDi().size() + motion.getDo().size() + motion.getAi().size(), c.nPoints);
        EXPECT_EQ(motion.getCoordObject().size(), c.nCoords);
        // What was created works.
        ASSERT_NE(motion.getSingleAxis("GX"), nullptr);
        EXPECT_EQ(motion.getSingleAxis("GX")->MoveRel(100.0, 0.0), 0);
    }
}

// LeiSai (1) and unknown codes: nothing is created, and neither the result nor the log changes.
TEST_F(FacadeTest, RecordsOfLeiSaiAndUnknownCardTypesCreateNothing) {
    Config config = GtsMachine();
    // The bases of the record numbers lie ten apart and the types run from -1 to 7, so no two of
    // these axis and point records share a number: 300 gives 299 to 307, 310 gives 309 to 317.
    for (int nType : {kLeiSai, 7, -1}) {
        // Card index 5 is above the GTS cards in use. Were these records counted as GTS, the count
        // would become 6 and the cards that are not installed would fail the start-up.
        config.vServo.push_back({300 + nType, "S" + std::to_string(nType), nType, 5, 0});
        config.vStepper.push_back({310 + nType, "T" + std::to_string(nType), nType, 5, 0});
        config.vForcer.push_back({320 + nType, "F" + std::to_string(nType), nType, 5, 0});
        config.vDio.push_back({330 + nType, "D" + std::to_string(nType), nType, 0, 0, true});
        config.vDio.push_back({340 + nType, "E" + std::to_string(nType), nType, 0, 0, false, 4});
        config.vAio.push_back({350 + nType, "A" + std::to_string(nType), nType, 0, 0, true});
        config.vCoord.push_back({1, "C" + std::to_string(nType), nType, 0, {"GX"}});
    }
    WriteDatabases(config);
    InstallGtsCard(0);
    InstallGtsCard(1);

    OrvMotion motion;
    EXPECT_TRUE(motion.Init());
    EXPECT_THAT(Names(motion.getAxesObject()), ElementsAre("GX", "GZ", "GValve", "GPress"));
    EXPECT_THAT(motion.getDi(), IsEmpty());
    EXPECT_THAT(motion.getDoS(), IsEmpty());
    EXPECT_THAT(motion.getAi(), IsEmpty());
    EXPECT_THAT(motion.getCoordObject(), IsEmpty());
    EXPECT_EQ(motion.getSingleAxis("S1"), nullptr);
    EXPECT_EQ(LogTexts().size(), 12u);  // the lines of the plain start-up, no more
}

// Each vendor's count is capped on its own, at 64 cards: a highest CardIndex of 63 is no excess. No
// card is installed, so every card fails to open; an APS card above 31 is refused before the
// library (its card mask has 32 bits), and an ACS controller number that no record names without
// a call (it has no address).
TEST_F(FacadeTest, AMistypedCardIndexOpensAtMostSixtyFourCards) {
    struct Case {
        int nCardType;
        std::string strVendor;
        int nCardIndex;
        bool bTooMany;
        // A pointer to the vendor's journal accessor, so one loop body can count the open calls in
        // whichever library the case uses.
        orv::sim::CallJournal& (*journal)();
        const char* szOpenCall;
        size_t nOpenCalls;
    };
    // The open calls show how far each card gets: all 64 GTS cards reach the library, APS only
    // cards 0 to 31, and ACS none, because the one record names controller 1000000000 and not one
    // of 0 to 63.
    const Case cases[] = {
        {kGTS, "GTS", 1000000000, true, &gtssim::journal, "GT_Open", 64},
        {kGTS, "GTS", 63, false, &gtssim::journal, "GT_Open", 64},
        {kAPS, "APS", 1000000000, true, &orv::apssim::journal, "APS_initial", 32},
        {kACS, "ACS", 1000000000, true, &orv::acssim::journal, "acsc_OpenCommEthernetTCP", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strVendor + " " + std::to_string(c.nCardIndex));
        log.clear();
        gtssim::reset();
        orv::apssim::reset();
        orv::acssim::reset();
        Config config;
        config.vServo = {{1, "X", c.nCardType, c.nCardIndex, 0, "127.0.0.1", 7010}};
        WriteDatabases(config);
        {
            OrvMotion motion;
            EXPECT_FALSE(motion.Init());

            // The log reports the uncapped count: index 1000000000 gives 1000000001, which still
            // fits an int, and index 63 gives exactly the permitted 64.
            const std::string strCount = c.strVendor + " Cards: " + std::to_string(c.nCardIndex + 1);
            std::vector<std::string> vCountLines = {"ErrorId(0) Find " + strCount};
            // The excess is reported in addition to the count and after it; both lines contain the
            // vendor's name and "Cards", so the filter below finds both.
            if (c.bTooMany) vCountLines.push_back("ErrorId(0) Too Many " + strCount);
            EXPECT_EQ(LogLinesWith(c.strVendor + " Cards"), vCountLines);
            EXPECT_EQ(c.journal().count(c.szOpenCall), c.nOpenCalls);
            const std::vector<std::string> vFailed = LogLinesWith("Fail to Open " + c.strVendor + " Card");
            // Each of the 64 cards gets its failure line, whether or not the library was called
            // for it. The check has to stop the test, since back() needs a vector that is not
            // empty.
            ASSERT_EQ(vFailed.size(), 64u);
            EXPECT_EQ(vFailed.back(), "ErrorId(0) Fail to Open " + c.strVendor + " Card63");
            EXPECT_THAT(motion.getCardObject(), IsEmpty());
            // The other vendors find no card.
            EXPECT_THAT(LogLinesWith("Too Many"), ::testing::SizeIs(c.bTooMany ? 1 : 0));
        }
    }
}

// An ACS controller number that no axis record names has no address: a failed card, not a throw.
TEST_F(FacadeTest, AnAcsCardNumberWithoutAnAddressIsAFailedCard) {
    Config config;
    // Controller 2 is the only one named, which makes the count 3 and leaves 0 and 1 without an
    // address.
    config.vServo = {{1, "AX", kACS, 2, 0, "127.0.0.1", 7012}};
    WriteDatabases(config);

    OrvMotion motion;
    EXPECT_FALSE(motion.Init());
    EXPECT_THAT(LogLinesWith("ACS Card0"), ElementsAre("ErrorId(0) Fail to Open ACS Card0"));
    EXPECT_THAT(LogLinesWith("ACS Card1"), ElementsAre("ErrorId(0) Fail to Open ACS Card1"));
    // The opening loop ran to its end past the failed controllers.
    EXPECT_THAT(LogLinesWith("Finish the Card Open Process"), ::testing::SizeIs(1));
}

TEST_F(FacadeTest, ASecondInitIsRefusedWithOneLineAndChangesNothing) {
    WriteDatabases(GtsMachine());
    InstallGtsCard(0);
    InstallGtsCard(1);
    OrvMotion motion;
    ASSERT_TRUE(motion.Init());
    // The list and the record pointer are taken before the second call, to show afterwards that
    // the same objects are still in place and not equal ones built anew.
    const std::vector<OrvAxis*> vAxes = motion.getAxesObject();
    AxisData* pRecord = vAxes[0]->GetAxisData();
    log.clear();
    // Cleared so that the counts below belong to the second call alone.
    gtssim::journal().clear();

    EXPECT_FALSE(motion.Init());

    EXPECT_THAT(LogTexts(), ElementsAre("ErrorId(0) Init Is Called More Than Once"));
    EXPECT_EQ(gtssim::journal().count(), 0u);
    EXPECT_EQ(motion.getAxesObject(), vAxes);
    EXPECT_EQ(vAxes[0]->GetAxisData(), pRecord);
    EXPECT_EQ(pRecord->Name, "GX");  // the record the axis points at is still there
}

TEST_F(FacadeTest, NamesAreLookedUpExactlyAndTheFirstOfTwoAxesOfOneNameWins) {
    Config config = GtsMachine();
    // Steppers follow the servo axes in the list, so this GX lands at index 3, behind the servo GX
    // at index 0. The shared name does not fail the start-up.
    config.vStepper.push_back({102, "GX", kGTS, 0, 4});  // same name as the first servo axis
    WriteDatabases(config);
    InstallGtsCard(0);
    InstallGtsCard(1);
    OrvMotion motion;
    ASSERT_TRUE(motion.Init());

    const std::vector<OrvAxis*> vAxes = motion.getAxesObject();
    ASSERT_THAT(Names(vAxes), ElementsAre("GX", "GZ", "GValve", "GX", "GPress"));
    EXPECT_EQ(motion.getSingleAxis("GX"), vAxes[0]);
    EXPECT_EQ(motion.getSingleAxis("GPress"), vAxes[4]);
    // Near misses of a real name: other case, a trailing blank, a mere prefix, the empty name, and
    // one that is simply absent. This machine has no points or coordinate systems, so those
    // lookups also show that searching an empty list gives null.
    for (const char* szName : {"gx", "GX ", "G", "", "NoSuchAxis"}) {
        SCOPED_TRACE(szName);
        EXPECT_EQ(motion.getSingleAxis(szName), nullptr);
        EXPECT_EQ(motion.getSingleCoord(szName), nullptr);
        EXPECT_EQ(motion.getSingleDi(szName), nullptr);
        EXPECT_EQ(motion.getSingleDiS(szName), nullptr);
        EXPECT_EQ(motion.getSingleDo(szName), nullptr);
        EXPECT_EQ(motion.getSingleDoS(szName), nullptr);
        EXPECT_EQ(motion.getSingleAI(szName), nullptr);
        EXPECT_EQ(motion.getSingleAo(szName), nullptr);
    }
}

TEST_F(FacadeTest, TheAxisManagerAnswersByNameForTheFacadesAxes) {
    WriteDatabases(GtsMachine());
    InstallGtsCard(0);
    InstallGtsCard(1);
    OrvMotion motion;
    // The manager exists only once Init has run, so a caller has to check the pointer before that.
    EXPECT_EQ(motion.getAxisManagerObject(), nullptr);
    ASSERT_TRUE(motion.Init());

    IAxisManager* pManager = motion.getAxisManagerObject();
    ASSERT_NE(pManager, nullptr);
    AxisStatus status;
    Response response = pManager->GetAxisStatus("GX", status);
    // Status 0 means the name was found; an unknown name gives 2, as the last check shows.
    EXPECT_EQ(response.Status, 0u);
    // Nothing here switches the servo on, so it is the start-up that left GX enabled.
    EXPECT_TRUE(status.ServoOn);
    EXPECT_EQ(pManager->GetAxisStatus("Unknown", status).Status, 2u);
}

TEST_F(FacadeTest, TheWindowsAreNotInThisBuild) {
    // Init is not called, so the log holds only what the calls below write.
    OrvMotion motion;
    EXPECT_FALSE(motion.ShowParaPage());
    EXPECT_FALSE(motion.ShowAdjustPage());
    EXPECT_FALSE(motion.ShowIOMap());
    EXPECT_FALSE(motion.ShowCoordPage());
    EXPECT_FALSE(motion.ShowExtIOMapPage());
    EXPECT_FALSE(motion.ShowAxisTestPage("GX"));
    EXPECT_EQ(motion.getAxesParaPage(), nullptr);
    EXPECT_EQ(motion.getMapPage(), nullptr);
    EXPECT_EQ(motion.getIOPage(), nullptr);
    // One line for each of the six Show calls; asking for the three pages adds none.
    EXPECT_EQ(LogTexts().size(), 6u);
}

}  // namespace
}  // namespace facadetest
