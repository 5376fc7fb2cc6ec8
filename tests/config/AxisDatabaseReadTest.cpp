/*
 * Builds axis databases from SQL, opens them with CAxisConfigurationDB and compares the records
 * with the numbers in the fixture rows. A test calls openFixture for the full rows, or builds and
 * opens an altered database itself. Expectations shared by the axis tables sit in helper
 * functions, which take an offset because the fixture numbers its tables alike. Later tests cover
 * failures: which records stay when a row fails, what a reader gives without a connection, and how
 * the open flag follows Open and Close. The database must be built before Open, which creates a
 * missing file without tables.
 */
#include "DB/CAxisConfigurationDB.h"

#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using cfgtest::kAxisDb;

class AxisDatabaseRead : public orvtest::TempWorkDirTest {
protected:
    // The extra SQL runs after the schema and the rows, so it can add rows or alter filled tables.
    // A failing ASSERT leaves just this helper; the test body goes on to its own checks of the
    // reader.
    void openFixture(const std::string& strExtraSql = "") {
        cfgtest::makeAxisDb(strExtraSql);
        ASSERT_TRUE(m_db.Open(kAxisDb));
    }
    // GoogleTest makes a new fixture object for every test, so this connection starts closed each
    // time.
    CAxisConfigurationDB m_db;
};

// Block A of servo 101, stepper 201 and forcer 301 differs only by an offset of the fixture's
// numbering; this checks the columns that every axis table has.
void expectAxisBlock(const AxisData& r, int nOffset) {
    // The expected number is the servo's plus the offset: HeadType is 6 for servo 101, 106 for
    // stepper 201 and 206 for forcer 301.
    EXPECT_EQ(r.HeadType, 6 + nOffset);
    EXPECT_EQ(r.ModuleType, 7 + nOffset);
    EXPECT_EQ(r.MotorID, 9 + nOffset);
    EXPECT_EQ(r.TransducerType, 10 + nOffset);
    EXPECT_EQ(r.NegativeLimitSwitch, 11 + nOffset);
    EXPECT_EQ(r.NegLimSwIndex, 12 + nOffset);
    EXPECT_EQ(r.NegLimSwLevel, 13 + nOffset);
    EXPECT_EQ(r.PositiveLimitSwitch, 14 + nOffset);
    EXPECT_EQ(r.PosLimSwIndex, 15 + nOffset);
    EXPECT_EQ(r.PosLimSwLevel, 16 + nOffset);
    EXPECT_EQ(r.AbortAtHWLimit, 17 + nOffset);
    EXPECT_EQ(r.HighVoltageMode, 18 + nOffset);
    EXPECT_EQ(r.UPHEnhance, 19 + nOffset);
    // Fields without a column keep their default although the table has such columns.
    EXPECT_EQ(r.EncoderFaultIndex, 0);
    EXPECT_EQ(r.EncoderFaultBit, 0);
    EXPECT_EQ(r.EncoderFaultLevel, 0);
    EXPECT_EQ(r.MotorTemperatureGain, 0.0);
    EXPECT_EQ(r.DriveCardStatusBitMask, 0);
    EXPECT_EQ(r.Kxab, 0.0);
    EXPECT_EQ(r.PositionerGain3, 0.0);
    EXPECT_EQ(r.SpringCoefficient1, 0.0);
    EXPECT_EQ(r.SpringCoefficient3, 0.0);
}

