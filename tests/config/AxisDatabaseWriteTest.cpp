/*
 * Exercises the saves, inserts and keyed reads of CAxisConfigurationDB. SetUp opens the fixture
 * database; a test then usually loads a record, edits it, writes it, and checks the outcome
 * through a reader or with SQL run directly on the file, which does not depend on the class under
 * test. Failures are reported in two ways that the tests keep apart: the servo save catches
 * database errors and returns false, while the forcer and stepper saves let CSQLiteException
 * through. Tests that add a trigger from outside must call reopen before they use m_db again.
 */
#include "DB/CAxisConfigurationDB.h"
#include "DB/SQLiteWrapper.h"

#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using cfgtest::kAxisDb;
using orvtest::queryText;

// The fields that the servo save writes, by kind (written by hand from the column list of the
// save, not taken from the code).
const std::vector<int ServoAxisData::*> kSavedIntFields = {
    &ServoAxisData::ID,
    &ServoAxisData::CardType,
    &ServoAxisData::CardIndex,
    &ServoAxisData::AxisIndexInCard,
    &ServoAxisData::HeadType,
    &ServoAxisData::ModuleType,
    &ServoAxisData::TransducerType,
    &ServoAxisData::MotorID,
    &ServoAxisData::NegativeLimitSwitch,
    &ServoAxisData::NegLimSwIndex,
    &ServoAxisData::NegLimSwLevel,
    &ServoAxisData::PositiveLimitSwitch,
    &ServoAxisData::PosLimSwIndex,
    &ServoAxisData::PosLimSwLevel,
    &ServoAxisData::AbortAtHWLimit,
    &ServoAxisData::HighVoltageMode,
    &ServoAxisData::UPHEnhance,
    &ServoAxisData::HomeSwitch,
    &ServoAxisData::HomeSwitchIndex,
    &ServoAxisData::HomeSwitchLevel,
    &ServoAxisData::IndexPulse,
    &ServoAxisData::IndexPulseIndex,
    &ServoAxisData::HomingBuffer,
    &ServoAxisData::HomingProcId,
    &ServoAxisData::HomingDir1,
    &ServoAxisData::HomingDir2,
    &ServoAxisData::FindLimitsProc,
    &ServoAxisData::ErrThreshCount,
    &ServoAxisData::ECPR,
};

// The position in this list picks the test value and is printed on a mismatch as the field number.
// Only listed fields are compared, so a column added to the save needs an entry here.
// StopDecelerationSD is absent because the save leaves it alone.
const std::vector<double ServoAxisData::*> kSavedDoubleFields = {
    &ServoAxisData::PosScaleFactor,
    &ServoAxisData::PositionTolerance,
    &ServoAxisData::HomingVel1,
    &ServoAxisData::HomingVel2,
    &ServoAxisData::HomingAccel,
    &ServoAxisData::HomingDecel,
    &ServoAxisData::HomePosition,
    &ServoAxisData::InitialPosition,
    &ServoAxisData::NegCmdLimit,
    &ServoAxisData::PosCmdLimit,
    &ServoAxisData::MinimumVelocity,
    &ServoAxisData::StopDeceleration,
    &ServoAxisData::MaximumJerk,
    &ServoAxisData::MaximumAcceleration,
    &ServoAxisData::MaximumVelocity,
    &ServoAxisData::EndVelocity,
    &ServoAxisData::SafetyModeGain,
    &ServoAxisData::ErrorThreshold,
    &ServoAxisData::Ka,
    &ServoAxisData::Kv,
    &ServoAxisData::Kp,
    &ServoAxisData::Ki,
    &ServoAxisData::Kd,
    &ServoAxisData::IntegratorLimit,
    &ServoAxisData::ForceOffset,
    &ServoAxisData::ForceScaleFactor,
    &ServoAxisData::PidOutputErrorThreshold,
    &ServoAxisData::Kip,
    &ServoAxisData::Kii,
    &ServoAxisData::JerkFeedForward,
    &ServoAxisData::IntegratorSwitchVelocity,
    &ServoAxisData::BaseMass,
    &ServoAxisData::ForceConstant,
    &ServoAxisData::OutputLimitGain,
};

