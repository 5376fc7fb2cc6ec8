#pragma once

#include <functional>
#include <optional>

#include "DB/AxisData.h"

class OrvAxis;

// Access to an axis's bound record under the axis's own state lock, for the windows: they read
// (and the servo page edits) the record on the GUI thread while a pool task or the host drives
// the axis, whose setters write the same fields under that lock. The windows reach it by
// dynamic_cast from OrvAxis* (the free functions below do that), so they depend on OrvAxis and
// the records alone, never on the back-ends' base class. An axis that does not offer it (a host's
// own OrvAxis) is read and written plainly.
//
// The lock is the one the axis takes for its status and record updates, and it is not recursive:
// a reader or editor copies or assigns fields and nothing else, never a call into the axis or
// anything that can block.
class IAxisRecordAccess {
public:
    using RecordReader = std::function<void(const AxisData&)>;
    using RecordEditor = std::function<void(AxisData&)>;

    // fnRead(record) under the lock; false (fnRead not called) while no record is bound.
    virtual bool ReadRecord(const RecordReader& fnRead) const = 0;
    // fnEdit(record) under the lock; false (fnEdit not called) while no record is bound.
    virtual bool EditRecord(const RecordEditor& fnEdit) = 0;

protected:
    IAxisRecordAccess() = default;
    IAxisRecordAccess(const IAxisRecordAccess&) = default;
    IAxisRecordAccess& operator=(const IAxisRecordAccess&) = default;
    // Not an owner: nothing is destroyed through this interface.
    ~IAxisRecordAccess() = default;
};

namespace orv {

// fnRead(record) under pAxis's lock, or plainly when pAxis does not offer IAxisRecordAccess;
// false for a null axis or one without a record.
bool ReadAxisRecord(OrvAxis* pAxis, const IAxisRecordAccess::RecordReader& fnRead);
// fnEdit(record) the same way.
bool EditAxisRecord(OrvAxis* pAxis, const IAxisRecordAccess::RecordEditor& fnEdit);

// A copy of pAxis's record as the record type R (ServoAxisData, ControlAxisData, ...), taken
// under the lock; empty without a record or when the record is no R.
template <class R>
std::optional<R> CopyAxisRecord(OrvAxis* pAxis) {
    std::optional<R> copy;
    ReadAxisRecord(pAxis, [&copy](const AxisData& record) {
        if (const auto* pRecord = dynamic_cast<const R*>(&record)) copy = *pRecord;
    });
    return copy;
}

}  // namespace orv
