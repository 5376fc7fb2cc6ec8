#include "platform/clog/LogStream.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace orv::clog {
namespace {

class StderrSink final : public LogSink {
public:
    void write(const LogRecord& r) override {
        using namespace std::chrono;
        auto now = system_clock::now();
        std::time_t secs = system_clock::to_time_t(now);
        int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
        std::tm tmLocal{};
#if defined(_WIN32)
        localtime_s(&tmLocal, &secs);  // the Windows runtime's thread-safe form, arguments swapped
#else
        localtime_r(&secs, &tmLocal);
#endif
        char stamp[32];
        // Nineteen characters always fit; a failed write to stderr has nowhere to be reported.
        (void)std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tmLocal);
        std::lock_guard<std::mutex> lock(m_mutex);
        (void)std::fprintf(stderr, "%s.%03d [%d] %s:%d %s - %s\n", stamp, ms, r.level, r.file.c_str(), r.line,
                           r.function.c_str(), r.text.c_str());
    }

private:
    std::mutex m_mutex;
};

StderrSink g_stderrSink;
std::atomic<LogSink*> g_sink{&g_stderrSink};

}  // namespace

// The sink is not owned, and the swap does not wait for a write in progress, so the old sink must
// outlive such a write.
void setSink(LogSink* sink) { g_sink.store(sink != nullptr ? sink : &g_stderrSink); }

void writeRecord(const LogRecord& record) { g_sink.load()->write(record); }

void CaptureSink::write(const LogRecord& record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back(record);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<LogRecord> CaptureSink::records() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<std::string> CaptureSink::texts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_records.size());
    for (const auto& r : m_records) out.push_back(r.text);
    return out;
}

void CaptureSink::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
}

}  // namespace orv::clog

// Null names become empty text, because a std::string cannot be built from a null pointer.
LogStream::LogStream(int level, const char* file, int line, const char* function, int flag)
    : m_level(level),
      m_file(file != nullptr ? file : ""),
      m_line(line),
      m_function(function != nullptr ? function : ""),
      m_flag(flag) {}

LogStream::~LogStream() {
    orv::clog::LogRecord record;
    record.level = m_level;
    record.file = m_file;
    record.line = m_line;
    record.function = m_function;
    record.flag = m_flag;
    record.text = m_text.str();
    record.thread = std::this_thread::get_id();
    orv::clog::writeRecord(record);
}
