#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "MotionFunction/AxisStatus.h"
#include "MotionFunction/OrvixExport.h"

class OrvAxis;
class ICoord;

/// Result record of the axis manager's queries.
struct Response {
    /// 0 when the axis operation succeeded, 2 when it failed; the value queries leave a caller's
    /// value as it was on success.
    uint32_t Status = 0;
    /// The axis operation's result code (ResultCodes.h or the vendor's); `ErrGeneric` for an
    /// unknown axis name.
    uint32_t ErrorCode = 0;
    /// The operation's name, " Fail because: " and the axis's alarm text (empty in every
    /// back-end), on success too; empty in a default record.
    std::string Message;

    /// Status 0, ErrorCode 0, empty Message: what the placeholders return.
    Response() = default;
    /// Copies every field.
    Response(const Response&) = default;
    /// Releases the message.
    ~Response() = default;
};

/// Name-based queries of the axes: the host names an axis and gets the answer with a Response.
///
/// The facade creates the one manager at the end of Init, hands it the axis and coordinate-system
/// name maps (the first object of each name) and gives it out through getAxisManagerObject; it
/// does not own the axes. Queries run on the caller's thread, call the axis at once and take no
/// lock. The order of the operations is part of the host interface; the unnamed placeholders keep
/// their places, ignore their arguments and return a default Response.
class ORVIX_API IAxisManager {
public:
    /// Copies both maps into the manager, replacing what it held; a default Response. The
    /// coordinate-system map is kept but no query uses it.
    virtual Response InitManager(const std::map<std::string, OrvAxis*>& axes,
                                 const std::map<std::string, ICoord*>& coords) = 0;
    virtual Response Reserved1() = 0;                     ///< Placeholder: a default Response.
    virtual Response Reserved2(int) = 0;                  ///< Placeholder: a default Response.
    virtual Response Reserved3() = 0;                     ///< Placeholder: a default Response.
    virtual Response Reserved4(bool) = 0;                 ///< Placeholder: a default Response.
    virtual Response Reserved5(std::string, double) = 0;  ///< Placeholder: a default Response.
    virtual Response Reserved6(std::string, double) = 0;  ///< Placeholder: a default Response.
    virtual Response Reserved7(std::string, double) = 0;  ///< Placeholder: a default Response.

    /// @name Queries by axis name
    /// The name is compared exactly. An unknown name gives Status 2 and `ErrGeneric`. Message is
    /// the operation's name and " Fail because: " (then the axis's alarm text), whatever the
    /// result; e.g. "GetAxisCurPos Fail because: ".
    ///@{

    /// Fills status with the axis's GetAxisStatus; a new Response with its code.
    virtual Response GetAxisStatus(std::string name, AxisStatus& status) = 0;
    /// The axis's feedback position (GetEncPos), in user units; 0.0 when the name is unknown or
    /// the read fails. Writes the result into response.
    virtual double GetAxisCurPos(std::string name, Response& response) = 0;
    /// The axis's feedback velocity (GetEncVel), in user units/s; 0.0 on failure, as above.
    virtual double GetAxisCurVel(std::string name, Response& response) = 0;
    /// The axis's feedback acceleration (GetEncAcc), in user units/s²; 0.0 on failure, as above.
    virtual double GetAxisCurAcc(std::string name, Response& response) = 0;
    ///@}

    virtual Response Reserved8(double&, int) = 0;               ///< Placeholder: a default Response.
    virtual Response Reserved9(std::string) = 0;                ///< Placeholder: a default Response.
    virtual bool Reserved10(std::string) = 0;                   ///< Placeholder: always true.
    virtual Response Reserved11(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved12(std::string, std::string) = 0;  ///< Placeholder: a default Response.
    virtual Response Reserved13(std::string, std::string) = 0;  ///< Placeholder: a default Response.
    virtual Response Reserved14(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved15(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved16(std::string, std::string) = 0;  ///< Placeholder: a default Response.
    virtual Response Reserved17(std::string, std::string) = 0;  ///< Placeholder: a default Response.
    virtual Response Reserved18(std::string, double&) = 0;      ///< Placeholder: a default Response.
    virtual Response Reserved19(double) = 0;                    ///< Placeholder: a default Response.
    virtual Response Reserved20(double) = 0;                    ///< Placeholder: a default Response.
    virtual Response Reserved21(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved22(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved23(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved24(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved25(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved26(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved27(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved28(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved29(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved30(std::string, double) = 0;       ///< Placeholder: a default Response.
    virtual Response Reserved31(std::string, double) = 0;       ///< Placeholder: a default Response.

protected:
    /// Only the library creates a manager.
    IAxisManager() = default;
    /// Not virtual, so it takes no place in the table; protected, so nobody deletes a manager
    /// through this interface. The facade releases its manager through the manager's own type,
    /// with the last facade that shares it; the host never deletes it.
    ~IAxisManager() = default;
};
