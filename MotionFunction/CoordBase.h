#pragma once

#include <vector>

#include "MotionFunction/ICoord.h"

// The base of every back-end coordinate system (GTS, ACS, APS) and of the test fake: the guards,
// the short-form profile, the range test and the mode switches that they share, and the operations
// that every back-end answers alike. It declares no virtual function of its own.
//
// For a back-end author: write InitCoord (CountBoundAxes), the mode switches (SetBoundAxesMoveMode,
// ReturnBoundAxesToPTP, then SetCrdModeFlag), the full forms of the line moves (GuardCrdMode,
// GuardAxisCount, GuardAxesPresent in the order your vendor's contract gives, then CheckRange,
// then the vendor call), CheckRange (CheckRangeShared with your pairing), IsCrdMoving and the stop
// and start calls. The short forms forward to the full forms; override them only where the vendor
// differs (GTS answers them with 0).
class CoordBase : public ICoord {
public:
    // Short forms: the first axis's maxima at the ratio (ShortFormProfile), then the full form.
    int LnXY(double x, double y, double ratio) override;
    int LnXYG0(double x, double y, double ratio) override;
    int LnXYZ(double x, double y, double z, double ratio) override;
    int LnXYZG0(double x, double y, double z, double ratio) override;
    int LnXYZA(double x, double y, double z, double a, double ratio) override;
    int LnXYZAG0(double x, double y, double z, double a, double ratio) override;
    using ICoord::LnXY;
    using ICoord::LnXYG0;
    using ICoord::LnXYZ;
    using ICoord::LnXYZA;
    using ICoord::LnXYZAG0;
    using ICoord::LnXYZG0;

    // Reserved and arc operations: 0, no effect, in every back-end.
    int CrdReserved1(double, double, double) override { return 0; }
    int CrdReserved1(double, double, double, double, double, double) override { return 0; }
    int CrdReserved2(double, double, double) override { return 0; }
    int CrdReserved2(double, double, double, double, double, double) override { return 0; }
    int CrdReserved3(double, double, double) override { return 0; }
    int CrdReserved3(double, double, double, double, double, double) override { return 0; }
    int ArcXYG0(double, double, double, double, double) override { return 0; }
    int ArcXYG0(double, double, double, double, double, double, double) override { return 0; }
    int CrdReserved4(double, double, double) override { return 0; }
    int CrdReserved4(double, double, double, double, double, double) override { return 0; }
    int CrdReserved5(double, double, double) override { return 0; }
    int CrdReserved5(double, double, double, double, double, double) override { return 0; }
    int CrdReserved6(double, double, double) override { return 0; }
    int CrdReserved6(double, double, double, double, double, double) override { return 0; }
    int ArcXYZG0(double, double, double, double, double, double, double) override { return 0; }
    int ArcXYZG0(double, double, double, double, double, double, double, double, double) override {
        return 0;
    }
    int CrdReserved7(int) override { return 0; }
    int CrdReserved8(int, double, double, double) override { return 0; }
    int CrdReserved9(int, double, double, double) override { return 0; }
    int CrdReserved10(short, short) override { return 0; }
    int CrdReserved11(short, short) override { return 0; }

protected:
    bool CrdModeFlag() const { return m_bCrdMode; }
    void SetCrdModeFlag(bool bOn) { m_bCrdMode = bOn; }

    // Counts the non-null axis slots into the axis count and returns it (InitCoord).
    int CountBoundAxes();
    // A refused InitCoord: no axis counts, whatever an earlier InitCoord counted.
    void ClearAxisCount() { m_nAxisNum = 0; }
    // CheckRange's test of one axis at one position: its soft limits widened by a twentieth of its
    // tolerance, both strict; the axis's own code for a failed read, 1 for a non-finite value.
    static int CheckAxisRange(OrvAxis& axis, double dPos);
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
};
