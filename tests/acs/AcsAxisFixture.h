#pragma once

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <string>
#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/ACS/ACSAxis.h"
#include "MotionFunction/ACS/ACSCard.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/acs/acsc.h"
#include "platform/clock/Clock.h"
#include "platform/clog/LogStream.h"
#include "tests/support/MessageCapture.h"

namespace acstest {

namespace acssim = orv::acssim;

constexpr const char* kAddress = "10.0.0.100";
constexpr int kPort = 701;
constexpr int kAxisNo = 2;
constexpr int kHomingBuffer = 3;

// Millimetres at 1000 counts each: limits +-100, tolerance 0.01 (10 counts), 50 mm/s top speed,
// 500 mm/s² acceleration. The controller receives counts: 50000 counts/s and so on.
inline ServoAxisData MakeAcsServoRecord() {
    ServoAxisData record;
    record.ID = 21;
    record.Name = "AX";
    record.CardType = 3;
    record.CardIndex = 0;
    record.AxisIndexInCard = kAxisNo;
    record.AxisType = 0;
    record.PosScaleFactor = 1000.0;
    record.PositionTolerance = 0.01;
    record.NegCmdLimit = -100.0;
    record.PosCmdLimit = 100.0;
    record.MaximumVelocity = 50.0;
    record.MaximumAcceleration = 500.0;
    record.MaximumJerk = 5000.0;
    record.StopDeceleration = 400.0;
    record.StopDecelerationSD = 2000.0;
    record.HomingBuffer = kHomingBuffer;
    return record;
}

// Collects the ACS debug traces while it lives (the fixtures silence them otherwise).
class AcsTraceCapture : public orvtest::MessageCapture {
public:
    AcsTraceCapture() { QLoggingCategory::setFilterRules("orvix.acs.debug=true"); }
    ~AcsTraceCapture() { QLoggingCategory::setFilterRules("orvix.acs.debug=false"); }
    AcsTraceCapture(const AcsTraceCapture&) = delete;
    AcsTraceCapture& operator=(const AcsTraceCapture&) = delete;

    std::vector<std::string> lines() const { return texts("orvix.acs"); }
};

// The controller installed and its card open, the ACS traces silenced (the waits poll back to back).
class AcsCardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QLoggingCategory::setFilterRules("orvix.acs.debug=false");
        acssim::reset();
        acssim::installController(0, kAddress, kPort);
        ASSERT_TRUE(card.Open());
        acssim::journal().clear();
    }

    static std::vector<std::string> Calls() { return acssim::journal().names(); }
    static acssim::AxisState State() { return acssim::axisState(0, kAxisNo); }
    std::vector<std::string> LogTexts() const { return log.texts(); }

    orv::ScopedVirtualClock clock;  // declared first: outlives the axes, whose destructors stop them
    orv::clog::ScopedCapture log;
    ACSCard card{0, kAddress, kPort};
};

// ... and the fixture axis initialised and enabled, standing at 0, journal and log empty.
class AcsAxisTest : public AcsCardFixture {
protected:
    void SetUp() override {
        AcsCardFixture::SetUp();
        ASSERT_EQ(axis.Init(&record, card.GetHandle()), 0);
        ASSERT_EQ(axis.ServoOn(), 0);
        acssim::journal().clear();
        log.clear();
    }

    // Homes the axis through a program that sets its flag after 100 ms.
    void Home() {
        acssim::loadHomingProgram(0, kHomingBuffer, {kAxisNo, -5000.0, acssim::HomingEnd::SetsFlag, 100});
        ASSERT_EQ(axis.GoHome(1000.0), 0);
        acssim::journal().clear();
    }

    AxisStatus Status() {
        AxisStatus status;
        axis.GetAxisStatus(status);
        return status;
    }

    ServoAxisData record = MakeAcsServoRecord();
    ACSAxis axis;
};

}  // namespace acstest
