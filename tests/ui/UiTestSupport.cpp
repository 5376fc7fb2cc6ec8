/*
 * Routes Qt's messages through one handler that stores matching debug lines for a capture and
 * prints to stderr with repeats folded. The handler runs on whichever thread logs, so it and the
 * capture methods share one state under one mutex. Each stored line wakes the waiters, which count
 * the matches again.
 */
#include "tests/ui/UiTestSupport.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace orvtest {

namespace {

constexpr int kPrintedDebugLines = 300;

struct Captured {
    QString strText;
    QString strFunction;
};

struct HandlerState {
    std::mutex mutex;
    std::condition_variable cv;
    bool bCapturing = false;
    std::vector<Captured> lines;

    QString strLastPrinted;
    int nRepeats = 0;
    int nPrinted = 0;
    int nUnprinted = 0;
};

// Never destroyed: pool threads may still trace while the process exits.
HandlerState& state() {
    static auto* pState = new HandlerState;
    return *pState;
}

// Expects s.mutex to be held. A line traced five times in a row is printed once, and the next
// different line brings out "(4 more times)" first.
void flushRepeatsLocked(HandlerState& s) {
    if (s.nRepeats > 0) std::fprintf(stderr, "    (%d more times)\n", s.nRepeats);
    s.nRepeats = 0;
}

void printLocked(HandlerState& s, QtMsgType type, const QString& strLine) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        flushRepeatsLocked(s);
        // Forgetting the last line makes the same debug text after a warning start a new run
        // instead of adding to the old count.
        s.strLastPrinted.clear();
        std::fprintf(stderr, "%s\n", qPrintable(strLine));
        return;
    }
    if (strLine == s.strLastPrinted) {
        ++s.nRepeats;
        return;
    }
    flushRepeatsLocked(s);
    s.strLastPrinted = strLine;
    if (s.nPrinted >= kPrintedDebugLines) {
        // The post-increment lets the notice through only for the first line over the limit.
        if (s.nUnprinted++ == 0) std::fprintf(stderr, "    (further debug lines not printed)\n");
        return;
    }
    ++s.nPrinted;
    std::fprintf(stderr, "%s\n", qPrintable(strLine));
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& strMsg) {
    HandlerState& s = state();
    // Qt may leave category and function null, for instance when message context is compiled out.
    const QString strCategory = QString::fromLatin1(context.category ? context.category : "");
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.bCapturing && type == QtDebugMsg && strCategory.startsWith(QLatin1String("orvix."))) {
            s.lines.push_back({strMsg, QString::fromLatin1(context.function ? context.function : "")});
            s.cv.notify_all();
        }
        printLocked(s, type, QStringLiteral("[%1] %2").arg(strCategory, strMsg));
    }
    // Aborts only after the block above has released the mutex and the message is printed.
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

void installTestMessageHandler() {
    qInstallMessageHandler(handler);
}

TraceCapture::TraceCapture() {
    // Emptying the list before capturing starts keeps lines of an earlier capture out of this
    // one's counts.
    std::lock_guard<std::mutex> lock(state().mutex);
    state().lines.clear();
    state().bCapturing = true;
}

TraceCapture::~TraceCapture() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().bCapturing = false;
    state().lines.clear();
}

QStringList TraceCapture::lines() const {
    std::lock_guard<std::mutex> lock(state().mutex);
    QStringList list;
    for (const Captured& line : state().lines) list << line.strText;
    return list;
}

int TraceCapture::count(const QString& strLine) const {
    std::lock_guard<std::mutex> lock(state().mutex);
    int n = 0;
    for (const Captured& line : state().lines) n += line.strText == strLine ? 1 : 0;
    return n;
}

void TraceCapture::clear() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().lines.clear();
}

bool TraceCapture::waitFor(const QString& strLine, int nTimes, std::chrono::milliseconds guard) const {
    HandlerState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // The predicate is checked before sleeping, so lines already stored count: with nTimes 2 and
    // one match present, one more ends the wait. The lock is released while asleep, which lets the
    // handler add lines.
    return s.cv.wait_for(lock, guard, [&] {
        int n = 0;
        for (const Captured& line : s.lines) n += line.strText == strLine ? 1 : 0;
        return n >= nTimes;
    });
}

QString TraceCapture::functionOf(const QString& strLine) const {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Walks from the newest line back, so the latest match decides.
    for (auto it = state().lines.rbegin(); it != state().lines.rend(); ++it) {
        if (it->strText == strLine) return it->strFunction;
    }
    return QString();
}

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    // pred is checked at least once, even with a zero guard. The loop processes no Qt events
    // itself; a condition that depends on them must do so inside pred.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace orvtest
