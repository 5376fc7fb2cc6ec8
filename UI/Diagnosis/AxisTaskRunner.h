#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The background tasks of one axis test window, by name, on Qt's global thread pool. Every task
// drives the same axis, so at most one of them runs at a time. Cancelling never interrupts a
// task: one that a pool thread has not taken up yet never runs, a running one ends when it next
// asks its token. No widget is involved: the window hands in the task functions.
//
// An entry stands under each started name until a later start of that name replaces it or
// cancelAndClear empties the list; the runner keeps a task whose entry went until it has ended,
// so that cancelling and waiting still reach it.
class AxisTaskRunner {
    struct Task;

public:
    // What a running task asks of its runner.
    class Token {
    public:
        // True once the task was cancelled.
        bool canceled() const;
        // Runs fn under the runner's lock unless the task is cancelled; false (fn not run) when it
        // is. A cancel then comes either before fn, or after fn has returned, so that whatever
        // fn started is reached by what the canceller does next. fn must not call the runner.
        bool runUnlessCanceled(const std::function<void()>& fn) const;

    private:
        friend class AxisTaskRunner;
        Token(AxisTaskRunner& runner, std::shared_ptr<Task> pTask);

        AxisTaskRunner& m_runner;
        std::shared_ptr<Task> m_pTask;
    };
    using TaskFn = std::function<void(const Token&)>;

    AxisTaskRunner() = default;
    // Cancels every task and waits for each.
    ~AxisTaskRunner();
    AxisTaskRunner(const AxisTaskRunner&) = delete;
    AxisTaskRunner& operator=(const AxisTaskRunner&) = delete;

    // Starts fn on the global pool under strName, replacing the entry of that name. False, and
    // nothing started, while another task may still drive the axis.
    bool start(const QString& strName, TaskFn fn);
    // Cancels every task; the entries stay. True when one of them has begun and not yet ended, so
    // that it may be driving the axis.
    bool cancelAll();
    // Cancels every task and empties the entries.
    void cancelAndClear();
    // Returns once every task started so far has ended, its entry gone or not. Qt's wait runs a
    // task that no pool thread has taken up yet on the waiting thread: cancel first, and such a
    // task ends there at once without running.
    void waitForAll();

    // The names that have an entry, sorted.
    QStringList names() const;
    // True when the entry of strName was cancelled, or its task has ended, or there is none.
    bool isCanceled(const QString& strName) const;

private:
    // Under m_mutex, except the future, which is set before the task can run.
    struct Task {
        QString strName;
        QFuture<void> future;  // its cancel state is the task's cancel flag
        bool bListed = true;   // the entry under strName
        bool bStarted = false;
        bool bDone = false;
    };
    using TaskPtr = std::shared_ptr<Task>;

    void cancelAllLocked();
    bool anotherTaskRunningLocked() const;
    // Forgets the tasks that have ended and have no entry.
    void pruneLocked();
    void runTask(const TaskPtr& pTask, const TaskFn& fn);

    mutable std::mutex m_mutex;
    std::vector<TaskPtr> m_vecTasks;  // the entries, and tasks without one until they have ended
};
