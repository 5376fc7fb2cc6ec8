#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <ostream>

// Support of the window suites: the suite's message handler and a capture of the windows' trace
// lines.
namespace orvtest {

// Installed by the suite's main before the QApplication. Warnings and worse always go to stderr;
// debug lines too, but a run of identical lines (a polling loop tracing every millisecond) is
// printed once with its count, and after the first few hundred lines of a test process the rest
// are only counted. Lines of the "orvix." categories also go to the active TraceCapture.
void installTestMessageHandler();

// While alive, collects the text of every debug line of the "orvix." categories, from any thread,
// as the debug stream printed it (string items in double quotes). One at a time.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    QStringList lines() const;
    int count(const QString& strLine) const;
    void clear();
    // Waits until strLine has been traced at least nTimes (lines come from pool threads). The
    // real-time bound only keeps a broken test from hanging; no test asserts on time.
    bool waitFor(const QString& strLine, int nTimes = 1,
                 std::chrono::milliseconds guard = std::chrono::seconds(20)) const;
    // Source function of the last line traced as strLine ("" when none).
    QString functionOf(const QString& strLine) const;
};

// Waits until pred() holds, from another thread's work; the real-time bound only keeps a broken
// test from hanging.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds guard = std::chrono::seconds(20));

// The line a value-carrying trace prints: the text in double quotes.
inline QString quoted(const QString& strText) {
    return QLatin1Char('"') + strText + QLatin1Char('"');
}

// Runs one tick of the window's refresh timer at once, as the event loop would after its period;
// false when the window has no timer of its own.
inline bool tickRefresh(QWidget& window) {
    QTimer* pTimer = window.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    return pTimer && QMetaObject::invokeMethod(pTimer, "timeout", Qt::DirectConnection);
}

}  // namespace orvtest

// Readable QString values in GoogleTest's failure messages.
inline void PrintTo(const QString& str, std::ostream* pOut) {
    *pOut << '"' << str.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* pOut) {
    *pOut << '{';
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0) *pOut << ", ";
        PrintTo(list[i], pOut);
    }
    *pOut << '}';
}
