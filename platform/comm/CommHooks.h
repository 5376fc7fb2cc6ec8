#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

// Test hooks under the serial and UDP operations: the failures a real port or socket cannot be
// made to give on demand. With no hooks installed (production) every operation goes straight to
// the system. With hooks installed, every operation is journaled under its Windows API name, and
// a fault plan on that name makes the operation fail before it reaches the system: the operation
// reports failure and its last error is the plan's code.
//
// Plans on serial operations are filtered by the COM port number as the unit; socket operations
// carry no unit.
namespace orv::comm {

// Operation names, as journaled and as fault plans name them: one per Windows call the text
// channels make, so a test reads the same sequence on every platform.
namespace op {
constexpr const char* CreateFileA = "CreateFileA";
constexpr const char* GetCommState = "GetCommState";
constexpr const char* SetupComm = "SetupComm";
constexpr const char* SetCommState = "SetCommState";
constexpr const char* SetCommTimeouts = "SetCommTimeouts";
constexpr const char* PurgeComm = "PurgeComm";
constexpr const char* WriteFile = "WriteFile";
constexpr const char* CloseHandle = "CloseHandle";
constexpr const char* WSAStartup = "WSAStartup";
constexpr const char* WSACleanup = "WSACleanup";
constexpr const char* Socket = "socket";
constexpr const char* Bind = "bind";
constexpr const char* InetPton = "inet_pton";
constexpr const char* SendTo = "sendto";
constexpr const char* CloseSocket = "closesocket";
}  // namespace op

struct CommHooks {
    sim::FaultPlans faults;
    sim::CallJournal journal;

    // The next serial write sends only its first `bytes` bytes and reports success with that
    // count, as a Windows write does when its total time-out runs out.
    void shortenNextWrite(size_t bytes);

    // Taken by the serial write (for the layer's own use).
    std::optional<size_t> takeWriteLimit();

private:
    std::mutex m_mutex;
    std::optional<size_t> m_writeLimit;
};

// Installs `hooks` (not owned); nullptr removes them.
void setCommHooks(CommHooks* hooks);
CommHooks* commHooks();

// Installs a fresh set of hooks for the life of the object.
class ScopedCommHooks {
public:
    ScopedCommHooks() { setCommHooks(&m_hooks); }
    ~ScopedCommHooks() { setCommHooks(nullptr); }
    ScopedCommHooks(const ScopedCommHooks&) = delete;
    ScopedCommHooks& operator=(const ScopedCommHooks&) = delete;
    CommHooks* operator->() { return &m_hooks; }
    CommHooks& get() { return m_hooks; }

private:
    CommHooks m_hooks;
};

namespace detail {
// At the entry of an operation: the code of a plan that fails it, if any.
std::optional<int64_t> injectedFault(const char* name, std::optional<int64_t> unit = std::nullopt);
// At the end of an operation, when hooks are installed.
void journalCall(const char* name, std::vector<std::string> args, int64_t result, bool injected);

// One operation under the hooks: an injected fault answers first (the body does not run, the
// result is `failure` and `lastError` the plan's code); otherwise the body runs, and sets
// `lastError` itself when it fails. Journaled either way.
template <typename R, typename Body>
R hookedCall(const char* name, std::optional<int64_t> unit, int64_t& lastError, R failure,
             std::vector<std::string> args, Body&& body) {
    if (std::optional<int64_t> code = injectedFault(name, unit)) {
        lastError = *code;
        journalCall(name, std::move(args), static_cast<int64_t>(failure), true);
        return failure;
    }
    R result = body();
    journalCall(name, std::move(args), static_cast<int64_t>(result), false);
    return result;
}
}  // namespace detail

}  // namespace orv::comm