// Doubles whose six-decimal text form would differ from the value.
double awkwardDouble(std::size_t nIndex) {
    // With six decimals 1e-300 would become 0.000000 and 0.1 + 0.2 would become 0.300000, so a
    // save that goes through such text fails the exact comparison.
    static const double kValues[] = {12.3456789,          0.1 + 0.2, 1e-300,  -0.0000004,
                                     123456789.123456789, 1.0 / 3.0, -2.5e17, 6.02214076e23};
    constexpr std::size_t nCount = sizeof(kValues) / sizeof(kValues[0]);
    // Each further round through the table gets a larger factor, so that fields do not share a
    // value. Index 10 takes entry 10 % 8 = 2 with factor 10 / 8 + 1 = 2 and gives 2e-300.
    return kValues[nIndex % nCount] * static_cast<double>(nIndex / nCount + 1);
}

// Every test here starts with an open connection, unlike the read tests, which open it themselves.
class AxisDatabaseWrite : public orvtest::TempWorkDirTest {
protected:
    // A failed ASSERT inside openFixture counts as a fatal failure of SetUp, and googletest then
    // skips the test body.
    void SetUp() override { openFixture(); }
    void openFixture(const std::string& strExtraSql = "") {
        cfgtest::makeAxisDb(strExtraSql);
        ASSERT_TRUE(m_db.Open(kAxisDb));
    }
    // After another connection changed the schema (a trigger added), so that the first statement
    // is not refused for the stale schema instead of for the trigger.
    void reopen() {
        m_db.Close();
        ASSERT_TRUE(m_db.Open(kAxisDb));
    }
    // Returns a copy of the first row with this ID, so with duplicate IDs the later rows are not
    // seen. A missing row marks the test as failed but does not stop it; the caller goes on with a
    // default record.
    ServoAxisData loadServo(int nId) {
        std::vector<ServoAxisData> vAxes;
        EXPECT_TRUE(m_db.GetAllServoAxes(vAxes));
        for (const ServoAxisData& axis : vAxes) {
            if (axis.ID == nId) return axis;
        }
        ADD_FAILURE() << "no servo row " << nId;
        return {};
    }
    // Rows are picked by rowid because it stays the same when a test edits the ID: rowid 1 is
    // servo 101 and rowid 2 is servo 102. The column text goes into the SQL as it is, so
    // expressions such as count(*) work too. NULL comes back as empty text.
    static std::string servoColumn(const char* szColumn, const char* szWhere = "rowid = 1") {
        return queryText(kAxisDb, std::string("SELECT ") + szColumn + " FROM ServoAxes WHERE " + szWhere);
    }
    CAxisConfigurationDB m_db;
};

