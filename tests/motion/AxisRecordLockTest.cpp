#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "DB/AxisData.h"
#include "MotionFunction/ACS/ACSAxis.h"
#include "MotionFunction/ACS/ACSCard.h"
#include "MotionFunction/APS/APSAxis.h"
#include "MotionFunction/APS/APSCard.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "platform/clock/Clock.h"
#include "platform/gts/GtsSimControl.h"
#include "tests/acs/AcsAxisFixture.h"
#include "tests/aps/ApsAxisFixture.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/motion/AxisFixture.h"
#include "tests/support/TempWorkDir.h"

// The windows read an axis's record on the GUI thread, through IAxisRecordAccess, while the host
// or a window's background task calls the axis's setters, which write the same fields. Both sides
// take the axis's state lock; CI runs this suite under ThreadSanitizer, which reports any access
// left outside it.
namespace {

// One initialised axis of a back-end on its simulator (or the fake), with its record: a servo
// record unless the case says stepper.
class AxisRig {
public:
    virtual ~AxisRig() = default;
    virtual OrvAxis& Axis() = 0;
};

class FakeRig : public AxisRig {
public:
    FakeRig() { EXPECT_EQ(m_axis.Init(&m_record, nullptr), 0); }
    OrvAxis& Axis() override { return m_axis; }

private:
    ServoAxisData m_record = MakeServoRecord();
    orv::fake::FakeAxis m_axis;
};

class GtsRig : public AxisRig {
public:
    GtsRig() {
        orv::gtssim::reset();
        orv::gtssim::installCard(0);
        std::ofstream("GTSCard0.cfg") << "axis 1-8\n";
        EXPECT_TRUE(m_card.Open());
        EXPECT_EQ(m_axis.Init(&m_record, nullptr), 0);
    }
    OrvAxis& Axis() override { return m_axis; }

private:
    orvtest::TempWorkDir m_dir;
    CGTSCard m_card{0};
    ServoAxisData m_record = gtstest::MakeGtsServoRecord();
    GTSAxis m_axis;
};

class AcsRig : public AxisRig {
public:
    AcsRig() {
        orv::acssim::reset();
        orv::acssim::installController(0, acstest::kAddress, acstest::kPort);
        EXPECT_TRUE(m_card.Open());
        EXPECT_EQ(m_axis.Init(&m_record, m_card.GetHandle()), 0);
    }
    OrvAxis& Axis() override { return m_axis; }

private:
    ACSCard m_card{0, acstest::kAddress, acstest::kPort};
    ServoAxisData m_record = acstest::MakeAcsServoRecord();
    ACSAxis m_axis;
};

template <class Record>
class ApsRig : public AxisRig {
public:
    explicit ApsRig(const Record& record) : m_record(record) {
        apstest::InstallBoards();
        EXPECT_TRUE(m_card.Open());
        EXPECT_EQ(m_axis.Init(&m_record, nullptr), 0);
    }
    OrvAxis& Axis() override { return m_axis; }

private:
    APSCard m_card{0};
    Record m_record;
    APSAxis m_axis;
};

struct LockCase {
    const char* szBackEnd;
    std::function<std::unique_ptr<AxisRig>()> make;
    bool bStepper = false;  // SetTolerance then also writes the record's SettlingTime
};

// What a parameter page copies of the record: the two limits are always one update's pair.
template <class Record>
void ExpectWholeLimits(OrvAxis& axis) {
    const std::optional<Record> record = orv::CopyAxisRecord<Record>(&axis);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->NegCmdLimit, -record->PosCmdLimit);
}

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.szBackEnd;
}

class AxisRecordLock : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override { QLoggingCategory::setFilterRules("orvix.*.debug=false"); }

    orv::ScopedVirtualClock clock;  // declared first: outlives the axis, whose destructor stops it
};