// Used for servo and stepper records; the forcer test checks just the axis block. The fractions
// all end in .5, which a double holds exactly, so plain equality is enough.
void expectControlBlock(const ControlAxisData& r, int nOffset) {
    EXPECT_EQ(r.HomeSwitch, 20 + nOffset);
    EXPECT_EQ(r.HomeSwitchIndex, 21 + nOffset);
    EXPECT_EQ(r.HomeSwitchLevel, 22 + nOffset);
    EXPECT_EQ(r.IndexPulse, 23 + nOffset);
    EXPECT_EQ(r.IndexPulseIndex, 24 + nOffset);
    EXPECT_EQ(r.HomingBuffer, 25 + nOffset);
    EXPECT_EQ(r.HomingProcId, 26 + nOffset);
    EXPECT_EQ(r.HomingDir1, 27 + nOffset);
    EXPECT_EQ(r.HomingDir2, 28 + nOffset);
    EXPECT_EQ(r.FindLimitsProc, 29 + nOffset);
    EXPECT_EQ(r.HomingVel1, 30.5 + nOffset);
    EXPECT_EQ(r.HomingVel2, 31.5 + nOffset);
    EXPECT_EQ(r.HomingAccel, 32.5 + nOffset);
    EXPECT_EQ(r.HomingDecel, 33.5 + nOffset);
    EXPECT_EQ(r.HomePosition, 34.5 + nOffset);
    EXPECT_EQ(r.InitialPosition, 35.5 + nOffset);
    // The one negative column moves away from zero with the offset: -36.5 for the servo, -136.5
    // for the stepper.
    EXPECT_EQ(r.NegCmdLimit, -36.5 - nOffset);
    EXPECT_EQ(r.PosCmdLimit, 37.5 + nOffset);
    EXPECT_EQ(r.MinimumVelocity, 38.5 + nOffset);
    EXPECT_EQ(r.StopDeceleration, 39.5 + nOffset);
    EXPECT_EQ(r.StopDecelerationSD, 40.5 + nOffset);
    EXPECT_EQ(r.MaximumJerk, 41.5 + nOffset);
    EXPECT_EQ(r.MaximumAcceleration, 42.5 + nOffset);
    EXPECT_EQ(r.MaximumVelocity, 43.5 + nOffset);
    EXPECT_EQ(r.EndVelocity, 44.5 + nOffset);
    // These four stay zero for every offset, so a column value that strays into one of them shows
    // up.
    EXPECT_EQ(r.HomingOutputLimit, 0.0);
    EXPECT_EQ(r.HomingErrThresh, 0.0);
    EXPECT_EQ(r.NegativeLimitMargin, 0.0);
    EXPECT_EQ(r.PositiveLimitMargin, 0.0);
}

// Expects of a row of NULLs what a default record holds: 0 for numbers and empty text for strings.
// AxisType is left to the callers because it differs by table.
void expectAllNull(const AxisData& r) {
    EXPECT_EQ(r.ID, 0);
    EXPECT_EQ(r.Name, "");
    EXPECT_EQ(r.CommAddress, "");
    EXPECT_EQ(r.IPLocal, "");
    EXPECT_EQ(r.IPDriver, "");
    EXPECT_EQ(r.BaudRate, 0);
    EXPECT_EQ(r.HeadType, 0);
    EXPECT_EQ(r.PosScaleFactor, 0.0);
}

