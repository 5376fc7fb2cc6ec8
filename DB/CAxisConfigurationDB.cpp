#include "DB/CAxisConfigurationDB.h"

#include "DB/ColumnAccess.h"
#include "DB/ConfigConstants.h"
#include "DB/ConfigTrace.h"
#include "DB/SQLiteWrapper.h"

#include <initializer_list>

using orvcfg::Low32;

namespace {

// ---- Columns of the whole-table readers, in reading order --------------------------------

// Block A: every axis table.
template <class R, class F>
void axisColumns(R& r, F& f) {
    // 27 columns. AxisType is not one of them: it follows from the table, and the row helpers set
    // it after the columns. Fields such as EncoderFaultIndex, Kxab or PositionerGain1 are not
    // listed either, so a whole-table read does not fill them.
    f("ID", r.ID);
    f("Name", r.Name);
    f("CardType", r.CardType);
    f("CardIndex", r.CardIndex);
    f("AxisIndexInCard", r.AxisIndexInCard);
    f("AxisNumInCard", r.AxisNumInCard);
    f("CommAddress", r.CommAddress);
    f("Port", r.Port);
    f("SerialPort", r.SerialPort);
    f("BaudRate", Low32{r.BaudRate});
    f("IPLocal", r.IPLocal);
    f("IPDriver", r.IPDriver);
    f("RemotePort", r.RemotePort);
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("MotorID", r.MotorID);
    f("TransducerType", r.TransducerType);
    f("NegativeLimitSwitch", r.NegativeLimitSwitch);
    f("NegLimSwIndex", r.NegLimSwIndex);
    f("NegLimSwLevel", r.NegLimSwLevel);
    f("PositiveLimitSwitch", r.PositiveLimitSwitch);
    f("PosLimSwIndex", r.PosLimSwIndex);
    f("PosLimSwLevel", r.PosLimSwLevel);
    f("AbortAtHWLimit", r.AbortAtHWLimit);
    f("HighVoltageMode", r.HighVoltageMode);
    f("PosScaleFactor", r.PosScaleFactor);
    f("UPHEnhance", r.UPHEnhance);
}

// Block B: servo and stepper tables.
template <class R, class F>
void controlColumns(R& r, F& f) {
    // 26 columns, which makes 27 + 26 + 20 = 73 for a servo row of the whole-table read.
    // StopDecelerationSD is in this list alone, so the row and per-module reads do not fill it.
    f("PositionTolerance", r.PositionTolerance);
    f("HomeSwitch", r.HomeSwitch);
    f("HomeSwitchIndex", r.HomeSwitchIndex);
    f("HomeSwitchLevel", r.HomeSwitchLevel);
    f("IndexPulse", r.IndexPulse);
    f("IndexPulseIndex", r.IndexPulseIndex);
    f("HomingBuffer", r.HomingBuffer);
    f("HomingProcId", r.HomingProcId);
    f("HomingDir1", r.HomingDir1);
    f("HomingDir2", r.HomingDir2);
    f("HomingVel1", r.HomingVel1);
    f("HomingVel2", r.HomingVel2);
    f("HomingAccel", r.HomingAccel);
    f("HomingDecel", r.HomingDecel);
    f("HomePosition", r.HomePosition);
    f("InitialPosition", r.InitialPosition);
    f("NegCmdLimit", r.NegCmdLimit);
    f("PosCmdLimit", r.PosCmdLimit);
    f("MinimumVelocity", r.MinimumVelocity);
    f("StopDeceleration", r.StopDeceleration);
    f("StopDecelerationSD", r.StopDecelerationSD);
    f("FindLimitsProc", r.FindLimitsProc);
    f("MaximumJerk", r.MaximumJerk);
    f("MaximumAcceleration", r.MaximumAcceleration);
    f("MaximumVelocity", r.MaximumVelocity);
    f("EndVelocity", r.EndVelocity);
}

// Block C: the servo parameters. bWithPidThreshold: the per-module read leaves
// PidOutputErrorThreshold out.
template <class R, class F>
void servoParamColumns(R& r, F& f, bool bWithPidThreshold = true) {
    // 20 columns, or 19 with bWithPidThreshold false. A field added here enters the servo reads,
    // the update and the insert at once, so ServoAxes must have the column before the code uses
    // it.
    f("SafetyModeGain", r.SafetyModeGain);
    f("ErrorThreshold", r.ErrorThreshold);
    f("ErrThreshCount", r.ErrThreshCount);
    f("Ka", r.Ka);
    f("Kv", r.Kv);
    f("Kp", r.Kp);
    f("Ki", r.Ki);
    f("Kd", r.Kd);
    f("IntegratorLimit", r.IntegratorLimit);
    f("ForceOffset", r.ForceOffset);
    f("ForceScaleFactor", r.ForceScaleFactor);
    if (bWithPidThreshold) f("PidOutputErrorThreshold", r.PidOutputErrorThreshold);
    f("Kip", r.Kip);
    f("Kii", r.Kii);
    f("ECPR", r.ECPR);
    f("JerkFeedForward", r.JerkFeedForward);
    f("IntegratorSwitchVelocity", r.IntegratorSwitchVelocity);
    f("BaseMass", r.BaseMass);
    f("ForceConstant", r.ForceConstant);
    f("OutputLimitGain", r.OutputLimitGain);
}

// Block D: stepper.
template <class R, class F>
void stepperParamColumns(R& r, F& f) {
    // ErrorCorrectionMode is in no column list, so neither the reads nor the writes touch it.
    f("HoldCurrent", r.HoldCurrent);
    f("RunCurrent", r.RunCurrent);
    f("SettlingTime", r.SettlingTime);
}

// Block E: forcer.
template <class R, class F>
void forcerParamColumns(R& r, F& f) {
    f("OutputScaleFactor", r.OutputScaleFactor);
    f("OutputOffset", r.OutputOffset);
    f("OutputLimit", r.OutputLimit);
    f("WireClampForceCoefficient", r.WireClampForceCoefficient);
}

// ---- Pieces of the row operations' column lists -------------------------------------------

template <class R, class F>
void limitSwitchColumns(R& r, F& f) {
    // Lists like this one serve both directions. For a read R is the plain record type and the
    // visitor fills the field; for a write R is deduced as const and the visitor can only take the
    // value.
    f("NegativeLimitSwitch", r.NegativeLimitSwitch);
    f("NegLimSwIndex", r.NegLimSwIndex);
    f("NegLimSwLevel", r.NegLimSwLevel);
    f("PositiveLimitSwitch", r.PositiveLimitSwitch);
    f("PosLimSwIndex", r.PosLimSwIndex);
    f("PosLimSwLevel", r.PosLimSwLevel);
}

// HomingVel1 ... EndVelocity without StopDecelerationSD.
template <class R, class F>
void motionColumns(R& r, F& f) {
    // 15 columns shared by the servo and stepper lists. With StopDecelerationSD left out, an
    // update keeps the stored value of that column and an insert leaves it to the default of the
    // table.
    f("HomingVel1", r.HomingVel1);
    f("HomingVel2", r.HomingVel2);
    f("HomingAccel", r.HomingAccel);
    f("HomingDecel", r.HomingDecel);
    f("HomePosition", r.HomePosition);
    f("InitialPosition", r.InitialPosition);
    f("NegCmdLimit", r.NegCmdLimit);
    f("PosCmdLimit", r.PosCmdLimit);
    f("MinimumVelocity", r.MinimumVelocity);
    f("StopDeceleration", r.StopDeceleration);
    f("FindLimitsProc", r.FindLimitsProc);
    f("MaximumJerk", r.MaximumJerk);
    f("MaximumAcceleration", r.MaximumAcceleration);
    f("MaximumVelocity", r.MaximumVelocity);
    f("EndVelocity", r.EndVelocity);
}

// Identity, limit switches and homing of the stepper row read and the per-module servo read.
template <class R, class F>
void controlRowColumns(R& r, F& f) {
    // 5 + 6 + 11 + 15 = 37 columns. Name, CardType, CardIndex, AxisIndexInCard, AbortAtHWLimit and
    // IndexPulse are not among them, so a record read through this list keeps what it held in
    // those fields.
    f("ID", r.ID);
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("TransducerType", r.TransducerType);
    f("MotorID", r.MotorID);
    limitSwitchColumns(r, f);
    f("HighVoltageMode", r.HighVoltageMode);
    f("PosScaleFactor", r.PosScaleFactor);
    f("UPHEnhance", r.UPHEnhance);
    f("PositionTolerance", r.PositionTolerance);
    f("HomeSwitch", r.HomeSwitch);
    f("HomeSwitchIndex", r.HomeSwitchIndex);
    f("HomeSwitchLevel", r.HomeSwitchLevel);
    f("IndexPulseIndex", r.IndexPulseIndex);
    f("HomingProcId", r.HomingProcId);
    f("HomingDir1", r.HomingDir1);
    f("HomingDir2", r.HomingDir2);
    motionColumns(r, f);
}

// GetServoAxis: 63 columns.
template <class R, class F>
void servoRowColumns(R& r, F& f) {
    // Unlike controlRowColumns this list includes the name and the card position of the axis.
    // HomingBuffer is not read, so the record keeps its earlier value there.
    f("ID", r.ID);
    f("Name", r.Name);
    f("CardType", r.CardType);
    f("CardIndex", r.CardIndex);
    f("AxisIndexInCard", r.AxisIndexInCard);
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("MotorID", r.MotorID);
    f("TransducerType", r.TransducerType);
    limitSwitchColumns(r, f);
    f("AbortAtHWLimit", r.AbortAtHWLimit);
    f("HighVoltageMode", r.HighVoltageMode);
    f("PosScaleFactor", r.PosScaleFactor);
    f("UPHEnhance", r.UPHEnhance);
    f("PositionTolerance", r.PositionTolerance);
    f("HomeSwitch", r.HomeSwitch);
    f("HomeSwitchIndex", r.HomeSwitchIndex);
    f("HomeSwitchLevel", r.HomeSwitchLevel);
    f("IndexPulse", r.IndexPulse);
    f("IndexPulseIndex", r.IndexPulseIndex);
    f("HomingProcId", r.HomingProcId);
    f("HomingDir1", r.HomingDir1);
    f("HomingDir2", r.HomingDir2);
    motionColumns(r, f);
    servoParamColumns(r, f);
}

// GetServoAxesByModuleType: 56 columns.
template <class R, class F>
void servoModuleColumns(R& r, F& f) {
    // 37 + 19 = 56. The false drops PidOutputErrorThreshold, which then keeps its initial value in
    // the records of this read.
    controlRowColumns(r, f);
    servoParamColumns(r, f, false);
}

// GetStepperAxis and GetStepperAxesByModuleType: 40 columns.
template <class R, class F>
void stepperRowColumns(R& r, F& f) {
    controlRowColumns(r, f);
    stepperParamColumns(r, f);
}

// GetForcerAxis and GetForcerAxesByModuleType: 18 columns.
template <class R, class F>
void forcerRowColumns(R& r, F& f) {
    // Name and the card fields are not read, so they stay as the record had them.
    f("ID", r.ID);
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("TransducerType", r.TransducerType);
    f("MotorID", r.MotorID);
    limitSwitchColumns(r, f);
    f("HighVoltageMode", r.HighVoltageMode);
    f("OutputScaleFactor", r.OutputScaleFactor);
    f("OutputOffset", r.OutputOffset);
    f("OutputLimit", r.OutputLimit);
    f("PosScaleFactor", r.PosScaleFactor);
    f("UPHEnhance", r.UPHEnhance);
    f("WireClampForceCoefficient", r.WireClampForceCoefficient);
}

// ---- Columns of the writes -----------------------------------------------------------------

// UpdateServoAxis: 64 columns.
template <class R, class F>
void servoUpdateColumns(R& r, F& f) {
    // ID and HeadType are assigned here and are also the key of the WHERE clause. That lets the
    // UpdateServoAxis with separate keys give a row a new ID or HeadType. HomingBuffer is part of
    // this write but not of servoRowColumns, so its value has to come from the whole-table read or
    // from the caller.
    f("ID", r.ID);
    f("Name", r.Name);
    f("CardType", r.CardType);
    f("CardIndex", r.CardIndex);
    f("AxisIndexInCard", r.AxisIndexInCard);
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("TransducerType", r.TransducerType);
    f("MotorID", r.MotorID);
    limitSwitchColumns(r, f);
    f("AbortAtHWLimit", r.AbortAtHWLimit);
    f("HighVoltageMode", r.HighVoltageMode);
    f("PosScaleFactor", r.PosScaleFactor);
    f("UPHEnhance", r.UPHEnhance);
    f("PositionTolerance", r.PositionTolerance);
    f("HomeSwitch", r.HomeSwitch);
    f("HomeSwitchIndex", r.HomeSwitchIndex);
    f("HomeSwitchLevel", r.HomeSwitchLevel);
    f("IndexPulse", r.IndexPulse);
    f("IndexPulseIndex", r.IndexPulseIndex);
    f("HomingBuffer", r.HomingBuffer);
    f("HomingProcId", r.HomingProcId);
    f("HomingDir1", r.HomingDir1);
    f("HomingDir2", r.HomingDir2);
    motionColumns(r, f);
    servoParamColumns(r, f);
}

// InsertServoAxis: 57 columns.
template <class R, class F>
void servoInsertColumns(R& r, F& f) {
    // Name, CardType, CardIndex, AxisIndexInCard, PosScaleFactor and UPHEnhance are not inserted,
    // so a new row gets the table's defaults for them. UpdateServoAxis does write these columns.
    f("ID", r.ID);
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("TransducerType", r.TransducerType);
    f("MotorID", r.MotorID);
    limitSwitchColumns(r, f);
    f("AbortAtHWLimit", r.AbortAtHWLimit);
    f("HighVoltageMode", r.HighVoltageMode);
    f("PositionTolerance", r.PositionTolerance);
    f("HomeSwitch", r.HomeSwitch);
    f("HomeSwitchIndex", r.HomeSwitchIndex);
    f("HomeSwitchLevel", r.HomeSwitchLevel);
    f("IndexPulse", r.IndexPulse);
    f("IndexPulseIndex", r.IndexPulseIndex);
    f("HomingProcId", r.HomingProcId);
    f("HomingDir1", r.HomingDir1);
    f("HomingDir2", r.HomingDir2);
    motionColumns(r, f);
    servoParamColumns(r, f);
}

// UpdateForcerAxis and InsertForcerAxis: 19 columns.
template <class R, class F>
void forcerWriteColumns(R& r, F& f) {
    // One column more than forcerRowColumns: AbortAtHWLimit is written here but not read there, so
    // after GetForcerAxis the field still holds what the caller's record had.
    f("ID", r.ID);
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("TransducerType", r.TransducerType);
    f("MotorID", r.MotorID);
    limitSwitchColumns(r, f);
    f("AbortAtHWLimit", r.AbortAtHWLimit);
    f("HighVoltageMode", r.HighVoltageMode);
    f("OutputScaleFactor", r.OutputScaleFactor);
    f("OutputOffset", r.OutputOffset);
    f("OutputLimit", r.OutputLimit);
    f("PosScaleFactor", r.PosScaleFactor);
    f("UPHEnhance", r.UPHEnhance);
    f("WireClampForceCoefficient", r.WireClampForceCoefficient);
}

// UpdateStepperAxis: 41 columns (the row is found by its ID, which is not assigned).
template <class R, class F>
void stepperUpdateColumns(R& r, F& f) {
    // HeadType is a plain value here because the row is matched by ID alone, so an update may
    // change it.
    f("HeadType", r.HeadType);
    f("ModuleType", r.ModuleType);
    f("TransducerType", r.TransducerType);
    f("MotorID", r.MotorID);
    limitSwitchColumns(r, f);
    f("AbortAtHWLimit", r.AbortAtHWLimit);
    f("HighVoltageMode", r.HighVoltageMode);
    f("PosScaleFactor", r.PosScaleFactor);
    f("UPHEnhance", r.UPHEnhance);
    f("PositionTolerance", r.PositionTolerance);
    f("HomeSwitch", r.HomeSwitch);
    f("HomeSwitchIndex", r.HomeSwitchIndex);
    f("HomeSwitchLevel", r.HomeSwitchLevel);
    f("IndexPulse", r.IndexPulse);
    f("IndexPulseIndex", r.IndexPulseIndex);
    f("HomingProcId", r.HomingProcId);
    f("HomingDir1", r.HomingDir1);
    f("HomingDir2", r.HomingDir2);
    motionColumns(r, f);
    stepperParamColumns(r, f);
}

// InsertStepperAxis: ID and the 41 columns of the update.
template <class R, class F>
void stepperInsertColumns(R& r, F& f) {
    f("ID", r.ID);
    stepperUpdateColumns(r, f);
}

// ---- Helpers -------------------------------------------------------------------------------

std::string selectById(const char* szTable, int id) {
    std::string strSQL = std::string("SELECT * FROM ") + szTable;
    // A negative id selects every row, so the first row of the table is read.
    if (id >= 0) strSQL += " WHERE ID = " + std::to_string(id);
    return strSQL;
}

// A negative moduleType has no special meaning here, unlike a negative id in selectById: -1 looks
// for rows whose ModuleType is -1.
std::string selectByModule(const char* szTable, int moduleType) {
    return std::string("SELECT * FROM ") + szTable + " WHERE ModuleType = " + std::to_string(moduleType);
}

// Appends every row of `strSQL` (on szTable) to `out`, giving each record its axis type.
template <class TRecord, class TVisit>
bool appendRows(CSQLiteDB& db, const orvcfg::TableTrace& table, const std::string& strSQL,
                std::vector<TRecord>& out, TVisit visit, int nAxisType) {
    return orvcfg::readTable(db, table, strSQL.c_str(), [&](CSQLiteQuery& query, orvcfg::TableTrace& trace) {
        orvcfg::readRows<TRecord>(query, trace, visit, [&](TRecord&& record) {
            record.AxisType = nAxisType;
            out.push_back(std::move(record));
        });
    });
}

// Reads the first row of `strSQL` by column name into `record`; a row that lacks a column leaves
// the fields before it overwritten.
template <class TRecord, class TVisit>
bool readFirstRow(CSQLiteDB& db, const std::string& strSQL, TRecord& record, TVisit visit, int nAxisType) {
    try {
        CSQLiteQuery query = db.execQuery(strSQL.c_str());
        // Without a row the record and its AxisType stay untouched and the result is still true. A
        // caller that must know whether the ID exists has to check the record, for example by
        // giving it an ID beforehand that no row has.
        if (!query.eof()) {
            orvcfg::NamedReader reader(query);
            visit(record, reader);
            // Reached only after every column was read, so a read that throws leaves AxisType as
            // it was.
            record.AxisType = nAxisType;
        }
        query.finalize();
        return true;
    } catch (const CSQLiteException&) {
        return false;
    }
}

// Runs one write of `columns`, followed by the integer key parameters; returns the change count.
int runWrite(CSQLiteDB& db, const std::string& strSQL, const orvcfg::WriteColumns& columns,
             std::initializer_list<int> keys = {}) {
    // The placeholders in strSQL must stand in the order of `columns`, followed by those of
    // `keys`, since binding goes by position and not by name. Exceptions are not caught here; each
    // caller decides what a failure becomes.
    CSQLiteStatement statement = db.compileStatement(strSQL.c_str());
    // bindTo returns the number of the next free parameter. Numbering starts at 1, so 64 servo
    // columns take 1 to 64 and the first key goes to 65.
    int nParam = columns.bindTo(statement);
    for (int nKey : keys) statement.bind(nParam++, nKey);
    return statement.execDML();
}

}  // namespace

