#pragma once

/// @file
/// The clock that every wait of the library and of the simulators reads (Orvix::Simulators).

#include <atomic>
#include <cstdint>

/// The system clock as the library sees it. Library code never reads std::chrono or sleeps by
/// itself: waits and polling loops ask orv::clock() for the time and to pause, so tests can run
/// them on a virtual clock, and the simulators move on the same time.
namespace orv {

/// A monotonic clock with a sleep: the time line of the library's waits and of the simulators.
class Clock {
public:
    virtual ~Clock() = default;
    /// Monotonic time in microseconds; the origin is arbitrary.
    virtual int64_t nowUs() = 0;
    /// Pauses the calling thread for `us` microseconds (the Windows Sleep of the vendor code);
    /// nothing for 0 or less.
    virtual void sleepUs(int64_t us) = 0;

    /// Whole milliseconds (nowUs() / 1000, truncated), as every wait of the library counts them.
    int64_t nowMs() { return nowUs() / 1000; }
    /// Pauses the calling thread for `ms` milliseconds: sleepUs(ms * 1000).
    void sleepMs(int64_t ms) { sleepUs(ms * 1000); }
};

/// std::chrono::steady_clock: never the wall clock, so a clock change cannot shorten a wait. The
/// process's clock unless a test installs another.
class SteadyClock final : public Clock {
public:
    /// Microseconds of steady_clock.
    int64_t nowUs() override;
    /// Sleeps the thread for real (std::this_thread::sleep_for); returns at once for 0 or less.
    void sleepUs(int64_t us) override;
};

/// Test clock: every reading advances it by a small step and every sleep jumps it, so
/// back-to-back polling loops, time-outs and homing runs finish in microseconds of real time and
/// give the same result on a loaded machine. Safe to read from several threads.
///
/// The step must be at least 1 us: with a step of 0 time would stand still between sleeps and every
/// back-to-back wait would spin forever. The constructor throws std::invalid_argument for a smaller
/// step; setStepUs refuses it and keeps the step it had.
class VirtualClock final : public Clock {
public:
    /// @param stepUs microseconds each reading advances the clock, at least 1.
    /// @param startUs the time before the first reading.
    /// @throws std::invalid_argument for a step below 1.
    explicit VirtualClock(int64_t stepUs = 100, int64_t startUs = 1000000);
    /// Advances the time by the step and returns the new time.
    int64_t nowUs() override;
    /// Advances the time by `us` (nothing for 0 or less) and yields the thread, so that the thread
    /// a poller waits for gets to run; never blocks.
    void sleepUs(int64_t us) override;

    /// Reads the time without advancing it.
    int64_t peekUs() const { return m_nowUs.load(); }
    /// Moves the time on by `us` microseconds at once (a negative value moves it back: no check).
    void advanceUs(int64_t us) { m_nowUs.fetch_add(us); }
    /// Moves the time on by `ms` milliseconds at once.
    void advanceMs(int64_t ms) { advanceUs(ms * 1000); }
    /// Sets the step of every later reading. @return false, keeping the step, for a step below 1.
    bool setStepUs(int64_t stepUs);
    /// The step of each reading, in microseconds.
    int64_t stepUs() const { return m_stepUs.load(); }

private:
    std::atomic<int64_t> m_nowUs;
    std::atomic<int64_t> m_stepUs;
};

/// The process's clock: the steady clock unless a test installed another.
Clock& clock();
/// Installs `c` (not owned; it must outlive its use by every thread); nullptr restores the steady
/// clock.
void setClock(Clock* c);

/// Installs a virtual clock for the life of the object; afterwards the steady clock is back (not a
/// clock installed before it).
class ScopedVirtualClock {
public:
    /// Installs a new VirtualClock with this step (at least 1 us, else std::invalid_argument).
    explicit ScopedVirtualClock(int64_t stepUs = 100) : m_clock(stepUs) { setClock(&m_clock); }
    /// Restores the steady clock.
    ~ScopedVirtualClock() { setClock(nullptr); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;             ///< Not copyable.
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;  ///< Not copyable.
    /// The installed clock.
    VirtualClock& get() { return m_clock; }
    /// The installed clock's operations: `clock->advanceMs(500)`.
    VirtualClock* operator->() { return &m_clock; }

private:
    VirtualClock m_clock;
};

}  // namespace orv
