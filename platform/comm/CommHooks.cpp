/*
 * Holds the process-wide pointer to the installed hooks and gives the port operations their access
 * to it: a fault check on entry and a journal entry at the end, both of which do nothing while no
 * hooks are installed.
 */
#include "platform/comm/CommHooks.h"

#include <atomic>
#include <utility>

#include "platform/clock/Clock.h"

namespace orv::comm {

namespace {
std::atomic<CommHooks*> g_hooks{nullptr};
}  // namespace

void CommHooks::shortenNextWrite(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeLimit = bytes;
}

std::optional<size_t> CommHooks::takeWriteLimit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reading the limit also clears it, so a limit of 3 shortens one write and the next goes out
    // whole.
    return std::exchange(m_writeLimit, std::nullopt);
}

void setCommHooks(CommHooks* hooks) {
    g_hooks.store(hooks);
}
CommHooks* commHooks() {
    return g_hooks.load();
}

namespace detail {

std::optional<int64_t> injectedFault(const char* name, std::optional<int64_t> unit) {
    CommHooks* hooks = commHooks();
    if (!hooks) return std::nullopt;
    return hooks->faults.check(name, unit);
}

void journalCall(const char* name, std::vector<std::string> args, int64_t result, bool injected) {
    if (CommHooks* hooks = commHooks())
        hooks->journal.record(name, std::move(args), result, orv::clock().nowUs(), injected);
}

}  // namespace detail

}  // namespace orv::comm
