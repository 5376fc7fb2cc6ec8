/*
 * Moves several axes as one group on straight lines. InitCoord turns the bound places into lists
 * that later calls index together, so the k-th axis number, bound place and target must belong to
 * the same axis. The expected order is InitCoord, SetToCrdMode, then lines, and SetToPTPMode to
 * give the axes back to their own moves. The line forms all end in RunLine, which collects, checks
 * and converts the whole line before it writes the first path parameter and calls APS_line.
 */
#include "MotionFunction/APS/APSCoord.h"

#include <cmath>
#include <cstdint>

#include "MotionFunction/APS/APSAxis.h"
#include "platform/aps/aps.h"

namespace {

constexpr int kCoordMoveMode = 5;
// The card takes path velocities per thousandth, accelerations per millionth and jerks per
// billionth of the counts that the place-0 axis converts.
constexpr double kVelToCard = 1000.0;
constexpr double kAccToCard = 1e6;
constexpr double kJerkToCard = 1e9;

}  // namespace

// The calls name the class because virtual dispatch in a destructor goes no further than this
// class. The stop comes first, so that the axes are not switched back while a line is still
// commanded.
APSCoord::~APSCoord() {
    if (!CrdModeFlag()) return;
    APSCoord::CrdStop();
    APSCoord::SetToPTPMode();
}

// The unchecked cast relies on the dynamic_cast test in InitCoord, so call this only once
// Accepted() holds.
APSAxis* APSCoord::PlaceAxis(int nPlace) const {
    return static_cast<APSAxis*>(GetAxis(nPlace));
}

bool APSCoord::InitCoord(void* /*handle*/) {
    // Emptied before the checks: when the axes are refused below, Accepted() is false and the
    // lines of an earlier InitCoord can no longer run.
    m_AxisNos.clear();
    m_PlaceMap.clear();
    m_BoundPlaces.clear();
    // Counted again below: a refusal leaves no count from an earlier InitCoord.
    ClearAxisCount();
    SetCrdModeFlag(false);
    const std::vector<OrvAxis*> axes = BoundAxes();
    if (axes.empty()) return false;
    // Refused before anything is counted: the line moves then give 21 and move nothing.
    for (OrvAxis* pAxis : axes) {
        if (dynamic_cast<APSAxis*>(pAxis) == nullptr) return false;
    }
    for (int nPlace : BoundSlots()) {
        OrvAxis* pAxis = GetAxis(nPlace);
        // Move mode 5: the axis's own point-to-point moves are refused until SetToPTPMode.
        pAxis->SetPTPMode(false);
        const int nAxisNo = pAxis->GetAxisIndex();
        m_AxisNos.push_back(nAxisNo);
        m_PlaceMap[nPlace] = nAxisNo;
    }
    CountBoundAxes();
    // The map yields its places in ascending order. With places 0 and 2 bound to axis numbers 4
    // and 7, m_BoundPlaces becomes {0, 2} beside m_AxisNos {4, 7}.
    for (const auto& entry : m_PlaceMap) m_BoundPlaces.push_back(entry.first);
    return APS_set_axis_param(m_AxisNos.front(), APS_PRM_LINE_FIRST, 1) == 0;
}

int APSCoord::SetToCrdMode() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!Accepted()) return ErrCoordAxisMissing;
    if (int nRet = SetBoundAxesMoveMode(kCoordMoveMode)) return nRet;
    // Set only after the axes have taken the mode; a refusal leaves the flag as it was.
    SetCrdModeFlag(true);
    return 0;
}

int APSCoord::SetToPTPMode() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Without accepted axes there is nothing to switch back and only the flag is cleared. If an
    // axis refuses, the flag stays set, so the call can be repeated.
    if (Accepted()) {
        if (int nRet = ReturnBoundAxesToPTP()) return nRet;
    }
    SetCrdModeFlag(false);
    return 0;
}

// Takes neither m_Mutex nor the mode guard, so a stop does not wait for a mode switch running in
// another thread.
int APSCoord::CrdStop() {
    return APS_stop_move_multi(static_cast<int32_t>(m_BoundPlaces.size()), m_AxisNos.data());
}

int APSCoord::CrdStart() {
    if (int nRet = GuardCrdMode()) return nRet;
    return APS_move_trigger(AxisCount(), m_AxisNos.data());
}

int APSCoord::CrdClear() {
    // Ends at the first axis that refuses; the axes after it are not cleared.
    for (int nPlace : m_BoundPlaces) {
        if (int nRet = GetAxis(nPlace)->ClearFault()) return nRet;
    }
    return 0;
}

int APSCoord::SetCrdJerk(double jerk) {
    if (m_BoundPlaces.empty()) return ErrCoordAxisMissing;
    return GetAxis(m_BoundPlaces.front())->SetTargetJerk(jerk);
}

