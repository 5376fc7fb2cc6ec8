#pragma once

#include <string>
#include <vector>

#include "DB/ConfigData.h"
#include "MotionFunction/OrvixExport.h"
#include "MotionFunction/ResultCodes.h"

class OrvAxis;

// One coordinate system of up to four axes that move together on interpolated lines. The facade
// gives it its record and its axes and initialises it; ACSCoord, APSCoord and GTSCoord implement
// it, each on CoordBase (CoordBase.h), which holds the rules they share. The order of the virtual
// operations is part of the host interface, the reserved ones included.
class ORVIX_API ICoord {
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

private:
    friend class CoordBase;

    OrvAxis* m_pAxes[kMaxAxes] = {nullptr, nullptr, nullptr, nullptr};
    bool m_bCrdMode = false;
    CoordData m_CoordData;
    int m_nAxisNum = 0;
};