// Every column checked in row 101 holds a different number, so two columns read into each other's
// fields would fail here.
TEST_F(AxisDatabaseRead, ServoReaderPutsEveryColumnIntoItsField) {
    openFixture();
    std::vector<ServoAxisData> vAxes(1);  // readers append
    vAxes[0].Name = "already there";
    ASSERT_TRUE(m_db.GetAllServoAxes(vAxes));
    // One record was there before and the table has three rows, so the rows start at index 1.
    ASSERT_EQ(vAxes.size(), 4u);
    EXPECT_EQ(vAxes[0].Name, "already there");

    const ServoAxisData& r = vAxes[1];
    // The reader of a table decides this value: 0 for servos, 1 for forcers, 2 for steppers. The
    // tests below expect it even of a NULL row.
    EXPECT_EQ(r.AxisType, 0);
    EXPECT_EQ(r.ID, 101);
    EXPECT_EQ(r.Name, "X轴");
    EXPECT_EQ(r.CardType, 3);
    EXPECT_EQ(r.CardIndex, 1);
    EXPECT_EQ(r.AxisIndexInCard, 4);
    EXPECT_EQ(r.AxisNumInCard, 8);
    EXPECT_EQ(r.CommAddress, "10.0.0.100");
    EXPECT_EQ(r.Port, 7010);
    EXPECT_EQ(r.SerialPort, 2);
    EXPECT_EQ(r.BaudRate, 115200);
    EXPECT_EQ(r.IPLocal, "10.0.0.1");
    EXPECT_EQ(r.IPDriver, "10.0.0.2");
    EXPECT_EQ(r.RemotePort, 5005);
    EXPECT_EQ(r.PosScaleFactor, 1000.5);
    expectAxisBlock(r, 0);
    EXPECT_EQ(r.PositionTolerance, 0.25);
    expectControlBlock(r, 0);
    EXPECT_EQ(r.SafetyModeGain, 45.5);
    EXPECT_EQ(r.ErrorThreshold, 46.5);
    EXPECT_EQ(r.ErrThreshCount, 30);
    EXPECT_EQ(r.Ka, 47.5);
    EXPECT_EQ(r.Kv, 48.5);
    EXPECT_EQ(r.Kp, 49.5);
    EXPECT_EQ(r.Ki, 50.5);
    EXPECT_EQ(r.Kd, 51.5);
    EXPECT_EQ(r.IntegratorLimit, 52.5);
    EXPECT_EQ(r.ForceOffset, 53.5);
    EXPECT_EQ(r.ForceScaleFactor, 54.5);
    EXPECT_EQ(r.PidOutputErrorThreshold, 55.5);
    EXPECT_EQ(r.Kip, 56.5);
    EXPECT_EQ(r.Kii, 57.5);
    EXPECT_EQ(r.ECPR, 31);
    EXPECT_EQ(r.JerkFeedForward, 58.5);
    EXPECT_EQ(r.IntegratorSwitchVelocity, 59.5);
    EXPECT_EQ(r.BaseMass, 60.5);
    EXPECT_EQ(r.ForceConstant, 61.5);
    EXPECT_EQ(r.OutputLimitGain, 62.5);
    // The servo record has these fields as well, but the reader must leave them at zero.
    EXPECT_EQ(r.StaticFriction, 0.0);
    EXPECT_EQ(r.Inertia, 0.0);
    EXPECT_EQ(r.QuadDiv, 0);
    EXPECT_EQ(r.EpdPeak, 0.0);
    EXPECT_EQ(r.DriveAngleCalibCycles, 0);

    // A quoted name; a BaudRate of 2^32 + 10 keeps its low 32 bits.
    EXPECT_EQ(vAxes[2].ID, 102);
    EXPECT_EQ(vAxes[2].Name, "Bob's Z");
    EXPECT_EQ(vAxes[2].BaudRate, 10);
    EXPECT_EQ(vAxes[2].PosScaleFactor, 2000.0);
    EXPECT_EQ(vAxes[2].AxisType, 0);

    // A row without an ID still becomes a record here, unlike in the card list and the module
    // types, where such rows are skipped.
    expectAllNull(vAxes[3]);
    EXPECT_EQ(vAxes[3].Kd, 0.0);
    EXPECT_EQ(vAxes[3].ECPR, 0);
}

// The vector starts empty this time, so the first row is at index 0. The shared blocks are checked
// with offset 100.
TEST_F(AxisDatabaseRead, StepperReaderPutsEveryColumnIntoItsField) {
    openFixture();
    std::vector<StepAxisData> vAxes;
    ASSERT_TRUE(m_db.GetAllStepperAxes(vAxes));
    ASSERT_EQ(vAxes.size(), 2u);

    const StepAxisData& r = vAxes[0];
    EXPECT_EQ(r.AxisType, 2);
    EXPECT_EQ(r.ID, 201);
    EXPECT_EQ(r.Name, "步进Y");
    EXPECT_EQ(r.CardType, 2);
    EXPECT_EQ(r.CardIndex, 1);
    EXPECT_EQ(r.AxisIndexInCard, 3);
    EXPECT_EQ(r.AxisNumInCard, 5);
    EXPECT_EQ(r.CommAddress, "10.0.1.100");
    EXPECT_EQ(r.Port, 7011);
    EXPECT_EQ(r.SerialPort, 4);
    EXPECT_EQ(r.BaudRate, 57600);
    EXPECT_EQ(r.IPLocal, "10.0.1.1");
    EXPECT_EQ(r.IPDriver, "10.0.1.2");
    EXPECT_EQ(r.RemotePort, 6006);
    EXPECT_EQ(r.PosScaleFactor, 640.5);
    expectAxisBlock(r, 100);
    EXPECT_EQ(r.PositionTolerance, 1.25);
    expectControlBlock(r, 100);
    EXPECT_EQ(r.HoldCurrent, 145.5);
    EXPECT_EQ(r.RunCurrent, 146.5);
    EXPECT_EQ(r.SettlingTime, 147.5);
    EXPECT_EQ(r.ErrorCorrectionMode, 0);

    expectAllNull(vAxes[1]);
    EXPECT_EQ(vAxes[1].AxisType, 2);
    EXPECT_EQ(vAxes[1].SettlingTime, 0.0);
}

