#pragma once

#include <initializer_list>
#include <mutex>
#include <vector>

#include "MotionFunction/CoordBase.h"
#include "platform/gts/gts.h"

// A coordinate system of a GTS card: up to four axes of the card moved together on straight lines
// by the card's coordinate-system queue (FIFO 0). The record's CardIndex is the card, its CoordNo
// the card's coordinate-system number.
//
// InitCoord builds the card profile from the bound axes (axis map by AxisIndexInCard, path maxima
// from the record in pulses), and refuses, leaving the axis count 0, unless at least two axes are
// bound and each is a GTS axis of this card with its own axis index in 0..7: the card's map has
// eight entries, and an axis of another card or vendor would move the wrong motor. The profile
// reaches the card in SetToCrdMode.
//
// The line moves queue their segment after the axis-count test: coordinates are card pulses
// (truncated toward zero; not finite or beyond 32 bits gives 1 and queues nothing), velocities in
// pulses/ms and accelerations in pulses/ms² (not finite gives 1 and queues nothing either); no mode
// or range test, and the jerk is not used. The short forms go through the base (the first axis's
// maxima at the ratio). Library statuses are returned unchanged. Only the mode switches take the
// object's mutex.
class GTSCoord : public CoordBase {
public:
    GTSCoord() = default;

    bool InitCoord(void* handle) override;
    int SetToCrdMode() override;
    int SetToPTPMode() override;
    // A smooth stop of every axis of the card, not only the bound ones.
    int CrdStop() override;
    int CrdStart() override;
    int CrdClear() override;
    int SetCrdJerk(double jerk) override;  // 0, no effect
    using CoordBase::LnXY;
    using CoordBase::LnXYG0;
    using CoordBase::LnXYZ;
    using CoordBase::LnXYZA;
    using CoordBase::LnXYZAG0;
    using CoordBase::LnXYZG0;
    int LnXY(double x, double y, double vel, double acc, double jerk, double endVel) override;
    int LnXYG0(double x, double y, double vel, double acc, double jerk) override;
    int LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) override;
    int LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) override;
    int LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
               double endVel) override;
    int LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) override;
    // True while the queue runs, and when no status read succeeds (the run is not known: a caller
    // must not take the queue for idle).
    bool IsCrdMoving() override;
    // The bound slots' positions (entry i for slot i) against their axes' widened soft limits.
    int CheckRange(std::vector<double> positions) override;

    // True when a status read succeeds and the queue does not run.
    virtual bool IsCrdDone();

    // The profile that SetToCrdMode sends (for tests and the coordinate window's display).
    const CoordProfile& Profile() const { return m_Profile; }

private:
    // The run flag of GT_CrdStatus with the retry rule; bRun is written only on success.
    int ReadRun(bool& bRun);
    // The axes bound for InitCoord, each a GTS axis of this card with a unique index in 0..7.
    bool BoundAxesFitTheCard(const CoordData& record) const;
    int16_t Card() const;
    int16_t Crd() const;
    // Queues one segment of nGiven coordinates; the endVel of the G0 forms is null.
    int QueueLine(int nGiven, std::initializer_list<double> coords, double dVel, double dAcc,
                  const double* pEndVel);

    CoordProfile m_Profile{};
    std::mutex m_Mutex;
    bool m_bInitialised = false;  // the last InitCoord accepted the bound axes
    int m_nCard = 0;              // the record's CardIndex and CoordNo, taken by InitCoord
    int m_nCrd = 0;
};
