#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "MotionFunction/CoordBase.h"
#include "tests/support/fakes/FakeControl.h"

namespace orv::fake {

// A coordinate system on a simulated controller, written on CoordBase as a back-end is. Line
// moves follow the common contract: coordinated mode (3), axis count (21), axes present (22),
// CheckRange, then one simulated call that records the line. Hardware call names: "InitCoord",
// "Group", "Split", "CrdStop", "CrdStart", "CrdClear", "Line".
class FakeCoord : public CoordBase {
public:
    using RangePairing = CoordBase::RangePairing;
    using CoordBase::LnXY;
    using CoordBase::LnXYG0;
    using CoordBase::LnXYZ;
    using CoordBase::LnXYZA;
    using CoordBase::LnXYZAG0;
    using CoordBase::LnXYZG0;

    struct LineCommand {
        int nDims = 0;
        std::vector<double> positions;  // one per bound axis, in slot order
        double dVel = 0.0;
        double dAcc = 0.0;
        double dJerk = 0.0;
        double dEndVel = 0.0;
    };

    explicit FakeCoord(std::shared_ptr<CallJournal> pJournal = nullptr);
    ~FakeCoord() override;

    HardwareScript& Script() { return m_script; }
    std::shared_ptr<CallJournal> Journal() const { return m_script.Journal(); }
    void SetRangePairing(RangePairing ePairing) { m_ePairing = ePairing; }
    std::vector<LineCommand> Lines() const;

    bool InitCoord(void* handle) override;
    int SetToCrdMode() override;
    int SetToPTPMode() override;
    int CrdStop() override;
    int CrdStart() override;
    int CrdClear() override;
    int SetCrdJerk(double jerk) override;
    int LnXY(double x, double y, double vel, double acc, double jerk, double endVel) override;
    int LnXYG0(double x, double y, double vel, double acc, double jerk) override;
    int LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) override;
    int LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) override;
    int LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
               double endVel) override;
    int LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) override;
    bool IsCrdMoving() override;
    int CheckRange(std::vector<double> positions) override;

private:
    int Line(int nDims, const double* pCoords, double dVel, double dAcc, double dJerk, double dEndVel);

    HardwareScript m_script;
    RangePairing m_ePairing = RangePairing::PlaceOrder;
    mutable std::mutex m_mutex;
    std::vector<LineCommand> m_lines;
};

}  // namespace orv::fake