TEST_F(AxisDatabaseWrite, SaveWritesEveryWrittenColumnExactlyAndLeavesTheOthers) {
    ServoAxisData original = loadServo(101);
    ServoAxisData edited = original;
    // Gives each field its own number, so two swapped columns show. The ID comes first in the list
    // and becomes 7000, HeadType becomes 7004.
    for (std::size_t i = 0; i < kSavedIntFields.size(); ++i)
        edited.*kSavedIntFields[i] = 7000 + static_cast<int>(i);
    for (std::size_t i = 0; i < kSavedDoubleFields.size(); ++i)
        edited.*kSavedDoubleFields[i] = awkwardDouble(i);
    // The quote and the non-ASCII character check that the text arrives unchanged.
    edited.Name = "Y轴'new";
    // Fields the save does not write.
    edited.AxisNumInCard = 1;
    // These values differ from the stored ones, so an unwanted write would show in the comparison
    // with original below.
    edited.CommAddress = "1.1.1.1";
    edited.Port = 1;
    edited.SerialPort = 1;
    edited.BaudRate = 1;
    edited.IPLocal = "1.1.1.2";
    edited.IPDriver = "1.1.1.3";
    edited.RemotePort = 1;
    edited.StopDecelerationSD = 1.5;

    // The record now carries ID 7000 and HeadType 7004, which match no row. The key has to be the
    // loaded pair, 101 and 6.
    ASSERT_TRUE(m_db.UpdateServoAxis(&edited, 101, 6));

    // Looked up by the new ID, which only works if the save changed the ID column as well.
    ServoAxisData saved = loadServo(edited.ID);
    for (std::size_t i = 0; i < kSavedIntFields.size(); ++i) {
        EXPECT_EQ(saved.*kSavedIntFields[i], edited.*kSavedIntFields[i]) << "int field #" << i;
    }
    for (std::size_t i = 0; i < kSavedDoubleFields.size(); ++i) {
        // Compared exactly and without tolerance: the save must not round.
        EXPECT_EQ(saved.*kSavedDoubleFields[i], edited.*kSavedDoubleFields[i]) << "double field #" << i;
    }
    EXPECT_EQ(saved.Name, "Y轴'new");
    EXPECT_EQ(saved.AxisNumInCard, original.AxisNumInCard);
    EXPECT_EQ(saved.CommAddress, original.CommAddress);
    EXPECT_EQ(saved.Port, original.Port);
    EXPECT_EQ(saved.SerialPort, original.SerialPort);
    EXPECT_EQ(saved.BaudRate, original.BaudRate);
    EXPECT_EQ(saved.IPLocal, original.IPLocal);
    EXPECT_EQ(saved.IPDriver, original.IPDriver);
    EXPECT_EQ(saved.RemotePort, original.RemotePort);
    EXPECT_EQ(saved.StopDecelerationSD, original.StopDecelerationSD);
    // Columns without a field keep their values; the other rows are untouched.
    EXPECT_EQ(servoColumn("SafetyModeSpeedFactor"), "901.25");
    EXPECT_EQ(servoColumn("Kxab"), "913.25");
    EXPECT_EQ(servoColumn("DriveAngleCalibCycles"), "943");
    EXPECT_EQ(servoColumn("Name", "rowid = 2"), "Bob's Z");
    // Still three rows, so the save updated a row in place and did not add one.
    EXPECT_EQ(servoColumn("count(*)", "1 = 1"), "3");
}

TEST_F(AxisDatabaseWrite, NamesAreStoredLiterallyAndTheTableStaysIntact) {
    ServoAxisData record = loadServo(101);
    // If a name were pasted into the statement, several of these would end the string early and
    // change the SQL, such as the one with DROP TABLE. The last one holds printf specifiers and a
    // backslash, which formatting code would alter.
    for (const char* szName : {"O'Brien's X", "Ｘ轴'一", "x'); DROP TABLE ServoAxes; --", "' OR '1'='1",
                               "Name = 'Z', ID = 102", "%s%n\\"}) {
        SCOPED_TRACE(szName);
        record.Name = szName;
        // The form with one argument finds the row by the record's own ID and HeadType. Neither
        // changes in this loop, so each pass hits the same row.
        ASSERT_TRUE(m_db.UpdateServoAxis(&record));
        EXPECT_EQ(servoColumn("Name"), szName);
        EXPECT_EQ(servoColumn("count(*)", "1 = 1"), "3");
        // A name that broke out of its string could also reach other rows, hence the look at the
        // second one.
        EXPECT_EQ(servoColumn("Name", "rowid = 2"), "Bob's Z");
    }
}

TEST_F(AxisDatabaseWrite, SaveWithoutMatchingRowGivesFalseAndInsertsNothing) {
    ServoAxisData record = loadServo(101);
    record.ID = 999;
    // An update that matches no row is not an SQL error; the false shows that the save also looks
    // at the number of changed rows.
    EXPECT_FALSE(m_db.UpdateServoAxis(&record));
    record.ID = 101;
    record.HeadType = 5;  // same ID, other head
    EXPECT_FALSE(m_db.UpdateServoAxis(&record));
    // Here the given key decides: head 99 matches nothing, although the ID exists.
    EXPECT_FALSE(m_db.UpdateServoAxis(&record, 101, 99));
    EXPECT_FALSE(m_db.UpdateServoAxis(nullptr));
    EXPECT_EQ(servoColumn("count(*)", "1 = 1"), "3");
    EXPECT_EQ(servoColumn("HeadType"), "6");
}

