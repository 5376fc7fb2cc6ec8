#pragma once

#include <optional>
#include <vector>

#include "MotionFunction/CoordBase.h"

// A coordinate system of an ACS controller: up to four ACS axes of one controller, grouped in the
// controller and moved together on straight lines (acsc_ExtToPointM planned with the wait flag,
// started by CrdStart).
//
// - InitCoord refuses (false; count 0 and the axis list {-1}) unless every bound axis is an
//   ACSAxis initialised on this coordinate system's controller handle: a foreign axis number
//   would move another motor.
// - The axis list holds the bound axes' numbers in slot order and the end mark -1. The object
//   remembers the group it formed in the controller and splits exactly that one; with no group
//   formed, the line moves and SetToPTPMode split nothing, so axes left in coordinated mode by a
//   failed call can always be handed back.
// - Line moves: coordinates in user units go to the controller as whole counts (1 when they do
//   not convert), velocities in counts per second as given; acceleration and jerk go through the
//   first axis's setters. The values given are checked (range, counts) before the first call,
//   so a refused one changes no group and sends nothing. A failed position read of an
//   uncommanded axis ends the move with its code. A failed library call gives
//   acsc_GetLastError(), or 1 when that is 0.
class ACSCoord : public CoordBase {
public:
    ACSCoord() = default;
    // In coordinated mode: CrdStop, then SetToPTPMode (results not used).
    ~ACSCoord() override;

    bool InitCoord(void* handle) override;
    int SetToCrdMode() override;
    int SetToPTPMode() override;
    int CrdStop() override;
    int CrdStart() override;
    int CrdClear() override;
    // The first bound axis's SetTargetJerk; 22 with no bound axis.
    int SetCrdJerk(double jerk) override;
    using CoordBase::LnXY;
    using CoordBase::LnXYZ;
    using CoordBase::LnXYZA;
    using CoordBase::LnXYZAG0;
    using CoordBase::LnXYZG0;
    int LnXY(double x, double y, double vel, double acc, double jerk, double endVel) override;
    // The ratio form traces its profile and result.
    int LnXYG0(double x, double y, double ratio) override;
    int LnXYG0(double x, double y, double vel, double acc, double jerk) override;
    int LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) override;
    int LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) override;
    int LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
               double endVel) override;
    int LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) override;
    // True while a bound axis moves (or its state cannot be read).
    bool IsCrdMoving() override;
    // The k-th position against the k-th bound axis's widened soft limits.
    int CheckRange(std::vector<double> positions) override;

    bool IsCrdDone() { return !IsCrdMoving(); }

    // The axis list as the controller receives it, the end mark included.
    const std::vector<int>& AxisList() const { return m_AxisList; }

private:
    // How one line form runs: its coordinate count, whether it regroups its first axes (and then
    // whether it puts the full group back), what it sends.
    struct LineForm {
        int nCoords;
        bool bSubGroup;
        bool bRegroup;
        bool bGroupBeforePositions;
        bool bSubListMove;  // the sub-list and the commanded points, else the full list and every axis
        int nFlags;
        bool bLogFailures;
    };
    // Before anything is sent: each commanded coordinate within its axis's widened soft limits and
    // convertible to counts, acceleration and jerk convertible by the first axis. The refusal the
    // later steps would give (and trace), so a refused value sends nothing; 0 when an axis is
    // missing.
    int CheckLineValues(const LineForm& form, const std::vector<double>& coords, double dAcc, double dJerk);
    int RunLine(const LineForm& form, const std::vector<double>& coords, double dVel, double dAcc,
                double dJerk, double dEndVel);

    // 0 for a library success, else acsc_GetLastError(), or 1 when that is 0.
    static int LibraryCode(int nResult);
    // acsc_Split of the group this object formed, when there is one; it is then forgotten.
    int SplitFormedGroup();
    int FormGroup(std::vector<int> list);

    void* m_pHandle = nullptr;
    std::vector<int> m_AxisList{-1};
    std::optional<std::vector<int>> m_FormedGroup;
};
