#pragma once

#include <string>

/// @file
/// Configuration records of IO points, card-list rows, coordinate systems and ACS controller
/// addresses. Plain value types without virtual functions; every field starts initialised. The
/// field order is part of the host interface.

/// Common part of every IO point: its name, its card and its place there (IOPoints.h tells how
/// each vendor addresses a point).
struct IOData {
    std::string Name;   ///< Point name: key of the facade's IO maps and of the IO windows.
    int ID = 0;         ///< Read from the database, used by nothing.
    int CardType = 0;   ///< Vendor of the IO object: 0 GTS, 2 APS, 3 ACS; any other value creates no object.
    int CardIndex = 0;  ///< Card (GTS), field-bus board (APS) or controller (ACS) number within the vendor.
    /// Bit within the port, lowest bit of a group (bits 0..15), or the analog channel (GTS).
    int IOIndexInCard = 0;
    int SlaveIndex = 0;       ///< Field-bus module (APS).
    int Port = 0;             ///< Controller IO port or analog channel (ACS), module port or channel (APS).
    bool ReverseBit = false;  ///< True: the level is used as read; false: it is inverted, both ways.
    /// True: the point is not on the card; IOPoints.h tells which operations skip the hardware.
    bool External = false;
};

/// A digital point: one input or output bit, or a group of bits.
struct DIOData : IOData {
    bool DIOrDO = false;  ///< True: digital input; false: digital output.
    int IOLength = 1;     ///< Consecutive bits; above 1 the facade creates a multi-bit group.
};

/// An analog point: one input or output channel.
struct AIOData : IOData {
    bool AIOrAO = false;  ///< True: analog input; false: analog output.
};

/// One row of the card list, kept by the axis configuration cache; nothing else reads it.
struct CardData {
    int BoardID = 0;    ///< Board identifier; rows with -1 are not kept.
    int CardType = 0;   ///< Card family code, as in the axis records: 0 GTS, 1 LeiSai, 2 APS, 3 ACS.
    int CardIndex = 0;  ///< Card number within the family.
};

/// One coordinate system of up to four axes of one card. The defaults stand only in a record no
/// reader filled, such as the one a coordinate system holds before the facade gives it its own.
// NOLINTNEXTLINE(bugprone-reserved-identifier) // clang-tidy 14 flags the implicit copy's own loop
struct CoordData {
    int CoordNo = 0;        ///< Coordinate-system number on the card (GTS).
    std::string CoordName;  ///< Name: key of the facade's coordinate-system map.
    int CardType = 0;       ///< Vendor of the coordinate object: 0 GTS, 2 APS, 3 ACS; any other creates none.
    int CardIndex = 0;      ///< Card or controller number; only axes of this card are bound.
    /// Member axes in slot order: slot k takes the axis whose Name equals AxisName[k]; an empty
    /// name, or one no axis of the card carries, leaves the slot empty.
    std::string AxisName[4];
    double MaxCoordVel = 0.0;     ///< Largest path velocity, pulses/s (GTS).
    double MaxCoordAcc = 0.0;     ///< Largest path acceleration, pulses/s² (GTS).
    bool AxisLimitMode = true;    ///< Read from the database; no other user.
    double JerkCoef = 0.0;        ///< Read from the database; no other user.
    double JerkTime = 5.0;        ///< Read from the database; no other user.
    double RadiusRatio = 50.0;    ///< Read from the database; no other user.
    double LookAheadTime = 0.01;  ///< Read from the database; no other user.
};

/// Network address of one ACS controller, built from the axis records of card type 3.
struct ACSFeature {
    std::string CommAddress;  ///< IP address of the controller.
    int Port = 0;             ///< TCP port of the controller.
};
