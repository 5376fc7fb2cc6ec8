#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/aps/ApsAxisFixture.h"

namespace {

using apstest::ApsAxisTest;
using apstest::kAxisNo;
using apstest::MakeApsForcerRecord;
using apstest::TestApsAxis;
namespace apssim = orv::apssim;

// (parameter, value, through the real form)
using Write = std::tuple<int, double, bool>;

// The fixture axis with the round homing fields of SetApsHomingFields.
class ApsHomingTest : public ApsAxisTest {
protected:
    void SetUp() override {
        ApsAxisTest::SetUp();
        apstest::SetApsHomingFields(record);
        NewParamWrites();
    }

    std::vector<Write> NewWrites() {
        std::vector<Write> out;
        const auto all = apssim::paramWrites(kAxisNo);
        for (size_t i = m_nSeen; i < all.size(); ++i)
            out.emplace_back(all[i].param, all[i].value, all[i].real);
        m_nSeen = all.size();
        return out;
    }
    void NewParamWrites() { m_nSeen = apssim::paramWrites(kAxisNo).size(); }

    AxisHomeStatus Home() {
        AxisHomeStatus home;
        EXPECT_EQ(axis.GetHomeStatus(home), 0);
        return home;
    }
    // HomeRunning, HomeDone, HomeFailed, HomeResult and Homed as one value.
    std::tuple<bool, bool, bool, int, bool> HomeState() {
        const AxisHomeStatus home = Home();
        return {home.HomeRunning, home.HomeDone, home.HomeFailed, home.HomeResult, axis.IsHomed()};
    }
    double TargetVel() {
        double dVel = -1.0;
        EXPECT_EQ(axis.GetTargetVel(dVel), 0);
        return dVel;
    }

private:
    size_t m_nSeen = 0;
};

using Home5 = std::tuple<bool, bool, bool, int, bool>;
const Home5 kStartedNoWait{true, false, false, 0, false};
const Home5 kDone{false, true, false, 0, true};
const Home5 kFailedStopped{false, false, true, ErrTimeout, false};

// The card procedures write the home parameters in the card's order, then start the homing: 23 in
// counts for 2 and 6, 27 as the record stores it for 7, 8 and 9, neither for 4.
TEST_F(ApsHomingTest, CardProceduresWriteTheirParametersInOrder) {
    const std::vector<Write> common = {
        {18, 0.5, true}, {19, 5000.0, true}, {21, 1000.0, true}, {25, 250.0, true}};
    auto writes = [&](int nMode, std::vector<Write> middle, Write last) {
        std::vector<Write> out = {{16, nMode, false}, {17, 1, false}};
        out.insert(out.end(), middle.begin(), middle.end());
        out.insert(out.end(), common.begin(), common.end());
        if (std::get<0>(last) != 0) out.push_back(last);
        return out;
    };
    struct Case {
        int nProcId;
        std::vector<Write> expected;
        std::function<int()> direct;
    };
    const Case cases[] = {
        {2, writes(0, {{24, 0, false}}, {23, 250.0, true}), [&] { return axis.HomeProc2(); }},
        {4, writes(2, {}, {0, 0, false}), [&] { return axis.HomeProc4(); }},
        {6, writes(1, {{24, 1, false}}, {23, 250.0, true}), [&] { return axis.HomeProc6(); }},
        {7, writes(1, {{24, 1, false}}, {27, 2.5, true}), [&] { return axis.HomeProc7(); }},
        {8, writes(1, {{24, 0, false}}, {27, 2.5, true}), [&] { return axis.HomeProc8(); }},
        {9, writes(1, {{24, 0, false}}, {27, 2.5, true}), [&] { return axis.HomeProc9(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nProcId);
        record.HomingProcId = c.nProcId;
        apssim::journal().clear();
        ASSERT_EQ(axis.GoHome(0.0), 0);
        const auto writesMade = NewWrites();
        // The profile that GoHome restores follows the home parameters.
        ASSERT_GE(writesMade.size(), c.expected.size());
        EXPECT_EQ(std::vector<Write>(writesMade.begin(), writesMade.begin() + c.expected.size()), c.expected);
        EXPECT_EQ(apssim::journal().count("APS_home_move"), 1u);
        EXPECT_EQ(apssim::journal().count("APS_motion_status"), 0u) << "no wait, no status read";
        EXPECT_EQ(HomeState(), kStartedNoWait);
        ASSERT_EQ(axis.Stop(1), 0);

        // Called directly, the procedure writes the same and starts the card's homing, nothing else.
        axis.MarkHomed();
        apssim::journal().clear();
        ASSERT_EQ(c.direct(), 0);
        EXPECT_EQ(NewWrites(), c.expected);
        EXPECT_EQ(apssim::journal().count("APS_home_move"), 1u);
        EXPECT_TRUE(apssim::axisState(kAxisNo).homing);
        EXPECT_TRUE(Home().HomeRunning);
        EXPECT_TRUE(axis.IsHomed()) << "GoHome, not the procedure, keeps Homed";
        ASSERT_EQ(axis.Stop(1), 0);
    }
}

// A record value that does not convert is refused before the first parameter: nothing is written
// and the start fails with 1.
TEST_F(ApsHomingTest, ARecordValueThatDoesNotConvertWritesNoParameter) {
    struct Case {
        const char* name;
        double ControlAxisData::*pField;
        int nProcId;
    };
    const Case cases[] = {
        {"acceleration", &ControlAxisData::HomingAccel, 2},
        {"first velocity", &ControlAxisData::HomingVel1, 4},
        {"second velocity", &ControlAxisData::HomingVel2, 6},
        {"home position in counts", &ControlAxisData::HomePosition, 2},
        {"home position as stored", &ControlAxisData::HomePosition, 8},
    };
    for (const Case& c : cases) {
        for (double dBad : {std::nan(""), 1e307}) {
            if (dBad == 1e307 && c.nProcId == 8) continue;  // passed as stored: no counts to overflow
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(dBad));
            ServoAxisData bad = record;
            bad.*c.pField = dBad;
            bad.HomingProcId = c.nProcId;
            ASSERT_EQ(axis.SetAxisData(&bad), 0);
            apssim::journal().clear();
            EXPECT_EQ(axis.GoHome(1000.0), ErrGeneric);
            EXPECT_EQ(apssim::journal().count("APS_set_axis_param"), 0u);
            EXPECT_EQ(apssim::journal().count("APS_home_move"), 0u);
            EXPECT_EQ(HomeState(), (Home5{false, false, true, ErrGeneric, false}));
            ASSERT_EQ(axis.SetAxisData(&record), 0);
        }
    }
}

// A failing parameter ends the procedure there: the earlier ones stay written, the homing does not
// start, and GoHome records the failed start.
TEST_F(ApsHomingTest, AFailingParameterLeavesTheEarlierOnesAndStartsNothing) {
    for (int nProcId : {2, 4, 6, 7, 8, 9}) {
        SCOPED_TRACE(nProcId);
        record.HomingProcId = nProcId;
        axis.MarkHomed();
        apssim::journal().clear();
        apssim::faults().failOnCall("APS_set_axis_param", 2, APS_ERR_PARAM);  // parameter 17
        EXPECT_EQ(axis.GoHome(1000.0), APS_ERR_PARAM);
        const auto writesMade = NewWrites();
        ASSERT_EQ(writesMade.size(), 1u);
        EXPECT_EQ(std::get<0>(writesMade[0]), 16);
        EXPECT_EQ(apssim::journal().count("APS_home_move"), 0u);
        EXPECT_EQ(HomeState(), (Home5{false, false, true, APS_ERR_PARAM, false}));
        apssim::faults().clear();
    }
    // A refused start of the card's homing is a failed start as well.
    apssim::faults().failNext("APS_home_move", 1, APS_ERR_STATE);
    EXPECT_EQ(axis.GoHome(1000.0), APS_ERR_STATE);
    EXPECT_EQ(HomeState(), (Home5{false, false, true, APS_ERR_STATE, false}));
}

// Called on its own, a card procedure whose start fails ends its run there: HomeFailed with the
// code, HomeRunning cleared, and Homed left to GoHome.
TEST_F(ApsHomingTest, ACardProcedureOnItsOwnRecordsItsFailedStart) {
    axis.StartHomingRun();
    apssim::faults().failOnCall("APS_set_axis_param", 2, APS_ERR_PARAM);  // parameter 17
    EXPECT_EQ(axis.HomeProc6(), APS_ERR_PARAM);
    EXPECT_EQ(HomeState(), (Home5{false, false, true, APS_ERR_PARAM, true}));
    EXPECT_EQ(apssim::journal().count("APS_home_move"), 0u);
}

TEST_F(ApsHomingTest, ProcedureIdsOutsideTheTableChangeNothing) {
    for (int nProcId : {0, 3, 10, -1}) {
        SCOPED_TRACE(nProcId);
        record.HomingProcId = nProcId;
        const Home5 before = HomeState();
        apssim::journal().clear();
        EXPECT_EQ(axis.GoHome(1000.0), ErrHomingProc);
        EXPECT_EQ(HomeState(), before);
        EXPECT_TRUE(axis.IsHomed());
        EXPECT_EQ(apssim::journal().count(), 0u);
    }
}

TEST_F(ApsHomingTest, AForcerIsRefusedWithoutALibraryCall) {
    ForcerAxisData forcerRecord = MakeApsForcerRecord(4);
    TestApsAxis forcer;
    ASSERT_EQ(forcer.Init(&forcerRecord, nullptr), 0);
    forcer.MarkHomed();
    apssim::journal().clear();
    EXPECT_EQ(forcer.GoHome(1000.0), ErrAxisType);
    EXPECT_EQ(apssim::journal().count(), 0u);
    AxisHomeStatus home;
    ASSERT_EQ(forcer.GetHomeStatus(home), 0);
    EXPECT_TRUE(home.HomeFailed);
    EXPECT_EQ(home.HomeResult, ErrAxisType);
    EXPECT_FALSE(forcer.IsHomed());
    EXPECT_EQ(forcer.HomeProc2(), ErrAxisType);
    EXPECT_EQ(apssim::journal().count(), 0u);

    // HomeProc5 has no type test of its own: it turns the drive on and stops at the limit enables,
    // and does not leave the axis called homed.
    forcer.MarkHomed();
    apssim::journal().clear();
    EXPECT_EQ(forcer.HomeProc5(), ErrAxisType);
    EXPECT_EQ(apssim::journal().names(),
              (std::vector<std::string>{"APS_motion_io_status", "APS_set_servo_on"}));
    EXPECT_TRUE(apssim::axisState(4).servoOn);
    EXPECT_FALSE(forcer.IsHomed());
}

// Without a wait the run is complete when the axis stands at 0.0 and IsArrival sees it: after the
// card's homing for a card procedure, after the move for HomeProc5.
TEST_F(ApsHomingTest, WithoutAWaitIsArrivalCompletesTheRun) {
    for (int nProcId : {2, 5}) {
        SCOPED_TRACE(nProcId);
        record.HomingProcId = nProcId;
        axis.MarkHomed();
        ASSERT_EQ(axis.MoveAbs(5.0, 1000.0), 0);
        apssim::setHomingScript(kAxisNo, apssim::HomingScript::After(100));
        ASSERT_EQ(axis.GoHome(0.0), 0);
        EXPECT_EQ(HomeState(), kStartedNoWait);
        double dTarget = -1.0;
        ASSERT_EQ(axis.GetTargetPos(dTarget), 0);
        EXPECT_EQ(dTarget, 0.0);
        EXPECT_EQ(TargetVel(), record.MaximumVelocity) << "the profile of ordinary moves is back";
        EXPECT_FALSE(axis.IsArrival());
        clock->advanceMs(2000);
        EXPECT_TRUE(axis.IsArrival());
        EXPECT_EQ(HomeState(), kDone);
        EXPECT_EQ(EncPos(), 0.0);
    }
}

// The wait ends when the card shows motion done, no homing move and the drive on: at the first
// poll when the homing ends within the call, later when it takes time.
TEST_F(ApsHomingTest, TheWaitEndsWithTheCardsHoming) {
    ASSERT_EQ(axis.MoveAbs(5.0, 1000.0), 0);
    apssim::setHomingScript(kAxisNo, apssim::HomingScript::AtOnce());
    apssim::journal().clear();
    ASSERT_EQ(axis.GoHome(1000.0), 0);
    EXPECT_EQ(apssim::journal().count("APS_motion_status"), 1u);
    EXPECT_EQ(HomeState(), kDone);

    apssim::HomingScript script = apssim::HomingScript::After(300);
    script.homeCounts = 40.0;
    apssim::setHomingScript(kAxisNo, script);
    axis.MarkHomed();
    const int64_t nStartUs = clock->peekUs();
    ASSERT_EQ(axis.GoHome(1000.0), 0);
    EXPECT_GE(clock->peekUs() - nStartUs, 300000);
    EXPECT_EQ(HomeState(), kDone);
    EXPECT_EQ(EncPos(), 0.4);

    // HomeProc1 starts nothing: the first poll of a standing axis with its drive on homes it.
    record.HomingProcId = 1;
    apssim::journal().clear();
    ASSERT_EQ(axis.GoHome(1000.0), 0);
    EXPECT_EQ(apssim::journal().names(),
              (std::vector<std::string>{"APS_motion_status", "APS_motion_io_status"}));
    EXPECT_EQ(HomeState(), kDone);
}

// A time-out stops the axis smoothly; whether the stop succeeded tells whether the run goes on.
TEST_F(ApsHomingTest, ATimeOutStopsTheAxisAndRestoresTheProfile) {
    apssim::setHomingScript(kAxisNo, apssim::HomingScript::Never());
    const int64_t nStartUs = clock->peekUs();
    EXPECT_EQ(axis.GoHome(200.0), ErrTimeout);
    EXPECT_GE(clock->peekUs() - nStartUs, 200000);
    EXPECT_EQ(apssim::journal().count("APS_stop_move"), 1u);
    EXPECT_FALSE(apssim::axisState(kAxisNo).homing);
    EXPECT_EQ(HomeState(), kFailedStopped);
    EXPECT_EQ(TargetVel(), record.MaximumVelocity);

    apssim::faults().failNext("APS_stop_move", 1, APS_ERR_STATE);
    EXPECT_EQ(axis.GoHome(200.0), ErrTimeout);
    EXPECT_EQ(HomeState(), (Home5{true, false, true, ErrTimeout, false}));
    EXPECT_TRUE(apssim::axisState(kAxisNo).homing) << "the search goes on";
}

// Only HomeProc5 turns the drive on: a card homing on a drive that is off starts nothing, and the
// wait runs out.
TEST_F(ApsHomingTest, ACardHomingWithTheDriveOffEndsInTheTimeOut) {
    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_EQ(axis.GoHome(100.0), ErrTimeout);
    EXPECT_EQ(apssim::journal().count("APS_home_move"), 1u);
    EXPECT_EQ(apssim::journal().count("APS_set_servo_on"), 1u) << "only the ServoOff";
    EXPECT_EQ(HomeState(), kFailedStopped);
}

// A homing that ends in alarm, or that a Stop or ServoOff from another thread ends, has not homed
// the axis, although the card then shows motion done and no homing move: 15 at once, no second
// stop, the profile restored.
TEST_F(ApsHomingTest, AnInterruptedRunFailsAtOnce) {
    apssim::setHomingScript(kAxisNo, apssim::HomingScript::AlarmAfter(50));
    constexpr double kTimeoutMs = 1e7;  // far beyond what the waiter polls before the end comes
    int64_t nStartUs = clock->peekUs();
    EXPECT_EQ(axis.GoHome(kTimeoutMs), ErrTimeout);
    EXPECT_LT(clock->peekUs() - nStartUs, 1000000);
    EXPECT_EQ(apssim::journal().count("APS_stop_move"), 0u);
    EXPECT_EQ(HomeState(), kFailedStopped);
    EXPECT_EQ(TargetVel(), record.MaximumVelocity);

    struct Case {
        const char* name;
        std::function<int()> interrupt;
    };
    const Case cases[] = {
        {"Stop", [&] { return axis.Stop(0); }},
        {"EmergencyStop", [&] { return axis.Stop(1); }},
        {"ServoOff", [&] { return axis.ServoOff(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock->advanceMs(1000);  // the last stop has run out
        apssim::setAlarm(kAxisNo, false);
        ASSERT_EQ(axis.ClearFault(), 0);
        ASSERT_EQ(axis.ServoOn(), 0);
        apssim::setHomingScript(kAxisNo, apssim::HomingScript::Never());
        apssim::journal().clear();
        nStartUs = clock->peekUs();
        std::atomic<int> nResult{-1};
        std::thread waiter([&] { nResult = axis.GoHome(kTimeoutMs); });
        while (!apssim::axisState(kAxisNo).homing) std::this_thread::yield();
        EXPECT_EQ(c.interrupt(), 0);
        waiter.join();
        EXPECT_EQ(nResult.load(), ErrTimeout);
        EXPECT_LT(clock->peekUs() - nStartUs, static_cast<int64_t>(kTimeoutMs * 1000)) << "ended by the stop";
        EXPECT_LE(apssim::journal().count("APS_stop_move") + apssim::journal().count("APS_emg_stop"), 1u);
        EXPECT_EQ(HomeState(), kFailedStopped);
    }
}

// HomeProc5 moves to 0.0 at the homing speeds with the limits off, then brings back the move mode
// and both limit enables; the wait homes the axis when the move has ended.
TEST_F(ApsHomingTest, HomeProcFiveMovesToZeroAtTheHomingSpeeds) {
    record.HomingProcId = 5;
    record.InitialPosition = 1.0;
    ASSERT_EQ(axis.SetSoftLimitEnable(true, true), 0);
    record.PosCmdLimit = 90.0;
    record.NegCmdLimit = 5.0;  // 0.0 lies beyond the negative limit
    ASSERT_EQ(axis.MoveAbs(20.0, 1000.0), 0);
    ASSERT_EQ(axis.SetMoveMode(1), 0);
    axis.MarkHomed();
    NewParamWrites();
    apssim::journal().clear();
    ASSERT_EQ(axis.GoHome(5000.0), 0);
    EXPECT_EQ(NewWrites(), (std::vector<Write>{{33, 5000.0, true}, {34, 4000.0, true}, {36, 1000.0, true}}))
        << "the profile is not restored after a wait that ended well";
    EXPECT_EQ(apssim::journal().last("APS_ptp")->text(), "APS_ptp(2, 4096, -100, &) = 0");
    EXPECT_EQ(EncPos(), 0.0);
    EXPECT_EQ(HomeState(), kDone);
    int nMode = -1;
    ASSERT_EQ(axis.GetMoveMode(nMode), 0);
    EXPECT_EQ(nMode, 1);
    bool bNeg = false, bPos = false;
    ASSERT_EQ(axis.GetSoftLimitEnable(bNeg, bPos), 0);
    EXPECT_TRUE(bNeg && bPos);
}

// A refused move still brings both limit enables back on, and leaves the axis not homed.
TEST_F(ApsHomingTest, AFailingHomeProcFiveRestoresTheEnablesAndHomedFalse) {
    record.HomingProcId = 5;
    apssim::faults().failAlways("APS_ptp", APS_ERR_STATE);
    EXPECT_EQ(axis.HomeProc5(), APS_ERR_STATE);
    EXPECT_FALSE(axis.IsHomed());
    bool bNeg = false, bPos = false;
    ASSERT_EQ(axis.GetSoftLimitEnable(bNeg, bPos), 0);
    EXPECT_TRUE(bNeg && bPos);

    EXPECT_EQ(axis.GoHome(1000.0), APS_ERR_STATE);
    EXPECT_EQ(HomeState(), (Home5{false, false, true, APS_ERR_STATE, false}));

    // A drive that cannot come on ends it before anything else.
    apssim::faults().clear();
    ASSERT_EQ(axis.ServoOff(), 0);
    apssim::setAlarm(kAxisNo, true);
    axis.MarkHomed();
    EXPECT_EQ(axis.HomeProc5(), APS_ERR_STATE);
    EXPECT_FALSE(axis.IsHomed());
}

}  // namespace
