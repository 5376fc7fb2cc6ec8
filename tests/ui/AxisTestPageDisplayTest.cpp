// The live display of the axis test window: the refresh, the two displays, the lamps and the
// presets of initPage.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLCDNumber>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

using AxisTestPageDisplayTest = AxisTestPageTest;

// Real timer ticks; the count of ticks is what the test waits for, never a time.
void waitTicks(AxisTestPage& page, int nTicks) {
    // The timer keeps running while the window is hidden, so ticks can be counted then too; what
    // pauses is the reading of the axis.
    QTimer* pTimer = page.findChild<QTimer*>();
    ASSERT_NE(pTimer, nullptr);
    EXPECT_EQ(pTimer->interval(), 50);
    // Each wait() runs the event loop until the next timeout and gives up after 20 seconds. A
    // failed ASSERT leaves this helper only, not the calling test.
    QSignalSpy spy(pTimer, &QTimer::timeout);
    while (spy.count() < nTicks) ASSERT_TRUE(spy.wait(20000));
    QCoreApplication::processEvents();  // the window's own handler of the last tick
}

TEST_F(AxisTestPageDisplayTest, TimerReadsTheAxisOnlyWhileTheWindowIsShown) {
    waitTicks(*page, 3);
    // The total can be compared with 0 because SetUp emptied the journal after Init and GoHome.
    EXPECT_EQ(axis.Journal()->Calls().size(), 0u) << "a window not yet shown makes no axis call";

    page->show();
    waitTicks(*page, 2);
    EXPECT_GE(calls("ReadStatus"), 1u);
    EXPECT_GE(calls("ReadEncPos"), 1u);
    EXPECT_GE(calls("ReadTorque"), 1u);

    page->hide();
    // Cleared after hide(), so that reads made while the window was still shown do not count.
    axis.Journal()->Clear();
    waitTicks(*page, 3);
    EXPECT_EQ(axis.Journal()->Calls().size(), 0u) << "a hidden window makes no axis call";
}

// The text each display is handed, and a digit count that holds all of it.
TEST_F(AxisTestPageDisplayTest, DisplaysShowTheWholeValueInSixSignificantDigits) {
    struct Case {
        double dValue;
        const char* pszText;
    };
    const Case cases[] = {
        {1234567.8, "1.23457e+06"},       // exponent form beyond six digits
        {12.5, "12.5"},                   // no trailing zeros
        {-0.0000123456, "-1.23456e-05"},  // small negative: the sign must survive
        {-987654.0, "-987654"},
        {0.0, "0"},
    };
    auto* pPos = find<QLCDNumber>("lcdNumber");
    auto* pTorque = find<QLCDNumber>("torqueLCD");
    for (const Case& c : cases) {
        // The record scales one count to one unit, so the position display must show the very
        // number set here.
        axis.SetHardwareCounts(c.dValue, c.dValue);
        axis.SetHardwareTorque(c.dValue);
        page->updateAxisStatus();
        EXPECT_EQ(probe().positionText(), QLatin1String(c.pszText)) << c.dValue;
        EXPECT_EQ(probe().torqueText(), QLatin1String(c.pszText)) << c.dValue;
        // The text -1.23456e-05 has 12 characters and would not fit the form's eight digits, so
        // the window has to widen the display for it.
        EXPECT_GE(pPos->digitCount(), static_cast<int>(qstrlen(c.pszText))) << c.dValue;
        EXPECT_GE(pTorque->digitCount(), static_cast<int>(qstrlen(c.pszText))) << c.dValue;
    }
    // The last case, 0, comes after wider texts, so this also shows that the digit count goes back
    // down.
    EXPECT_EQ(pPos->digitCount(), 8) << "a short text keeps the form's eight digits";
}

TEST_F(AxisTestPageDisplayTest, FailedReadShowsZeroNotTheLastGoodValue) {
    axis.SetHardwareCounts(42.5, 42.5);
    axis.SetHardwareTorque(3.25);
    page->updateAxisStatus();
    ASSERT_EQ(probe().positionText(), QStringLiteral("42.5"));
    ASSERT_EQ(probe().torqueText(), QStringLiteral("3.25"));

    // The two reads fail separately: with ReadEncPos alone failing, the position falls to 0 while
    // the torque still shows 3.25.
    axis.Script().SetResult("ReadEncPos", 7);
    page->updateAxisStatus();
    EXPECT_EQ(probe().positionText(), QStringLiteral("0"));
    EXPECT_EQ(probe().torqueText(), QStringLiteral("3.25"));

    axis.Script().SetResult("ReadTorque", 7);
    page->updateAxisStatus();
    EXPECT_EQ(probe().torqueText(), QStringLiteral("0"));
}

