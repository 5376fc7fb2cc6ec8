// The task runner of the axis test window, without any widget: start, refusal of a second task,
// cancel with and without the entries, waiting, and the runner's end while a task runs.

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "UI/Diagnosis/AxisTaskRunner.h"

namespace {

using Token = AxisTaskRunner::Token;

// A task body that reports when it has begun and then holds its pool thread until released.
// The real-time bounds only keep a broken test from hanging; no test asserts on time.
class HeldTask {
public:
    AxisTaskRunner::TaskFn fn() {
        return [this](const Token& token) {
            m_nRuns++;
            m_entered.set_value();
            m_released.wait();
            m_bSawCancel = token.canceled();
        };
    }
    bool waitEntered() {
        return m_enteredFuture.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }
    void release() { m_release.set_value(); }
    int runs() const { return m_nRuns; }
    bool sawCancel() const { return m_bSawCancel; }

private:
    std::promise<void> m_entered;
    std::future<void> m_enteredFuture = m_entered.get_future();
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::atomic<int> m_nRuns{0};
    std::atomic<bool> m_bSawCancel{false};
};

// Keeps the global pool's one thread busy, so that a task started meanwhile waits in its queue.
class OccupiedPool {
public:
    OccupiedPool() : m_nThreads(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        std::future<void> occupied = m_occupied.get_future();
        m_blocker = QtConcurrent::run([this, released = m_released] {
            m_occupied.set_value();
            released.wait();
        });
        occupied.wait();
    }
    ~OccupiedPool() {
        free();
        QThreadPool::globalInstance()->setMaxThreadCount(m_nThreads);
    }
    void free() {
        if (m_bFreed) return;
        m_bFreed = true;
        m_release.set_value();
        m_blocker.waitForFinished();
    }

private:
    int m_nThreads;
    std::promise<void> m_occupied;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    QFuture<void> m_blocker;
    bool m_bFreed = false;
};

TEST(AxisTaskRunnerTest, ATaskRunsOnAPoolThreadUnderItsName) {
    AxisTaskRunner runner;
    HeldTask task;
    std::thread::id taskThread;
    ASSERT_TRUE(runner.start("Home", [&](const Token& token) {
        taskThread = std::this_thread::get_id();
        task.fn()(token);
    }));
    ASSERT_TRUE(task.waitEntered());
    EXPECT_EQ(runner.names(), QStringList{"Home"});
    EXPECT_FALSE(runner.isCanceled("Home")) << "a running entry";
    EXPECT_TRUE(runner.isCanceled("RelMove")) << "a name without entry reads cancelled";

    task.release();
    runner.waitForAll();
    EXPECT_NE(taskThread, std::this_thread::get_id());
    EXPECT_FALSE(task.sawCancel());
    EXPECT_EQ(runner.names(), QStringList{"Home"}) << "the entry stays once its task has ended";
    EXPECT_TRUE(runner.isCanceled("Home")) << "an ended task marks its entry";
}

// Every task drives the same axis: a second one is refused, whatever its name, until the first
// has ended; then a start of the same name replaces the entry.
TEST(AxisTaskRunnerTest, ASecondStartIsRefusedWhileATaskRuns) {
    AxisTaskRunner runner;
    HeldTask first;
    ASSERT_TRUE(runner.start("Home", first.fn()));
    ASSERT_TRUE(first.waitEntered());
    std::atomic<int> nOthers{0};
    const auto other = [&](const Token&) { nOthers++; };
    EXPECT_FALSE(runner.start("Home", other));
    EXPECT_FALSE(runner.start("RelMove", other));
    EXPECT_EQ(runner.names(), QStringList{"Home"});

    first.release();
    runner.waitForAll();
    EXPECT_TRUE(runner.start("Home", other));
    runner.waitForAll();
    EXPECT_EQ(nOthers, 1);
    EXPECT_EQ(first.runs(), 1);
    EXPECT_EQ(runner.names(), QStringList{"Home"}) << "one entry per name";
}

TEST(AxisTaskRunnerTest, CancelAllReachesTheRunningTaskAndKeepsTheEntries) {
    AxisTaskRunner runner;
    EXPECT_FALSE(runner.cancelAll()) << "nothing started";
    HeldTask task;
    ASSERT_TRUE(runner.start("BackForth", task.fn()));
    ASSERT_TRUE(task.waitEntered());
    EXPECT_TRUE(runner.cancelAll()) << "a begun task may be driving the axis";
    EXPECT_EQ(runner.names(), QStringList{"BackForth"});
    EXPECT_TRUE(runner.isCanceled("BackForth"));

    task.release();
    runner.waitForAll();
    EXPECT_TRUE(task.sawCancel());
    EXPECT_FALSE(runner.cancelAll()) << "the task has ended";
}

// Stop's path: the entries go at once, but a task still inside the axis is waited for and keeps
// refusing a new start until it ends.
TEST(AxisTaskRunnerTest, CancelAndClearEmptiesTheEntriesButStillWaitsForTheTask) {
    AxisTaskRunner runner;
    HeldTask task;
    ASSERT_TRUE(runner.start("Home", task.fn()));
    ASSERT_TRUE(task.waitEntered());
    runner.cancelAndClear();
    EXPECT_TRUE(runner.names().isEmpty());
    EXPECT_TRUE(runner.isCanceled("Home"));
    EXPECT_FALSE(runner.start("RelMove", [](const Token&) {}));
    EXPECT_TRUE(runner.cancelAll()) << "cancelling still reaches it";

    std::atomic<bool> bReleased{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bReleased = true;
        task.release();
    });
    runner.waitForAll();
    EXPECT_TRUE(bReleased) << "waitForAll returned while the task without entry still ran";
    releaser.join();
    EXPECT_TRUE(task.sawCancel());
    EXPECT_TRUE(runner.start("RelMove", [](const Token&) {}));
}