// Offset 200 applies to the shared axis block. The columns that belong to forcers follow it, with
// a negative OutputOffset to show that the sign survives.
TEST_F(AxisDatabaseRead, ForcerReaderPutsEveryColumnIntoItsField) {
    openFixture();
    std::vector<ForcerAxisData> vAxes;
    ASSERT_TRUE(m_db.GetAllForcerAxes(vAxes));
    ASSERT_EQ(vAxes.size(), 2u);

    const ForcerAxisData& r = vAxes[0];
    EXPECT_EQ(r.AxisType, 1);
    EXPECT_EQ(r.ID, 301);
    EXPECT_EQ(r.Name, "压力头");
    EXPECT_EQ(r.CardType, 0);
    EXPECT_EQ(r.CardIndex, 1);
    EXPECT_EQ(r.AxisIndexInCard, 2);
    EXPECT_EQ(r.AxisNumInCard, 6);
    EXPECT_EQ(r.CommAddress, "10.0.2.100");
    EXPECT_EQ(r.Port, 7012);
    EXPECT_EQ(r.SerialPort, 3);
    EXPECT_EQ(r.BaudRate, 38400);
    EXPECT_EQ(r.IPLocal, "10.0.2.1");
    EXPECT_EQ(r.IPDriver, "10.0.2.2");
    EXPECT_EQ(r.RemotePort, 7007);
    EXPECT_EQ(r.PosScaleFactor, 250.5);
    expectAxisBlock(r, 200);
    EXPECT_EQ(r.OutputScaleFactor, 220.5);
    EXPECT_EQ(r.OutputOffset, -221.5);
    EXPECT_EQ(r.OutputLimit, 222.5);
    EXPECT_EQ(r.WireClampForceCoefficient, 223.5);
    EXPECT_EQ(r.OpenPositionMargin, 0);
    EXPECT_EQ(r.ClosePositionMargin, 0);

    expectAllNull(vAxes[1]);
    EXPECT_EQ(vAxes[1].AxisType, 1);
    EXPECT_EQ(vAxes[1].WireClampForceCoefficient, 0.0);
}

// The reader has to tell NULL from 0 in BoardID: NULL drops the row, while 0 is kept.
TEST_F(AxisDatabaseRead, CardListSkipsRowsWithoutBoardAndGivesMinusOneForNull) {
    openFixture();
    std::vector<CardData> vCards;
    ASSERT_TRUE(m_db.GetCardList(vCards));
    ASSERT_EQ(vCards.size(), 3u);
    EXPECT_EQ(vCards[0].BoardID, 40);
    EXPECT_EQ(vCards[0].CardIndex, 41);
    EXPECT_EQ(vCards[0].CardType, 3);
    EXPECT_EQ(vCards[1].BoardID, 0);  // board 0 is a board
    EXPECT_EQ(vCards[1].CardIndex, 42);
    // NULL becomes -1 here and not 0 as in the axis tables, because 0 is itself a card type and a
    // card index.
    EXPECT_EQ(vCards[1].CardType, -1);
    EXPECT_EQ(vCards[2].BoardID, 43);
    EXPECT_EQ(vCards[2].CardIndex, -1);
    EXPECT_EQ(vCards[2].CardType, 2);
}

// The card list's rows have no name: a warning of a value names its row by the BoardID.
TEST_F(AxisDatabaseRead, AWarningOfACardListRowNamesItsBoard) {
    // The added row comes after those of the fixture, which is why the check below looks at the
    // last record.
    openFixture("INSERT INTO CardList (BoardID, CardIndex, CardType) VALUES (7, 0, 'GTS');");
    // Capturing starts after the open, so just the messages of the read are collected.
    cfgtest::TraceCapture traces;
    std::vector<CardData> vCards;
    ASSERT_TRUE(m_db.GetCardList(vCards));
    ASSERT_FALSE(vCards.empty());
    // Text that is no number gives 0 and a warning, and the read still succeeds; NULL in the same
    // column would give -1.
    EXPECT_EQ(vCards.back().CardType, 0);
    std::vector<std::string> vWarnings;
    for (const std::string& strLine : traces.lines()) {
        // Readers also write ordinary traces. Keeping the lines with this mark lets the comparison
        // below demand exactly one warning.
        if (strLine.find(".db: ") != std::string::npos) vWarnings.push_back(strLine);
    }
    EXPECT_EQ(vWarnings,
              std::vector<std::string>{"AxisConfiguration.db: CardList BoardID 7: column \"CardType\" "
                                       "holds \"GTS\", not a whole number; read as 0"});
}

