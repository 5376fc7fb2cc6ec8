// Test control of the simulated GTS library (GtsSimControl.h).

#include "platform/gts/GtsSimControl.h"

#include "platform/clock/Clock.h"
#include "platform/gts/GtsSimModel.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace orv::gtssim {

using namespace model;

namespace {

// Runs `f` on an installed card under the lock, brought up to now; `fallback` for an unknown one.
template <typename F, typename R>
R withCard(int card, R fallback, F&& f) {
    // The mutex stays held until f returns, and std::mutex is not recursive. So f must not call
    // the functions of this file that lock it again, such as isOpen() or outputs(), and must not
    // keep the Card reference after it returns.
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    Card* c = findCard(card);
    if (c == nullptr) return fallback;
    // Read once the lock is held, so time spent waiting for it counts. advance() and f get the
    // same instant, which means a change made by f starts from now instead of reaching back over
    // time not yet simulated.
    int64_t now = orv::clock().nowUs();
    advance(*c, now);
    return f(*c, now);
}

// The after-call hooks: under a lock of their own, since they run outside the simulator's.
struct AfterCallHooks {
    std::mutex mutex;
    // std::less<> allows lookup by string_view, so runAfterCall() builds no temporary string.
    std::map<std::string, std::function<void()>, std::less<>> hooks;
    std::atomic<bool> bAny{false};  // the library's calls skip the lookup while there is none
};

// Never destroyed: pool threads may still call the library while static destruction runs.
AfterCallHooks& afterCallHooks() {
    static auto* pHooks = new AfterCallHooks;
    return *pHooks;
}

}  // namespace

// Runs the hook registered under exactly this name, if there is one, on the calling thread. The
// name must not be null, because a string_view is built from it.
void model::runAfterCall(const char* function) {
    AfterCallHooks& h = afterCallHooks();
    // Pairs with the release store in setAfterCall() and reset(). A call racing with a
    // registration may still see false and skip the new hook.
    if (!h.bAny.load(std::memory_order_acquire)) return;
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        auto it = h.hooks.find(std::string_view(function));
        if (it == h.hooks.end()) return;
        hook = it->second;  // a copy: the hook may replace or remove itself
    }
    // No hook lock is held here, so the hook may call setAfterCall(). It also means a hook copied
    // just before its removal can still run afterwards, so whatever it captures must outlive that
    // last run.
    hook();
}

// Keeps one hook per function name: a second registration replaces the first, and an empty hook
// removes it.
void setAfterCall(const std::string& function, std::function<void()> hook) {
    AfterCallHooks& h = afterCallHooks();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (hook) {
        h.hooks[function] = std::move(hook);
    } else {
        h.hooks.erase(function);
    }
    // Derived from the map, not from this call's argument: removing one of two hooks must leave
    // the flag true for the other.
    h.bAny.store(!h.hooks.empty(), std::memory_order_release);
}

// The two locks are taken one after the other, never nested, so no lock order arises between them.
// The hooks go first; another thread may briefly see them gone while the cards are still there.
void reset() {
    {
        AfterCallHooks& h = afterCallHooks();
        std::lock_guard<std::mutex> lock(h.mutex);
        h.hooks.clear();
        h.bAny.store(false, std::memory_order_release);
    }
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    s.cards.clear();
    s.core.journal.clear();
    s.core.journal.setEnabled(true);
    s.core.faults.clear();
}

void installCard(int card, int axisCount) {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    // An axis count of 0 or less becomes 1, and one above kMaxAxes becomes kMaxAxes. Reinstalling
    // a card number replaces the whole Card, including its output rules, pending inputs and homing
    // device.
    s.cards.insert_or_assign(card, Card(std::clamp(axisCount, 1, kMaxAxes)));
}

void removeCard(int card) {
    Simulator& s = simulator();
    std::lock_guard<std::mutex> lock(s.core.mutex);
    s.cards.erase(card);
}

bool isInstalled(int card) {
    std::lock_guard<std::mutex> lock(simulator().core.mutex);
    // Looks the card up directly instead of through withCard(), so asking does not advance the
    // simulation.
    return findCard(card) != nullptr;
}

bool isOpen(int card) {
    std::lock_guard<std::mutex> lock(simulator().core.mutex);
    Card* c = findCard(card);
    return c != nullptr && c->open;
}

std::string loadedConfig(int card) {
    std::lock_guard<std::mutex> lock(simulator().core.mutex);
    Card* c = findCard(card);
    return c != nullptr ? c->config : std::string();
}

// reset() clears this object in place, so a reference kept by the caller still refers to the
// journal in use.
orv::sim::CallJournal& journal() {
    return simulator().core.journal;
}

orv::sim::FaultPlans& faults() {
    return simulator().core.faults;
}

uint32_t inputs(int card) {
    // An unknown card reads as 0, the same as a card with all inputs off.
    return withCard(card, 0u, [](Card& c, int64_t) { return c.inputs; });
}

void setInputs(int card, uint32_t word) {
    withCard(card, 0, [&](Card& c, int64_t) {
        c.inputs = word;
        // withCard() returns a value of the fallback's type, so the setters pass and return a 0
        // that nobody reads.
        return 0;
    });
}

void setInputBit(int card, int bit, bool on) {
    withCard(card, 0, [&](Card& c, int64_t) {
        setInput(c, bit, on);
        return 0;
    });
}