TEST_P(AxisRecordLock, WindowReadsAndEditsBesideTheSetters) {
    const bool bStepper = GetParam().bStepper;
    std::unique_ptr<AxisRig> pRig = GetParam().make();
    OrvAxis& axis = pRig->Axis();
    std::atomic<bool> bDone{false};

    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            const double dLimit = 1000.0 + (i % 100);
            const double dDec = 100.0 + (i % 50);
            EXPECT_EQ(axis.SetSoftLimit(-dLimit, dLimit), 0);
            const double dSettlingMs = bStepper ? 5.0 + (i % 10) : 0.0;
            EXPECT_EQ(axis.SetTolerance(1.0 + (i % 10) * 0.1, dSettlingMs), 0);
            EXPECT_EQ(axis.SetStopDec(dDec, 2.0 * dDec), 0);
            EXPECT_EQ(axis.SetStopDecR(0.5, 1.0), 0);
            axis.GetName();  // the identity fields that the servo page edits
            double dPos = 0.0;
            axis.GetEncPos(dPos);       // GTS: the card number, read live from the record
            axis.SetPDO(0x6040, 0, 0);  // APS: the board of a field-bus write, likewise
        }
        bDone = true;
    });

    const int nCard = orv::CopyAxisRecord<AxisData>(&axis)->CardIndex;
    int nReads = 0;
    while (!bDone.load() || nReads < 10) {
        // The setter writes both limits in one update: a copy never holds half of it.
        if (bStepper) {
            ExpectWholeLimits<StepAxisData>(axis);
        } else {
            ExpectWholeLimits<ServoAxisData>(axis);
        }
        EXPECT_TRUE(orv::EditAxisRecord(&axis, [&](AxisData& edit) {
            edit.Name = (nReads % 2) ? "A" : "B";
            edit.CardIndex = nCard;  // an identity edit that keeps the card, as a page's Return does
        }));
        ++nReads;
    }
    writer.join();
    if (bStepper) {
        EXPECT_EQ(orv::CopyAxisRecord<StepAxisData>(&axis)->SettlingTime, 14.0);  // the last write
    }
}

INSTANTIATE_TEST_SUITE_P(
    BackEnds, AxisRecordLock,
    ::testing::Values(LockCase{"Fake", [] { return std::unique_ptr<AxisRig>(std::make_unique<FakeRig>()); }},
                      LockCase{"GTS", [] { return std::unique_ptr<AxisRig>(std::make_unique<GtsRig>()); }},
                      LockCase{"ACS", [] { return std::unique_ptr<AxisRig>(std::make_unique<AcsRig>()); }},
                      LockCase{"APS",
                               [] {
                                   return std::unique_ptr<AxisRig>(std::make_unique<ApsRig<ServoAxisData>>(
                                       apstest::MakeApsServoRecord()));
                               }},
                      LockCase{"APSStepper",
                               [] {
                                   return std::unique_ptr<AxisRig>(std::make_unique<ApsRig<StepAxisData>>(
                                       apstest::MakeApsStepperRecord()));
                               },
                               true}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.szBackEnd); });

// Before Init there is no record: nothing is read or edited.
TEST(AxisRecordAccess, AnAxisWithoutRecordOffersNothing) {
    orv::fake::FakeAxis axis;
    bool bCalled = false;
    EXPECT_FALSE(orv::ReadAxisRecord(&axis, [&](const AxisData&) { bCalled = true; }));
    EXPECT_FALSE(orv::EditAxisRecord(&axis, [&](AxisData&) { bCalled = true; }));
    EXPECT_FALSE(orv::CopyAxisRecord<AxisData>(&axis).has_value());
    EXPECT_FALSE(orv::ReadAxisRecord(nullptr, [&](const AxisData&) { bCalled = true; }));
    EXPECT_FALSE(bCalled);
}

// A copy of another record type is empty; an edit reaches the bound record itself.
TEST(AxisRecordAccess, CopiesByRecordTypeAndEditsTheBoundRecord) {
    orv::ScopedVirtualClock clock;
    ServoAxisData record = MakeServoRecord();
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    EXPECT_FALSE(orv::CopyAxisRecord<StepAxisData>(&axis).has_value());
    ASSERT_TRUE(orv::EditAxisRecord(&axis, [](AxisData& edit) { edit.Name = "Y9"; }));
    EXPECT_EQ(record.Name, "Y9");
    const std::optional<ControlAxisData> copy = orv::CopyAxisRecord<ControlAxisData>(&axis);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->Name, "Y9");
    EXPECT_DOUBLE_EQ(copy->PosCmdLimit, record.PosCmdLimit);
}

}  // namespace
