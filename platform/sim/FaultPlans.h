#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fault plans of a simulator: tests make chosen library calls fail with a chosen code. A
// simulator asks check() at the entry of every call, before the call has any effect; a call that
// a plan fails returns the plan's code and changes nothing. Safe to use from several threads.
namespace orv::sim {

// Narrows a plan to the calls on one unit (card, controller, board) and/or one key (axis, port,
// buffer, coordinate system: whatever the simulator passes as the call's keys). An empty field
// matches every call; a key filter never matches a call that has no keys.
struct FaultFilter {
    std::optional<int64_t> unit;
    std::optional<int64_t> key;
};

class FaultPlans {
public:
    using Id = uint64_t;

    // Fails the next `count` matching calls, then lets calls through.
    Id failNext(std::string function, int count, int64_t code, FaultFilter filter = {});
    // Fails every matching call until removed.
    Id failAlways(std::string function, int64_t code, FaultFilter filter = {});
    // Fails only the k-th matching call (1-based, counted from when the plan is added).
    Id failOnCall(std::string function, int k, int64_t code, FaultFilter filter = {});
    void remove(Id id);
    void clear();

    // Matching calls seen, and calls failed, by a plan so far (0 for an unknown id).
    int seen(Id id) const;
    int fired(Id id) const;

    // Called by the simulator at the entry of a call. Every matching plan counts the call, and no
    // planned failure is lost when plans meet on one call:
    // - an OnCall plan is tied to its k-th call: it fires there whatever other plans do, and its
    //   code wins (the first such plan's, in the order added);
    // - otherwise the first plan (in the order added) that fails the call gives the code;
    // - a Next plan fires only on calls it answers with its own code, so a call that another plan
    //   answers leaves its budget for the following calls.
    std::optional<int64_t> check(std::string_view function, std::optional<int64_t> unit = std::nullopt,
                                 std::initializer_list<int64_t> keys = {});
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
