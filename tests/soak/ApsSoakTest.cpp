#include <QLoggingCategory>
#include <iostream>
#include <string>
#include <vector>

#include "MotionFunction/APS/APSAxis.h"
#include "MotionFunction/APS/APSCard.h"
#include "platform/aps/ApsSimControl.h"
#include "platform/aps/aps.h"
#include "platform/clog/LogStream.h"
#include "tests/aps/ApsAxisFixture.h"
#include "tests/soak/SoakSupport.h"

// Random sequences on an APS card: a servo, a stepper and a forcer axis, with faults injected into
// the card library. Homing is not built for APS axes yet: GoHome only has to answer at once, and a
// step marks an axis homed the way a homing run will.
namespace {

namespace apssim = orv::apssim;
using soak::Random;

constexpr int kBoard = 0;
// Allowance beyond a time-out: the calls before the wait, its last poll, the stop at its end.
constexpr int64_t kSlackMs = 50;

const std::vector<std::string> kFaultFunctions = {"APS_emg_stop",
                                                  "APS_get_actual_torque",
                                                  "APS_jog_start",
                                                  "APS_motion_io_status",
                                                  "APS_motion_status",
                                                  "APS_ptp",
                                                  "APS_reset_field_bus_alarm",
                                                  "APS_set_axis_param",
                                                  "APS_set_axis_param_f",
                                                  "APS_set_command_f",
                                                  "APS_set_position_f",
                                                  "APS_set_servo_on",
                                                  "APS_stop_move",
                                                  "APS_get_position_f",
                                                  "APS_get_command_f",
                                                  "APS_get_feedback_velocity_f",
                                                  "APS_get_command_velocity_f"};
const std::vector<int64_t> kFaultCodes = {APS_ERR_NOT_INITIAL, APS_ERR_AXIS, APS_ERR_PARAM, APS_ERR_FIELD_BUS,
                                          APS_ERR_STATE};

bool IsApsCode(int nCode) {
    return nCode <= APS_ERR_NOT_INITIAL && nCode >= APS_ERR_STATE;
}

// Reads, and the profile of the following moves: a ratio move sets it before its guards, and it
// stays in force for the later moves.
bool KeepsApsHardware(const orv::sim::JournalEntry& entry) {
    const std::string& strFunction = entry.function;
    if (strFunction.rfind("APS_get_", 0) == 0 || strFunction == "APS_motion_status" ||
        strFunction == "APS_motion_io_status")
        return true;
    if (strFunction != "APS_set_axis_param" && strFunction != "APS_set_axis_param_f") return false;
    const int64_t nParam = entry.integer(1);
    return nParam == APS_PRM_ACC || nParam == APS_PRM_DEC || nParam == APS_PRM_VEL || nParam == APS_PRM_JERK;
}

const soak::VendorRules kRules{
    IsApsCode,
    KeepsApsHardware,
    [](int64_t nResult) { return nResult == APS_OK; },
    [](const orv::sim::JournalEntry& entry) {
        return entry.function == "APS_ptp" || entry.function == "APS_torque_move" ||
               (entry.function == "APS_jog_start" && entry.integer(1) != 0);
    },
    kSlackMs,
    kSlackMs,
    0.0,
};

struct ApsWorld {
    explicit ApsWorld(Random& rnd) {
        apssim::reset();
        EXPECT_TRUE(apssim::installBoard(kBoard, 0, 8));
        apssim::setFilePresent(APSCard::kMappingFilePath, true);
        EXPECT_TRUE(card.Open());
        servo = apstest::MakeApsServoRecord(0);
        stepper = apstest::MakeApsStepperRecord(1);
        forcer = apstest::MakeApsForcerRecord(2);
        records[0] = &servo;
        records[1] = &stepper;
        records[2] = &forcer;
        for (int i = 0; i < 3; ++i) {
            axes[i].Init(records[i], nullptr);
            if (rnd.Chance(0.8)) axes[i].ServoOn();
            axes[i].MarkHomed();
            apssim::setLimitSwitches(i, -11000.0, 11000.0);  // counts, a little beyond the soft limits
        }
        apssim::journal().clear();
    }
    ~ApsWorld() { apssim::faults().clear(); }

    orv::ScopedVirtualClock clock{500};  // first: outlives the axes, whose destructors stop them
    orv::clog::ScopedCapture log;        // the card logs its start-up
    APSCard card{kBoard};
    ServoAxisData servo;
    StepAxisData stepper;
    ForcerAxisData forcer;
    AxisData* records[3] = {};
    apstest::TestApsAxis axes[3];
};

const char* const kAxisNames[3] = {"servo", "stepper", "forcer"};

class ApsSequence : public soak::Sequence<ApsSequence, ApsWorld> {
public:
    using Sequence::Sequence;

    void Step() {
        ApsWorld& w = *m_pWorld;
        apssim::journal().clear();
        w.log.clear();
        const int nAxis = m_rnd.Int(0, 2);
        soak::Step step;
        const int nPick = m_rnd.Int(0, 19);
        if (nPick < 2) {
            step = soak::AdvanceStep(m_rnd, w.clock.get());
        } else if (nPick == 2) {
            const bool bOn = m_rnd.Chance(0.5);
            step = {"drive alarm of " + std::string(kAxisNames[nAxis]) + (bOn ? " on" : " off"),
                    soak::StepKind::Plain, 0, [nAxis, bOn] {
                        apssim::setAlarm(nAxis, bOn);
                        return 0;
                    }};
        } else if (nPick == 3) {
            apstest::TestApsAxis* pAxis = &w.axes[nAxis];
            step = {std::string(kAxisNames[nAxis]) + " marked homed", soak::StepKind::Plain, 0, [pAxis] {
                        pAxis->MarkHomed();
                        return 0;
                    }};
        } else {
            step = soak::AxisStep(m_rnd, w.axes[nAxis], kAxisNames[nAxis], 3000.0);
        }
        const soak::Timed timed =
            soak::RunStep(step, m_rnd, m_log, {apssim::faults(), kFaultFunctions, kFaultCodes}, m_tally);
        if (!soak::CheckStep(m_check, step, timed, apssim::journal(), kRules)) return;
        for (int i = 0; i < 3; ++i) {
            if (!soak::CheckMovingAndDrive(
                    m_check, kAxisNames[i], w.axes[i], [i] { return apssim::axisState(i).moving; },
                    [i] { return apssim::axisState(i).servoOn; }))
                return;
        }
    }
};

// Four shards, so CTest runs them side by side.
constexpr soak::SoakPlan kPlan{5000, 40};

class ApsSoak : public ::testing::TestWithParam<int> {};

TEST_P(ApsSoak, RandomSequencesKeepTheInvariants) {
    QLoggingCategory::setFilterRules("orvix.aps.debug=false");  // the waits poll back to back
    soak::RunShard<ApsSequence>("APS", GetParam(), kPlan);
}

INSTANTIATE_TEST_SUITE_P(Shards, ApsSoak, ::testing::Range(0, 4));

}  // namespace
