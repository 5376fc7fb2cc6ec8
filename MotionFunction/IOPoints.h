#pragma once

#include <string>

#include "DB/ConfigData.h"
#include "MotionFunction/OrvixExport.h"

/// @file
/// The six IO point interfaces: one input or output bit, a group of IOLength consecutive bits of
/// one port read or written as one value, one analog input or output channel. Each vendor derives
/// one class per kind, the digital ones through the bases of IOPointBases.h, which hold the rules
/// every vendor follows. The order of the virtual operations is part of the host interface.
///
/// Rules of every vendor:
/// - Addressing. ACS: the controller's IO port `Port`, bit `IOIndexInCard`. APS: board
///   `CardIndex`, field-bus module `SlaveIndex`, its port `Port`, bit `IOIndexInCard`. GTS: card
///   `CardIndex`, bit `IOIndexInCard` of its general input or output word.
/// - Level sense: `ReverseBit` true uses the hardware bit as it is; false inverts it, reading and
///   writing alike (for a group, every bit of it).
/// - Groups: `IOLength` bits from bit `IOIndexInCard` of one port, within bits 0..15; bit 0 of the
///   value is port bit `IOIndexInCard`. A group write changes only the group's bits of the port.
/// - `External` marks a point that is not on the card. ACS, GTS: no hardware access except
///   GetDOBit, which always reads; an input reads as a hardware 0 under its level sense, analog
///   reads leave the value untouched, writes return 0. APS: only the groups honour it (an external
///   group reads a port of 0 and writes nothing); single bits and analog channels always reach the
///   card.
/// - Results: 0, else the vendor's code; an out-argument is untouched on failure. ACS: the
///   library's last error, or `ErrIO` when it gives none. A record that no port can hold is
///   refused before any hardware access: a group outside bits 0..15 (`ErrIO` for ACS,
///   `ErrGeneric` for APS and GTS); for APS and GTS also a single bit outside 0..31, a negative
///   APS board, module or port, a GTS card or index beyond 16 bits (`ErrGeneric`); for ACS a
///   GetDOBit bit outside 0..31 (`ErrIO`).
/// - Waiting: a call blocks only for the vendor call and, on a write, for the port's lock: every
///   write of a digital output port holds one lock per port, shared by all points on it, so a bit
///   and a group of one port never undo each other's bits. Any thread may call.

/// One digital input bit: bit `IOIndexInCard` of an input port (see the file's rules).
class ORVIX_API CDigitInput {
public:
    /// A point with the default record (empty `Name`) until SetIOData.
    CDigitInput() = default;
    /// Not copyable: the facade owns each point once.
    CDigitInput(const CDigitInput&) = delete;
    /// Not copyable: the facade owns each point once.
    CDigitInput& operator=(const CDigitInput&) = delete;

    /// Releases the point; the hardware keeps its state.
    virtual ~CDigitInput() = default;
    /// Copies the configuration record in; the facade calls it once, right after construction.
    virtual void SetIOData(const DIOData& data) final;
    /// Reads the input bit into level, under the level sense. 0 or the vendor's code.
    /// ACS: an input of the controller's port. APS: the module's input port. GTS: the card's
    /// general input word.
    virtual int GetDIBit(bool& level) = 0;
    /// A copy of the record (the default record before SetIOData).
    virtual DIOData GetIOData() final;
    /// An empty text for every code.
    virtual std::string GetAlarmText(int code) final;

protected:
    /// The configuration record, set by SetIOData.
    DIOData m_IOData;
};

/// A group of `IOLength` input bits of one port, read as one number (see the file's rules).
class ORVIX_API CDigitInputS {
public:
    /// A point with the default record (empty `Name`, `IOLength` 1) until SetIOData.
    CDigitInputS() = default;
    /// Not copyable: the facade owns each point once.
    CDigitInputS(const CDigitInputS&) = delete;
    /// Not copyable: the facade owns each point once.
    CDigitInputS& operator=(const CDigitInputS&) = delete;

    /// Releases the point; the hardware keeps its state.
    virtual ~CDigitInputS() = default;
    /// Copies the configuration record in; the facade calls it once, right after construction.
    virtual void SetIOData(const DIOData& data) final;
    /// Reads the group into value: its first bit at bit 0, each bit under the level sense. 0 or
    /// the vendor's code. An external group reads a port of 0 (all ones with `ReverseBit` false).
    virtual int GetDIBits(unsigned short& value) = 0;
    /// A copy of the record (the default record before SetIOData).
    virtual DIOData GetIOData() final;
    /// An empty text for every code.
    virtual std::string GetAlarmText(int code) final;

protected:
    /// The configuration record, set by SetIOData.
    DIOData m_IOData;
};

/// One digital output bit: bit `IOIndexInCard` of an output port (see the file's rules).
class ORVIX_API CDigitOutput {
public:
    /// A point with the default record (empty `Name`) until SetIOData.
    CDigitOutput() = default;
    /// Not copyable: the facade owns each point once.
    CDigitOutput(const CDigitOutput&) = delete;
    /// Not copyable: the facade owns each point once.
    CDigitOutput& operator=(const CDigitOutput&) = delete;

