/*
 * Holds the planned failures in the order added and decides for each call whether one of them
 * answers it. The three fail methods build plans through add(), and both check() overloads end in
 * checkKeys(), which updates the counters that seen() and fired() report. One mutex covers the
 * list and the counters.
 */
#include "platform/sim/FaultPlans.h"

#include <algorithm>

namespace orv::sim {

FaultPlans::Id FaultPlans::add(std::string function, Kind kind, int n, int64_t code, FaultFilter filter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ids are not reused, even after clear(), so an old id cannot reach a newer plan.
    Plan p{m_nextId++, std::move(function), kind, n, code, filter};
    m_plans.push_back(std::move(p));
    return m_plans.back().id;
}

FaultPlans::Id FaultPlans::failNext(std::string function, int count, int64_t code, FaultFilter filter) {
    // A used-up plan stays in the list and goes on counting seen calls until removed; a count of 0
    // or less never fires.
    return add(std::move(function), Kind::Next, count, code, filter);
}

FaultPlans::Id FaultPlans::failAlways(std::string function, int64_t code, FaultFilter filter) {
    return add(std::move(function), Kind::Always, 0, code, filter);
}

FaultPlans::Id FaultPlans::failOnCall(std::string function, int k, int64_t code, FaultFilter filter) {
    // seen is raised before it is compared, so a k below 1 never fires.
    return add(std::move(function), Kind::OnCall, k, code, filter);
}

void FaultPlans::remove(Id id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plans.erase(std::remove_if(m_plans.begin(), m_plans.end(), [id](const Plan& p) { return p.id == id; }),
                  m_plans.end());
}

void FaultPlans::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plans.clear();
}

int FaultPlans::seen(Id id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Plan& p : m_plans) {
        if (p.id == id) return p.seen;
    }
    return 0;
}

int FaultPlans::fired(Id id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Plan& p : m_plans) {
        if (p.id == id) return p.fired;
    }
    return 0;
}

std::optional<int64_t> FaultPlans::check(std::string_view function, std::optional<int64_t> unit,
                                         std::initializer_list<int64_t> keys) {
    return checkKeys(function, unit, keys.begin(), keys.size());
}

std::optional<int64_t> FaultPlans::check(std::string_view function, std::optional<int64_t> unit,
                                         const std::vector<int64_t>& keys) {
    return checkKeys(function, unit, keys.data(), keys.size());
}

// Works in two passes: the first counts the call in every matching plan, the second picks the
// code. With failNext(f, 1, 5) and failOnCall(f, 1, 9), call 1 returns 9 and call 2 returns 5.
std::optional<int64_t> FaultPlans::checkKeys(std::string_view function, std::optional<int64_t> unit,
                                             const int64_t* keys, size_t keyCount) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Plan*> matching;
    for (Plan& p : m_plans) {
        if (p.function != function) continue;
        if (p.filter.unit && (!unit || *unit != *p.filter.unit)) continue;
        if (p.filter.key && std::find(keys, keys + keyCount, *p.filter.key) == keys + keyCount) continue;
        ++p.seen;
        // The pointers stay valid because the lock keeps m_plans from changing until the return.
        matching.push_back(&p);
    }
    std::optional<int64_t> result;
    // Pinned plans first: their call cannot move, so another plan must not take it from them.
    for (Plan* p : matching) {
        if (p->kind != Kind::OnCall || p->seen != p->n) continue;
        ++p->fired;
        // Every plan pinned to this call counts as fired, though only the first gives its code.
        if (!result) result = p->code;
    }
    for (Plan* p : matching) {
        // Stops before fired is raised, which saves the budget of the Next plans behind the
        // answering one.
        if (result) break;
        if ((p->kind == Kind::Next && p->fired < p->n) || p->kind == Kind::Always) {
            ++p->fired;
            result = p->code;
        }
    }
    return result;
}

}  // namespace orv::sim