void setInputBitAfter(int card, int bit, bool on, int64_t delayMs) {
    withCard(card, 0, [&](Card& c, int64_t now) {
        // Stored as an absolute time in microseconds: a delayMs of 50 is due at now + 50000.
        // Repeated calls add entries and do not replace earlier ones.
        c.pending.push_back({now + delayMs * 1000, bit, on});
        return 0;
    });
}

void whenOutputSet(int card, int outBit, bool outLevel, int inBit, bool inLevel, int64_t delayMs) {
    if (outBit < 0 || outBit > 31) return;
    withCard(card, 0, [&](Card& c, int64_t) {
        // Holds a delay, not a due time, since the output change that starts it has yet to come:
        // 20 ms is kept as 20000 microseconds. Rules add up until clearOutputRules().
        c.rules.push_back({outBit, outLevel, inBit, inLevel, delayMs * 1000});
        return 0;
    });
}

void clearOutputRules(int card) {
    withCard(card, 0, [](Card& c, int64_t) {
        // Removes the rules only; input changes already waiting in c.pending stay there.
        c.rules.clear();
        return 0;
    });
}

uint32_t outputs(int card) {
    return withCard(card, 0u, [](Card& c, int64_t) { return c.outputs; });
}

void setOutputs(int card, uint32_t word) {
    withCard(card, 0, [&](Card& c, int64_t now) {
        writeOutputs(c, word, now);
        return 0;
    });
}

int16_t dac(int card, int channel) {
    // Channels count from 0. The result 0 can mean a bad channel, an unknown card or a real value
    // of 0.
    if (channel < 0 || channel >= kDacChannels) return 0;
    return withCard(card, int16_t{0}, [&](Card& c, int64_t) { return c.dac[channel]; });
}

void setDac(int card, int channel, int16_t value) {
    if (channel < 0 || channel >= kDacChannels) return;
    withCard(card, 0, [&](Card& c, int64_t) {
        c.dac[channel] = value;
        return 0;
    });
}

void setLimitSwitches(int card, int axis, std::optional<double> negative, std::optional<double> positive) {
    withCard(card, 0, [&](Card& c, int64_t now) {
        if (Axis* a = findAxis(c, axis)) {
            // Both switches are set on each call, so an omitted side is removed, not left as it
            // was: passing only positive = 100 puts the negative switch at -kInf.
            a->switchNeg = negative.value_or(-kInf);
            a->switchPos = positive.value_or(kInf);
            // Applied after both positions are stored, so the fence is never worked out from one
            // new and one old switch.
            applySwitchFence(*a, now);
        }
        return 0;
    });
}

void setFeedbackLag(int card, int axis, double timeConstantMs) {
    withCard(card, 0, [&](Card& c, int64_t now) {
        if (Axis* a = findAxis(c, axis)) a->motion.setFeedbackLag(now, timeConstantMs * 1000.0);
        return 0;
    });
}

void setHomingDevice(int card, const HomingDevice& device) {
    withCard(card, 0, [&](Card& c, int64_t) {
        installHomingDevice(c, device);
        return 0;
    });
}

void removeHomingDevice(int card) {
    withCard(card, 0, [](Card& c, int64_t) {
        c.homing.reset();
        return 0;
    });
}

int homingSearches(int card) {
    return withCard(card, 0, [](Card& c, int64_t) { return c.homingSearches; });
}

AxisState axisState(int card, int axis) {
    return withCard(card, AxisState{}, [&](Card& c, int64_t now) {
        AxisState st;
        Axis* a = findAxis(c, axis);
        // An unknown axis gives the same default state as an unknown card, with exists not set to
        // true.
        if (a == nullptr) return st;
        // Position, velocity, acceleration and moving come from this one sample, and the encoder
        // and status below use the same now, so the snapshot describes a single instant.
        orv::sim::MotionState cmd = a->motion.command(now);
        st.exists = true;
        st.servoOn = a->motion.isEnabled();
        st.controlMode = a->controlMode;
        st.posLimitInput = a->posLimitInput;
        st.negLimitInput = a->negLimitInput;
        st.softLimitPos = a->softPos;
        st.softLimitNeg = a->softNeg;
        st.coordSystem = a->crd;
        st.trap = a->trap;
        st.vel = a->vel;
        st.target = a->target;
        st.smoothStopDec = a->smoothStopDec;
        st.abruptStopDec = a->abruptStopDec;
        st.prfPos = cmd.pos;
        st.encPos = encoderPos(*a, now);
        // Divides to turn the model's velocity back into the unit reported to callers; the
        // acceleration has its own factor.
        st.prfVel = cmd.vel / kVelToModel;
        st.prfAcc = cmd.acc / kAccToModel;
        st.moving = cmd.moving;
        st.status = statusOf(*a, now);
        return st;
    });
}

CoordState coordState(int card, int crd) {
    // Coordinate systems are numbered from 1 but stored from 0, so crd 1 reads c.crd[0]. The check
    // keeps crd 0 from indexing -1.
    if (crd < 1 || crd > kCoordSystems) return {};
    return withCard(card, CoordState{}, [&](Card& c, int64_t) {
        const Coord& q = c.crd[crd - 1];
        CoordState st;
        st.exists = true;
        st.profile = q.prm;
        st.running = q.running;
        st.queued = q.fifo.size();
        st.finished = q.finished;
        return st;
    });
}

}  // namespace orv::gtssim
