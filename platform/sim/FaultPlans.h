#pragma once

/// @file
/// Scripted failures of a simulator's library calls (Orvix::Simulators).

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::sim {

/// Narrows a plan to the calls on one unit (card, controller, board) and/or one key (axis, port,
/// buffer, coordinate system: whatever the simulator passes as the call's keys; each control
/// header lists them). An empty field matches every call; a unit filter never matches a call that
/// has no unit, a key filter never one that has no keys, and a key filter matches a call when any
/// of its keys is the key.
struct FaultFilter {
    std::optional<int64_t> unit;  ///< The card, controller or board number; empty: any.
    std::optional<int64_t> key;   ///< One of the call's keys; empty: any.
};

/// Fault plans of a simulator: tests make chosen library calls fail with a chosen code, to see
/// what the back-end does with a vendor failure. A simulator asks check() at the entry of every
/// call, before the call has any effect; a call that a plan fails returns the plan's code (the
/// ACS simulator: returns 0 and sets the plan's code as the last error) and changes nothing.
/// Plans are matched by the library function's name, as the journal gives it. Each simulator's
/// control header hands out its own (`orv::gtssim::faults()` and its kin); their reset() clears it.
/// Safe to use from several threads.
class FaultPlans {
public:
    /// Names a plan, from 1 in the order added; never reused.
    using Id = uint64_t;

    /// Fails the next `count` matching calls, then lets calls through (a count of 0 or less never
    /// fails one). @return the plan's id.
    Id failNext(std::string function, int count, int64_t code, FaultFilter filter = {});
    /// Fails every matching call until removed. @return the plan's id.
    Id failAlways(std::string function, int64_t code, FaultFilter filter = {});
    /// Fails only the k-th matching call (1-based, counted from when the plan is added; a k of 0 or
    /// less never fails one). @return the plan's id.
    Id failOnCall(std::string function, int k, int64_t code, FaultFilter filter = {});
    /// Removes a plan (nothing for an unknown id); its counts go with it.
    void remove(Id id);
    /// Removes every plan.
    void clear();

    /// Matching calls seen by a plan so far (0 for an unknown id).
    int seen(Id id) const;
    /// Calls a plan failed so far (0 for an unknown id).
    int fired(Id id) const;

    /// Called by the simulator at the entry of a call. Every matching plan counts the call, and no
    /// planned failure is lost when plans meet on one call:
    /// - an OnCall plan is tied to its k-th call: it fires there whatever other plans do, and its
    ///   code wins (the first such plan's, in the order added);
    /// - otherwise the first plan (in the order added) that fails the call gives the code;
    /// - a Next plan fires only on calls it answers with its own code, so a call that another plan
    ///   answers leaves its budget for the following calls.
    /// @param function the library function's name.
    /// @param unit the call's card, controller or board; none for a call without one.
    /// @param keys the call's keys (axes, ports, buffers...).
    /// @return the code the call fails with; nullopt to let it through.
    std::optional<int64_t> check(std::string_view function, std::optional<int64_t> unit = std::nullopt,
                                 std::initializer_list<int64_t> keys = {});
    /// As the other check(), with the keys in a vector.
    std::optional<int64_t> check(std::string_view function, std::optional<int64_t> unit,
                                 const std::vector<int64_t>& keys);

private:
    enum class Kind { Next, Always, OnCall };
    struct Plan {
        Id id;
        std::string function;
        Kind kind;
        int n;  // count for Next, k for OnCall
        int64_t code;
        FaultFilter filter;
        int seen = 0;
        int fired = 0;
    };
    Id add(std::string function, Kind kind, int n, int64_t code, FaultFilter filter);
    std::optional<int64_t> checkKeys(std::string_view function, std::optional<int64_t> unit,
                                     const int64_t* keys, size_t keyCount);

    mutable std::mutex m_mutex;
    std::vector<Plan> m_plans;
    Id m_nextId = 1;
};

}  // namespace orv::sim
