/*
 * Turns simulator calls into text and keeps the newest of them in a bounded queue. The formatArg
 * overloads write single arguments, record() numbers and stores an entry, and the readers hand out
 * copies, whose number() and integer() parse the text back. The CallJournal methods share one
 * non-recursive mutex, so a method holding it must not call another that locks.
 */
#include "platform/sim/CallJournal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace orv::sim {

std::string formatArg(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    // The shortest form of a double takes far fewer than 64 characters, so the conversion cannot
    // run out of room.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string formatArg(const char* text) {
    if (text == nullptr) return "null";
    return formatArg(std::string(text));
}

// The quotes also keep strings apart from numbers: the text "5" is stored with its quotes, so
// number() gives NaN for it.
std::string formatArg(const std::string& text) {
    return "\"" + text + "\"";
}

std::string formatArg(bool value) {
    return value ? "true" : "false";
}

std::string JournalEntry::text() const {
    std::string out = function + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        out += args[i];
    }
    out += ") = " + std::to_string(result);
    if (injected) out += " (injected)";
    return out;
}

double JournalEntry::number(size_t i) const {
    double v = std::numeric_limits<double>::quiet_NaN();
    if (i >= args.size()) return v;
    const std::string& a = args[i];
    double parsed = 0.0;
    auto res = std::from_chars(a.data(), a.data() + a.size(), parsed);
    // The whole text must be consumed, so a number followed by other characters counts as no
    // number.
    if (res.ec == std::errc() && res.ptr == a.data() + a.size()) v = parsed;
    return v;
}

int64_t JournalEntry::integer(size_t i) const {
    if (i >= args.size()) return 0;
    const std::string& a = args[i];
    int64_t parsed = 0;
    auto res = std::from_chars(a.data(), a.data() + a.size(), parsed);
    // A fraction fails here: "2.5" stops at the point and gives 0, while a double 2.0 was written
    // as "2" and reads back as 2.
    return (res.ec == std::errc() && res.ptr == a.data() + a.size()) ? parsed : 0;
}

CallJournal::CallJournal(size_t capacity) : m_capacity(capacity) {}

void CallJournal::record(JournalEntry entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled) return;
    // Numbered under the lock, so seq rises in queue order; calls made while disabled use up no
    // number.
    entry.seq = m_nextSeq++;
    m_entries.push_back(std::move(entry));
    // With capacity 0 the new entry itself is dropped at once, and still counted.
    while (m_entries.size() > m_capacity) {
        m_entries.pop_front();
        ++m_dropped;
    }
}

void CallJournal::record(std::string function, std::vector<std::string> args, int64_t result, int64_t timeUs,
                         bool injected) {
    JournalEntry e;
    e.function = std::move(function);
    e.args = std::move(args);
    e.result = result;
    // Takes the id of the running thread, so this overload must be called on the thread that made
    // the call. It leaves locking to the other overload.
    e.thread = std::this_thread::get_id();
    e.timeUs = timeUs;
    e.injected = injected;
    record(std::move(e));
}

std::vector<JournalEntry> CallJournal::entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_entries.begin(), m_entries.end()};
}

std::vector<JournalEntry> CallJournal::calls(std::string_view function) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<JournalEntry> out;
    for (const JournalEntry& e : m_entries) {
        if (e.function == function) out.push_back(e);
    }
    return out;
}

std::optional<JournalEntry> CallJournal::last(std::string_view function) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Searches from the newest entry back.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->function == function) return *it;
    }
    return std::nullopt;
}

size_t CallJournal::count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

size_t CallJournal::count(std::string_view function) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const JournalEntry& e : m_entries) {
        if (e.function == function) ++n;
    }
    return n;
}

std::vector<std::string> CallJournal::names() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const JournalEntry& e : m_entries) out.push_back(e.function);
    return out;
}

void CallJournal::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    // m_nextSeq is left alone, so entries recorded after a clear carry on the numbering.
    m_dropped = 0;
}

void CallJournal::setEnabled(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = on;
}

bool CallJournal::enabled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enabled;
}

void CallJournal::setCapacity(size_t capacity) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = capacity;
    // Shrinking takes effect at once: going from 5 entries to capacity 2 drops the oldest 3.
    while (m_entries.size() > m_capacity) {
        m_entries.pop_front();
        ++m_dropped;
    }
}

uint64_t CallJournal::dropped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

}  // namespace orv::sim
