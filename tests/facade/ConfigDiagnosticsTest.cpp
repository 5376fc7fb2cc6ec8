// A start-up on a configuration it cannot use says what is wrong: one warning in orvix.config per
// fault, naming the file, the table, the record and the value, while Init's result and its log
// lines stay what they were without the warnings. The host's rule that silences the debug traces
// ("orvix.*.debug=false") is in force throughout: the warnings must show all the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/acs/AcsSimControl.h"
#include "tests/facade/FacadeFixture.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/SqlFixture.h"

namespace facadetest {
namespace {

using ::testing::ElementsAreArray;

// The break steps edit these files in place, so the paths must be the ones WriteDatabases writes
// to. The missing-file case also expects the IO path word for word in its warning.
constexpr const char* kAxisDb = "D:/Config/db/AxisConfiguration.db";
constexpr const char* kIODb = "D:/Config/db/IOConfiguration.db";
constexpr const char* kCrdDb = "D:/Config/db/CrdConfiguration.db";

using orvtest::MessageCapture;

// GTS card 0: servo axes GX and GY, stepper GV, no forcer; a digital input, a digital output, a
// multi-bit output and an analog input; coordinate system XY over GX and GY.
Config Machine() {
    Config config;
    // Axis indices count from 0 within the card: GX is 0, GY is 1 and the stepper GV is 2. Cases
    // below change rows by position, such as vDio[0] for Door or vStepper[0] for GV, so reordering
    // these lists changes what those cases test.
    config.vServo = {{1, "GX", kGTS, 0, 0}, {2, "GY", kGTS, 0, 1}};
    config.vStepper = {{101, "GV", kGTS, 0, 2}};
    config.vDio = {
        {11, "Door", kGTS, 0, 3, true}, {12, "Lamp", kGTS, 0, 4, false}, {13, "Clamp", kGTS, 0, 8, false, 4}};
    config.vAio = {{21, "Flow", kGTS, 0, 1, true}};
    config.vCoord = {{1, "XY", kGTS, 0, {"GX", "GY"}}};
    return config;
}

// The start-up's log texts for that machine, as the start-up writes them: bRead whether every
// file was read; vCardLines the card lines; vServoLines the lines of failed servo axes.
std::vector<std::string> StartUpLog(bool bRead,
                                    std::vector<std::string> vCardLines = {"Open GTS Card0 Successfully"},
                                    const std::vector<std::string>& vServoLines = {}, int nGtsCards = 1,
                                    int nAcsCards = 0) {
    // The card counts are logged even when a file could not be read. The APS count is fixed at 0
    // because no case here configures an APS card.
    std::vector<std::string> vLines = {bRead ? "Successfully Read the DataBase" : "Fail to Read the DataBase",
                                       "Find GTS Cards: " + std::to_string(nGtsCards), "Find APS Cards: 0",
                                       "Find ACS Cards: " + std::to_string(nAcsCards)};
    vLines.insert(vLines.end(), vCardLines.begin(), vCardLines.end());
    vLines.push_back("Finish the Card Open Process");
    // Failed servo axes are logged after the cards are finished and before the closing lines.
    // Those closing lines are expected in every case, including the ones where Init returns false.
    vLines.insert(vLines.end(), vServoLines.begin(), vServoLines.end());
    for (const char* szLine :
         {"ServoAxes Init Process is Ok", "StepAxes Init Process is Ok", "ForcerAxes Init Process is Ok",
          "ALL Components Init Complete", "Include AxisMananger Complete"}) {
        vLines.push_back(szLine);
    }
    for (std::string& strLine : vLines) {
        // rfind with position 0 tests only the start of the line. A line that brings its own code,
        // such as "ErrorId(1) Fail to Init GTS Servo Axis", stays as it is; "Fail to Open GTS
        // Card1" becomes "ErrorId(0) Fail to Open GTS Card1".
        if (strLine.rfind("ErrorId(", 0) != 0) strLine = "ErrorId(0) " + strLine;
    }
    return vLines;
}

// One broken configuration: what breaks the machine, the warnings it must give (all of them, in
// order) and what Init must return and log, as without the warnings.
struct Case {
    // Also used as the gtest name of the case, so it must be unique and hold only letters and
    // digits.
    const char* szEdge;
    std::function<void(Config&)> change;  // on the rows, before the files are written
    std::function<void()> breakFiles;     // on the written files
    // Runs after the files are written and broken, and before Init looks for the cards.
    std::function<void()> arrangeHardware;
    std::vector<std::string> vWarnings;
    // A warning does not by itself make Init fail. A value of the wrong type, a bit beyond its
    // port or a repeated name is warned of and Init still returns true; a missing table, a card
    // that does not open or an axis that does not start gives false.
    bool bInit;
    std::vector<std::string> vLog;
    // May be null, in which case it is skipped. It runs while the OrvMotion is still alive, so it
    // can follow pointers taken from it.
    std::function<void(OrvMotion&)> check;  // what the records or objects must show besides
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.szEdge;
}

// Used here on files that already exist: the scripts drop, alter or update tables that
// WriteDatabases has just written.
void Sql(const char* szPath, const std::string& strSql) {
    orvtest::createDatabase(szPath, strSql);
}

// Gives null both when no axis has the name and when the axis's record is not a ControlAxisData,
// so callers check the result before reading a field.
const ControlAxisData* ControlRecordOf(OrvMotion& motion, const std::string& strName) {
    OrvAxis* pAxis = motion.getSingleAxis(strName);
    return pAxis != nullptr ? dynamic_cast<const ControlAxisData*>(pAxis->GetAxisData()) : nullptr;
}

// gtest calls this while it registers the tests, before any SetUp has run. The rows must therefore
// only store lambdas; touching a file or a simulator directly in here would act outside the test
// it is meant for.
std::vector<Case> Cases() {
    // The three defaults: rows as Machine gives them, files as written, and card 0 installed. A
    // case replaces just the step it is about, so its warnings can be traced to that one change.
    const auto none = [](Config&) {};
    const auto intact = [] {};
    const auto card0 = [] { InstallGtsCard(0); };
    return {
        {"AGoodMachineWarnsOfNothing", none, intact, card0, {}, true, StartUpLog(true), nullptr},

        // ---- The files and their tables -----------------------------------------------------
        {"AMissingFileIsCreatedEmptyAndItsFirstTableMissing",
         none,
         [] { std::filesystem::remove(kIODb); },
         card0,
         {"IOConfiguration.db: file \"D:/Config/db/IOConfiguration.db\" missing, created empty",
          "IOConfiguration.db: table DigitIO missing"},
         false,
         StartUpLog(false),
         [](OrvMotion&) { EXPECT_TRUE(std::filesystem::exists(kIODb)); }},
        {"AMissingTable",
         none,
         [] { Sql(kIODb, "DROP TABLE AnaIO;"); },
         card0,
         {"IOConfiguration.db: table AnaIO missing"},
         false,
         StartUpLog(false),
         [](OrvMotion& motion) {
             // Of the three digital points only Door is an input, hence 1; Lamp and Clamp are
             // outputs.
             EXPECT_EQ(motion.getDi().size(), 1u);  // the table read before it was taken
             EXPECT_TRUE(motion.getAi().empty());
         }},
        {"AMissingColumn",
         none,
         [] { Sql(kAxisDb, "ALTER TABLE StepperAxes DROP COLUMN SettlingTime;"); },
         card0,
         {"AxisConfiguration.db: table StepperAxes: column \"SettlingTime\" missing"},
         false,
         StartUpLog(false),
         [](OrvMotion& motion) { EXPECT_EQ(motion.getAxesObject().size(), 2u); }},
        {"EveryMissingColumnOfATableAndOneThatDiffersInCase",
         none,
         [] {
             // Two faults in one table must both be reported, not just the first. The script drops
             // RunCurrent first, yet the warning for HoldCurrent is expected first, so the order
             // does not come from the script. A name that differs only in case counts as missing,
             // although SQLite itself ignores case in column names.
             Sql(kAxisDb,
                 "ALTER TABLE StepperAxes DROP COLUMN RunCurrent;"
                 "ALTER TABLE StepperAxes RENAME COLUMN HoldCurrent TO holdCurrent;");
         },
         card0,
         {"AxisConfiguration.db: table StepperAxes: column \"HoldCurrent\" missing; the table has "
          "\"holdCurrent\", "
          "which differs in case",
          "AxisConfiguration.db: table StepperAxes: column \"RunCurrent\" missing"},
         false,
         StartUpLog(false),
         nullptr},
        {"AnEmptyTableNeedsNoColumn",
         none,
         [] { Sql(kAxisDb, "ALTER TABLE ForcerAxes DROP COLUMN OutputLimit;"); },
         card0,
         {},
         true,
         StartUpLog(true),
         nullptr},

        // ---- Values of the wrong type: the record gets SQLite's conversion ----------------------
        {"ATextWithANumberPrefixInARealColumn",
         none,
         [] { Sql(kAxisDb, "UPDATE ServoAxes SET PosCmdLimit = '90000mm' WHERE Name = 'GY';"); },
         card0,
         {"AxisConfiguration.db: ServoAxes \"GY\": column \"PosCmdLimit\" holds \"90000mm\", not a number; "
          "read as "
          "90000"},
         true,
         StartUpLog(true),
         [](OrvMotion& motion) {
             // SQLite keeps 90000mm as text even in a REAL column because it is not a complete
             // number, and a numeric read then takes the leading digits. The axis is still
             // created, with 90000 in its record.
             const ControlAxisData* pRecord = ControlRecordOf(motion, "GY");
             ASSERT_NE(pRecord, nullptr);
             EXPECT_EQ(pRecord->PosCmdLimit, 90000.0);
         }},
        {"AWordInAnIntegerColumn",
         none,
         [] { Sql(kIODb, "UPDATE DigitIO SET IOIndexInCard = 'five' WHERE Name = 'Door';"); },
         card0,
         {"IOConfiguration.db: DigitIO \"Door\": column \"IOIndexInCard\" holds \"five\", not a whole "
          "number; read "
          "as 0"},
         true,
         StartUpLog(true),
         [](OrvMotion& motion) {
             ASSERT_NE(motion.getSingleDi("Door"), nullptr);
             // Machine gives Door bit 3, so the 0 shows that the converted value reached the
             // record. A word without leading digits converts to 0.
             EXPECT_EQ(motion.getSingleDi("Door")->GetIOData().IOIndexInCard, 0);
         }},
        {"ABlobInARealColumnAndATextInAFlagColumn",
         none,
         [] { Sql(kCrdDb, "UPDATE Coord SET JerkCoef = x'01ff', AxisLimitMode = 'yes';"); },
         card0,
         {"CrdConfiguration.db: Coord \"XY\": column \"AxisLimitMode\" holds \"yes\", not a whole number; "
          "read as "
          "0",
          "CrdConfiguration.db: Coord \"XY\": column \"JerkCoef\" holds \"x'01ff'\", not a number; read as "
          "0"},
         true,
         StartUpLog(true),
         [](OrvMotion& motion) {
             // The coordinate system is created in spite of two bad values. The text yes converts
             // to 0, which the flag reads as false.
             ASSERT_NE(motion.getSingleCoord("XY"), nullptr);
             EXPECT_FALSE(motion.getSingleCoord("XY")->GetCoordData().AxisLimitMode);
         }},
        {"ANumberOfTheWrongStorageIsNoFault",
         none,
         [] { Sql(kAxisDb, "UPDATE ServoAxes SET CardIndex = 0.0, PosCmdLimit = 90000 WHERE Name = 'GY';"); },
         card0,
         {},
         true,
         StartUpLog(true),
         nullptr},

        // ---- IO points beyond their port --------------------------------------------------------
        {"ABitBeyondItsPort",
         [](Config& c) { c.vDio[0].nBit = 32; },
         intact,
         card0,
         {"IOConfiguration.db: DigitIO \"Door\": bit 32 beyond port of 32 bits"},
         true,
         StartUpLog(true),
         nullptr},
        {"ANegativeBit",
         [](Config& c) { c.vDio[1].nBit = -1; },
         intact,
         card0,
         {"IOConfiguration.db: DigitIO \"Lamp\": bit -1 beyond port of 32 bits"},
         true,
         StartUpLog(true),
         nullptr},
        {"TheLastBitOfAPortAndAGroupUpToBit15AreNoFault",
         [](Config& c) {
             // These are the last values that pass. A single point has a port of 32 bits, so bit
             // 31 fits. A group has 16 bits, so Clamp, 4 bits long, may start at 12 because 12 + 4
             // - 1 = 15. The next case starts it at 13, which ends on bit 16 and is warned of.
             c.vDio[0].nBit = 31;
             c.vDio[2].nBit = 12;
         },
         intact,
         card0,
         {},
         true,
         StartUpLog(true),
         nullptr},
        {"AGroupWhoseLastBitIsBeyondItsPort",
         [](Config& c) { c.vDio[2].nBit = 13; },
         intact,
         card0,
         {"IOConfiguration.db: DigitIO \"Clamp\": bits 13 to 16 beyond port of 16 bits"},
         true,
         StartUpLog(true),
         nullptr},

        // ---- A second object of a name: created and listed, the name finds the first -------------
        {"ASecondAxisOfANameInAnotherTable",
         [](Config& c) { c.vStepper[0].strName = "GX"; },
         intact,
         card0,
         {"AxisConfiguration.db: StepperAxes \"GX\": second axis of the name; the name finds the first, in "
          "ServoAxes"},
         true,
         StartUpLog(true),
         [](OrvMotion& motion) {
             // Two servo axes and the renamed stepper: the second GX is still created and listed,
             // and only the lookup by name passes it over.
             EXPECT_EQ(motion.getAxesObject().size(), 3u);
             ASSERT_NE(motion.getSingleAxis("GX"), nullptr);
             EXPECT_EQ(motion.getSingleAxis("GX")->GetAxisData()->AxisType, 0);  // the servo axis
         }},
        {"ASecondPointOfANameAndKind",
         [](Config& c) {
             // A name has to be unique within its kind only. This point is a second input called
             // Door; the next case gives the name to an output and expects no warning.
             c.vDio.push_back({14, "Door", kGTS, 0, 5, true});
         },
         intact,
         card0,
         {"IOConfiguration.db: DigitIO \"Door\": second digital input of the name; the name finds the first"},
         true,
         StartUpLog(true),
         [](OrvMotion& motion) {
             EXPECT_EQ(motion.getDi().size(), 2u);
             // Bit 3 belongs to the first Door, while the added one has bit 5, so this tells which
             // of the two the name found.
             EXPECT_EQ(motion.getSingleDi("Door")->GetIOData().IOIndexInCard, 3);
         }},
        {"PointsOfOneNameButOfTwoKindsAreNoFault",
         [](Config& c) { c.vDio[1].strName = "Door"; },
         intact,
         card0,
         {},
         true,
         StartUpLog(true),
         nullptr},
        {"ASecondCoordinateSystemOfAName",
         [](Config& c) {
             c.vCoord.push_back({2, "XY", kGTS, 0, {"GY", "GX"}});
         },
         intact,
         card0,
         {"CrdConfiguration.db: Coord \"XY\": second coordinate system of the name; the name finds the "
          "first"},
         true,
         StartUpLog(true),
         [](OrvMotion& motion) { EXPECT_EQ(motion.getCoordObject().size(), 2u); }},

        // ---- Records of a CardType no back-end serves: nothing created ---------------------------
        {"AnAxisOfLeiSai",
         [](Config& c) {
             // CardType 1 has a name but no back-end, so the warning names it and says not served.
             // The next case uses numbers without a name, which are reported as unknown. In both,
             // Init still returns true, as there is no object that could fail to start.
             c.vServo.push_back({3, "LX", kLeiSai, 0, 0});
         },
         intact,
         card0,
         {"AxisConfiguration.db: ServoAxes \"LX\": CardType 1 (LeiSai) not served; nothing created"},
         true,
         StartUpLog(true),
         [](OrvMotion& motion) { EXPECT_EQ(motion.getSingleAxis("LX"), nullptr); }},
        {"APointAndACoordinateSystemOfUnknownCardTypes",
         [](Config& c) {
             c.vDio.push_back({15, "Buzzer", 7, 0, 6, false});
             // UV lists two configured axes, so its CardType is the only thing wrong with it.
             c.vCoord.push_back({2, "UV", -1, 0, {"GX", "GY"}});
         },
         intact,
         card0,
         {"IOConfiguration.db: DigitIO \"Buzzer\": CardType 7 unknown; nothing created",
          "CrdConfiguration.db: Coord \"UV\": CardType -1 unknown; nothing created"},
         true,
         StartUpLog(true),
         nullptr},

        // ---- Objects whose start-up failed ----------------------------------------------------
        {"AServoAxisThatFailsToStart",
         none,
         intact,
         [] {
             InstallGtsCard(0);
             // GT_AxisOn counts axes from 1 while the records count from 0, so card 0, axis 2 is
             // GY with its index 1.
             gtssim::faults().failAlways("GT_AxisOn", GTS_ERR_COMMAND, {0, 2});  // GY
         },
         {"AxisConfiguration.db: ServoAxes \"GY\": GTS servo axis failed to start, code 1"},
         false,
         StartUpLog(true, {"Open GTS Card0 Successfully"}, {"ErrorId(1) Fail to Init GTS Servo Axis"}),
         nullptr},
        {"AStepperAxisThatFailsToStart",
         none,
         intact,
         [] {
             InstallGtsCard(0);
             // GV has index 2, hence axis 3. Unlike a servo axis, a failed stepper adds no line to
             // the log, so the expected log is that of a good start and the warning is what names
             // the axis.
             gtssim::faults().failAlways("GT_AxisOn", GTS_ERR_COMMAND, {0, 3});  // GV
         },
         {"AxisConfiguration.db: StepperAxes \"GV\": GTS stepper axis failed to start, code 1"},
         false,
         StartUpLog(true),
         nullptr},
        {"ACardThatFailsToOpen",
         [](Config& c) {
             // GZ brings card 1 into the configuration, which raises the expected GTS count to 2.
             // One cause gives two warnings in this order: the card that did not open, then the
             // axis on it, which fails with code -1.
             c.vServo.push_back({3, "GZ", kGTS, 1, 0});
         },
         intact,
         [] {
             InstallGtsCard(0);
             gtssim::installCard(1);  // without its configuration file: the open fails
         },
         {"AxisConfiguration.db: GTS card 1 failed to open",
          "AxisConfiguration.db: ServoAxes \"GZ\": GTS servo axis failed to start, code -1"},
         false,
         StartUpLog(true, {"Open GTS Card0 Successfully", "Fail to Open GTS Card1"},
                    {"ErrorId(-1) Fail to Init GTS Servo Axis"}, 2),
         nullptr},
        {"ACardThatNoAxisRecordGivesAnAddress",
         [](Config& c) {
             // The only ACS axis sits on card index 1, and the expected count is 2, for indices 0
             // and 1. Card 0 is thus counted although no record supplies an address for it, while
             // card 1 opens normally.
             c.vServo.push_back({3, "AX", kACS, 1, 0, "10.0.0.11", 702});
         },
         intact,
         [] {
             InstallGtsCard(0);
             // Index, address and port repeat those of the AX record, so card 1 opens and card 0
             // remains the only fault.
             orv::acssim::installController(1, "10.0.0.11", 702);
         },
         {"AxisConfiguration.db: ACS card 0 not opened: no axis record of the card gives its address"},
         false,
         StartUpLog(true,
                    {"Open GTS Card0 Successfully", "Fail to Open ACS Card0", "Open ACS Card1 Successfully"},
                    {}, 1, 2),
         nullptr},

        // ---- Coordinate systems whose axes are not there -----------------------------------------
        {"ACoordinateSystemThatNamesNoConfiguredAxis",
         [](Config& c) {
             // GQ stands second in the list, which is why the warning calls the column Axis2Name.
             // A name that matches no axis at all also makes the start-up of the coordinate system
             // fail, and Init with it.
             c.vCoord[0].vAxisNames = {"GX", "GQ"};
         },
         intact,
         card0,
         {"CrdConfiguration.db: Coord \"XY\": Axis2Name \"GQ\" names no configured axis",
          "CrdConfiguration.db: Coord \"XY\": GTS coordinate system start-up refused (InitCoord)"},
         false,
         StartUpLog(true),
         nullptr},
        {"ACoordinateSystemThatNamesAnAxisOfAnotherCard",
         [](Config& c) {
             c.vServo.push_back({3, "GZ", kGTS, 1, 0});
             // GZ is a configured axis, but on card 1 while XY is on card 0. In contrast to the
             // previous case this is only warned of, and Init returns true.
             c.vCoord[0].vAxisNames = {"GX", "GY", "GZ"};
         },
         intact,
         [] {
             // Both cards are present, so GZ itself starts and the coordinate system is the only
             // thing left to warn of.
             InstallGtsCard(0);
             InstallGtsCard(1);
         },
         {"CrdConfiguration.db: Coord \"XY\": Axis3Name \"GZ\" names no axis of its card"},
         true,
         StartUpLog(true, {"Open GTS Card0 Successfully", "Open GTS Card1 Successfully"}, {}, 2),
         nullptr},
    };
}

class ConfigDiagnostics : public FacadeTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        // The override replaces the base class's set-up, so it has to be called explicitly, before
        // the additions below.
        FacadeTest::SetUp();
        // The simulator's state is shared by the whole process. Without the reset, a controller
        // installed by an earlier case could still be found by a later one.
        orv::acssim::reset();
        // As a host that silences the debug traces.
        QLoggingCategory::setFilterRules(QStringLiteral("orvix.*.debug=false"));
    }
    // Filter rules apply to the whole process, so an empty set is put back; otherwise later tests
    // in the same run would lose their debug traces.
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    // As a member it is constructed before SetUp runs, so it is already listening when Init gives
    // its warnings.
    MessageCapture messages;
};

