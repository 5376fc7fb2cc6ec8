/*
 * Checks how AxisManager answers queries made by axis name and how the outcome travels in a
 * Response. The fixture registers one prepared axis as "X1", and the tests then script that axis's
 * hardware reads so that they can follow a value or an error code through the manager. A status
 * query returns its Response, while the value queries return the number and fill a Response the
 * caller passes in. Message holds the same "Fail because" prefix on success and failure, so Status
 * and ErrorCode carry the outcome.
 */
#include "MotionFunction/AxisManager.h"

#include "tests/motion/AxisFixture.h"

namespace {

class AxisManagerTest : public AxisTest {
protected:
    void SetUp() override {
        AxisTest::SetUp();
        // The manager works on this very axis, not on a copy: results scripted on the fixture's
        // axis later show up in its replies.
        const Response init = manager.InitManager({{"X1", &axis}}, {});
        ASSERT_EQ(init.Status, 0u);
        ASSERT_EQ(init.ErrorCode, 0u);
    }

    AxisManager manager;
};

TEST_F(AxisManagerTest, StatusOfAConfiguredAxis) {
    ASSERT_EQ(axis.ServoOn(), 0);
    AxisStatus status;
    const Response response = manager.GetAxisStatus("X1", status);
    EXPECT_EQ(response.Status, 0u);
    EXPECT_EQ(response.ErrorCode, 0u);
    EXPECT_EQ(response.Message, "GetAxisStatus Fail because: ");
    EXPECT_TRUE(status.Homed);
    EXPECT_TRUE(status.SoftLimitCheck);
}

TEST_F(AxisManagerTest, FailedStatusReadCarriesTheAxisCode) {
    axis.Script().FailNext("ReadStatus", 25, 1);
    AxisStatus status;
    const Response response = manager.GetAxisStatus("X1", status);
    EXPECT_EQ(response.Status, 2u);
    EXPECT_EQ(response.ErrorCode, 25u);
    EXPECT_EQ(response.Message, "GetAxisStatus Fail because: ");
    // Only the next read was planned to fail.
    EXPECT_EQ(manager.GetAxisStatus("X1", status).Status, 0u);
}

TEST_F(AxisManagerTest, ValueQueriesWriteIntoTheCallersResponse) {
    // At 100 counts per unit, 1234 counts read back as 12.34.
    axis.SetHardwareCounts(1234.0, 0.0);
    Response response;
    response.Status = 2;  // kept on success
    response.ErrorCode = 99;
    EXPECT_DOUBLE_EQ(manager.GetAxisCurPos("X1", response), 12.34);
    // Success resets ErrorCode from 99 to 0 but leaves Status at 2, so a reused Response can still
    // look failed.
    EXPECT_EQ(response.Status, 2u);
    EXPECT_EQ(response.ErrorCode, 0u);
    EXPECT_EQ(response.Message, "GetAxisCurPos Fail because: ");

    axis.Script().SetResult("ReadEncVel", 4321);
    Response failed;
    EXPECT_DOUBLE_EQ(manager.GetAxisCurVel("X1", failed), 0.0);
    EXPECT_EQ(failed.Status, 2u);
    EXPECT_EQ(failed.ErrorCode, 4321u);
    EXPECT_EQ(failed.Message, "GetAxisCurVel Fail because: ");

    Response acc;
    EXPECT_DOUBLE_EQ(manager.GetAxisCurAcc("X1", acc), 0.0);
    EXPECT_EQ(acc.Status, 0u);
    EXPECT_EQ(acc.Message, "GetAxisCurAcc Fail because: ");
}

TEST_F(AxisManagerTest, UnknownNameReportsAFailureAndReturnsNormally) {
    for (int nRound = 0; nRound < 2; ++nRound) {  // a lookup must not create an entry
        AxisStatus status;
        // Preset to true so that a write to the output by the failed lookup would show.
        status.Ready = true;
        const Response response = manager.GetAxisStatus("Nope", status);
        EXPECT_EQ(response.Status, 2u);
        EXPECT_EQ(response.ErrorCode, 1u);
        EXPECT_EQ(response.Message, "GetAxisStatus Fail because: ");
        EXPECT_TRUE(status.Ready);

        Response value;
        EXPECT_DOUBLE_EQ(manager.GetAxisCurPos("Nope", value), 0.0);
        EXPECT_EQ(value.Status, 2u);
        EXPECT_EQ(value.ErrorCode, 1u);
        EXPECT_EQ(value.Message, "GetAxisCurPos Fail because: ");
    }
}

TEST(AxisManagerPlaceholders, ReturnDefaults) {
    AxisManager manager;
    const Response init = manager.InitManager({}, {});
    EXPECT_EQ(init.Status, 0u);
    EXPECT_EQ(init.ErrorCode, 0u);
    EXPECT_EQ(init.Message, "");
    IAxisManager& iface = manager;
    const Response placeholder = iface.Reserved5("X1", 1.0);
    EXPECT_EQ(placeholder.Status, 0u);
    EXPECT_EQ(placeholder.ErrorCode, 0u);
    EXPECT_EQ(placeholder.Message, "");
    EXPECT_TRUE(iface.Reserved10("X1"));
    // A non-zero start value makes a write by the placeholder visible.
    double dValue = 4.0;
    EXPECT_EQ(iface.Reserved18("X1", dValue).Status, 0u);
    EXPECT_DOUBLE_EQ(dValue, 4.0);
}

}  // namespace