// ---- Instance, open and close --------------------------------------------------------------

CAxisConfigurationDB& CAxisConfigurationDB::GetInstance() {
    // Built on the first call and then shared; C++ runs this initialisation once even when several
    // threads arrive together.
    static CAxisConfigurationDB instance;
    return instance;
}

CAxisConfigurationDB::CAxisConfigurationDB() = default;

CAxisConfigurationDB::~CAxisConfigurationDB() = default;

// ---- Whole-table readers -------------------------------------------------------------------

bool CAxisConfigurationDB::GetAllServoAxes(std::vector<ServoAxisData>& out) {
    return appendRows(
        *m_pDB, {FileName(), "ServoAxes"}, "SELECT * FROM ServoAxes WHERE 1 = 1", out,
        [](auto& r, auto& f) {
            axisColumns(r, f);
            controlColumns(r, f);
            servoParamColumns(r, f);
        },
        orv::config::kAxisTypeServo);
}

bool CAxisConfigurationDB::GetAllForcerAxes(std::vector<ForcerAxisData>& out) {
    return appendRows(
        *m_pDB, {FileName(), "ForcerAxes"}, "SELECT * FROM ForcerAxes WHERE 1 = 1", out,
        [](auto& r, auto& f) {
            axisColumns(r, f);
            forcerParamColumns(r, f);
        },
        orv::config::kAxisTypeForcer);
}

