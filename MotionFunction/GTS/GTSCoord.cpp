/*
 * Turns the bound axes and the coordinate record into a card profile, then feeds line segments to
 * the card. InitCoord checks the axes and fills m_Profile without sending it; SetToCrdMode sends
 * it and switches the axes. The line moves meet in QueueLine, which checks, converts and queues
 * one segment; SetToPTPMode clears the queue and gives the axes back. The card and
 * coordinate-system numbers come from the last accepted InitCoord, and m_bInitialised gates
 * SetToCrdMode and the line moves.
 */
#include "MotionFunction/GTS/GTSCoord.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/GTS/GTSRetry.h"

namespace {

constexpr int kMapEntries = 8;  // the card's axis map: card axes 1..8
constexpr int kMinAxes = 2;     // a line needs two axes
constexpr int32_t kAllAxes = 0xFFFF;
// Per-second values become per-millisecond ones: a velocity of 20000 goes out as 20, an
// acceleration of 500000 as 0.5, the latter divided by 1000 twice.
constexpr double kVelToCard = 0.001;
constexpr double kAccToCard = 0.000001;

// A coordinate as the card takes it: truncated toward zero to a 32-bit pulse count.
bool ToCardPulses(double dValue, int32_t& nPulses) {
    // NaN must be caught here: it compares false with both bounds below and would reach the cast,
    // which is undefined for it.
    if (!std::isfinite(dValue)) return false;
    const double dWhole = std::trunc(dValue);
    // Truncating first lets 2147483647.9 pass as 2147483647, while 2147483648.0 is refused.
    if (dWhole < std::numeric_limits<int32_t>::min() || dWhole > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    nPulses = static_cast<int32_t>(dWhole);
    return true;
}

}  // namespace

// The cast loses nothing: m_nCard is 0 until InitCoord stores a number it has tested.
int16_t GTSCoord::Card() const {
    return static_cast<int16_t>(m_nCard);
}

int16_t GTSCoord::Crd() const {
    return static_cast<int16_t>(m_nCrd);
}

bool GTSCoord::BoundAxesFitTheCard(const CoordData& record) const {
    if (!CGTSCard::IsCardNumber(record.CardIndex)) return false;
    // Crd() narrows this number to 16 bits, so 65537 would become 1 and address another coordinate
    // system.
    if (record.CoordNo < std::numeric_limits<int16_t>::min() ||
        record.CoordNo > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    const std::vector<OrvAxis*> axes = BoundAxes();
    if (axes.size() < static_cast<size_t>(kMinAxes)) return false;
    bool used[kMapEntries] = {};
    for (OrvAxis* pAxis : axes) {
        auto* pGts = dynamic_cast<GTSAxis*>(pAxis);
        if (pGts == nullptr || pGts->GetAxisData() == nullptr) return false;
        if (pGts->GetAxisData()->CardIndex != record.CardIndex) return false;
        const int nIndex = pGts->GetAxisIndex();
        // A repeated index would overwrite its own map entry in InitCoord: the dimension would
        // still count two axes, but the first coordinate would drive none.
        if (nIndex < 0 || nIndex >= kMapEntries || used[nIndex]) return false;
        used[nIndex] = true;
    }
    return true;
}

bool GTSCoord::InitCoord(void* /*handle*/) {
    SetCrdModeFlag(false);
    // Dropped before the checks, so a refused call also cancels an earlier successful one.
    m_bInitialised = false;
    const CoordData record = GetCoordData();
    // Refused, the axis count is 0 (also after an earlier InitCoord that counted), so the line
    // moves give 21.
    if (!BoundAxesFitTheCard(record)) {
        ClearAxisCount();
        return false;
    }
    m_nCard = record.CardIndex;
    m_nCrd = record.CoordNo;
    m_Profile = CoordProfile{};
    GT_GetCrdPrm(Card(), Crd(), &m_Profile);  // its status does not matter: every field is set below
    for (int16_t& nEntry : m_Profile.axisMap) nEntry = 0;
    int16_t nCoordinate = 0;
    // The entry's position is the card axis and its value the coordinate, from 1; 0 means unused.
    // Axes with indexes 2 and 0, in that order, give axisMap[2] = 1 and axisMap[0] = 2. The index
    // needs no test here because BoundAxesFitTheCard has made it.
    for (OrvAxis* pAxis : BoundAxes()) m_Profile.axisMap[pAxis->GetAxisIndex()] = ++nCoordinate;
    m_Profile.dimension = static_cast<int16_t>(CountBoundAxes());
    m_Profile.evenTime = 0;
    m_Profile.maxPathVel = record.MaxCoordVel * kVelToCard;
    m_Profile.maxPathAcc = record.MaxCoordAcc * kAccToCard;
    m_Profile.setOriginFlag = 1;
    for (int32_t& nOrigin : m_Profile.origin) nOrigin = 0;
    m_bInitialised = true;
    return true;
}

int GTSCoord::SetToCrdMode() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_bInitialised) return ErrCoordAxisMissing;  // not initialised, or refused by InitCoord
    if (int nRet = GT_SetCrdPrm(Card(), Crd(), &m_Profile)) return nRet;
    // The profile is already on the card at this point; if the axes fail to switch, the mode flag
    // stays as it was.
    if (int nRet = SetBoundAxesMoveMode(5)) return nRet;
    SetCrdModeFlag(true);
    return 0;
}