TEST_F(AxisDatabaseWrite, KeyedSaveAfterAnIdEditWritesTheLoadedRowOnly) {
    // Rows 101 and 102 share head type 6; the page edits 101's ID to 102.
    ServoAxisData record = loadServo(101);
    record.ID = 102;
    record.Name = "edited";
    // The record itself now reads ID 102 and head 6, which is the key of the second row. The
    // explicit key 101 and 6 keeps the save on the row that was loaded.
    ASSERT_TRUE(m_db.UpdateServoAxis(&record, 101, 6));
    EXPECT_EQ(servoColumn("ID"), "102");
    EXPECT_EQ(servoColumn("Name"), "edited");
    EXPECT_EQ(servoColumn("Name", "rowid = 2"), "Bob's Z");
    // The record carries Kp 49.5 from row 101, so a stray write to the second row would have
    // replaced the NULL.
    EXPECT_EQ(servoColumn("Kp", "rowid = 2"), "");  // still NULL

    // The one-argument form keys by the record itself: now both rows match and both change.
    record.Name = "both";
    // After the save above, rowid 1 and rowid 2 both have ID 102 and head 6. Nothing in the table
    // keeps IDs unique, so a page that lets the ID be edited needs the form with the explicit key.
    ASSERT_TRUE(m_db.UpdateServoAxis(&record));
    EXPECT_EQ(servoColumn("count(*)", "Name = 'both'"), "2");
}

TEST_F(AxisDatabaseWrite, FailedStatementAndClosedDatabaseGiveFalseWithoutThrowing) {
    // Adds the trigger to the existing file over a separate connection. It aborts any update of
    // ServoAxes, which gives a save that fails inside SQLite.
    orvtest::createDatabase(kAxisDb,
                            "CREATE TRIGGER NoSave BEFORE UPDATE ON ServoAxes "
                            "BEGIN SELECT RAISE(ABORT, 'machine is running'); END;");
    reopen();
    ServoAxisData record = loadServo(101);
    record.Kp = 1.0;
    // Starts as true so that the false checked below can only come from the call. It is set back
    // before each further attempt.
    bool bResult = true;
    EXPECT_NO_THROW(bResult = m_db.UpdateServoAxis(&record));
    EXPECT_FALSE(bResult);
    // The aborted statement left the old value in place.
    EXPECT_EQ(servoColumn("Kp"), "49.5");

    m_db.Close();
    bResult = true;
    EXPECT_NO_THROW(bResult = m_db.UpdateServoAxis(&record));
    EXPECT_FALSE(bResult);

    // A connection that was never opened must behave like a closed one: false, and no exception.
    CAxisConfigurationDB neverOpened;
    bResult = true;
    EXPECT_NO_THROW(bResult = neverOpened.UpdateServoAxis(&record));
    EXPECT_FALSE(bResult);
}

// SQLite stores a bound NaN as NULL, which the readers would return as 0.0, so a bad gain would
// quietly become zero. The save has to refuse the whole record instead.
TEST_F(AxisDatabaseWrite, NonFiniteValuesAreNotWritten) {
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    struct Case {
        double ServoAxisData::*pField;
        double dValue;
    };
    for (const Case& c : {Case{&ServoAxisData::Kp, dNaN}, Case{&ServoAxisData::PosScaleFactor, dInf},
                          Case{&ServoAxisData::MaximumVelocity, -dInf}}) {
        // Loaded afresh in each pass, so that a record holds just one bad value and the refusal
        // can be put down to that field.
        ServoAxisData record = loadServo(101);
        // A valid change beside the bad value; if it reached the table, part of the record would
        // have been saved.
        record.Name = "not saved";
        record.*c.pField = c.dValue;
        EXPECT_FALSE(m_db.UpdateServoAxis(&record));
    }
    EXPECT_EQ(servoColumn("Name"), "X轴");
    EXPECT_EQ(servoColumn("Kp"), "49.5");

    ForcerAxisData forcer;
    forcer.ID = 301;
    // Together with ID 301 this matches the stored row, so the false comes from the NaN and not
    // from a key without a row.
    forcer.HeadType = 206;
    forcer.OutputLimit = dNaN;
    EXPECT_FALSE(m_db.UpdateForcerAxis(&forcer));
    EXPECT_FALSE(m_db.InsertForcerAxis(&forcer));
    StepAxisData stepper;
    stepper.ID = 201;
    // Infinity is refused like NaN. The ID is enough here, since stepper rows are keyed by it
    // alone.
    stepper.SettlingTime = dInf;
    EXPECT_FALSE(m_db.UpdateStepperAxis(&stepper));
    EXPECT_FALSE(m_db.InsertStepperAxis(&stepper));
    ServoAxisData servo;
    servo.Kd = dNaN;
    EXPECT_FALSE(m_db.InsertServoAxis(&servo));
    // The inserts must fail as well, so the row counts below have to stay at the fixture's
    // numbers.
    EXPECT_EQ(queryText(kAxisDb, "SELECT OutputLimit FROM ForcerAxes WHERE ID = 301"), "222.5");
    EXPECT_EQ(queryText(kAxisDb, "SELECT count(*) FROM ForcerAxes"), "2");
    EXPECT_EQ(queryText(kAxisDb, "SELECT count(*) FROM StepperAxes"), "2");
    EXPECT_EQ(servoColumn("count(*)", "1 = 1"), "3");
}

