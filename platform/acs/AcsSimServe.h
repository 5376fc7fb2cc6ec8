#pragma once

// How the C functions of the simulated ACS library answer a call: the last-error register, the
// failure value, and the serving of one call on an open connection. Internal to platform/acs.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/acs/AcsSimModel.h"
#include "platform/acs/acsc.h"
#include "platform/sim/Serve.h"

namespace orv::acssim::detail {

constexpr int32_t kOk = 1;

// The calling thread's last error (acsc_GetLastError).
inline int32_t& lastError() {
    static thread_local int32_t t_lastError = 0;
    return t_lastError;
}

// Every failure goes through here: the thread's last error, and the library's failure value.
inline int32_t fail(int64_t code) {
    lastError() = static_cast<int32_t>(code);
    return 0;
}

inline std::string handleArg(const void* handle) {
    return orv::sim::formatArg(static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)));
}

inline std::string outArg(const void* p) {
    return p == nullptr ? "null" : "&";
}

inline int32_t motionFailure(orv::sim::MotionResult r) {
    switch (r) {
        case orv::sim::MotionResult::Ok:
            return kOk;
        case orv::sim::MotionResult::Disabled:
            return fail(ACSC_CTRL_MOTOR_DISABLED);
        case orv::sim::MotionResult::Moving:
            return fail(ACSC_CTRL_MOVING);
        case orv::sim::MotionResult::BadProfile:
            break;
    }
    return fail(ACSC_CTRL_BAD_PROFILE);
}

// One call on an open connection: the controller is the fault plans' unit; a handle that names
// no open connection fails with ACSC_ERR_INVALID_HANDLE. The body sees the controller brought up
// to the call's clock time.
template <typename Body>
int32_t serve(const char* name, const void* handle, std::vector<int64_t> keys, std::vector<std::string> args,
              Body&& body) {
    Simulator& s = simulator();
    std::optional<int> unit = controllerOfHandle(handle);
    return orv::sim::serveCall<int32_t>(
        s.core, name, unit ? std::optional<int64_t>(*unit) : std::nullopt, keys, std::move(args),
        [&](int64_t now, std::vector<std::string>& a) -> int32_t {
            std::optional<int> id = controllerOfHandle(handle);
            Controller* c = id ? findController(*id) : nullptr;
            if (c == nullptr) return fail(ACSC_ERR_INVALID_HANDLE);
            advance(*c, now);
            return body(*c, now, a);
        },
        fail);
}

}  // namespace orv::acssim::detail
