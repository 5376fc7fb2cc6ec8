/*
 * Supplies the steps from which a back-end builds a line move: mode and axis guards, a motion
 * profile scaled from the first axis, and a soft-limit test of the target. A result of 0 from a
 * guard or test means go on, and any other code ends the chain. CountBoundAxes stores the count
 * that GuardAxisCount and CheckRangeShared rely on, so it must run again after the slots change.
 * The ratio moves at the end compute their profile here and pass it to the full overloads.
 */
#include "MotionFunction/CoordBase.h"

#include <cmath>

#include "MotionFunction/OrvAxis.h"

int CoordBase::CountBoundAxes() {
    int nCount = 0;
    for (OrvAxis* pAxis : m_pAxes) {
        if (pAxis != nullptr) ++nCount;
    }
    m_nAxisNum = nCount;
    return nCount;
}

std::vector<int> CoordBase::BoundSlots() const {
    std::vector<int> slots;
    for (int i = 0; i < kMaxAxes; ++i) {
        if (m_pAxes[i] != nullptr) slots.push_back(i);
    }
    return slots;
}

std::vector<OrvAxis*> CoordBase::BoundAxes() const {
    std::vector<OrvAxis*> axes;
    for (OrvAxis* pAxis : m_pAxes) {
        if (pAxis != nullptr) axes.push_back(pAxis);
    }
    return axes;
}

int CoordBase::GuardCrdMode() const {
    return m_bCrdMode ? 0 : ErrMoveMode;
}

int CoordBase::GuardAxisCount(int nNeeded) const {
    return m_nAxisNum < nNeeded ? ErrCoordAxisCount : 0;
}

// A sufficient count does not prove that the low slots are filled: with axes in slots 0 and 2 the
// count is 2, so GuardAxisCount(2) passes, while this guard fails at slot 1.
int CoordBase::GuardAxesPresent(int nNeeded) const {
    if (nNeeded > kMaxAxes) return ErrCoordAxisMissing;
    for (int i = 0; i < nNeeded; ++i) {
        if (m_pAxes[i] == nullptr) return ErrCoordAxisMissing;
    }
    return 0;
}

int CoordBase::ShortFormProfile(double dRatio, LineProfile& profile) const {
    OrvAxis* pFirst = m_pAxes[0];
    if (pFirst == nullptr) return ErrCoordAxisMissing;
    const auto* pControl = dynamic_cast<const ControlAxisData*>(pFirst->GetAxisData());
    if (pControl == nullptr) return ErrAxisType;
    // Built in a local, so the caller's profile stays untouched on failure. With ratio 0.5, maxima
    // of 100, 1000 and 8000 become 50, 250 and 1000.
    LineProfile result;
    result.dVel = pControl->MaximumVelocity * dRatio;
    result.dAcc = pControl->MaximumAcceleration * dRatio * dRatio;
    result.dJerk = pControl->MaximumJerk * dRatio * dRatio * dRatio;
    result.dEndVel = pControl->EndVelocity * dRatio;
    // The products are tested as well, since a finite ratio can still overflow when cubed.
    if (!std::isfinite(dRatio) || !std::isfinite(result.dVel) || !std::isfinite(result.dAcc) ||
        !std::isfinite(result.dJerk) || !std::isfinite(result.dEndVel)) {
        return ErrGeneric;
    }
    profile = result;
    return 0;
}

int CoordBase::CheckAxisRange(OrvAxis& axis, double dPos) {
    double dNeg = 0.0, dPosLimit = 0.0, dRange = 0.0;
    if (int nRet = axis.GetSoftLimit(dNeg, dPosLimit, dRange)) return nRet;
    double dTolerance = 0.0, dSettling = 0.0;
    if (int nRet = axis.GetTolerance(dTolerance, dSettling)) return nRet;
    // With limits 0 and 100 and a tolerance of 0.2 the margin is 0.01: -0.005 passes, -0.02 gives
    // ErrNegSoftLimit.
    const double dTol = dTolerance / 20.0;
    // This must precede the comparisons: they are false for NaN, which would otherwise pass as in
    // range.
    if (!std::isfinite(dPos) || !std::isfinite(dNeg) || !std::isfinite(dPosLimit) || !std::isfinite(dTol)) {
        return ErrGeneric;
    }
    if (dNeg - dTol > dPos) return ErrNegSoftLimit;
    if (dPos > dPosLimit + dTol) return ErrPosSoftLimit;
    return 0;
}

