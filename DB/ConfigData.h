#pragma once

#include <string>

// Configuration records of IO points, card-list rows, coordinate systems and ACS controller
// addresses. Plain value types without virtual functions; every field starts initialised.

// Common part of every IO point.
struct IOData {
    std::string Name;        // key of the facade's IO maps and of the IO windows
    int ID = 0;
    int CardType = 0;        // 0 GTS, 2 APS, 3 ACS; any other value creates no object
    int CardIndex = 0;
    int IOIndexInCard = 0;   // bit within the port, lowest bit of a group, or GTS analog channel
    int SlaveIndex = 0;      // field-bus module (APS)
    int Port = 0;            // controller IO port or analog channel (ACS), module port (APS)
    bool ReverseBit = false; // true: the level is used as read; false: it is inverted
    bool External = false;   // true: the IO object does not access the hardware
};

struct DIOData : IOData {
    bool DIOrDO = false;  // true: digital input; false: digital output
    int IOLength = 1;     // consecutive bits; above 1 the point is a multi-bit group
};

struct AIOData : IOData {
    bool AIOrAO = false;  // true: analog input; false: analog output
};

// One row of the card list.
struct CardData {
    int BoardID = 0;  // rows with -1 are not kept
    int CardType = 0;
    int CardIndex = 0;
};

// One coordinate system of up to four axes.
// NOLINTNEXTLINE(bugprone-reserved-identifier) // clang-tidy 14 flags the implicit copy's own loop
struct CoordData {
    int CoordNo = 0;  // coordinate-system number on the card
    std::string CoordName;
    int CardType = 0;
    int CardIndex = 0;
    std::string AxisName[4];  // place k takes the axis whose Name equals AxisName[k]
    double MaxCoordVel = 0.0;
    double MaxCoordAcc = 0.0;
    bool AxisLimitMode = true;
    double JerkCoef = 0.0;
    double JerkTime = 5.0;
    double RadiusRatio = 50.0;
    double LookAheadTime = 0.01;
};

// Network address of one ACS controller.
struct ACSFeature {
    std::string CommAddress;
    int Port = 0;
};
