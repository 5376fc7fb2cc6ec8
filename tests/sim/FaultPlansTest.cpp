#include "platform/sim/FaultPlans.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using orv::sim::FaultPlans;

namespace {

TEST(FaultPlansTest, FailsTheNextNCallsThenLetsCallsThrough) {
    FaultPlans plans;
    FaultPlans::Id id = plans.failNext("GT_Update", 3, 7);
    EXPECT_FALSE(plans.check("GT_SetPos").has_value());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plans.check("GT_Update"), 7);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(plans.check("GT_Update").has_value());
    EXPECT_EQ(plans.fired(id), 3);
    EXPECT_EQ(plans.seen(id), 6);
}

TEST(FaultPlansTest, FiltersByUnitAndKey) {
    FaultPlans plans;
    plans.failAlways("GT_GetEncPos", -1, {0, 2});  // card 0, axis 2
    EXPECT_FALSE(plans.check("GT_GetEncPos", 0, {1}).has_value());
    EXPECT_FALSE(plans.check("GT_GetEncPos", 1, {2}).has_value());
    EXPECT_FALSE(plans.check("GT_GetEncPos", 0, {}).has_value());  // a call without keys
    EXPECT_EQ(plans.check("GT_GetEncPos", 0, {2}), -1);
    EXPECT_EQ(plans.check("GT_GetEncPos", 0, {1, 2, 3}), -1);  // a mask call naming axis 2

    plans.failAlways("acsc_RunBuffer", 3, {std::nullopt, 5});  // buffer 5 on any controller
    EXPECT_EQ(plans.check("acsc_RunBuffer", 9, {5}), 3);
    EXPECT_FALSE(plans.check("acsc_RunBuffer", 9, {4}).has_value());
}

TEST(FaultPlansTest, FailsOnlyTheKthCallAndRemovedPlansStop) {
    FaultPlans plans;
    plans.failOnCall("GT_GetSts", 3, 1);
    std::vector<bool> failed;
    for (int i = 0; i < 5; ++i) failed.push_back(plans.check("GT_GetSts").has_value());
    EXPECT_EQ(failed, (std::vector<bool>{false, false, true, false, false}));

    FaultPlans::Id always = plans.failAlways("GT_AxisOn", 1);
    EXPECT_EQ(plans.check("GT_AxisOn"), 1);
    plans.remove(always);
    EXPECT_FALSE(plans.check("GT_AxisOn").has_value());

    plans.failAlways("GT_AxisOn", 1);
    plans.clear();
    EXPECT_FALSE(plans.check("GT_AxisOn").has_value());
}

TEST(FaultPlansTest, TheFirstPlanDecidesAndLaterPlansKeepTheirBudget) {
    FaultPlans plans;
    plans.failNext("f", 1, 10);
    FaultPlans::Id second = plans.failNext("f", 1, 20);
    EXPECT_EQ(plans.check("f"), 10);
    EXPECT_EQ(plans.check("f"), 20);
    EXPECT_FALSE(plans.check("f").has_value());
    EXPECT_EQ(plans.seen(second), 3);
}

TEST(FaultPlansTest, ConcurrentCallsFailExactlyNTimes) {
    FaultPlans plans;
    plans.failNext("f", 100, 5);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 200; ++k) {
                if (plans.check("f")) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 100);
}

}  // namespace