TEST_F(AxisDatabaseWrite, ReadsByIdFillTheRecordAndSetItsAxisType) {
    ServoAxisData servo;
    ASSERT_TRUE(m_db.GetServoAxis(101, servo));
    EXPECT_EQ(servo.ID, 101);
    EXPECT_EQ(servo.Name, "X轴");
    EXPECT_EQ(servo.IndexPulse, 23);
    EXPECT_EQ(servo.Kd, 51.5);
    EXPECT_EQ(servo.AxisType, 0);

    ForcerAxisData forcer;
    // Set beforehand to show that the read fills the given record and does not reset it first.
    forcer.Name = "kept";
    ASSERT_TRUE(m_db.GetForcerAxis(301, forcer));
    EXPECT_EQ(forcer.AxisType, 1);
    EXPECT_EQ(forcer.HeadType, 206);
    EXPECT_EQ(forcer.OutputOffset, -221.5);
    EXPECT_EQ(forcer.WireClampForceCoefficient, 223.5);
    EXPECT_EQ(forcer.Name, "kept");  // not among the columns of this read

    StepAxisData stepper;
    ASSERT_TRUE(m_db.GetStepperAxis(201, stepper));
    EXPECT_EQ(stepper.AxisType, 2);
    EXPECT_EQ(stepper.ID, 201);
    // 28 + 100, following the stepper offset of the fixture.
    EXPECT_EQ(stepper.HomingDir2, 128);
    EXPECT_EQ(stepper.SettlingTime, 147.5);

    // No such row: true, record untouched. 0 is an ID like any other (the table has no row 0),
    // not the "every row" of a negative id, which reads the first row.
    for (int nId : {999, 0}) {
        SCOPED_TRACE(nId);
        ServoAxisData untouched;
        untouched.ID = -5;
        untouched.Name = "kept";
        untouched.AxisType = 9;
        // True means that the query ran, not that a row was found. A caller can tell the
        // difference only by looking at the record, for instance at its ID or AxisType.
        EXPECT_TRUE(m_db.GetServoAxis(nId, untouched));
        EXPECT_EQ(untouched.ID, -5);
        EXPECT_EQ(untouched.Name, "kept");
        EXPECT_EQ(untouched.AxisType, 9);
    }
    ServoAxisData first;
    // A negative id drops the filter; the single record then gets the first row, servo 101.
    EXPECT_TRUE(m_db.GetServoAxis(-1, first));
    EXPECT_EQ(first.ID, 101);
}

TEST_F(AxisDatabaseWrite, ReadByIdWithAMissingColumnGivesFalse) {
    cfgtest::makeAxisDb(cfgtest::fixture("variants/axis-dropped-column.sql"), "D:/Config/db/dropped.db");
    CAxisConfigurationDB db;
    ASSERT_TRUE(db.Open("D:/Config/db/dropped.db"));
    ServoAxisData servo;
    // On false the record may be partly filled, so a caller must not use it.
    EXPECT_FALSE(db.GetServoAxis(101, servo));
    EXPECT_EQ(servo.ID, 101);  // read before the missing Kd
    EXPECT_EQ(servo.Kd, 0.0);
    StepAxisData stepper;
    EXPECT_FALSE(db.GetStepperAxis(201, stepper));
    std::vector<StepAxisData> vSteppers;
    EXPECT_FALSE(db.GetStepperAxesByModuleType(107, vSteppers));
    // The vector form appends nothing when a column is missing, unlike the single read above,
    // which leaves its partial values behind.
    EXPECT_TRUE(vSteppers.empty());
}

