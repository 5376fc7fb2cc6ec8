/*
 * Turns straight lines given in user units into grouped multi-axis moves for the controller.
 * InitCoord comes first, since it fills the axis list and handle that the other calls use;
 * SetToCrdMode then groups the axes. Each Ln form is a row of settings for RunLine, which checks
 * the values, regroups where the row asks for it and plans the move. CrdStart sets it going, and
 * SetToPTPMode dissolves the group again.
 */
#include "MotionFunction/ACS/ACSCoord.h"

#include <QString>
#include <cmath>
#include <initializer_list>

#include "MotionFunction/ACS/ACSAxis.h"
#include "MotionFunction/ACS/ACSTrace.h"
#include "MotionFunction/OrvAxis.h"
#include "platform/acs/acsc.h"

namespace {

// The library's multi-axis calls get a bare pointer and no length, so this value after the last
// axis tells them where the list stops.
constexpr int kEndMark = -1;
constexpr int kCrdMoveMode = 5;

// Plan and wait for the start; at the given velocity; to the given end velocity.
constexpr int kLineFlags = ACSC_MULTI_WAIT | ACSC_MULTI_VELOCITY | ACSC_MULTI_END_VELOCITY;
constexpr int kWaitOnlyFlags = ACSC_MULTI_WAIT;

// NaN needs a test of its own: it compares false with any limit, so a check written with < and >
// can let it through.
bool AllFinite(std::initializer_list<double> values) {
    for (double d : values) {
        if (!std::isfinite(d)) return false;
    }
    return true;
}

}  // namespace

// The library reports success as nonzero, this class as 0, so the sense flips here. Wrap the
// library call directly: another call in between could replace the last error.
int ACSCoord::LibraryCode(int nResult) {
    if (nResult != 0) return 0;
    const int nCode = acsc_GetLastError();
    return nCode != 0 ? nCode : ErrGeneric;
}

int ACSCoord::SplitFormedGroup() {
    if (!m_FormedGroup) return 0;
    // After a failed split the group stays remembered, so a later call can try again.
    if (int nRet = LibraryCode(acsc_Split(m_pHandle, m_FormedGroup->data(), nullptr))) return nRet;
    m_FormedGroup.reset();
    return 0;
}

// The list must already carry its end mark. It is stored only once the controller accepts it; a
// refused group leaves the earlier record unchanged.
int ACSCoord::FormGroup(std::vector<int> list) {
    if (int nRet = LibraryCode(acsc_Group(m_pHandle, list.data(), nullptr))) return nRet;
    m_FormedGroup = std::move(list);
    return 0;
}

ACSCoord::~ACSCoord() {
    if (!IsCrdMode()) return;
    // The halt goes out while the group still exists; the split follows.
    ACSCoord::CrdStop();
    ACSCoord::SetToPTPMode();
}

bool ACSCoord::InitCoord(void* handle) {
    SetCrdModeFlag(false);
    for (OrvAxis* pAxis : BoundAxes()) {
        const auto* pAcs = dynamic_cast<const ACSAxis*>(pAxis);
        // The cast gives null for an axis of another type, which is refused like a foreign handle.
        if (handle == nullptr || pAcs == nullptr || pAcs->Handle() != handle) {
            // Nothing of an earlier InitCoord stays: the line moves then find no axis.
            ClearAxisCount();
            m_AxisList = {kEndMark};
            return false;
        }
    }
    const int nCount = CountBoundAxes();
    m_AxisList.clear();
    // An empty slot leaves no gap. Axes numbered 4, 5 and 7 give {4, 5, 7, -1}, and the size
    // traced below is 3 + 1 = 4.
    for (OrvAxis* pAxis : BoundAxes()) m_AxisList.push_back(pAxis->GetAxisIndex());
    m_AxisList.push_back(kEndMark);
    qCDebug(lcOrvixAcs) << QStringLiteral("The Size of Coord Axis Array: %1").arg(nCount + 1);
    for (size_t k = 0; k < m_AxisList.size() && k < static_cast<size_t>(kMaxAxes); ++k)
        qCDebug(lcOrvixAcs) << "After Init Axes:" << m_AxisList[k];
    m_pHandle = handle;
    return true;
}