TEST_F(AxisDatabaseRead, ModuleTypesKeepTheFirstNameOfAnIdAndSkipRowsWithoutId) {
    openFixture();
    cfgtest::TraceCapture traces;
    // The entry for 5 is made before the read and must survive it, so the reader may add IDs but
    // not replace a name.
    std::map<int, std::string> mpModules{{5, "entered before"}};
    ASSERT_TRUE(m_db.GetModuleTypes(mpModules));
    // ID 9 shows that a row with an ID but no name text is kept, with an empty string.
    std::map<int, std::string> mpExpected{{2, "上料模块"}, {5, "entered before"}, {9, ""}};
    EXPECT_EQ(mpModules, mpExpected);
    // One trace per module row (duplicates included), none for the rows without an ID.
    EXPECT_EQ(traces.lines().size(), 4u);
}

// All five readers must fail on each variant and add nothing to their containers, not even a
// partly filled record.
TEST_F(AxisDatabaseRead, ReadersFailOnADroppedOrCaseVariantColumnOrAMissingTable) {
    for (const char* szVariant :
         {"axis-dropped-column.sql", "axis-case-variant.sql", "axis-missing-tables.sql"}) {
        SCOPED_TRACE(szVariant);
        // Each variant gets a file of its own, because running SQL on an existing path would
        // change the database left there by the previous round.
        std::string strPath = std::string("D:/Config/db/") + szVariant + ".db";
        // The variant script runs on top of the full fixture, so tables it leaves in place have
        // rows. That matters, since a table without rows does not need its columns.
        cfgtest::makeAxisDb(cfgtest::fixture(std::string("variants/") + szVariant), strPath);
        CAxisConfigurationDB db;
        ASSERT_TRUE(db.Open(strPath));
        std::vector<ServoAxisData> vServo;
        std::vector<StepAxisData> vStepper;
        std::vector<ForcerAxisData> vForcer;
        std::vector<CardData> vCards;
        std::map<int, std::string> mpModules;
        EXPECT_FALSE(db.GetAllServoAxes(vServo));
        EXPECT_FALSE(db.GetAllStepperAxes(vStepper));
        EXPECT_FALSE(db.GetAllForcerAxes(vForcer));
        EXPECT_FALSE(db.GetCardList(vCards));
        EXPECT_FALSE(db.GetModuleTypes(mpModules));
        EXPECT_TRUE(vServo.empty());
        EXPECT_TRUE(vStepper.empty());
        EXPECT_TRUE(vForcer.empty());
        EXPECT_TRUE(vCards.empty());
        EXPECT_TRUE(mpModules.empty());
    }
}

// A missing column is an error only once there is a row to read from. With no rows the readers
// succeed and add nothing.
TEST_F(AxisDatabaseRead, EmptyTablesNeedNoneOfTheirColumns) {
    // This bypasses the fixture scripts, so the five tables exist with a single column that no
    // reader asks for.
    orvtest::createDatabase(
        kAxisDb,
        "CREATE TABLE ServoAxes (Other INTEGER); CREATE TABLE StepperAxes (Other INTEGER);"
        "CREATE TABLE ForcerAxes (Other INTEGER); CREATE TABLE CardList (Other INTEGER);"
        "CREATE TABLE ModuleTypes (Other INTEGER);");
    ASSERT_TRUE(m_db.Open(kAxisDb));
    std::vector<ServoAxisData> vServo;
    std::vector<StepAxisData> vStepper;
    std::vector<ForcerAxisData> vForcer;
    std::vector<CardData> vCards;
    std::map<int, std::string> mpModules;
    EXPECT_TRUE(m_db.GetAllServoAxes(vServo));
    EXPECT_TRUE(m_db.GetAllStepperAxes(vStepper));
    EXPECT_TRUE(m_db.GetAllForcerAxes(vForcer));
    EXPECT_TRUE(m_db.GetCardList(vCards));
    EXPECT_TRUE(m_db.GetModuleTypes(mpModules));
    EXPECT_TRUE(vServo.empty() && vStepper.empty() && vForcer.empty() && vCards.empty() && mpModules.empty());
}

