#pragma once

#include <shared_mutex>

#include "MotionFunction/IOPointBases.h"
#include "MotionFunction/IOPortLock.h"

// The IO points of a GTS card: single bits and groups of the card's general input word (type 4)
// and output word (type 12), and the card's analog channels. Bit n of a word is point n.
//
// - Level sense and groups follow the IO bases: a single bit is one of bits 0..31, a group lies
//   within bits 0..15, and a record that describes neither (or a CardIndex or channel the 16-bit
//   card library cannot address) is refused with 1 before any card access.
// - External points make no card access, except GetDOBit, which always reads the card: an external
//   input reads as a hardware 0 under its level sense; external writes and analog reads return 0.
// - Every write to the output word (SetDOBit, SetDOBits, and the home request of homing procedure
//   1) holds the word's port lock (GtsOutputWordKey), taken before the object's own lock, so two
//   groups or bits of one word never undo each other; bits 16 to 31 of the word are kept.
// - Each object also has a shared mutex of its own: reads shared, writes exclusive. Library
//   statuses are returned unchanged and leave the outputs untouched; nothing is retried or logged.

namespace orv {
// The port lock key of a GTS card's general output word.
IOPortKey GtsOutputWordKey(int nCard);
}  // namespace orv

class CGTSDigitInput : public CDigitInputBase {
public:
    int GetDIBit(bool& level) override;

private:
    std::shared_mutex m_Mutex;
};

class CGTSDigitInputS : public CDigitInputSBase {
public:
    int GetDIBits(unsigned short& value) override;

private:
    std::shared_mutex m_Mutex;
};

class CGTSDigitOutput : public CDigitOutputBase {
public:
    int SetDOBit(bool level) override;
    int GetDOBit(bool& level) override;

private:
    std::shared_mutex m_Mutex;
};

class CGTSDigitOutputS : public CDigitOutputSBase {
public:
    int SetDOBits(unsigned short value) override;
    int GetDOBits(unsigned short& value) override;

private:
    std::shared_mutex m_Mutex;
};

class CGTSAnalogInput : public CAnalogInput {
public:
    // The channel's value through GT_GetDac, as the card reports its analog channels.
    int GetAIValue(short& value) override;

private:
    std::shared_mutex m_Mutex;
};

class CGTSAnalogOutput : public CAnalogOutput {
public:
    int GetAOValue(short& value) override;
    int SetAOValue(short value) override;

private:
    std::shared_mutex m_Mutex;
};