bool CAxisConfigurationDB::GetAllStepperAxes(std::vector<StepAxisData>& out) {
    return appendRows(
        *m_pDB, {FileName(), "StepperAxes"}, "SELECT * FROM StepperAxes WHERE 1 = 1", out,
        [](auto& r, auto& f) {
            axisColumns(r, f);
            controlColumns(r, f);
            stepperParamColumns(r, f);
        },
        orv::config::kAxisTypeStepper);
}

bool CAxisConfigurationDB::GetCardList(std::vector<CardData>& out) {
    return orvcfg::readTable(*m_pDB, {FileName(), "CardList"}, "SELECT * FROM CardList WHERE 1 = 1",
                             [&](CSQLiteQuery& query, orvcfg::TableTrace& table) {
                                 orvcfg::readRows<CardData>(
                                     query, table,
                                     [](auto& r, auto& f) {
                                         f("BoardID", orvcfg::IntOr{r.BoardID, -1});
                                         f("CardIndex", orvcfg::IntOr{r.CardIndex, -1});
                                         f("CardType", orvcfg::IntOr{r.CardType, -1});
                                     },
                                     [&](CardData&& card) {
                                         // A row without a board is no card.
                                         if (card.BoardID == -1) return;
                                         qCDebug(lcOrvixConfig) << "CardList BoardID" << card.BoardID
                                                                << "CardIndex" << card.CardIndex;
                                         out.push_back(card);
                                     });
                             });
}

