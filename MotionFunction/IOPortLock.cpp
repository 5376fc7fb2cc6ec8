/*
 * Hands out one mutex per port key, created on first request and kept from then on. A separate
 * registry mutex guards the lookup only and is released on return, before the caller locks the
 * port.
 */
#include "MotionFunction/IOPortLock.h"

#include <map>
#include <memory>
#include <tuple>

namespace orv {
namespace {

struct KeyLess {
    bool operator()(const IOPortKey& a, const IOPortKey& b) const {
        return std::tie(a.nVendor, a.nCard, a.nModule, a.nPort) <
               std::tie(b.nVendor, b.nCard, b.nModule, b.nPort);
    }
};

struct Registry {
    std::mutex mutex;
    std::map<IOPortKey, std::unique_ptr<std::mutex>, KeyLess> locks;
};

// Never destroyed: IO objects may be released after static destruction has begun.
Registry& registry() {
    static Registry* pRegistry = new Registry;
    return *pRegistry;
}

}  // namespace

std::mutex& IOPortLock(const IOPortKey& key) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // A new key inserts a null pointer here, which the next line fills.
    std::unique_ptr<std::mutex>& pLock = reg.locks[key];
    if (!pLock) pLock = std::make_unique<std::mutex>();
    return *pLock;
}

}  // namespace orv
