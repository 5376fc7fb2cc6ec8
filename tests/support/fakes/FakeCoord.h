#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "MotionFunction/ICoord.h"
#include "tests/support/fakes/FakeControl.h"

namespace orv::fake {

// A coordinate system on a simulated controller, built from the shared helpers of ICoord. Line
// moves follow the common contract: coordinated mode (3), axis count (21), axes present (22),
// CheckRange, then one simulated call that records the line. Hardware call names: "InitCoord",
// "Group", "Split", "CrdStop", "CrdStart", "CrdClear", "Line".
class FakeCoord : public ICoord {
public:
    using RangePairing = ICoord::RangePairing;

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
    int LnXY(double x, double y, double ratio) override;
    int LnXY(double x, double y, double vel, double acc, double jerk, double endVel) override;
    int LnXYG0(double x, double y, double ratio) override;
    int LnXYG0(double x, double y, double vel, double acc, double jerk) override;
    int LnXYZ(double x, double y, double z, double ratio) override;
    int LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) override;
    int LnXYZG0(double x, double y, double z, double ratio) override;
    int LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) override;
    int LnXYZA(double x, double y, double z, double a, double ratio) override;
    int LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
               double endVel) override;
    int LnXYZAG0(double x, double y, double z, double a, double ratio) override;
    int LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) override;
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