TEST_F(AxisDatabaseWrite, ReadsByModuleTypeAppendTheRowsOfThatModule) {
    std::vector<ServoAxisData> vServo(1);
    // Only servo 101 has module type 7. The vector starts with one record, so a size of 2 also
    // proves that the reader appends.
    ASSERT_TRUE(m_db.GetServoAxesByModuleType(7, vServo));
    ASSERT_EQ(vServo.size(), 2u);
    EXPECT_EQ(vServo[1].ID, 101);
    EXPECT_EQ(vServo[1].AxisType, 0);
    EXPECT_EQ(vServo[1].OutputLimitGain, 62.5);

    std::vector<ForcerAxisData> vForcer;
    ASSERT_TRUE(m_db.GetForcerAxesByModuleType(207, vForcer));
    ASSERT_EQ(vForcer.size(), 1u);
    EXPECT_EQ(vForcer[0].ID, 301);
    EXPECT_EQ(vForcer[0].AxisType, 1);
    EXPECT_EQ(vForcer[0].OutputScaleFactor, 220.5);

    std::vector<StepAxisData> vStepper;
    ASSERT_TRUE(m_db.GetStepperAxesByModuleType(107, vStepper));
    ASSERT_EQ(vStepper.size(), 1u);
    EXPECT_EQ(vStepper[0].ID, 201);
    EXPECT_EQ(vStepper[0].AxisType, 2);
    EXPECT_EQ(vStepper[0].HoldCurrent, 145.5);

    std::vector<StepAxisData> vNone;
    // A module type without rows is a valid answer: true, with nothing appended.
    EXPECT_TRUE(m_db.GetStepperAxesByModuleType(12345, vNone));
    EXPECT_TRUE(vNone.empty());
}

