#pragma once

#include <atomic>
#include <cstdint>

// The system clock as the library sees it. Library code never reads std::chrono or sleeps by
// itself: waits and polling loops ask orv::clock() for the time and to pause, so tests can run
// them on a virtual clock, and the simulators move on the same time.
namespace orv {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in microseconds; the origin is arbitrary.
    virtual int64_t nowUs() = 0;
    // Pauses the calling thread (the Windows Sleep of the vendor code).
    virtual void sleepUs(int64_t us) = 0;

    // Whole milliseconds, as every wait of the library counts them.
    int64_t nowMs() { return nowUs() / 1000; }
    void sleepMs(int64_t ms) { sleepUs(ms * 1000); }
};

// std::chrono::steady_clock: never the wall clock, so a clock change cannot shorten a wait.
class SteadyClock final : public Clock {
public:
    int64_t nowUs() override;
    void sleepUs(int64_t us) override;
};

// Test clock: every reading advances it by a small step and every sleep jumps it, so
// back-to-back polling loops, time-outs and homing runs finish in microseconds of real time and
// give the same result on a loaded machine. Safe to read from several threads.
//
// The step must be at least 1 us: with a step of 0 time would stand still between sleeps and every
// back-to-back wait would spin forever. The constructor throws std::invalid_argument for a smaller
// step; setStepUs refuses it and keeps the step it had.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t stepUs = 100, int64_t startUs = 1000000);
    int64_t nowUs() override;
    void sleepUs(int64_t us) override;

    // Reads the time without advancing it.
    int64_t peekUs() const { return m_nowUs.load(); }
    void advanceUs(int64_t us) { m_nowUs.fetch_add(us); }
    void advanceMs(int64_t ms) { advanceUs(ms * 1000); }
    bool setStepUs(int64_t stepUs);
    int64_t stepUs() const { return m_stepUs.load(); }

private:
    std::atomic<int64_t> m_nowUs;
    std::atomic<int64_t> m_stepUs;
};

// The process's clock: the steady clock unless a test installed another.
Clock& clock();
// Installs `c` (not owned); nullptr restores the steady clock.
void setClock(Clock* c);

// Installs a virtual clock for the life of the object.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(int64_t stepUs = 100) : m_clock(stepUs) { setClock(&m_clock); }
    ~ScopedVirtualClock() { setClock(nullptr); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
    VirtualClock& get() { return m_clock; }
    VirtualClock* operator->() { return &m_clock; }

private:
    VirtualClock m_clock;
};

}  // namespace orv
