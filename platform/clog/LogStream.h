#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Stand-in for the logging library: a LogStream collects one line through stream insertion and
// writes it when destroyed, with its level, source file, line, function and flag.
class LogStream {
public:
    LogStream(int level, const char* file, int line, const char* function, int flag);
    ~LogStream();
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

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

namespace orv::clog {

struct LogRecord {
    int level = 0;
    std::string file;
    int line = 0;
    std::string function;
    int flag = 0;
    std::string text;
    std::thread::id thread;
};

// Where finished lines go. The default sink writes "time [level] file:line function - text" to
// standard error.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
};

// Installs `sink` (not owned); nullptr restores the default sink.
void setSink(LogSink* sink);
// Hands a finished line to the installed sink.
void writeRecord(const LogRecord& record);

// Keeps every line in memory; safe to write from several threads.
class CaptureSink : public LogSink {
public:
    void write(const LogRecord& record) override;
    std::vector<LogRecord> records() const;
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogRecord> m_records;
};

// Captures the log for the life of the object.
class ScopedCapture : public CaptureSink {
public:
    ScopedCapture() { setSink(this); }
    ~ScopedCapture() override { setSink(nullptr); }
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;
};

}  // namespace orv::clog