    /// Releases the point; the output keeps its state.
    virtual ~CDigitOutput() = default;
    /// Copies the configuration record in; the facade calls it once, right after construction.
    virtual void SetIOData(const DIOData& data) final;
    /// Sets the output bit to level, under the level sense; the port's other bits keep their
    /// state. 0 or the vendor's code. ACS, GTS: the bit is set alone (external: 0, nothing
    /// written). APS: read-modify-write of the module's port; a failed read writes nothing.
    virtual int SetDOBit(bool level) = 0;
    /// Reads the output bit back into level, under the level sense; reads the hardware also for
    /// an external point. 0 or the vendor's code.
    virtual int GetDOBit(bool& level) = 0;
    /// A copy of the record (the default record before SetIOData).
    virtual DIOData GetIOData() final;
    /// An empty text for every code.
    virtual std::string GetAlarmText(int code) final;

protected:
    /// The configuration record, set by SetIOData.
    DIOData m_IOData;
};

/// A group of `IOLength` output bits of one port, written and read as one number (see the
/// file's rules).
class ORVIX_API CDigitOutputS {
public:
    /// A point with the default record (empty `Name`, `IOLength` 1) until SetIOData.
    CDigitOutputS() = default;
    /// Not copyable: the facade owns each point once.
    CDigitOutputS(const CDigitOutputS&) = delete;
    /// Not copyable: the facade owns each point once.
    CDigitOutputS& operator=(const CDigitOutputS&) = delete;

    /// Releases the point; the outputs keep their state.
    virtual ~CDigitOutputS() = default;
    /// Copies the configuration record in; the facade calls it once, right after construction.
    virtual void SetIOData(const DIOData& data) final;
    /// Writes value into the group (its bit 0 to port bit `IOIndexInCard`, each bit under the
    /// level sense): reads the port, replaces the group's bits, writes the port back, all under
    /// the port's lock; the other bits, those above 15 included, keep their state. A failed read
    /// writes nothing. 0 or the vendor's code; an external group writes nothing and gives 0.
    virtual int SetDOBits(unsigned short value) = 0;
    /// Reads the group back into value, as GetDIBits does for inputs. 0 or the vendor's code.
    virtual int GetDOBits(unsigned short& value) = 0;
    /// A copy of the record (the default record before SetIOData).
    virtual DIOData GetIOData() final;
    /// An empty text for every code.
    virtual std::string GetAlarmText(int code) final;

protected:
    /// The configuration record, set by SetIOData.
    DIOData m_IOData;
};

/// One analog input channel. Values are the hardware's raw 16-bit signed numbers; nothing is
/// scaled. ACS: channel `Port` of the controller. APS: channel `Port` of module `SlaveIndex`.
/// GTS: channel `IOIndexInCard` of the card.
class ORVIX_API CAnalogInput {
public:
    /// A point with the default record (empty `Name`) until SetIOData.
    CAnalogInput() = default;
    /// Not copyable: the facade owns each point once.
    CAnalogInput(const CAnalogInput&) = delete;
    /// Not copyable: the facade owns each point once.
    CAnalogInput& operator=(const CAnalogInput&) = delete;

    /// Releases the point.
    virtual ~CAnalogInput() = default;
    /// Copies the configuration record in; the facade calls it once, right after construction.
    virtual void SetIOData(const AIOData& data) final;
    /// Reads the channel into value. 0 or the vendor's code; external (ACS, GTS): 0, value
    /// untouched. ACS: the low 16 bits of the controller's value. APS: the module's value
    /// truncated toward zero and saturated to the short range. GTS: the value the card reports
    /// for the channel through its DAC read.
    virtual int GetAIValue(short& value) = 0;
    /// A copy of the record (the default record before SetIOData).
    virtual AIOData GetIOData() final;
    /// An empty text for every code.
    virtual std::string GetAlarmText(int code) final;

protected:
    /// The configuration record, set by SetIOData.
    AIOData m_IOData;
};

/// One analog output channel, addressed as CAnalogInput is. Values are the hardware's raw 16-bit
/// signed numbers; nothing is scaled or clamped.
class ORVIX_API CAnalogOutput {
public:
    /// A point with the default record (empty `Name`) until SetIOData.
    CAnalogOutput() = default;
    /// Not copyable: the facade owns each point once.
    CAnalogOutput(const CAnalogOutput&) = delete;
    /// Not copyable: the facade owns each point once.
    CAnalogOutput& operator=(const CAnalogOutput&) = delete;

    /// Releases the point; the output keeps its value.
    virtual ~CAnalogOutput() = default;
    /// Copies the configuration record in; the facade calls it once, right after construction.
    virtual void SetIOData(const AIOData& data) final;
    /// Reads the output's present value back into value, converted as GetAIValue converts. 0 or
    /// the vendor's code; external (ACS, GTS): 0, value untouched.
    virtual int GetAOValue(short& value) = 0;
    /// Writes value to the channel (APS and ACS widen it to a double). 0 or the vendor's code;
    /// external (ACS, GTS): 0, nothing written.
    virtual int SetAOValue(short value) = 0;
    /// A copy of the record (the default record before SetIOData).
    virtual AIOData GetIOData() final;
    /// An empty text for every code.
    virtual std::string GetAlarmText(int code) final;

protected:
    /// The configuration record, set by SetIOData.
    AIOData m_IOData;
};