TEST_F(AxisDatabaseWrite, InsertsStoreEachValueInItsOwnColumn) {
    // The fixture rows hold a distinct value per column, so a value in a wrong column shows.
    ServoAxisData servo = loadServo(101);
    // A fresh ID, so that the read back finds the new row and not the one it was copied from.
    servo.ID = 555;
    ASSERT_TRUE(m_db.InsertServoAxis(&servo));
    ServoAxisData servoBack;
    ASSERT_TRUE(m_db.GetServoAxis(555, servoBack));
    for (std::size_t i = 0; i < kSavedIntFields.size(); ++i) {
        // Insert and save do not cover the same columns. These five and PosScaleFactor are written
        // by UpdateServoAxis but not by InsertServoAxis, so a new row has them only after a save.
        if (kSavedIntFields[i] == &ServoAxisData::CardType ||
            kSavedIntFields[i] == &ServoAxisData::CardIndex ||
            kSavedIntFields[i] == &ServoAxisData::AxisIndexInCard ||
            kSavedIntFields[i] == &ServoAxisData::UPHEnhance ||
            kSavedIntFields[i] == &ServoAxisData::HomingBuffer) {
            continue;  // not among the inserted values
        }
        EXPECT_EQ(servoBack.*kSavedIntFields[i], servo.*kSavedIntFields[i]) << "int field #" << i;
    }
    for (std::size_t i = 0; i < kSavedDoubleFields.size(); ++i) {
        if (kSavedDoubleFields[i] == &ServoAxisData::PosScaleFactor) continue;  // not inserted
        EXPECT_EQ(servoBack.*kSavedDoubleFields[i], servo.*kSavedDoubleFields[i]) << "double field #" << i;
    }
    EXPECT_EQ(servoColumn("count(*)", "1 = 1"), "4");

    std::vector<StepAxisData> vSteppers;
    ASSERT_TRUE(m_db.GetAllStepperAxes(vSteppers));
    StepAxisData stepper = vSteppers[0];
    stepper.ID = 556;
    ASSERT_TRUE(m_db.InsertStepperAxis(&stepper));
    StepAxisData stepperBack;
    ASSERT_TRUE(m_db.GetStepperAxis(556, stepperBack));
    EXPECT_EQ(stepperBack.HeadType, 106);
    EXPECT_EQ(stepperBack.UPHEnhance, 119);
    // The stepper insert stores PosScaleFactor and UPHEnhance, both of which the servo insert
    // leaves out.
    EXPECT_EQ(stepperBack.PosScaleFactor, 640.5);
    EXPECT_EQ(stepperBack.IndexPulseIndex, 124);
    EXPECT_EQ(stepperBack.HomingProcId, 126);
    EXPECT_EQ(stepperBack.FindLimitsProc, 129);
    EXPECT_EQ(stepperBack.StopDeceleration, 139.5);
    EXPECT_EQ(stepperBack.EndVelocity, 144.5);
    EXPECT_EQ(stepperBack.HoldCurrent, 145.5);
    EXPECT_EQ(stepperBack.SettlingTime, 147.5);
    // Read with plain SQL, so that the stored column is checked without a reader in between.
    EXPECT_EQ(queryText(kAxisDb, "SELECT IndexPulse FROM StepperAxes WHERE ID = 556"), "123");
    EXPECT_EQ(queryText(kAxisDb, "SELECT AbortAtHWLimit FROM StepperAxes WHERE ID = 556"), "117");

    std::vector<ForcerAxisData> vForcers;
    ASSERT_TRUE(m_db.GetAllForcerAxes(vForcers));
    ForcerAxisData forcer = vForcers[0];
    forcer.ID = 557;
    ASSERT_TRUE(m_db.InsertForcerAxis(&forcer));
    ForcerAxisData forcerBack;
    ASSERT_TRUE(m_db.GetForcerAxis(557, forcerBack));
    EXPECT_EQ(forcerBack.HeadType, 206);
    EXPECT_EQ(forcerBack.ModuleType, 207);
    EXPECT_EQ(forcerBack.TransducerType, 210);
    EXPECT_EQ(forcerBack.MotorID, 209);
    EXPECT_EQ(forcerBack.HighVoltageMode, 218);
    EXPECT_EQ(forcerBack.OutputScaleFactor, 220.5);
    EXPECT_EQ(forcerBack.OutputOffset, -221.5);
    EXPECT_EQ(forcerBack.OutputLimit, 222.5);
    // Stored here as in the stepper insert, unlike in the servo one.
    EXPECT_EQ(forcerBack.PosScaleFactor, 250.5);
    EXPECT_EQ(forcerBack.UPHEnhance, 219);
    EXPECT_EQ(forcerBack.WireClampForceCoefficient, 223.5);
    EXPECT_EQ(queryText(kAxisDb, "SELECT AbortAtHWLimit FROM ForcerAxes WHERE ID = 557"), "217");
}

TEST_F(AxisDatabaseWrite, FullRowUpdatesOfForcerAndStepperRows) {
    std::vector<ForcerAxisData> vForcers;
    ASSERT_TRUE(m_db.GetAllForcerAxes(vForcers));
    ForcerAxisData forcer = vForcers[0];
    forcer.OutputLimit = 12.3456789;
    forcer.MotorID = 77;
    ASSERT_TRUE(m_db.UpdateForcerAxis(&forcer));
    ForcerAxisData forcerBack;
    ASSERT_TRUE(m_db.GetForcerAxis(301, forcerBack));
    // The exact comparison again rules out a detour through text with six decimals.
    EXPECT_EQ(forcerBack.OutputLimit, 12.3456789);
    EXPECT_EQ(forcerBack.MotorID, 77);
    forcer.HeadType = 1;  // forcer rows are keyed by ID and HeadType
    EXPECT_FALSE(m_db.UpdateForcerAxis(&forcer));

    std::vector<StepAxisData> vSteppers;
    ASSERT_TRUE(m_db.GetAllStepperAxes(vSteppers));
    StepAxisData stepper = vSteppers[0];
    // Since HeadType is not part of the key, it can be edited in place, and the check below finds
    // the new value in the row.
    stepper.HeadType = 1;  // stepper rows are keyed by ID alone
    stepper.RunCurrent = 0.1 + 0.2;
    ASSERT_TRUE(m_db.UpdateStepperAxis(&stepper));
    StepAxisData stepperBack;
    ASSERT_TRUE(m_db.GetStepperAxis(201, stepperBack));
    EXPECT_EQ(stepperBack.HeadType, 1);
    EXPECT_EQ(stepperBack.RunCurrent, 0.1 + 0.2);
    // An unknown ID gives false and no exception: a missing row is a result, only a database error
    // throws.
    stepper.ID = 999;
    EXPECT_FALSE(m_db.UpdateStepperAxis(&stepper));

    // These operations hand a failure of the database to their caller.
    m_db.Close();
    // Differs from UpdateServoAxis, which returns false on a closed database. Callers of these
    // forms have to catch CSQLiteException.
    EXPECT_THROW(m_db.UpdateStepperAxis(&stepper), CSQLiteException);
    EXPECT_THROW(m_db.UpdateForcerAxis(&forcer), CSQLiteException);
    EXPECT_THROW(m_db.InsertStepperAxis(&stepper), CSQLiteException);
}