int ACSCoord::SetToCrdMode() {
    // The result is held back until the loop has taken the axes out of PTP mode, so that happens
    // even when grouping fails.
    const int nGroup = FormGroup(m_AxisList);
    for (int nSlot = 0; nSlot < kMaxAxes; ++nSlot) {
        if (OrvAxis* pAxis = GetAxis(nSlot)) pAxis->SetPTPMode(false);
        if (static_cast<size_t>(nSlot) < m_AxisList.size())
            qCDebug(lcOrvixAcs) << "To Crd Axes" << m_AxisList[nSlot];
    }
    if (nGroup != 0) return nGroup;
    // A failure here leaves the group formed without raising the mode flag. SetToPTPMode goes by
    // the remembered group and not by the flag, so it can still undo this.
    if (int nRet = SetBoundAxesMoveMode(kCrdMoveMode)) return nRet;
    SetCrdModeFlag(true);
    return 0;
}

int ACSCoord::SetToPTPMode() {
    qCDebug(lcOrvixAcs) << "Enter the SetToPTPMode Function.";
    qCDebug(lcOrvixAcs) << "The Lock";
    if (m_FormedGroup) {
        const int nSplit = SplitFormedGroup();
        qCDebug(lcOrvixAcs) << "The Split Crash";
        if (nSplit != 0) {
            qCDebug(lcOrvixAcs) << "Fail to split the Coord";
            qCDebug(lcOrvixAcs) << "The 121 LastError Crash";
            if (nSplit == ErrGeneric) qCDebug(lcOrvixAcs) << "Error 121";
            return nSplit;
        }
    }
    qCDebug(lcOrvixAcs) << "Enter the Coord-Axes Loop";
    // An axis whose fault does not clear ends the loop, with the later axes untouched and the mode
    // flag unchanged. Calling again skips the split, as the group is already forgotten, and starts
    // over at the first axis.
    for (OrvAxis* pAxis : BoundAxes()) {
        const int nRet = pAxis->ClearFault();
        qCDebug(lcOrvixAcs) << "Clear Status Crash";
        if (nRet != 0) return nRet;
        pAxis->SetPTPMode(true);  // reports the new mode only
        qCDebug(lcOrvixAcs) << "Error 138";
    }
    SetCrdModeFlag(false);
    return 0;
}

int ACSCoord::CrdStop() {
    // Names the full axis list, so axes outside a smaller group are halted too.
    return LibraryCode(acsc_HaltM(m_pHandle, m_AxisList.data(), nullptr));
}

int ACSCoord::CrdStart() {
    // The first axis stands for its group. A sub-group made by RunLine begins with the same axis,
    // so this call fits both. front() is valid even with no axis bound, because the list then
    // still holds the end mark.
    return LibraryCode(acsc_Go(m_pHandle, m_AxisList.front(), nullptr));
}

int ACSCoord::CrdClear() {
    for (int nAxis : m_AxisList) qCDebug(lcOrvixAcs) << "the Axes are: " << nAxis;
    return LibraryCode(acsc_FaultClearM(m_pHandle, m_AxisList.data(), nullptr));
}

int ACSCoord::SetCrdJerk(double jerk) {
    const std::vector<OrvAxis*> axes = BoundAxes();
    if (axes.empty()) return ErrCoordAxisMissing;
    // With slot 0 empty this is the next bound axis, whereas RunLine insists on slot 0.
    return axes.front()->SetTargetJerk(jerk);
}

int ACSCoord::CheckLineValues(const LineForm& form, const std::vector<double>& coords, double dAcc,
                              double dJerk) {
    const int d = form.nCoords;
    // A missing axis is refused at its own step, after the split.
    if (GuardAxisCount(d) != 0 || GuardAxesPresent(d) != 0) return 0;
    // Ranges and conversions have separate loops because RunLine also checks all ranges first. If
    // x does not convert and y is out of range, the range code is returned.
    for (int k = 0; k < d; ++k) {
        if (int nRet = CheckAxisRange(*GetAxis(k), coords[static_cast<size_t>(k)])) {
            if (form.bLogFailures) qCDebug(lcOrvixAcs) << "Fail to check the range";
            return nRet;
        }
    }
    for (int k = 0; k < d; ++k) {
        const auto* pAcs = dynamic_cast<const ACSAxis*>(GetAxis(k));
        double dCounts = 0.0;
        if (pAcs == nullptr) return ErrGeneric;
        if (int nRet = pAcs->PositionToCounts(coords[static_cast<size_t>(k)], dCounts)) return nRet;
    }
    // No null test is needed: the forms have at least two coordinates, so the loop above has
    // already refused a slot 0 that is not an ACSAxis.
    const auto* pFirst = dynamic_cast<const ACSAxis*>(GetAxis(0));
    // Only the return codes count here; the converted numbers are dropped, and RunLine hands the
    // setters the original values.
    double dCounts = 0.0;
    if (int nRet = pFirst->ProfileToCounts(dAcc, dCounts)) {
        if (form.bLogFailures) qCDebug(lcOrvixAcs) << "Fail to Set the ACC/DEC";
        return nRet;
    }
    if (int nRet = pFirst->ProfileToCounts(dJerk, dCounts)) {
        if (form.bLogFailures) qCDebug(lcOrvixAcs) << "Fail to Set the JERK";
        return nRet;
    }
    return 0;
}

