#pragma once

#include <cstddef>
#include <cstring>

#include "MotionFunction/OrvAxis.h"

// The slot of a virtual operation in its class's table of virtual functions, read from a pointer
// to the member: GCC and Clang (the Itanium C++ ABI) store 1 + the slot's byte offset in the
// table. The slot order is what a host compiled against OrvAxis.h relies on.
#if defined(__GNUC__) && !defined(_MSC_VER)
#define ORVIX_SLOTS_READABLE 1
#else
#define ORVIX_SLOTS_READABLE 0
#endif

namespace orvtest {

template <class Pmf>
std::ptrdiff_t SlotOf(Pmf pmf) {
    struct Rep {
        std::ptrdiff_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(Pmf) == sizeof(Rep), "pointer to member of the Itanium C++ ABI");
    Rep rep;
    std::memcpy(&rep, &pmf, sizeof rep);
    return (rep.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// IsHomeSensorOn, the last operation of the interface: a back-end's own first virtual operation
// (SetAxisData) takes the slot after it.
constexpr std::ptrdiff_t kLastAxisSlot = 105;

}  // namespace orvtest