int GTSCoord::SetToPTPMode() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A failed status read counts as moving, so a card that does not answer also gives ErrMoving
    // and nothing is cleared. IsCrdMoving must not lock m_Mutex, which is held here and is not
    // recursive.
    if (IsCrdMoving()) return ErrMoving;
    if (int nRet = GT_CrdClear(Card(), Crd(), 0)) return nRet;
    if (int nRet = ReturnBoundAxesToPTP()) return nRet;
    SetCrdModeFlag(false);
    return 0;
}

int GTSCoord::CrdStop() {
    return GT_Stop(Card(), kAllAxes, 0);
}

int GTSCoord::CrdStart() {
    return GT_CrdStart(Card(), Crd(), 0);
}

int GTSCoord::CrdClear() {
    return GT_CrdClear(Card(), Crd(), 0);
}

int GTSCoord::SetCrdJerk(double /*jerk*/) {
    return 0;
}

// A null pEndVel selects the G0 call, otherwise the end velocity is scaled like the velocity. For
// example LnXY(1500.9, -3.7) with velocity 20000 and acceleration 500000 queues 1500 and -3 at 20
// and 0.5.
int GTSCoord::QueueLine(int nGiven, std::initializer_list<double> coords, double dVel, double dAcc,
                        const double* pEndVel) {
    if (int nRet = GuardAxisCount(nGiven)) return nRet;
    if (!m_bInitialised) return ErrCoordAxisCount;  // a refused InitCoord bound no axis
    // Four entries hold the longest form; each caller passes as many coordinates as nGiven says,
    // so n stays within the array.
    int32_t c[4] = {};
    int n = 0;
    for (double dCoord : coords) {
        // A bad coordinate returns before any library call, so no partial segment is queued.
        if (!ToCardPulses(dCoord, c[n++])) return ErrGeneric;
    }
    // Every value of the segment is checked before it goes out: the card would take a NaN speed.
    if (!std::isfinite(dVel) || !std::isfinite(dAcc) || (pEndVel != nullptr && !std::isfinite(*pEndVel)))
        return ErrGeneric;
    const double v = dVel * kVelToCard;
    const double a = dAcc * kAccToCard;
    switch (nGiven) {
        case 2:
            return pEndVel ? GT_LnXY(Card(), Crd(), c[0], c[1], v, a, *pEndVel * kVelToCard, 0)
                           : GT_LnXYG0(Card(), Crd(), c[0], c[1], v, a, 0);
        case 3:
            return pEndVel ? GT_LnXYZ(Card(), Crd(), c[0], c[1], c[2], v, a, *pEndVel * kVelToCard, 0)
                           : GT_LnXYZG0(Card(), Crd(), c[0], c[1], c[2], v, a, 0);
        // Reached with 4 only, as the callers pass 2, 3 or 4.
        default:
            return pEndVel ? GT_LnXYZA(Card(), Crd(), c[0], c[1], c[2], c[3], v, a, *pEndVel * kVelToCard, 0)
                           : GT_LnXYZAG0(Card(), Crd(), c[0], c[1], c[2], c[3], v, a, 0);
    }
}

int GTSCoord::LnXY(double x, double y, double vel, double acc, double /*jerk*/, double endVel) {
    return QueueLine(2, {x, y}, vel, acc, &endVel);
}

int GTSCoord::LnXYG0(double x, double y, double vel, double acc, double /*jerk*/) {
    return QueueLine(2, {x, y}, vel, acc, nullptr);
}

int GTSCoord::LnXYZ(double x, double y, double z, double vel, double acc, double /*jerk*/, double endVel) {
    return QueueLine(3, {x, y, z}, vel, acc, &endVel);
}

int GTSCoord::LnXYZG0(double x, double y, double z, double vel, double acc, double /*jerk*/) {
    return QueueLine(3, {x, y, z}, vel, acc, nullptr);
}

int GTSCoord::LnXYZA(double x, double y, double z, double a, double vel, double acc, double /*jerk*/,
                     double endVel) {
    return QueueLine(4, {x, y, z, a}, vel, acc, &endVel);
}

int GTSCoord::LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double /*jerk*/) {
    return QueueLine(4, {x, y, z, a}, vel, acc, nullptr);
}

int GTSCoord::ReadRun(bool& bRun) {
    int16_t nRun = 0;
    int32_t nSegment = 0;
    if (int nRet = orv::gts::WithRetry([&] { return GT_CrdStatus(Card(), Crd(), &nRun, &nSegment, 0); }))
        return nRet;
    bRun = nRun != 0;
    return 0;
}

bool GTSCoord::IsCrdMoving() {
    bool bRun = true;  // stays true when the card does not answer
    ReadRun(bRun);
    return bRun;
}

bool GTSCoord::IsCrdDone() {
    // Not simply the opposite of IsCrdMoving: after a failed read this gives false while
    // IsCrdMoving gives true. Each call reads the card anew, so two calls in a row may see
    // different states.
    bool bRun = true;
    ReadRun(bRun);
    return !bRun;
}

int GTSCoord::CheckRange(std::vector<double> positions) {
    return CheckRangeShared(positions, RangePairing::BoundSlots);
}