int APSCoord::PathParams(APSAxis& first, double dVel, double dAcc, double dJerk, double dEndVel,
                         std::vector<double>& values) const {
    // Truncation to whole counts comes before the scaling: a velocity worth 12.7 counts becomes
    // 12, then 12000 for the card. The caller's vector is filled only when all four values
    // convert.
    double dVelCounts = 0.0, dAccCounts = 0.0, dJerkCounts = 0.0, dEndVelCounts = 0.0;
    if (int nRet = first.ToCardCounts(dVel, false, dVelCounts)) return nRet;
    if (int nRet = first.ToCardCounts(dAcc, false, dAccCounts)) return nRet;
    if (int nRet = first.ToCardCounts(dJerk, false, dJerkCounts)) return nRet;
    if (int nRet = first.ToCardCounts(dEndVel, false, dEndVelCounts)) return nRet;
    // In the card's order: acceleration, deceleration (the same), velocity, end velocity, jerk.
    values = {dAccCounts * kAccToCard, dAccCounts * kAccToCard, dVelCounts * kVelToCard,
              dEndVelCounts * kVelToCard, dJerkCounts * kJerkToCard};
    return 0;
}

int APSCoord::RunLine(int nGiven, std::initializer_list<double> coords, double dVel, double dAcc,
                      double dJerk, const double* pEndVel) {
    if (int nRet = GuardCrdMode()) return nRet;
    if (int nRet = GuardAxisCount(nGiven)) return nRet;
    if (int nRet = GuardAxesPresent(nGiven)) return nRet;
    if (!Accepted()) return ErrCoordAxisCount;  // a refused InitCoord bound no axis
    // Every given value is checked before the first library call, the reads included.
    for (double dCoord : coords) {
        if (!std::isfinite(dCoord)) return ErrGeneric;
    }
    std::vector<double> path;
    if (int nRet = PathParams(*PlaceAxis(0), dVel, dAcc, dJerk, pEndVel != nullptr ? *pEndVel : 0.0, path))
        return nRet;
    // One target per bound place: the given coordinates, then the command positions of the axes
    // the line does not name, so that they hold where they are.
    std::vector<double> targets(coords.begin(), coords.end());
    for (int nPlace : m_BoundPlaces) {
        // Places below nGiven already have their coordinate. For an XY line with places 0, 1 and 3
        // bound, the targets are x, y and the command position of place 3.
        if (nPlace < nGiven) continue;
        double dPos = 0.0;
        if (int nRet = PlaceAxis(nPlace)->GetPrfPos(dPos)) return nRet;
        targets.push_back(dPos);
    }
    // The range check works on user units, so it has to precede the conversion. Both loops finish
    // before the first parameter is written, so a refused target leaves the path profile on the
    // card unchanged.
    if (int nRet = CheckRange(targets)) return nRet;
    std::vector<double> counts(targets.size());
    for (size_t k = 0; k < targets.size(); ++k) {
        if (int nRet = PlaceAxis(m_BoundPlaces[k])->ToCardCounts(targets[k], true, counts[k])) return nRet;
    }
    const int32_t params[] = {APS_PRM_ACC, APS_PRM_DEC, APS_PRM_VEL, APS_PRM_END_VEL, APS_PRM_JERK};
    for (size_t i = 0; i < path.size(); ++i) {
        if (int nRet = APS_set_axis_param_f(m_AxisNos.front(), params[i], path[i])) return nRet;
    }
    double dTransPara = 0.0;
    return APS_line(AxisCount(), m_AxisNos.data(), APS_OPT_LINE, counts.data(), &dTransPara, nullptr);
}

int APSCoord::LnXY(double x, double y, double vel, double acc, double jerk, double endVel) {
    return RunLine(2, {x, y}, vel, acc, jerk, &endVel);
}

int APSCoord::LnXYG0(double x, double y, double vel, double acc, double jerk) {
    return RunLine(2, {x, y}, vel, acc, jerk, nullptr);
}

int APSCoord::LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) {
    return RunLine(3, {x, y, z}, vel, acc, jerk, &endVel);
}

int APSCoord::LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) {
    return RunLine(3, {x, y, z}, vel, acc, jerk, nullptr);
}

int APSCoord::LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
                     double endVel) {
    return RunLine(4, {x, y, z, a}, vel, acc, jerk, &endVel);
}

int APSCoord::LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) {
    return RunLine(4, {x, y, z, a}, vel, acc, jerk, nullptr);
}

bool APSCoord::IsCrdMoving() {
    // With three bound axes of which two report done, 2 differs from 3 and the group still counts
    // as moving.
    int nDone = 0;
    for (int nPlace : m_BoundPlaces) {
        if ((APS_motion_status(GetAxis(nPlace)->GetAxisNo()) & APS_MTS_MDN) != 0) ++nDone;
    }
    return nDone != AxisCount();
}

bool APSCoord::IsCrdDone() {
    return !IsCrdMoving();
}

int APSCoord::CheckRange(std::vector<double> positions) {
    return CheckRangeShared(positions, RangePairing::BoundOrder);
}