bool CAxisConfigurationDB::GetModuleTypes(std::map<int, std::string>& out) {
    try {
        CSQLiteQuery query = m_pDB->execQuery("SELECT * FROM ModuleTypes WHERE 1 = 1");
        while (!query.eof()) {
            int nId = query.getIntField("ID", -1);
            // A NULL name becomes an empty string and the ID is still entered.
            std::string strName = query.getStringField("ModuleName", "");
            if (nId != -1) {
                qCDebug(lcOrvixConfig) << "ModuleTypes ID" << nId << "ModuleName" << strName.c_str();
                // emplace changes nothing when the key exists, so an entry that was in `out`
                // before the call wins over the table as well.
                out.emplace(nId, strName);  // the first name of an ID stays
            }
            query.nextRow();
        }
        query.finalize();
        return true;
    } catch (const CSQLiteException&) {
        return false;
    }
}

// ---- Servo write-back ----------------------------------------------------------------------

bool CAxisConfigurationDB::UpdateServoAxis(const ServoAxisData* pRecord) {
    if (pRecord == nullptr) return false;
    // The record's own values serve as the key, so this form can change neither ID nor HeadType: a
    // changed value would look for a different row.
    return UpdateServoAxis(pRecord, pRecord->ID, pRecord->HeadType);
}

