#include "UI/Diagnosis/AxisTaskRunner.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

AxisTaskRunner::Token::Token(AxisTaskRunner& runner, std::shared_ptr<Task> pTask)
    : m_runner(runner), m_pTask(std::move(pTask)) {}

bool AxisTaskRunner::Token::canceled() const {
    std::lock_guard<std::mutex> lock(m_runner.m_mutex);
    return m_pTask->future.isCanceled();
}

bool AxisTaskRunner::Token::runUnlessCanceled(const std::function<void()>& fn) const {
    std::lock_guard<std::mutex> lock(m_runner.m_mutex);
    if (m_pTask->future.isCanceled()) return false;
    fn();
    return true;
}

AxisTaskRunner::~AxisTaskRunner() {
    cancelAll();
    waitForAll();
}

bool AxisTaskRunner::start(const QString& strName, TaskFn fn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A task whose entry went may still be running, so the entries alone do not tell.
    if (anotherTaskRunningLocked()) return false;
    for (const TaskPtr& pTask : m_vecTasks) {
        if (pTask->strName == strName) pTask->bListed = false;
    }
    pruneLocked();
    auto pTask = std::make_shared<Task>();
    pTask->strName = strName;
    // The task takes the lock first, so it sees its future only once it is stored.
    pTask->future = QtConcurrent::run([this, pTask, fn = std::move(fn)] { runTask(pTask, fn); });
    m_vecTasks.push_back(std::move(pTask));
    return true;
}

void AxisTaskRunner::runTask(const TaskPtr& pTask, const TaskFn& fn) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (pTask->future.isCanceled()) return;  // cancelled while it waited for a pool thread
        pTask->bStarted = true;
    }
    fn(Token(*this, pTask));
    std::lock_guard<std::mutex> lock(m_mutex);
    pTask->future.cancel();  // its entry reads cancelled from now on
    pTask->bDone = true;
}

bool AxisTaskRunner::cancelAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A task that has not begun ends on its cancel flag without touching the axis.
    const bool bRunning = std::any_of(m_vecTasks.begin(), m_vecTasks.end(),
                                      [](const TaskPtr& pTask) { return pTask->bStarted && !pTask->bDone; });
    cancelAllLocked();
    return bRunning;
}

void AxisTaskRunner::cancelAndClear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    cancelAllLocked();
    for (const TaskPtr& pTask : m_vecTasks) pTask->bListed = false;
    pruneLocked();
}

void AxisTaskRunner::waitForAll() {
    // Wait outside the lock: a finishing task takes it for its last step.
    std::vector<TaskPtr> vecTasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        vecTasks = m_vecTasks;
    }
    for (const TaskPtr& pTask : vecTasks) pTask->future.waitForFinished();
}

QStringList AxisTaskRunner::names() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList names;
    for (const TaskPtr& pTask : m_vecTasks) {
        if (pTask->bListed) names.append(pTask->strName);
    }
    names.sort();
    return names;
}

bool AxisTaskRunner::isCanceled(const QString& strName) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_vecTasks.begin(), m_vecTasks.end(), [&](const TaskPtr& pTask) {
        return pTask->bListed && pTask->strName == strName;
    });
    return it == m_vecTasks.end() || (*it)->future.isCanceled();
}

void AxisTaskRunner::cancelAllLocked() {
    for (const TaskPtr& pTask : m_vecTasks) pTask->future.cancel();
}

bool AxisTaskRunner::anotherTaskRunningLocked() const {
    return std::any_of(m_vecTasks.begin(), m_vecTasks.end(), [](const TaskPtr& pTask) {
        if (pTask->bDone || pTask->future.isFinished()) return false;
        // Cancelled before it began: it will end without touching the axis.
        return pTask->bStarted || !pTask->future.isCanceled();
    });
}

void AxisTaskRunner::pruneLocked() {
    m_vecTasks.erase(
        std::remove_if(m_vecTasks.begin(), m_vecTasks.end(),
                       [](const TaskPtr& pTask) { return !pTask->bListed && pTask->future.isFinished(); }),
        m_vecTasks.end());
}
