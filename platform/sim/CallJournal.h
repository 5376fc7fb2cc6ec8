#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

// The call journal of a simulator: every library call with its arguments, result and calling
// thread, for tests to read back. Safe to write and read from several threads.
namespace orv::sim {

struct JournalEntry {
    uint64_t seq = 0;  // order of recording, from 1
    std::string function;
    std::vector<std::string> args;  // each argument as text (formatArg)
    int64_t result = 0;
    std::thread::id thread;
    int64_t timeUs = 0;     // clock time of the call, as the simulator read it
    bool injected = false;  // the result came from a fault plan

    // "GT_SetVel(0, 1, 0.2) = 0"
    std::string text() const;
    // Argument i read back as a number (NaN, or 0 for integer(), when it is not one).
    double number(size_t i) const;
    int64_t integer(size_t i) const;
};

// Argument text: integers in decimal, doubles in the shortest form that reads back to the same
// value ("0.2", "1e-06"), strings in double quotes, null pointers as "null".
std::string formatArg(double value);
std::string formatArg(const char* text);
std::string formatArg(const std::string& text);
std::string formatArg(bool value);
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
std::string formatArg(T value) {
    return std::to_string(value);
}

class CallJournal {
public:
    // Entries beyond the capacity drop the oldest ones (polling loops can make many calls).
    explicit CallJournal(size_t capacity = 200000);

    // Records a call (assigns seq); does nothing while the journal is disabled.
    void record(JournalEntry entry);
    void record(std::string function, std::vector<std::string> args, int64_t result, int64_t timeUs = 0,
                bool injected = false);

    std::vector<JournalEntry> entries() const;
    std::vector<JournalEntry> calls(std::string_view function) const;
    std::optional<JournalEntry> last(std::string_view function) const;
    size_t count() const;
    size_t count(std::string_view function) const;
    // Function names in call order, e.g. to check a sequence of calls.
    std::vector<std::string> names() const;
    void clear();

    void setEnabled(bool on);
    bool enabled() const;
    void setCapacity(size_t capacity);
    // Entries dropped for capacity since the last clear().
    uint64_t dropped() const;

private:
    mutable std::mutex m_mutex;
    std::deque<JournalEntry> m_entries;
    uint64_t m_nextSeq = 1;
    uint64_t m_dropped = 0;
    size_t m_capacity;
    bool m_enabled = true;
};

}  // namespace orv::sim