TEST_F(AxisTestPageDisplayTest, LampsFollowTheStatusAndTwoStayGray) {
    const QString kGreen = QStringLiteral("background-color: green");
    const QString kRed = QStringLiteral("background-color: red");
    const QString kGray = QStringLiteral("background-color: rgb(165, 165, 165);");
    struct Case {
        const char* pszWhat;
        std::function<void(orv::fake::FakeAxis&)> setUp;
        bool bHome, bLimitP, bLimitN, bServo;
    };
    // The cases share one axis and build on each other, so their order matters. SetUp has homed it
    // with the drive off. The second case switches the drive on and asks for 2000, beyond the
    // limit of 1000; the third finds the drive still on and swaps the positive limit for the
    // negative. In the last one nothing has switched the drive off, yet its lamp is red because
    // the failed read fills in nothing.
    const Case cases[] = {
        {"homed, drive off", [](orv::fake::FakeAxis&) {}, true, false, false, false},
        {"drive on, refused above the positive limit",
         [](orv::fake::FakeAxis& a) {
             ASSERT_EQ(a.ServoOn(), 0);
             ASSERT_EQ(a.MoveAbs(2000.0, 0.0), ErrPosSoftLimit);
         },
         true, true, false, true},
        {"refused below the negative limit",
         [](orv::fake::FakeAxis& a) { ASSERT_EQ(a.MoveAbs(-2000.0, 0.0), ErrNegSoftLimit); }, true, false,
         true, true},
        {"status read fails: nothing filled in",
         [](orv::fake::FakeAxis& a) { a.Script().SetResult("ReadStatus", 4); }, false, false, false, false},
    };
    for (const Case& c : cases) {
        c.setUp(axis);
        page->updateAxisStatus();
        EXPECT_EQ(find<QLabel>("labelHome")->styleSheet(), c.bHome ? kGreen : kRed) << c.pszWhat;
        EXPECT_EQ(find<QLabel>("labelLimitP")->styleSheet(), c.bLimitP ? kGreen : kRed) << c.pszWhat;
        EXPECT_EQ(find<QLabel>("labelLimitN")->styleSheet(), c.bLimitN ? kGreen : kRed) << c.pszWhat;
        EXPECT_EQ(find<QLabel>("labelSvrOn")->styleSheet(), c.bServo ? kGreen : kRed) << c.pszWhat;
        EXPECT_EQ(find<QLabel>("labelOrg")->styleSheet(), kGray) << c.pszWhat;
        EXPECT_EQ(find<QLabel>("labelSvrErr")->styleSheet(), kGray) << c.pszWhat;
    }
}

TEST_F(AxisTestPageDisplayTest, InitPagePresetsTheServoMaximumVelocityOnce) {
    // The axis was given a pointer to this record, so the new maximum reaches initPage although
    // Init has already run.
    record.MaximumVelocity = 1234.56;
    auto* pVel = find<QDoubleSpinBox>("doubleSpinBoxVel");
    auto* pMoveType = find<QComboBox>("comboBoxMoveType");
    pMoveType->setCurrentIndex(3);
    QSignalSpy spy(pVel, QOverload<double>::of(&QDoubleSpinBox::valueChanged));

    page->initPage();
    EXPECT_EQ(pVel->value(), 1234.6);  // one decimal
    EXPECT_EQ(pMoveType->currentIndex(), 0);
    EXPECT_EQ(probe().vel(), 1234.6) << "the velocity handler received the rounded value";
    EXPECT_EQ(trace.lines().value(0), orvtest::quoted("The JOG VEL:1234.6"));
    EXPECT_EQ(calls("SetVelocity 1234"), 1u);
    EXPECT_GE(calls("ReadStatus"), 1u) << "initPage refreshes the display";

    // On the second call the box already holds 1234.6, so it emits no change and no SetVelocity
    // follows, yet the move type is still reset.
    pMoveType->setCurrentIndex(2);
    page->initPage();
    EXPECT_EQ(spy.count(), 1) << "the same maximum again emits no value change";
    EXPECT_EQ(calls("SetVelocity"), 1u);
    EXPECT_EQ(pMoveType->currentIndex(), 0);
}

// Showing the window presets nothing: the box keeps its own 1, while the stored velocity and ratio
// wait for a change of the box.
TEST_F(AxisTestPageDisplayTest, WithoutInitPageVelocityAndRatioStayZero) {
    page->show();
    EXPECT_EQ(find<QDoubleSpinBox>("doubleSpinBoxVel")->value(), 1.0);
    EXPECT_EQ(probe().vel(), 0.0);
    EXPECT_EQ(probe().ratio(), 0.0);
}

// The preset takes the box from 1 to 0, which is a change, so the velocity handler runs. The ratio
// is velocity over maximum, here 0 / 0, hence NaN; it is tested with isnan because NaN compares
// unequal even to itself.
TEST(AxisTestPageForcerTest, InitPagePresetsZeroForAForcer) {
    orv::ScopedVirtualClock clock;
    ForcerAxisData record;
    record.Name = "F1";
    record.AxisType = 1;
    record.PosScaleFactor = 1.0;
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    orvtest::TraceCapture trace;
    AxisTestPage page(&axis);
    page.initPage();
    EXPECT_EQ(page.findChild<QDoubleSpinBox*>("doubleSpinBoxVel")->value(), 0.0);
    // A forcer has no maximum velocity: no usable ratio, and back-and-forth makes no move.
    EXPECT_TRUE(std::isnan(AxisTestPageProbe(page).ratio()));
}

// Unlike the forcer, for which 0 is written into the box, a missing record leaves the box at its
// 1. The position reads 0 because the read behind it fails.
TEST(AxisTestPageUnboundTest, AnAxisWithoutRecordShowsZeroAndKeepsTheVelocity) {
    orv::fake::FakeAxis axis;  // never initialised: no record, every read fails
    AxisTestPage page(&axis);
    page.initPage();
    EXPECT_EQ(page.findChild<QDoubleSpinBox*>("doubleSpinBoxVel")->value(), 1.0);
    EXPECT_EQ(AxisTestPageProbe(page).positionText(), QStringLiteral("0"));
}

}  // namespace
}  // namespace uitest
