#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

#include "MotionFunction/CoordBase.h"

class APSAxis;

// A coordinate system of an APS card: up to four APS axes moved together on straight lines by
// APS_line. Places 0 to 3 hold the axes of the record's axis names, or nothing; the bound places
// keep their order, and the first bound axis carries the path profile of every line.
//
// InitCoord refuses (false, nothing counted, nothing written) unless every bound axis is an APS
// axis: an axis number of another vendor would move an unrelated motor. A line commands every bound
// axis: those beyond the line's coordinates hold their present command position. Targets and path
// values go to the card as whole counts of their axes (the path in the place-0 axis's counts);
// a value that is not finite gives 1 and sends nothing. CheckRange pairs the k-th position with the
// k-th bound place, as the line's target list does. Library results are returned unchanged.
class APSCoord : public CoordBase {
public:
    APSCoord() = default;
    // In coordinated mode: CrdStop, then SetToPTPMode.
    ~APSCoord() override;

    bool InitCoord(void* handle) override;
    int SetToCrdMode() override;
    int SetToPTPMode() override;
    int CrdStop() override;
    int CrdStart() override;
    int CrdClear() override;
    int SetCrdJerk(double jerk) override;  // 22 with no bound axis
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
    // True unless every bound axis shows motion done; false with no bound axis.
    bool IsCrdMoving() override;
    int CheckRange(std::vector<double> positions) override;

    bool IsCrdDone();

private:
    // The full line forms: nGiven coordinates; pEndVel null in the G0 forms.
    int RunLine(int nGiven, std::initializer_list<double> coords, double dVel, double dAcc, double dJerk,
                const double* pEndVel);
    // The path values in the place-0 axis's counts, scaled as the card takes them.
    int PathParams(APSAxis& first, double dVel, double dAcc, double dJerk, double dEndVel,
                   std::vector<double>& values) const;
    APSAxis* PlaceAxis(int nPlace) const;
    // The last InitCoord accepted its axes; they are the ones the lists hold.
    bool Accepted() const { return !m_BoundPlaces.empty(); }
    int32_t AxisCount() const { return static_cast<int32_t>(m_AxisNos.size()); }

    std::mutex m_Mutex;             // held by the mode switches
    std::vector<int> m_AxisNos;     // of the bound axes, in place order
    std::map<int, int> m_PlaceMap;  // bound place to its axis number
    std::vector<int> m_BoundPlaces;
};