// keyId and keyHeadType name the row as it is stored now, while the record holds the values it
// gets. To renumber axis 4 to 9, pass a record with ID 9 and keyId 4.
bool CAxisConfigurationDB::UpdateServoAxis(const ServoAxisData* pRecord, int keyId, int keyHeadType) {
    if (pRecord == nullptr) return false;
    orvcfg::WriteColumns columns;
    servoUpdateColumns(*pRecord, columns);
    // Checked before any SQL is compiled, so a refused record leaves the row as it was. SQLite
    // would store a NaN as NULL.
    if (!columns.allFinite()) return false;
    try {
        std::string strSQL = "UPDATE ServoAxes SET " + columns.setList() + " WHERE HeadType = ? AND ID = ?";
        // The keys follow the WHERE clause: HeadType is parameter 65 and ID is 66. If no row
        // matches, the change count is 0 and the result false, without an exception.
        return runWrite(*m_pDB, strSQL, columns, {keyHeadType, keyId}) > 0;
    } catch (const CSQLiteException&) {
        return false;
    }
}

// ---- Row family ----------------------------------------------------------------------------

bool CAxisConfigurationDB::GetServoAxis(int id, ServoAxisData& record) {
    return readFirstRow(
        *m_pDB, selectById("ServoAxes", id), record, [](auto& r, auto& f) { servoRowColumns(r, f); },
        orv::config::kAxisTypeServo);
}

