/*
 * Tests planned failures: check is asked on each simulated call and returns the code to fail with,
 * or nothing to let the call pass. A plan covers the next N calls, the Kth call or every call with
 * its name, optionally narrowed by unit and key. If several plans match, one tied to that call
 * wins, otherwise the one added first. The seen and fired counters show how a plan was used.
 */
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
    // Counts the calls that matched the plan, including the three after its budget was spent; the
    // GT_SetPos call is not among them.
    EXPECT_EQ(plans.seen(id), 6);
}

TEST(FaultPlansTest, FiltersByUnitAndKey) {
    FaultPlans plans;
    // The code comes straight after the name here, while failNext and failOnCall take a count or
    // call number before it.
    plans.failAlways("GT_GetEncPos", -1, {0, 2});  // card 0, axis 2
    EXPECT_FALSE(plans.check("GT_GetEncPos", 0, {1}).has_value());
    EXPECT_FALSE(plans.check("GT_GetEncPos", 1, {2}).has_value());
    EXPECT_FALSE(plans.check("GT_GetEncPos", 0, {}).has_value());  // a call without keys
    EXPECT_EQ(plans.check("GT_GetEncPos", 0, {2}), -1);
    // One matching key in the list is enough.
    EXPECT_EQ(plans.check("GT_GetEncPos", 0, {1, 2, 3}), -1);  // a mask call naming axis 2

    plans.failAlways("acsc_RunBuffer", 3, {std::nullopt, 5});  // buffer 5 on any controller
    EXPECT_EQ(plans.check("acsc_RunBuffer", 9, {5}), 3);
    EXPECT_FALSE(plans.check("acsc_RunBuffer", 9, {4}).has_value());
}

TEST(FaultPlansTest, FailsOnlyTheKthCallAndRemovedPlansStop) {
    FaultPlans plans;
    // Calls are counted from 1, so the third call fails, which is index 2 in the list below.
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
    // The second plan sees all three calls although it answers only the second; seeing a call
    // costs no budget.
    EXPECT_EQ(plans.seen(second), 3);
}

// Plans that meet on one call: the call an OnCall plan is tied to fails with its code whatever
// was added before it, and a Next plan that did not answer a call keeps its budget.
TEST(FaultPlansTest, CoincidingPlansLoseNoPlannedFailure) {
    // The captureless lambdas below convert to the plain function pointer. The length of codes
    // also sets how many calls are made, so a 0 at the end proves that the plans are used up.
    struct Case {
        const char* name;
        void (*add)(FaultPlans&);
        std::vector<int64_t> codes;  // per call, 0 = passes
    };
    const Case cases[] = {
        {"NextThenOnCallOnItsFirstCall",
         [](FaultPlans& p) {
             // Call 1 belongs to the pinned plan and gives 20, so the Next plan still has its one
             // failure left for call 2.
             p.failNext("f", 1, 10);
             p.failOnCall("f", 1, 20);
         },
         {20, 10, 0}},
        {"NextCoveringTheKthCall",
         [](FaultPlans& p) {
             // The Next plan answers calls 1, 3 and 4: call 2 goes to the pinned plan and does not
             // use up one of its three failures.
             p.failNext("f", 3, 10);
             p.failOnCall("f", 2, 20);
         },
         {10, 20, 10, 10, 0}},
        {"AlwaysThenOnCall",
         [](FaultPlans& p) {
             p.failAlways("f", 10);
             p.failOnCall("f", 2, 20);
         },
         {10, 20, 10}},
        {"TwoOnCallPlansOnOneCallFirstWins",
         [](FaultPlans& p) {
             // The later plan's 20 is not moved to call 3, because it is tied to call 2 alone.
             p.failOnCall("f", 2, 10);
             p.failOnCall("f", 2, 20);
         },
         {0, 10, 0}},
        {"OnCallBeforeNext",
         [](FaultPlans& p) {
             p.failOnCall("f", 1, 20);
             p.failNext("f", 1, 10);
         },
         {20, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultPlans plans;
        c.add(plans);
        std::vector<int64_t> got;
        for (size_t i = 0; i < c.codes.size(); ++i) got.push_back(plans.check("f").value_or(0));
        EXPECT_EQ(got, c.codes);
    }

    // The pinned plan counts its call as fired even when another pinned plan gave the code.
    FaultPlans plans;
    FaultPlans::Id first = plans.failOnCall("f", 1, 10);
    FaultPlans::Id second = plans.failOnCall("f", 1, 20);
    EXPECT_EQ(plans.check("f"), 10);
    EXPECT_EQ(plans.fired(first), 1);
    EXPECT_EQ(plans.fired(second), 1);
}

// 800 calls compete for 100 failures. Picking a plan and reducing its budget must be one step
// under a lock, or two threads could take the same last failure and the total would exceed 100.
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