// coords must hold form.nCoords values, one for each slot from 0. A return after the split leaves
// the controller with the group formed last, or none, and m_FormedGroup records which.
int ACSCoord::RunLine(const LineForm& form, const std::vector<double>& coords, double dVel, double dAcc,
                      double dJerk, double dEndVel) {
    const int d = form.nCoords;
    if (int nRet = GuardCrdMode()) return nRet;
    for (double dCoord : coords) {
        if (!std::isfinite(dCoord)) return ErrGeneric;
    }
    if (!AllFinite({dVel, dAcc, dJerk, dEndVel})) return ErrGeneric;
    if (int nRet = CheckLineValues(form, coords, dAcc, dJerk)) return nRet;

    // S: the group this object holds is dissolved before the first axes are grouped on their own.
    if (form.bSubGroup) {
        if (int nRet = SplitFormedGroup()) return nRet;
        // The flag follows the group: if a step fails before the new group is formed, the object
        // no longer counts as coordinated.
        SetCrdModeFlag(false);
    }
    if (int nRet = GuardAxisCount(d)) return nRet;

    // The count guard must come first, as begin() + d would run past a shorter list. For two
    // coordinates, {4, 5, 7, -1} becomes {4, 5, -1}.
    std::vector<int> subList(m_AxisList.begin(), m_AxisList.begin() + d);
    subList.push_back(kEndMark);
    auto groupFirstAxes = [&]() -> int {
        for (int k = 0; k < d; ++k)
            qCDebug(lcOrvixAcs) << QStringLiteral("The GGR Axis Num:%1").arg(subList[k]);
        if (int nRet = FormGroup(subList)) return nRet;
        SetCrdModeFlag(true);
        return 0;
    };
    if (form.bSubGroup && form.bGroupBeforePositions) {
        if (int nRet = groupFirstAxes()) return nRet;
    }

    // P: the commanded axes take their coordinates, the others stay where they stand.
    if (int nRet = GuardAxesPresent(d)) return nRet;
    // Filled in bound-slot order, the order of m_AxisList, so points and axes match by index. With
    // four axes bound, LnXY to (10, 20) gives 10, 20 and the encoder positions of slots 2 and 3.
    std::vector<double> positions;
    const std::vector<int> boundSlots = BoundSlots();
    for (int nSlot : boundSlots) {
        if (nSlot < d) {
            positions.push_back(coords[static_cast<size_t>(nSlot)]);
            continue;
        }
        double dPos = 0.0;
        if (int nRet = GetAxis(nSlot)->GetEncPos(dPos)) return nRet;
        positions.push_back(dPos);
    }
    // In this order a failed position read leaves no group formed; with grouping first, it leaves
    // the sub-group.
    if (form.bSubGroup && !form.bGroupBeforePositions) {
        if (int nRet = groupFirstAxes()) return nRet;
    }

    // CheckLineValues saw only the commanded axes. Here an uncommanded axis standing outside its
    // limits also refuses the line.
    if (int nRet = CheckRange(positions)) {
        if (form.bLogFailures) qCDebug(lcOrvixAcs) << "Fail to check the range";
        return nRet;
    }
    std::vector<double> counts;
    for (size_t k = 0; k < boundSlots.size(); ++k) {
        const auto* pAcs = dynamic_cast<const ACSAxis*>(GetAxis(boundSlots[k]));
        double dCounts = 0.0;
        if (pAcs == nullptr) return ErrGeneric;
        if (int nRet = pAcs->PositionToCounts(positions[k], dCounts)) return nRet;
        counts.push_back(dCounts);
    }
    OrvAxis* pFirst = GetAxis(0);
    if (int nRet = pFirst->SetTargetAccDec(dAcc, dAcc)) {
        if (form.bLogFailures) qCDebug(lcOrvixAcs) << "Fail to Set the ACC/DEC";
        return nRet;
    }
    if (int nRet = pFirst->SetTargetJerk(dJerk)) {
        if (form.bLogFailures) qCDebug(lcOrvixAcs) << "Fail to Set the JERK";
        return nRet;
    }

    std::vector<int> moveList = m_AxisList;
    std::vector<double> points = counts;
    if (form.bSubListMove) {
        moveList = subList;
        points.assign(counts.begin(), counts.begin() + d);
        // Keeps points as long as moveList, end mark included. On the full-list path points has
        // one value per axis and no closing entry.
        points.push_back(-1.0);
    }
    if (int nRet = LibraryCode(
            acsc_ExtToPointM(m_pHandle, form.nFlags, moveList.data(), points.data(), dVel, dEndVel, nullptr)))
        return nRet;

    // B: the full group back, for the next line and for the forms that move every axis.
    if (form.bRegroup) {
        // The first axes still belong to the smaller group, so it is split before they join the
        // full one. The move has already been sent, so an error from here on does not mean that
        // nothing was planned.
        if (int nRet = SplitFormedGroup()) return nRet;
        SetCrdModeFlag(false);
        if (int nRet = FormGroup(m_AxisList)) return nRet;
        SetCrdModeFlag(true);
    }
    return 0;
}

