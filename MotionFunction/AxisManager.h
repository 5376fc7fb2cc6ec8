#pragma once

#include <map>
#include <string>

#include "MotionFunction/IAxisManager.h"

// The one implementation of IAxisManager: four queries by axis name; the rest are placeholders.
// It does not own the axes or coordinate systems, and its maps do not change after InitManager.
class AxisManager final : public IAxisManager {
public:
    AxisManager() = default;
    ~AxisManager() = default;

    Response InitManager(const std::map<std::string, OrvAxis*>& axes,
                         const std::map<std::string, ICoord*>& coords) override;
    Response Reserved1() override { return Response(); }
    Response Reserved2(int) override { return Response(); }
    Response Reserved3() override { return Response(); }
    Response Reserved4(bool) override { return Response(); }
    Response Reserved5(std::string, double) override { return Response(); }
    Response Reserved6(std::string, double) override { return Response(); }
    Response Reserved7(std::string, double) override { return Response(); }
    // An unknown name gives Status 2, ErrorCode 1 and the message prefix.
    Response GetAxisStatus(std::string name, AxisStatus& status) override;
    // The axis's value, or 0.0 when the name is unknown or the read fails.
    double GetAxisCurPos(std::string name, Response& response) override;
    double GetAxisCurVel(std::string name, Response& response) override;
    double GetAxisCurAcc(std::string name, Response& response) override;
    Response Reserved8(double&, int) override { return Response(); }
    Response Reserved9(std::string) override { return Response(); }
    bool Reserved10(std::string) override { return true; }
    Response Reserved11(std::string, double) override { return Response(); }
    Response Reserved12(std::string, std::string) override { return Response(); }
    Response Reserved13(std::string, std::string) override { return Response(); }
    Response Reserved14(std::string, double) override { return Response(); }
    Response Reserved15(std::string, double) override { return Response(); }
    Response Reserved16(std::string, std::string) override { return Response(); }
    Response Reserved17(std::string, std::string) override { return Response(); }
    Response Reserved18(std::string, double&) override { return Response(); }
    Response Reserved19(double) override { return Response(); }
    Response Reserved20(double) override { return Response(); }
    Response Reserved21(std::string, double) override { return Response(); }
    Response Reserved22(std::string, double) override { return Response(); }
    Response Reserved23(std::string, double) override { return Response(); }
    Response Reserved24(std::string, double) override { return Response(); }
    Response Reserved25(std::string, double) override { return Response(); }
    Response Reserved26(std::string, double) override { return Response(); }
    Response Reserved27(std::string, double) override { return Response(); }
    Response Reserved28(std::string, double) override { return Response(); }
    Response Reserved29(std::string, double) override { return Response(); }
    Response Reserved30(std::string, double) override { return Response(); }
    Response Reserved31(std::string, double) override { return Response(); }

private:
    // nullptr for a name that is not in the map; the map is never added to.
    OrvAxis* FindAxis(const std::string& name) const;
    double QueryValue(const std::string& name, const char* szOperation, int (OrvAxis::*read)(double&),
                      Response& response) const;

    std::map<std::string, OrvAxis*> m_mapAxes;
    std::map<std::string, ICoord*> m_mapCoords;
};