// A task still in the pool's queue will drive the axis once a thread takes it: until it has
// ended, a second start is refused as for a running one.
TEST(AxisTaskRunnerTest, AQueuedTaskRefusesASecondStart) {
    AxisTaskRunner runner;
    std::atomic<int> nHomeRuns{0};
    std::atomic<int> nMoveRuns{0};
    {
        OccupiedPool pool;
        ASSERT_TRUE(runner.start("Home", [&](const Token&) { nHomeRuns++; }));
        EXPECT_FALSE(runner.start("RelMove", [&](const Token&) { nMoveRuns++; }));
        EXPECT_FALSE(runner.start("Home", [&](const Token&) { nHomeRuns++; }));
        EXPECT_EQ(runner.names(), QStringList{"Home"});
        EXPECT_FALSE(runner.isCanceled("Home")) << "queued, not cancelled";
        pool.free();
        runner.waitForAll();
    }
    EXPECT_EQ(nHomeRuns, 1);
    EXPECT_EQ(nMoveRuns, 0);
    EXPECT_TRUE(runner.start("RelMove", [&](const Token&) { nMoveRuns++; })) << "the queued task has ended";
    runner.waitForAll();
    EXPECT_EQ(nMoveRuns, 1);
}

// A task cancelled in the pool's queue never runs, and does not refuse the next start.
TEST(AxisTaskRunnerTest, ATaskCancelledBeforeAPoolThreadTakesItNeverRuns) {
    AxisTaskRunner runner;
    std::atomic<int> nHomeRuns{0};
    std::atomic<int> nMoveRuns{0};
    {
        OccupiedPool pool;
        ASSERT_TRUE(runner.start("Home", [&](const Token&) { nHomeRuns++; }));
        EXPECT_FALSE(runner.cancelAll()) << "queued, not begun";
        EXPECT_TRUE(runner.start("RelMove", [&](const Token&) { nMoveRuns++; }));
        pool.free();
        runner.waitForAll();
    }
    EXPECT_EQ(nHomeRuns, 0);
    EXPECT_EQ(nMoveRuns, 1);
    EXPECT_EQ(runner.names(), QStringList({"Home", "RelMove"}));
}

// What a leg of back-and-forth relies on: a cancel comes before the guarded start, or after it
// has returned, never while it runs.
TEST(AxisTaskRunnerTest, RunUnlessCanceledKeepsACancelOutOfItsFunction) {
    AxisTaskRunner runner;
    std::promise<void> inside;
    std::future<void> bInside = inside.get_future();
    std::promise<void> leave;
    std::shared_future<void> bLeave = leave.get_future().share();
    std::atomic<bool> bGuardedDone{false};
    std::atomic<int> nAfterCancel{0};
    ASSERT_TRUE(runner.start("BackForth", [&](const Token& token) {
        token.runUnlessCanceled([&] {
            inside.set_value();
            bLeave.wait();
            bGuardedDone = true;
        });
        while (token.runUnlessCanceled([] {})) std::this_thread::yield();
        token.runUnlessCanceled([&] { nAfterCancel++; });
    }));
    ASSERT_EQ(bInside.wait_for(std::chrono::seconds(20)), std::future_status::ready);

    std::atomic<bool> bCancelReturned{false};
    bool bGuardedDoneAtCancel = false;
    std::thread canceller([&] {
        runner.cancelAll();
        bGuardedDoneAtCancel = bGuardedDone;
        bCancelReturned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bCancelReturned) << "the cancel did not wait for the guarded function";
    leave.set_value();
    canceller.join();
    runner.waitForAll();
    EXPECT_TRUE(bGuardedDoneAtCancel);
    EXPECT_EQ(nAfterCancel, 0) << "a guarded function ran after the cancel";
}

// The window's end: the runner's destructor cancels the running task and returns only once it
// has ended, so nothing the task uses goes before it.
TEST(AxisTaskRunnerTest, DestroyingTheRunnerCancelsAndWaitsForARunningTask) {
    HeldTask task;
    auto pRunner = std::make_unique<AxisTaskRunner>();
    ASSERT_TRUE(pRunner->start("Home", task.fn()));
    ASSERT_TRUE(task.waitEntered());

    std::atomic<bool> bDestroying{false};
    std::atomic<bool> bReleased{false};
    std::thread releaser([&] {
        while (!bDestroying) std::this_thread::yield();
        // Give the destructor a moment to reach its wait; correctness does not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bReleased = true;
        task.release();
    });
    bDestroying = true;
    pRunner.reset();
    EXPECT_TRUE(bReleased) << "the destructor returned while the task still ran";
    releaser.join();
    EXPECT_TRUE(task.sawCancel());
}

}  // namespace