// Form table: coordinates, sub-group, regroup, sub-group before positions, sub-list move, flags,
// traced failures.
int ACSCoord::LnXY(double x, double y, double vel, double acc, double jerk, double endVel) {
    // The row reads: two coordinates, split and group the first two axes after reading positions,
    // send just those two points, then restore the full group.
    return RunLine({2, true, true, false, true, kLineFlags, false}, {x, y}, vel, acc, jerk, endVel);
}

int ACSCoord::LnXYG0(double x, double y, double vel, double acc, double jerk) {
    return RunLine({2, true, true, false, true, kLineFlags, true}, {x, y}, vel, acc, jerk, 0.0);
}

int ACSCoord::LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) {
    return RunLine({3, true, true, false, true, kLineFlags, false}, {x, y, z}, vel, acc, jerk, endVel);
}

// The first three axes stay grouped; the move names the full list, the others held where they stand.
int ACSCoord::LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) {
    return RunLine({3, true, false, true, false, kLineFlags, false}, {x, y, z}, vel, acc, jerk, 0.0);
}

// The four-axis forms use the group that SetToCrdMode formed.
int ACSCoord::LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
                     double endVel) {
    return RunLine({4, false, false, false, false, kLineFlags, false}, {x, y, z, a}, vel, acc, jerk, endVel);
}

int ACSCoord::LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) {
    return RunLine({4, false, false, false, false, kWaitOnlyFlags, false}, {x, y, z, a}, vel, acc, jerk, 0.0);
}

int ACSCoord::LnXYG0(double x, double y, double ratio) {
    LineProfile profile;
    // A refused ratio returns before any move is attempted; otherwise the five-argument overload
    // does the work, with all its checks.
    if (int nRet = ShortFormProfile(ratio, profile)) return nRet;
    qCDebug(lcOrvixAcs) << "Input Vel:" << QString::number(profile.dVel, 'g', 6);
    qCDebug(lcOrvixAcs) << "Input ACC:" << QString::number(profile.dAcc, 'g', 6);
    qCDebug(lcOrvixAcs) << "Input Jerk:" << QString::number(profile.dJerk, 'g', 6);
    const int nRet = LnXYG0(x, y, profile.dVel, profile.dAcc, profile.dJerk);
    qCDebug(lcOrvixAcs) << "After ALL To Multi Points ErrCode:" << nRet;
    return nRet;
}

bool ACSCoord::IsCrdMoving() {
    bool bMoving = false;
    // With no axis bound this reports no motion, so IsCrdDone is true.
    for (OrvAxis* pAxis : BoundAxes()) {
        if (pAxis->IsMoving()) bMoving = true;
    }
    return bMoving;
}

int ACSCoord::CheckRange(std::vector<double> positions) {
    // Pairing is by bound axis and not by slot: with slots 0 and 2 bound, positions[1] is checked
    // against slot 2.
    return CheckRangeShared(positions, RangePairing::BoundOrder);
}
