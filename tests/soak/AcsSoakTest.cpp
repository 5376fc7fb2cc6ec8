#include <QLoggingCategory>
#include <iostream>
#include <string>
#include <vector>

#include "MotionFunction/ACS/ACSAxis.h"
#include "MotionFunction/ACS/ACSCard.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/acs/acsc.h"
#include "platform/clog/LogStream.h"
#include "tests/acs/AcsAxisFixture.h"
#include "tests/soak/SoakSupport.h"

// Random sequences on an ACS controller: a servo, a stepper and a forcer axis, homing through
// scripted controller programs, with faults injected into the controller library.
namespace {

namespace acssim = orv::acssim;
using soak::Random;

constexpr int kController = 0;
constexpr const char* kAddress = "10.0.0.100";
constexpr int kPort = 701;
constexpr int kHomingBuffers[2] = {3, 4};  // of the servo and the stepper
// Allowance beyond a time-out: the calls before the wait, its last poll, the stop at its end; GoHome
// also sleeps 60 ms before its first poll, whatever its time-out.
constexpr int64_t kSlackMs = 50;
constexpr int64_t kHomeSlackMs = 60 + kSlackMs;

const std::vector<std::string> kFaultFunctions = {"acsc_Enable",
                                                  "acsc_Disable",
                                                  "acsc_FaultClear",
                                                  "acsc_SetRPosition",
                                                  "acsc_SetFPosition",
                                                  "acsc_WriteInteger",
                                                  "acsc_ReadInteger",
                                                  "acsc_RunBuffer",
                                                  "acsc_StopBuffer",
                                                  "acsc_Halt",
                                                  "acsc_Kill",
                                                  "acsc_ToPoint",
                                                  "acsc_Jog",
                                                  "acsc_SetVelocityImm",
                                                  "acsc_GetAxisState",
                                                  "acsc_GetMotorState",
                                                  "acsc_GetFPosition",
                                                  "acsc_GetRPosition",
                                                  "acsc_SetVelocity",
                                                  "acsc_SetAcceleration",
                                                  "acsc_SetDeceleration",
                                                  "acsc_SetKillDeceleration",
                                                  "acsc_SetJerk"};
// 0 is a failure without a code: the axis reports 1 for it.
const std::vector<int64_t> kFaultCodes = {0,
                                          ACSC_CTRL_MOTOR_DISABLED,
                                          ACSC_CTRL_MOVING,
                                          ACSC_CTRL_BAD_VALUE,
                                          ACSC_ERR_CONNECT,
                                          ACSC_ERR_INVALID_HANDLE};

bool IsAcsCode(int nCode) {
    switch (nCode) {
        case ACSC_CTRL_MOTOR_DISABLED:
        case ACSC_CTRL_BAD_PROFILE:
        case ACSC_CTRL_MOVING:
        case ACSC_CTRL_BAD_VALUE:
        case ACSC_CTRL_BAD_AXIS:
        case ACSC_CTRL_BUFFER_RUNNING:
        case ACSC_CTRL_BUFFER_EMPTY:
        case ACSC_CTRL_BAD_BUFFER:
        case ACSC_CTRL_NO_VARIABLE:
        case ACSC_CTRL_BAD_INDEX:
        case ACSC_CTRL_BAD_TYPE:
        case ACSC_ERR_CONNECT:
        case ACSC_ERR_INVALID_HANDLE:
        case ACSC_ERR_NULL_ARGUMENT:
            return true;
        default:
            return false;
    }
}

bool IsAcsRead(const orv::sim::JournalEntry& entry) {
    const std::string& strFunction = entry.function;
    return strFunction.rfind("acsc_Get", 0) == 0 || strFunction.rfind("acsc_Read", 0) == 0;
}

const soak::VendorRules kRules{
    IsAcsCode,
    IsAcsRead,
    [](int64_t nResult) { return nResult != 0; },
    [](const orv::sim::JournalEntry& entry) {
        return entry.function == "acsc_ToPoint" || entry.function == "acsc_Jog";
    },
    kSlackMs,
    kHomeSlackMs,
    0.0,
};

const char* const kAxisNames[3] = {"servo", "stepper", "forcer"};

acssim::HomingProgram RandomProgram(Random& rnd, int nAxis) {
    acssim::HomingProgram program;
    program.axis = nAxis;
    program.velocity = rnd.Chance(0.5) ? -5000.0 : 5000.0;
    program.end =
        rnd.Pick(std::vector<acssim::HomingEnd>{acssim::HomingEnd::SetsFlag, acssim::HomingEnd::SetsFlag,
                                                acssim::HomingEnd::ReportsFailure, acssim::HomingEnd::Never});
    program.durationMs = rnd.Int(10, 2500);
    return program;
}

struct AcsWorld {
    explicit AcsWorld(Random& rnd) {
        acssim::reset();
        acssim::installController(kController, kAddress, kPort);
        EXPECT_TRUE(card.Open());
        servo = acstest::MakeAcsServoRecord();
        static_cast<ControlAxisData&>(stepper) = servo;
        stepper.AxisType = 2;
        ControlAxisData* controls[2] = {&servo, &stepper};
        for (int i = 0; i < 2; ++i) {
            controls[i]->Name = kAxisNames[i];
            controls[i]->AxisIndexInCard = i;
            controls[i]->HomingBuffer = kHomingBuffers[i];
        }
        forcer.Name = kAxisNames[2];
        forcer.CardType = 3;
        forcer.CardIndex = kController;
        forcer.AxisIndexInCard = 2;
        forcer.AxisType = 1;
        forcer.PosScaleFactor = 1000.0;
        records[0] = &servo;
        records[1] = &stepper;
        records[2] = &forcer;
        // A forcer record has no profile maxima: its Init gives 14, and the facade keeps the axis.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(axes[i].Init(records[i], card.GetHandle()), i == 2 ? ErrAxisType : 0) << i;
            if (rnd.Chance(0.8)) {
                EXPECT_EQ(axes[i].ServoOn(), 0) << i;
            }
        }
        for (int i = 0; i < 2; ++i)
            acssim::loadHomingProgram(kController, kHomingBuffers[i], RandomProgram(rnd, i));
        acssim::journal().clear();
    }
    ~AcsWorld() { acssim::faults().clear(); }

