#pragma once

/// @file
/// The logging library's stream, and the sinks that take its lines (Orvix::Simulators).

#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

/// Stand-in for the logging library: a LogStream collects one line through stream insertion and
/// writes it when destroyed, with its level, source file, line, function and flag. The library
/// writes its log lines this way; a host reads them through orv::clog::setSink.
class LogStream {
public:
    /// Starts a line. The values are passed on as they are, in the LogRecord.
    /// @param level the line's level, as the caller numbers it (the library writes 1 for a failure,
    ///              3 for information).
    /// @param file source file, named from the top of the tree; null reads as "".
    /// @param line source line.
    /// @param function source function; null reads as "" (the library passes "").
    /// @param flag the caller's flag (the library passes 0).
    LogStream(int level, const char* file, int line, const char* function, int flag);
    /// Hands the finished line to the installed sink (orv::clog::writeRecord), on this thread.
    ~LogStream();
    LogStream(const LogStream&) = delete;             ///< One line, one stream: not copyable.
    LogStream& operator=(const LogStream&) = delete;  ///< Not copyable.

    /// Appends `value` to the line's text as std::ostream writes it.
    template <typename T>
    LogStream& operator<<(const T& value) {
        m_text << value;
        return *this;
    }

private:
    int m_level;
    std::string m_file;
    int m_line;
    std::string m_function;
    int m_flag;
    std::ostringstream m_text;
};

/// Where the lines of LogStream go: the default sink on standard error, or one that the host or a
/// test installs.
namespace orv::clog {

/// One finished line, as a sink receives it.
struct LogRecord {
    int level = 0;           ///< The level given to LogStream.
    std::string file;        ///< Source file, from the top of the tree ("source/OrvMotion.cpp").
    int line = 0;            ///< Source line.
    std::string function;    ///< Source function ("" from the library).
    int flag = 0;            ///< The flag given to LogStream.
    std::string text;        ///< The text, without a line end.
    std::thread::id thread;  ///< The thread that wrote the line.
};

/// Where finished lines go. The default sink writes "time [level] file:line function - text" to
/// standard error (local time to the millisecond), one line at a time.
class LogSink {
public:
    virtual ~LogSink() = default;
    /// Takes one line; called on the writing thread, possibly from several threads at once.
    virtual void write(const LogRecord& record) = 0;
};

/// Installs `sink` (not owned; it must outlive every line written while it is installed); nullptr
/// restores the default sink.
void setSink(LogSink* sink);
/// Hands a finished line to the installed sink.
void writeRecord(const LogRecord& record);

/// Keeps every line in memory; safe to write from several threads.
class CaptureSink : public LogSink {
public:
    /// Keeps a copy of the line.
    void write(const LogRecord& record) override;
    /// Copies of the lines kept, in the order written.
    std::vector<LogRecord> records() const;
    /// The texts of the lines kept, in the order written.
    std::vector<std::string> texts() const;
    /// Forgets every line kept.
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogRecord> m_records;
};

/// Captures the log for the life of the object; afterwards the default sink is back (not a sink
/// installed before it).
class ScopedCapture : public CaptureSink {
public:
    /// Installs this sink.
    ScopedCapture() { setSink(this); }
    /// Restores the default sink.
    ~ScopedCapture() override { setSink(nullptr); }
    ScopedCapture(const ScopedCapture&) = delete;             ///< Not copyable.
    ScopedCapture& operator=(const ScopedCapture&) = delete;  ///< Not copyable.
};

}  // namespace orv::clog