TEST_P(ConfigDiagnostics, WarnsOfWhatIsWrongAndStartsUpAsBefore) {
    const Case& c = GetParam();
    Config config = Machine();
    // The row changes come before WriteDatabases because the config object is not used after it.
    // The file edits come after it because they need the tables to exist.
    c.change(config);
    WriteDatabases(config);
    c.breakFiles();
    c.arrangeHardware();

    OrvMotion motion;
    // EXPECT lets the test go on after a wrong result, so the warnings and the log are still
    // compared and help to explain it.
    EXPECT_EQ(motion.Init(), c.bInit);

    // The list must match in full and in order. An additional warning fails the case, and an empty
    // list demands that there is none.
    EXPECT_THAT(messages.texts("orvix.config", QtWarningMsg), ElementsAreArray(c.vWarnings));
    EXPECT_THAT(LogTexts(), ElementsAreArray(c.vLog));
    // The rule is in force: the readers' debug traces (one per analog row) are silenced.
    EXPECT_THAT(messages.texts("orvix.config", QtDebugMsg), ::testing::IsEmpty());
    // A null check converts to false here; calling it would throw std::bad_function_call.
    if (c.check) c.check(motion);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigDiagnostics, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Replaces gtest's default numbering, so that a failing case can be
                             // found and filtered by its name instead of its position.
                             return std::string(info.param.szEdge);
                         });

}  // namespace
}  // namespace facadetest