bool CAxisConfigurationDB::GetForcerAxis(int id, ForcerAxisData& record) {
    return readFirstRow(
        *m_pDB, selectById("ForcerAxes", id), record, [](auto& r, auto& f) { forcerRowColumns(r, f); },
        orv::config::kAxisTypeForcer);
}

bool CAxisConfigurationDB::GetStepperAxis(int id, StepAxisData& record) {
    return readFirstRow(
        *m_pDB, selectById("StepperAxes", id), record, [](auto& r, auto& f) { stepperRowColumns(r, f); },
        orv::config::kAxisTypeStepper);
}

bool CAxisConfigurationDB::GetServoAxesByModuleType(int moduleType, std::vector<ServoAxisData>& out) {
    return appendRows(
        *m_pDB, {FileName(), "ServoAxes"}, selectByModule("ServoAxes", moduleType), out,
        [](auto& r, auto& f) { servoModuleColumns(r, f); }, orv::config::kAxisTypeServo);
}

bool CAxisConfigurationDB::GetForcerAxesByModuleType(int moduleType, std::vector<ForcerAxisData>& out) {
    return appendRows(
        *m_pDB, {FileName(), "ForcerAxes"}, selectByModule("ForcerAxes", moduleType), out,
        [](auto& r, auto& f) { forcerRowColumns(r, f); }, orv::config::kAxisTypeForcer);
}