// A reader does not take back what it appended before the failure. Callers that get false may
// therefore hold part of a table.
TEST_F(AxisDatabaseRead, AFailureAtTheThirdRowKeepsTheTwoRowsBefore) {
    openFixture(cfgtest::fixture("variants/servo-fails-at-third-row.sql"));
    std::vector<ServoAxisData> vAxes;
    EXPECT_FALSE(m_db.GetAllServoAxes(vAxes));
    ASSERT_EQ(vAxes.size(), 2u);
    EXPECT_EQ(vAxes[0].ID, 101);
    EXPECT_EQ(vAxes[1].ID, 102);
    EXPECT_EQ(vAxes[1].Name, "Bob's Z");
}

TEST_F(AxisDatabaseRead, ReadersFailBeforeOpenAndAfterClose) {
    cfgtest::makeAxisDb();
    std::vector<ServoAxisData> vAxes;
    std::map<int, std::string> mpModules;
    // The file exists by now, so this failure comes from the missing Open alone.
    EXPECT_FALSE(m_db.GetAllServoAxes(vAxes));
    ASSERT_TRUE(m_db.Open(kAxisDb));
    EXPECT_TRUE(m_db.GetAllServoAxes(vAxes));
    m_db.Close();
    m_db.Close();  // closing twice is harmless
    // Readers append, so without this the three records of the good read would still be there and
    // the check for an empty vector would fail.
    vAxes.clear();
    EXPECT_FALSE(m_db.GetAllServoAxes(vAxes));
    EXPECT_FALSE(m_db.GetModuleTypes(mpModules));
    EXPECT_TRUE(vAxes.empty());
    // Open again after Close.
    ASSERT_TRUE(m_db.Open(kAxisDb));
    EXPECT_TRUE(m_db.GetAllServoAxes(vAxes));
    EXPECT_EQ(vAxes.size(), 3u);
}

// The open flag is protected; a derived probe reads it.
class OpenFlagProbe : public CAxisConfigurationDB {
public:
    bool isOpen() const { return m_bOpen; }
};

TEST_F(AxisDatabaseRead, TheOpenFlagFollowsTheConnection) {
    cfgtest::makeAxisDb();
    OpenFlagProbe db;
    EXPECT_FALSE(db.isOpen());
    ASSERT_TRUE(db.Open(kAxisDb));
    EXPECT_TRUE(db.isOpen());
    db.Close();
    EXPECT_FALSE(db.isOpen());  // a closed connection is not reported open
    db.Close();
    EXPECT_FALSE(db.isOpen());

    ASSERT_TRUE(db.Open(kAxisDb));
    // The object is still connected to a good database here. A failed Open must give up that
    // connection too, instead of leaving the old file in use under a new path.
    EXPECT_FALSE(db.Open("no/such/folder/AxisConfiguration.db"));
    EXPECT_FALSE(db.isOpen());
    std::vector<CardData> vCards;
    EXPECT_FALSE(db.GetCardList(vCards));  // the failed open left no connection behind
}

// A missing folder makes Open fail, whereas a missing file in an existing folder is created. The
// same object can be opened after a failed attempt.
TEST_F(AxisDatabaseRead, OpenFailsWithoutFolderAndCreatesAMissingFile) {
    EXPECT_FALSE(m_db.Open("no/such/folder/AxisConfiguration.db"));
    std::vector<CardData> vCards;
    EXPECT_FALSE(m_db.GetCardList(vCards));

    ASSERT_TRUE(m_db.Open(kAxisDb));
    EXPECT_TRUE(std::filesystem::exists(kAxisDb));
    std::vector<ServoAxisData> vAxes;
    // The new file has no tables, so a successful Open does not yet mean that there is anything to
    // read.
    EXPECT_FALSE(m_db.GetCardList(vCards));
    EXPECT_FALSE(m_db.GetAllServoAxes(vAxes));
}

}  // namespace
