/*
 * Tests a journal that stores each call with its name, its arguments as text, result, time and
 * thread, and gives the entries back whole or filtered by name. Arguments pass through formatArg
 * on the way in, and number or integer turns the text back into values. Recording works from
 * several threads at once, and a capacity limits how many entries are kept.
 */
#include "platform/sim/CallJournal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

using orv::sim::CallJournal;
using orv::sim::formatArg;
using orv::sim::JournalEntry;

namespace {

TEST(CallJournalTest, RecordsArgumentsResultAndThread) {
    CallJournal journal;
    journal.record("GT_SetVel", {formatArg(0), formatArg(int16_t{3}), formatArg(0.2)}, 0, 1234);
    std::thread other([&] { journal.record("GT_Update", {formatArg(0), formatArg(4)}, 7); });
    // Joined before the next record call, which fixes the order of the three entries.
    other.join();
    journal.record("GT_SetVel", {formatArg(1), formatArg(1), formatArg(-1e-6)}, 0);

    std::vector<JournalEntry> all = journal.entries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].seq + 1, all[1].seq);
    EXPECT_EQ(all[0].text(), "GT_SetVel(0, 3, 0.2) = 0");
    EXPECT_EQ(all[0].timeUs, 1234);
    EXPECT_EQ(all[0].thread, std::this_thread::get_id());
    EXPECT_NE(all[1].thread, std::this_thread::get_id());
    EXPECT_EQ(all[1].result, 7);

    std::vector<JournalEntry> vel = journal.calls("GT_SetVel");
    ASSERT_EQ(vel.size(), 2u);
    EXPECT_EQ(vel[1].args[2], "-1e-06");
    EXPECT_EQ(vel[1].number(2), -1e-6);
    EXPECT_EQ(vel[1].integer(0), 1);
    EXPECT_EQ(journal.count("GT_Update"), 1u);
    // The newest match counts: the later GT_SetVel has 1 as its first argument, the earlier one 0.
    EXPECT_EQ(journal.last("GT_SetVel")->integer(0), 1);
    EXPECT_FALSE(journal.last("GT_Stop").has_value());
    EXPECT_EQ(journal.names(), (std::vector<std::string>{"GT_SetVel", "GT_Update", "GT_SetVel"}));

    journal.clear();
    EXPECT_EQ(journal.count(), 0u);
}

TEST(CallJournalTest, ArgumentTextReadsBackExactly) {
    // Shortest text that reads back to the same double: tests compare computed values exactly.
    for (double v : {0.1, 200 * 0.001, 1.0 / 3.0, 123456789.125, -0.0}) {
        JournalEntry e;
        e.args = {formatArg(v)};
        EXPECT_EQ(e.number(0), v) << e.args[0];
    }
    EXPECT_EQ(formatArg("GTSCard0.cfg"), "\"GTSCard0.cfg\"");
    // Text is quoted and a null pointer is not, so the string "null" stays distinguishable from a
    // missing one.
    EXPECT_EQ(formatArg(static_cast<const char*>(nullptr)), "null");
    // Written as a subtraction because 2147483648 does not fit into an int.
    EXPECT_EQ(formatArg(int32_t{-2147483647 - 1}), "-2147483648");
    JournalEntry e;
    e.args = {"\"x\""};
    // Text that is no number and an index past the arguments both give NaN. NaN equals nothing,
    // itself included, so std::isnan has to be used.
    EXPECT_TRUE(std::isnan(e.number(0)));
    EXPECT_TRUE(std::isnan(e.number(5)));
}

TEST(CallJournalTest, ConcurrentRecordingLosesNothingAndKeepsEachThread) {
    CallJournal journal;
    constexpr int kThreads = 4, kCalls = 500;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&journal, i] {
            for (int k = 0; k < kCalls; ++k) journal.record("f", {formatArg(i), formatArg(k)}, 0);
        });
    }
    // No thread is joined until all have started, so no id can be reused and the set below must
    // hold four.
    for (auto& t : threads) t.join();
    std::vector<JournalEntry> all = journal.entries();
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kCalls));
    std::set<std::thread::id> ids;
    std::vector<int> next(kThreads, 0);
    for (const JournalEntry& e : all) {
        ids.insert(e.thread);
        int who = static_cast<int>(e.integer(0));
        EXPECT_EQ(e.integer(1), next[who]++);  // each thread's calls in its own order
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads));
}

TEST(CallJournalTest, CapacityDropsTheOldestAndDisablingStopsRecording) {
    CallJournal journal(3);
    // Of the calls 0 to 4, the entries 2, 3 and 4 stay, and the two oldest are counted as dropped.
    for (int k = 0; k < 5; ++k) journal.record("f", {formatArg(k)}, 0);
    std::vector<JournalEntry> all = journal.entries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.front().integer(0), 2);
    EXPECT_EQ(journal.dropped(), 2u);

    journal.setEnabled(false);
    journal.record("g", {}, 0);
    EXPECT_EQ(journal.count("g"), 0u);
}

}  // namespace
