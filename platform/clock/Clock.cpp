/*
 * Supplies the real and the virtual time source, and the process-wide pointer through which
 * callers reach the one installed.
 */
#include "platform/clock/Clock.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace orv {

int64_t SteadyClock::nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleepUs(int64_t us) {
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

VirtualClock::VirtualClock(int64_t stepUs, int64_t startUs) : m_nowUs(startUs), m_stepUs(stepUs) {
    if (stepUs < 1) throw std::invalid_argument("VirtualClock: the step must be at least 1 us");
}

bool VirtualClock::setStepUs(int64_t stepUs) {
    if (stepUs < 1) return false;
    m_stepUs.store(stepUs);
    return true;
}

int64_t VirtualClock::nowUs() {
    // fetch_add returns the time before the step, so the step is added again: from 1000000 with a
    // step of 100, the first reading is 1000100.
    return m_nowUs.fetch_add(m_stepUs.load()) + m_stepUs.load();
}

void VirtualClock::sleepUs(int64_t us) {
    if (us > 0) m_nowUs.fetch_add(us);
    // Let other threads run: a sleeping poller must not starve the thread it waits for.
    std::this_thread::yield();
}

namespace {
SteadyClock g_steady;
std::atomic<Clock*> g_clock{&g_steady};
}  // namespace

Clock& clock() {
    return *g_clock.load(std::memory_order_acquire);
}

void setClock(Clock* c) {
    // Release pairs with the acquire in clock(): a thread that gets the new pointer also sees the
    // object constructed behind it.
    g_clock.store(c != nullptr ? c : &g_steady, std::memory_order_release);
}

}  // namespace orv
