#pragma once

#include <termios.h>

#include <optional>

#include "platform/comm/SerialPort.h"

// The frame of a serial port as termios holds it, for the POSIX serial layer and its tests: what
// setState hands the device and what getState reads back. A test reads the frame of settings here
// where a pseudo-terminal cannot show it (recent kernels keep only 8-bit frames without parity on
// a pseudo-terminal).
namespace orv::comm::native {

// The cflag bits that carry the frame.
constexpr tcflag_t kFrameBits = CSIZE | PARENB | PARODD | CSTOPB;

// The frame bits of `settings` (byte size, parity, stop bits; the rate is not part of it): odd
// parity is PARENB with PARODD, even parity PARENB alone. nullopt for a frame termios cannot give:
// a byte size outside 5..8, one and a half stop bits.
std::optional<tcflag_t> frameOf(const SerialSettings& settings);

// The byte size, parity and stop bits that the frame bits of `cflag` stand for.
void readFrame(tcflag_t cflag, SerialSettings& settings);

}  // namespace orv::comm::native