TEST_F(AxisDatabaseWrite, HeadAndModuleTypeUpdatesGoRecordByRecord) {
    // Only ID, HeadType and ModuleType are set; the other fields keep their defaults and must not
    // reach the table.
    std::vector<ServoAxisData> vServo(2);
    vServo[0].ID = 101;
    vServo[0].HeadType = 61;
    vServo[0].ModuleType = 71;
    vServo[1].ID = 102;
    vServo[1].HeadType = 62;
    vServo[1].ModuleType = 72;
    // The records do not hold the old head type 6, so the rows are found by ID alone.
    ASSERT_TRUE(m_db.UpdateServoHeadModuleTypes(vServo));
    EXPECT_EQ(servoColumn("HeadType || ',' || ModuleType"), "61,71");
    EXPECT_EQ(servoColumn("HeadType || ',' || ModuleType", "rowid = 2"), "62,72");
    // The record's Kp was never loaded, so this shows that just the two type columns are written.
    EXPECT_EQ(servoColumn("Kp"), "49.5");

    std::vector<ForcerAxisData> vForcer(1);
    vForcer[0].ID = 301;
    vForcer[0].HeadType = 5;
    vForcer[0].ModuleType = 6;
    ASSERT_TRUE(m_db.UpdateForcerHeadModuleTypes(vForcer));
    EXPECT_EQ(queryText(kAxisDb, "SELECT HeadType || ',' || ModuleType FROM ForcerAxes WHERE ID = 301"),
              "5,6");

    std::vector<StepAxisData> vStepper(1);
    vStepper[0].ID = 999;  // no such row: the change count is not looked at
    EXPECT_TRUE(m_db.UpdateStepperHeadModuleTypes(vStepper));

    // A failing record stops the update; the rows before it stay updated.
    orvtest::createDatabase(kAxisDb,
                            "CREATE TRIGGER No102 BEFORE UPDATE ON ServoAxes WHEN OLD.ID = 102 "
                            "BEGIN SELECT RAISE(ABORT, 'locked'); END;");
    reopen();
    vServo[0].HeadType = 63;
    vServo[1].HeadType = 64;
    // Record 0 is written before record 1 hits the trigger. There is no rollback, so false can
    // mean that part of the list is already stored.
    EXPECT_FALSE(m_db.UpdateServoHeadModuleTypes(vServo));
    EXPECT_EQ(servoColumn("HeadType"), "63");
    // Still the value from the first update; 64 was refused by the trigger.
    EXPECT_EQ(servoColumn("HeadType", "rowid = 2"), "62");

    m_db.Close();
    std::vector<ServoAxisData> vEmpty;
    EXPECT_TRUE(m_db.UpdateServoHeadModuleTypes(vEmpty));  // runs no statement
    // With records to write, the closed connection gives false and does not throw as the full-row
    // stepper and forcer updates do.
    EXPECT_FALSE(m_db.UpdateServoHeadModuleTypes(vServo));
}

}  // namespace