// Example: axes in slots 0 and 2, positions {10, 20}, the first in range. BoundOrder tests 20
// against slot 2, PlaceOrder stops at empty slot 1 with ErrCoordAxisMissing, and BoundSlots gives
// ErrCoordAxisCount because slot 2 needs a third position.
int CoordBase::CheckRangeShared(const std::vector<double>& positions, RangePairing ePairing) const {
    const size_t nCount = static_cast<size_t>(m_nAxisNum);
    if (positions.size() < nCount) return ErrCoordAxisCount;
    switch (ePairing) {
        case RangePairing::BoundOrder: {
            const std::vector<OrvAxis*> axes = BoundAxes();
            for (size_t k = 0; k < nCount; ++k) {
                // The count was stored earlier but the list is gathered now, so a slot emptied in
                // between would otherwise lead past its end.
                if (k >= axes.size()) return ErrCoordAxisMissing;
                if (int nRet = CheckAxisRange(*axes[k], positions[k])) return nRet;
            }
            return 0;
        }
        case RangePairing::PlaceOrder:
            for (size_t i = 0; i < nCount; ++i) {
                if (i >= static_cast<size_t>(kMaxAxes) || m_pAxes[i] == nullptr) return ErrCoordAxisMissing;
                if (int nRet = CheckAxisRange(*m_pAxes[i], positions[i])) return nRet;
            }
            return 0;
        case RangePairing::BoundSlots:
            for (int nSlot : BoundSlots()) {
                if (static_cast<size_t>(nSlot) >= positions.size()) return ErrCoordAxisCount;
                if (int nRet = CheckAxisRange(*m_pAxes[nSlot], positions[nSlot])) return nRet;
            }
            return 0;
    }
    return ErrGeneric;
}

int CoordBase::SetBoundAxesMoveMode(int nMode) {
    for (OrvAxis* pAxis : BoundAxes()) {
        // On an early return, the axes already switched keep the new mode.
        if (int nRet = pAxis->SetMoveMode(nMode)) return nRet;
    }
    return 0;
}

int CoordBase::ReturnBoundAxesToPTP() {
    for (OrvAxis* pAxis : BoundAxes()) {
        if (int nRet = pAxis->ClearFault()) return nRet;
        // SetPTPMode reports only true or false, so ErrGeneric stands for whatever refused it.
        if (!pAxis->SetPTPMode(true)) return ErrGeneric;
    }
    return 0;
}

// ---- Short forms --------------------------------------------------------------------------------

int CoordBase::LnXY(double x, double y, double ratio) {
    LineProfile profile;
    if (int nRet = ShortFormProfile(ratio, profile)) return nRet;
    return LnXY(x, y, profile.dVel, profile.dAcc, profile.dJerk, profile.dEndVel);
}

int CoordBase::LnXYG0(double x, double y, double ratio) {
    LineProfile profile;
    if (int nRet = ShortFormProfile(ratio, profile)) return nRet;
    // The G0 form takes no end velocity, yet a non-finite one in the record still refuses the move
    // in ShortFormProfile.
    return LnXYG0(x, y, profile.dVel, profile.dAcc, profile.dJerk);
}

int CoordBase::LnXYZ(double x, double y, double z, double ratio) {
    LineProfile profile;
    if (int nRet = ShortFormProfile(ratio, profile)) return nRet;
    return LnXYZ(x, y, z, profile.dVel, profile.dAcc, profile.dJerk, profile.dEndVel);
}

int CoordBase::LnXYZG0(double x, double y, double z, double ratio) {
    LineProfile profile;
    if (int nRet = ShortFormProfile(ratio, profile)) return nRet;
    return LnXYZG0(x, y, z, profile.dVel, profile.dAcc, profile.dJerk);
}

int CoordBase::LnXYZA(double x, double y, double z, double a, double ratio) {
    LineProfile profile;
    if (int nRet = ShortFormProfile(ratio, profile)) return nRet;
    // Only slot 0 sets the profile; the maxima of the other axes are not consulted.
    return LnXYZA(x, y, z, a, profile.dVel, profile.dAcc, profile.dJerk, profile.dEndVel);
}

int CoordBase::LnXYZAG0(double x, double y, double z, double a, double ratio) {
    LineProfile profile;
    if (int nRet = ShortFormProfile(ratio, profile)) return nRet;
    return LnXYZAG0(x, y, z, a, profile.dVel, profile.dAcc, profile.dJerk);
}