    orv::ScopedVirtualClock clock{500};  // first: outlives the axes, whose destructors stop them
    orv::clog::ScopedCapture log;        // the axis logs its failures
    ACSCard card{kController, kAddress, kPort};
    ServoAxisData servo;
    StepAxisData stepper;
    ForcerAxisData forcer;
    AxisData* records[3] = {};
    ACSAxis axes[3];
};

class AcsSequence : public soak::Sequence<AcsSequence, AcsWorld> {
public:
    using Sequence::Sequence;

    void Step() {
        AcsWorld& w = *m_pWorld;
        acssim::journal().clear();
        w.log.clear();
        const int nAxis = m_rnd.Int(0, 2);
        const soak::Step step = m_rnd.Int(0, 9) == 0
                                    ? soak::AdvanceStep(m_rnd, w.clock.get())
                                    : soak::AxisStep(m_rnd, w.axes[nAxis], kAxisNames[nAxis], 3000.0);
        const soak::Timed timed =
            soak::RunStep(step, m_rnd, m_log, {acssim::faults(), kFaultFunctions, kFaultCodes}, m_tally);
        if (!soak::CheckStep(m_check, step, timed, acssim::journal(), kRules)) return;
        if (step.kind == soak::StepKind::Home && !CheckHomeState(nAxis, step.dTimeoutMs, timed.nResult))
            return;
        CheckAxes();
    }

private:
    // A waiting run ends done with 0 or failed with its code, its program stopped; a run started
    // without a wait is running. Refusals before the run (1, 14) are not runs.
    bool CheckHomeState(int nAxis, double dTimeoutMs, int nRet) {
        if (nRet == ErrGeneric || nRet == ErrAxisType) return true;
        ACSAxis& axis = m_pWorld->axes[nAxis];
        AxisHomeStatus home;
        axis.GetHomeStatus(home);
        const std::string strState = "home state after GoHome: running " + std::to_string(home.HomeRunning) +
                                     " done " + std::to_string(home.HomeDone) + " failed " +
                                     std::to_string(home.HomeFailed) + " result " +
                                     std::to_string(home.HomeResult);
        if (!(dTimeoutMs > 0.0) && nRet == 0) return m_check.Expect(home.HomeRunning, strState);
        if (!m_check.Expect(!home.HomeRunning && home.HomeDone == (nRet == 0) &&
                                home.HomeFailed == (nRet != 0) && home.HomeResult == nRet &&
                                axis.IsHomed() == (nRet == 0),
                            strState))
            return false;
        // Only a stop that the controller accepted ends the program: one refused leaves it running
        // (the axis's single acsc_StopBuffer is not retried).
        if (nRet != ErrTimeout || StopBufferFailed()) return true;
        return m_check.Expect(!acssim::bufferRunning(kController, kHomingBuffers[nAxis]),
                              "the homing program runs on after the time-out");
    }

    static bool StopBufferFailed() {
        for (const orv::sim::JournalEntry& entry : acssim::journal().calls("acsc_StopBuffer"))
            if (entry.result == 0) return true;
        return false;
    }

    // Moving and the drive agree with the controller once a status read succeeds.
    void CheckAxes() {
        for (int i = 0; i < 3; ++i) {
            if (!soak::CheckMovingAndDrive(
                    m_check, kAxisNames[i], m_pWorld->axes[i],
                    [i] { return acssim::axisState(kController, i).moving; },
                    [i] { return acssim::axisState(kController, i).enabled; }))
                return;
        }
    }
};

// Four shards, so CTest runs them side by side.
constexpr soak::SoakPlan kPlan{5000, 40};

class AcsSoak : public ::testing::TestWithParam<int> {};

TEST_P(AcsSoak, RandomSequencesKeepTheInvariants) {
    QLoggingCategory::setFilterRules("orvix.acs.debug=false");  // the waits poll back to back
    soak::RunShard<AcsSequence>("ACS", GetParam(), kPlan);
}

INSTANTIATE_TEST_SUITE_P(Shards, AcsSoak, ::testing::Range(0, 4));

}  // namespace
