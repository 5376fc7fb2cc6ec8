#pragma once

#include <mutex>

namespace orv {

// One hardware port word: vendor (the CardType code), card or controller, field-bus module (0
// where the vendor has none), and port (or the vendor's word type, such as a GTS output type).
struct IOPortKey {
    int nVendor = 0;
    int nCard = 0;
    int nModule = 0;
    int nPort = 0;
};

// The process-wide lock of a port. Every IO object that writes a port word holds it across its
// read-modify-write, and every single-bit write to the same word holds it too, so two objects on
// one port cannot undo each other's bits. The same key always gives the same mutex; mutexes live
// until the process ends.
std::mutex& IOPortLock(const IOPortKey& key);

}  // namespace orv
