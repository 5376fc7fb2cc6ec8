#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

// Request serving shared by the simulated vendor libraries: every C function of a simulator is a
// call to serveCall, which puts it in front of the simulator's locked model.
namespace orv::sim {

// What every simulator keeps beside its model: the one lock over the model, the journal and the
// fault plans. The library calls a simulator from the GUI thread and from pool threads at once.
struct SimCore {
    std::mutex mutex;
    CallJournal journal;
    FaultPlans faults;
};

// One library call: under the simulator's lock and at one clock reading. A fault plan answers
// first, and then the body does not run, so an injected failure changes nothing in the model;
// `onFault` turns the plan's code into the call's result (a vendor that reports failures through
// a last-error register sets it there and returns its failure value). Otherwise
// `body(nowUs, args)` gives the result; it may append to `args` (out-arguments, for the journal).
// The call is journaled either way.
template <typename R, typename Body, typename OnFault>
R serveCall(SimCore& core, const char* name, std::optional<int64_t> unit, const std::vector<int64_t>& keys,
            std::vector<std::string> args, Body&& body, OnFault&& onFault) {
    std::lock_guard<std::mutex> lock(core.mutex);
    const int64_t nowUs = orv::clock().nowUs();
    R result{};
    bool injected = false;
    if (std::optional<int64_t> code = core.faults.check(name, unit, keys)) {
        result = onFault(*code);
        injected = true;
    } else {
        result = body(nowUs, args);
    }
    core.journal.record(name, std::move(args), static_cast<int64_t>(result), nowUs, injected);
    return result;
}

// The common case: the plan's code is the call's result.
template <typename R, typename Body>
R serveCall(SimCore& core, const char* name, std::optional<int64_t> unit, const std::vector<int64_t>& keys,
            std::vector<std::string> args, Body&& body) {
    return serveCall<R>(core, name, unit, keys, std::move(args), std::forward<Body>(body),
                        [](int64_t code) { return static_cast<R>(code); });
}

}  // namespace orv::sim
