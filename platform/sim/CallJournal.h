#pragma once

/// @file
/// The call journal that every simulator keeps (Orvix::Simulators).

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

/// The simulators' shared kit: the call journal and the fault plans.
namespace orv::sim {

/// One library call as a simulator served it.
struct JournalEntry {
    uint64_t seq = 0;      ///< Order of recording, from 1; clear() does not restart it.
    std::string function;  ///< The library function's name ("GT_SetVel").
    /// Each argument as text (formatArg). An out-argument reads "&" followed by what the call
    /// wrote ("&0.5"; values of an array separated by commas), a bare "&" when it wrote nothing,
    /// "null" for a null pointer.
    std::vector<std::string> args;
    /// What the call returned (an ACS failure returns 0: its code is in the last error, not here).
    int64_t result = 0;
    std::thread::id thread;  ///< The calling thread.
    int64_t timeUs = 0;      ///< Clock time of the call (orv::clock()), as the simulator read it.
    bool injected = false;   ///< The result came from a fault plan; the call had no effect.

    /// The call as one line: "GT_SetVel(0, 1, 0.2) = 0", with " (injected)" after a planned failure.
    std::string text() const;
    /// Argument `i` read back as a number; NaN when it is not one (or there is no argument `i`).
    double number(size_t i) const;
    /// Argument `i` read back as a decimal integer; 0 when it is not one (or there is none).
    int64_t integer(size_t i) const;
};

/// @name Argument text
/// How the journal writes an argument: integers in decimal, doubles in the shortest form that
/// reads back to the same value ("0.2", "1e-06"; "nan", "inf", "-inf"), strings in double quotes,
/// null pointers as "null", booleans as "true" and "false".
///@{

/// A double, shortest round-trip form.
std::string formatArg(double value);
/// A C string in double quotes; null as "null".
std::string formatArg(const char* text);
/// A string in double quotes (nothing inside is escaped).
std::string formatArg(const std::string& text);
/// "true" or "false".
std::string formatArg(bool value);
/// Any integer type, in decimal.
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
std::string formatArg(T value) {
    return std::to_string(value);
}
///@}

/// The call journal of a simulator: every library call with its arguments, result and calling
/// thread, for tests to read back (what did the back-end call, in which order, with which values).
/// Each simulator's control header hands out its own (`orv::gtssim::journal()` and its kin);
/// their reset() clears it. Safe to write and read from several threads; every read is a copy.
class CallJournal {
public:
    /// Entries beyond the capacity drop the oldest ones (polling loops can make many calls).
    explicit CallJournal(size_t capacity = 200000);

    /// Records a call (assigns seq); does nothing while the journal is disabled.
    void record(JournalEntry entry);
    /// Records a call of the calling thread from its parts (assigns seq); nothing while disabled.
    void record(std::string function, std::vector<std::string> args, int64_t result, int64_t timeUs = 0,
                bool injected = false);

    /// Every entry kept, oldest first.
    std::vector<JournalEntry> entries() const;
    /// The entries of one function, oldest first.
    std::vector<JournalEntry> calls(std::string_view function) const;
    /// The latest entry of one function; nullopt when none is kept.
    std::optional<JournalEntry> last(std::string_view function) const;
    /// Number of entries kept.
    size_t count() const;
    /// Number of entries of one function kept.
    size_t count(std::string_view function) const;
    /// Function names in call order, e.g. to check a sequence of calls.
    std::vector<std::string> names() const;
    /// Forgets every entry and the dropped count; seq goes on counting.
    void clear();

    /// Whether calls are recorded (they are from the start): a test turns it off around a long
    /// polling phase.
    void setEnabled(bool on);
    /// Whether calls are recorded.
    bool enabled() const;
    /// Entries kept at most; the oldest beyond it are dropped at once.
    void setCapacity(size_t capacity);
    /// Entries dropped for capacity since the last clear().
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