bool CAxisConfigurationDB::GetStepperAxesByModuleType(int moduleType, std::vector<StepAxisData>& out) {
    return appendRows(
        *m_pDB, {FileName(), "StepperAxes"}, selectByModule("StepperAxes", moduleType), out,
        [](auto& r, auto& f) { stepperRowColumns(r, f); }, orv::config::kAxisTypeStepper);
}

bool CAxisConfigurationDB::InsertServoAxis(const ServoAxisData* pRecord) {
    if (pRecord == nullptr) return false;
    orvcfg::WriteColumns columns;
    // The new row takes the ID of the record; no free number is looked for, so the caller has to
    // choose it.
    servoInsertColumns(*pRecord, columns);
    if (!columns.allFinite()) return false;
    // insertList and the binding come from the same WriteColumns object, so names, placeholders
    // and values keep one order. CSQLiteException from a rejected insert reaches the caller.
    return runWrite(*m_pDB, "INSERT INTO ServoAxes " + columns.insertList(), columns) > 0;
}

bool CAxisConfigurationDB::InsertForcerAxis(const ForcerAxisData* pRecord) {
    if (pRecord == nullptr) return false;
    orvcfg::WriteColumns columns;
    // The same list serves the insert and the update, so a new forcer column enters both.
    forcerWriteColumns(*pRecord, columns);
    if (!columns.allFinite()) return false;
    return runWrite(*m_pDB, "INSERT INTO ForcerAxes " + columns.insertList(), columns) > 0;
}

