/*
 * Keeps a coordinate system's record, axis slots and mode flag; a slot outside 0..3 is ignored
 * when set and reads as null, just like an unbound one.
 */
#include "MotionFunction/ICoord.h"

void ICoord::SetCoordData(const CoordData& data) {
    m_CoordData = data;
}

CoordData ICoord::GetCoordData() {
    return m_CoordData;
}

int ICoord::GetAxisNum() {
    return m_nAxisNum;
}

std::string ICoord::GetAlarmText(int /*code*/) {
    return std::string();
}

bool ICoord::IsCrdMode() {
    return m_bCrdMode;
}

void ICoord::SetAxis(int nSlot, OrvAxis* pAxis) {
    if (nSlot >= 0 && nSlot < kMaxAxes) m_pAxes[nSlot] = pAxis;
}

OrvAxis* ICoord::GetAxis(int nSlot) const {
    return (nSlot >= 0 && nSlot < kMaxAxes) ? m_pAxes[nSlot] : nullptr;
}
