/*
 * Runs a caller's function on an axis's record, through the axis's own locked access where the
 * object offers that interface, and otherwise directly on the pointer that GetAxisData returns.
 */
#include "MotionFunction/AxisRecordAccess.h"

#include "MotionFunction/OrvAxis.h"

namespace orv {

bool ReadAxisRecord(OrvAxis* pAxis, const IAxisRecordAccess::RecordReader& fnRead) {
    if (pAxis == nullptr) return false;
    if (const auto* pAccess = dynamic_cast<const IAxisRecordAccess*>(pAxis))
        return pAccess->ReadRecord(fnRead);
    const AxisData* pRecord = pAxis->GetAxisData();
    if (pRecord == nullptr) return false;
    fnRead(*pRecord);
    return true;
}

bool EditAxisRecord(OrvAxis* pAxis, const IAxisRecordAccess::RecordEditor& fnEdit) {
    if (pAxis == nullptr) return false;
    // A false from EditRecord is final: the unlocked path below is not tried.
    if (auto* pAccess = dynamic_cast<IAxisRecordAccess*>(pAxis)) return pAccess->EditRecord(fnEdit);
    AxisData* pRecord = pAxis->GetAxisData();
    if (pRecord == nullptr) return false;
    fnEdit(*pRecord);
    return true;
}

}  // namespace orv
