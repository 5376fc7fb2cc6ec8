#pragma once

#include <string>
#include <vector>

#include "DB/ConfigData.h"
#include "MotionFunction/ResultCodes.h"

class OrvAxis;

// One coordinate system of up to four axes that move together on interpolated lines. The facade
// gives it its record and its axes and initialises it; ACSCoord, APSCoord and GTSCoord implement
// it. The order of the virtual operations is part of the host interface, the reserved ones
// included. The protected helpers hold the rules that the back-ends share.
class ICoord {
public:
    static constexpr int kMaxAxes = 4;

    ICoord() = default;
    ICoord(const ICoord&) = delete;
    ICoord& operator=(const ICoord&) = delete;

    virtual bool InitCoord(void* handle) = 0;
    virtual void SetCoordData(const CoordData& data) final;
    virtual CoordData GetCoordData() final;
    virtual int GetAxisNum() final;
    virtual ~ICoord() = default;
    virtual int SetToCrdMode() = 0;
    virtual int SetToPTPMode() = 0;
    virtual int CrdStop() = 0;
    virtual int CrdStart() = 0;
    virtual int CrdClear() = 0;
    virtual int SetCrdJerk(double jerk) = 0;
    virtual int LnXY(double x, double y, double ratio) = 0;
    virtual int LnXY(double x, double y, double vel, double acc, double jerk, double endVel) = 0;
    virtual int LnXYG0(double x, double y, double ratio) = 0;
    virtual int LnXYG0(double x, double y, double vel, double acc, double jerk) = 0;
    virtual int LnXYZ(double x, double y, double z, double ratio) = 0;
    virtual int LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) = 0;
    virtual int LnXYZG0(double x, double y, double z, double ratio) = 0;
    virtual int LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) = 0;
    virtual int LnXYZA(double x, double y, double z, double a, double ratio) = 0;
    virtual int LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
                       double endVel) = 0;
    virtual int LnXYZAG0(double x, double y, double z, double a, double ratio) = 0;
    virtual int LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) = 0;
    // Reserved and arc operations: every back-end answers them with 0 and no effect.
    virtual int CrdReserved1(double, double, double) = 0;
    virtual int CrdReserved1(double, double, double, double, double, double) = 0;
    virtual int CrdReserved2(double, double, double) = 0;
    virtual int CrdReserved2(double, double, double, double, double, double) = 0;
    virtual int CrdReserved3(double, double, double) = 0;
    virtual int CrdReserved3(double, double, double, double, double, double) = 0;
    virtual int ArcXYG0(double x, double y, double p1, double p2, double ratio) = 0;
    virtual int ArcXYG0(double x, double y, double p1, double p2, double vel, double acc, double jerk) = 0;
    virtual int CrdReserved4(double, double, double) = 0;
    virtual int CrdReserved4(double, double, double, double, double, double) = 0;
    virtual int CrdReserved5(double, double, double) = 0;
    virtual int CrdReserved5(double, double, double, double, double, double) = 0;
    virtual int CrdReserved6(double, double, double) = 0;
    virtual int CrdReserved6(double, double, double, double, double, double) = 0;
    virtual int ArcXYZG0(double x, double y, double z, double p1, double p2, double p3, double ratio) = 0;
    virtual int ArcXYZG0(double x, double y, double z, double p1, double p2, double p3, double vel,
                         double acc, double jerk) = 0;
    virtual int CrdReserved7(int) = 0;
    virtual int CrdReserved8(int, double, double, double) = 0;
    virtual int CrdReserved9(int, double, double, double) = 0;
    virtual int CrdReserved10(short, short) = 0;
    virtual int CrdReserved11(short, short) = 0;
    virtual std::string GetAlarmText(int code) final;
    virtual bool IsCrdMoving() = 0;
    virtual bool IsCrdMode() final;
    virtual int CheckRange(std::vector<double> positions) = 0;

    // The facade binds axis k to the axis that the record's AxisName[k] names (not owned).
    void SetAxis(int nSlot, OrvAxis* pAxis);
    OrvAxis* GetAxis(int nSlot) const;

protected:
    // Counts the non-null axis slots into the axis count and returns it (InitCoord).
    int CountBoundAxes();
    // The non-null slots in slot order, and the axes in them.
    std::vector<int> BoundSlots() const;
    std::vector<OrvAxis*> BoundAxes() const;

    // Guards of the line moves, each 0 when the move may go on.
    int GuardCrdMode() const;                 // 3 unless in coordinated mode
    int GuardAxisCount(int nNeeded) const;    // 21 when the axis count is below nNeeded
    int GuardAxesPresent(int nNeeded) const;  // 22 unless slots 0..nNeeded-1 all hold an axis

    // Motion values of a short (ratio) form from the first axis's record: vel = MaximumVelocity x r,
    // acc = MaximumAcceleration x r^2, jerk = MaximumJerk x r^3, endVel = EndVelocity x r.
    // 22 when slot 0 is empty, 14 when its record has no ControlAxisData, 1 for non-finite values.
    struct LineProfile {
        double dVel = 0.0;
        double dAcc = 0.0;
        double dJerk = 0.0;
        double dEndVel = 0.0;
    };
    int ShortFormProfile(double dRatio, LineProfile& profile) const;

    // Which axis each position of CheckRange belongs to.
    enum class RangePairing {
        BoundOrder,  // the k-th position with the k-th bound axis (ACS)
        PlaceOrder,  // position i with slot i, for i below the axis count; an empty slot gives 22 (APS)
        BoundSlots,  // every bound slot i with position i; empty slots skip their entry (GTS)
    };
    // The software-limit test of a line target, tol = PositionTolerance / 20 of each axis:
    // NegCmdLimit - tol above the position gives 12, the position above PosCmdLimit + tol gives 13,
    // both strict; the first failing axis decides. Limits and tolerance come from the axis's
    // GetSoftLimit and GetTolerance, whose failing code is returned. Too few positions: 21; a
    // non-finite position, limit or tolerance: 1. Independent of the axes' soft-limit flags.
    int CheckRangeShared(const std::vector<double>& positions, RangePairing ePairing) const;

    // SetToCrdMode: SetMoveMode(nMode) on every bound axis in slot order; the first non-zero result.
    int SetBoundAxesMoveMode(int nMode);
    // SetToPTPMode: per bound axis in slot order ClearFault (a non-zero result ends it), then
    // SetPTPMode(true) (false ends it with 1).
    int ReturnBoundAxesToPTP();

    OrvAxis* m_pAxes[kMaxAxes] = {nullptr, nullptr, nullptr, nullptr};
    bool m_bCrdMode = false;
    CoordData m_CoordData;
    int m_nAxisNum = 0;
};