bool CAxisConfigurationDB::InsertStepperAxis(const StepAxisData* pRecord) {
    if (pRecord == nullptr) return false;
    orvcfg::WriteColumns columns;
    // Unlike the update, the insert has to store the ID, which stepperInsertColumns puts in front
    // of the shared columns.
    stepperInsertColumns(*pRecord, columns);
    if (!columns.allFinite()) return false;
    return runWrite(*m_pDB, "INSERT INTO StepperAxes " + columns.insertList(), columns) > 0;
}

bool CAxisConfigurationDB::UpdateForcerAxis(const ForcerAxisData* pRecord) {
    if (pRecord == nullptr) return false;
    orvcfg::WriteColumns columns;
    forcerWriteColumns(*pRecord, columns);
    if (!columns.allFinite()) return false;
    std::string strSQL = "UPDATE ForcerAxes SET " + columns.setList() + " WHERE ID = ? AND HeadType = ?";
    // Here ID comes before HeadType, the reverse of the servo update: after the 19 columns ID is
    // parameter 20 and HeadType 21. The key list must be changed together with the WHERE text.
    // Both keys come from the record, so neither can be changed by this call.
    return runWrite(*m_pDB, strSQL, columns, {pRecord->ID, pRecord->HeadType}) > 0;
}

bool CAxisConfigurationDB::UpdateStepperAxis(const StepAxisData* pRecord) {
    if (pRecord == nullptr) return false;
    orvcfg::WriteColumns columns;
    stepperUpdateColumns(*pRecord, columns);
    if (!columns.allFinite()) return false;
    std::string strSQL = "UPDATE StepperAxes SET " + columns.setList() + " WHERE ID = ?";
    // The one key is parameter 42, behind the 41 columns. A changed HeadType is stored, because it
    // takes no part in finding the row.
    return runWrite(*m_pDB, strSQL, columns, {pRecord->ID}) > 0;
}

// szTable and TRecord are not checked against each other; the three wrappers below pair each table
// with its record type. The table name goes into the SQL text, so it must be a fixed name and not
// outside input.
template <class TRecord>
bool CAxisConfigurationDB::updateHeadModuleTypes(const char* szTable, const std::vector<TRecord>& records) {
    // Nothing to write counts as success, and the database is not used at all, so saving an empty
    // cache works without an open file.
    if (records.empty()) return true;
    try {
        std::string strSQL =
            std::string("UPDATE ") + szTable + " SET HeadType = ?, ModuleType = ? WHERE ID = ?";
        // Compiled once and bound anew for each record, since only the three values differ.
        CSQLiteStatement statement = m_pDB->compileStatement(strSQL.c_str());
        // One statement per record, no transaction: a failure leaves the rows before it updated.
        for (const TRecord& record : records) {
            statement.bind(1, record.HeadType);
            statement.bind(2, record.ModuleType);
            statement.bind(3, record.ID);
            statement.execDML();
        }
        // The change counts are not looked at: a record whose ID has no row in the table does not
        // make the result false.
        return true;
    } catch (const CSQLiteException&) {
        return false;
    }
}

bool CAxisConfigurationDB::UpdateServoHeadModuleTypes(std::vector<ServoAxisData>& records) {
    // Matches by ID alone, unlike UpdateServoAxis, because HeadType is one of the values being
    // changed.
    return updateHeadModuleTypes("ServoAxes", records);
}

bool CAxisConfigurationDB::UpdateForcerHeadModuleTypes(std::vector<ForcerAxisData>& records) {
    return updateHeadModuleTypes("ForcerAxes", records);
}

bool CAxisConfigurationDB::UpdateStepperHeadModuleTypes(std::vector<StepAxisData>& records) {
    return updateHeadModuleTypes("StepperAxes", records);
}
