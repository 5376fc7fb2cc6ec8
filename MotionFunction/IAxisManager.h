#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "MotionFunction/AxisStatus.h"
#include "MotionFunction/OrvixExport.h"

class OrvAxis;
class ICoord;

// Result record of the axis manager: Status 0 when the axis operation succeeded, 2 when it failed;
// ErrorCode the axis operation's result code; Message the operation's name, " Fail because: " and
// the axis's alarm text.
struct Response {
    uint32_t Status = 0;
    uint32_t ErrorCode = 0;
    std::string Message;

    Response() = default;
    Response(const Response&) = default;
    ~Response() = default;
};

// Name-based queries of the axes. The order of the operations is part of the host interface;
// the unnamed placeholders keep their places and return a default Response.
class ORVIX_API IAxisManager {
public:
    virtual Response InitManager(const std::map<std::string, OrvAxis*>& axes,
                                 const std::map<std::string, ICoord*>& coords) = 0;
    virtual Response Reserved1() = 0;
    virtual Response Reserved2(int) = 0;
    virtual Response Reserved3() = 0;
    virtual Response Reserved4(bool) = 0;
    virtual Response Reserved5(std::string, double) = 0;
    virtual Response Reserved6(std::string, double) = 0;
    virtual Response Reserved7(std::string, double) = 0;
    virtual Response GetAxisStatus(std::string name, AxisStatus& status) = 0;
    virtual double GetAxisCurPos(std::string name, Response& response) = 0;
    virtual double GetAxisCurVel(std::string name, Response& response) = 0;
    virtual double GetAxisCurAcc(std::string name, Response& response) = 0;
    virtual Response Reserved8(double&, int) = 0;
    virtual Response Reserved9(std::string) = 0;
    virtual bool Reserved10(std::string) = 0;  // always true
    virtual Response Reserved11(std::string, double) = 0;
    virtual Response Reserved12(std::string, std::string) = 0;
    virtual Response Reserved13(std::string, std::string) = 0;
    virtual Response Reserved14(std::string, double) = 0;
    virtual Response Reserved15(std::string, double) = 0;
    virtual Response Reserved16(std::string, std::string) = 0;
    virtual Response Reserved17(std::string, std::string) = 0;
    virtual Response Reserved18(std::string, double&) = 0;
    virtual Response Reserved19(double) = 0;
    virtual Response Reserved20(double) = 0;
    virtual Response Reserved21(std::string, double) = 0;
    virtual Response Reserved22(std::string, double) = 0;
    virtual Response Reserved23(std::string, double) = 0;
    virtual Response Reserved24(std::string, double) = 0;
    virtual Response Reserved25(std::string, double) = 0;
    virtual Response Reserved26(std::string, double) = 0;
    virtual Response Reserved27(std::string, double) = 0;
    virtual Response Reserved28(std::string, double) = 0;
    virtual Response Reserved29(std::string, double) = 0;
    virtual Response Reserved30(std::string, double) = 0;
    virtual Response Reserved31(std::string, double) = 0;

protected:
    IAxisManager() = default;
    // Not virtual, so it takes no place in the table; protected, so nobody deletes a manager
    // through this interface (the facade never releases it).
    ~IAxisManager() = default;
};
