#pragma once

// Result codes of the library's own refusals and failures. 0 is success; a vendor library's own
// code is passed up unchanged, so these values never collide with what the back-ends return.

constexpr int ErrGeneric = 1;            // failure without a library code
constexpr int ErrMoveMode = 3;           // move mode not allowed, or SetMoveMode outside 0..7
constexpr int ErrAxisTypeMaxima = 5;     // maxima getters of APS and GTS while the kind word is 1 or 3
constexpr int ErrSoftLimitCheckOff = 8;  // software-limit checking is off
constexpr int ErrNotHomed = 9;           // absolute move on an axis that is not homed
constexpr int ErrNegSoftLimit = 12;      // target below the widened negative software limit
constexpr int ErrPosSoftLimit = 13;      // target above the widened positive software limit
constexpr int ErrAxisType = 14;          // operation not allowed for this axis kind
constexpr int ErrTimeout = 15;           // a waiting move or homing ran out of time
constexpr int ErrMoving = 16;            // the axis or coordinate system is moving
constexpr int ErrHomingProc = 20;        // HomingProcId names no homing procedure
constexpr int ErrCoordAxisCount = 21;    // fewer coordinate-system axes than the move needs
constexpr int ErrCoordAxisMissing = 22;  // a needed coordinate-system axis is not bound
constexpr int ErrUdpSend = 24;           // the UDP text failed to go out
constexpr int ErrStatusRead = 25;        // the card's status read gave nothing
constexpr int ErrIO = 2001;              // an ACS IO access failed without a library code

// UDP text channel set-up.
constexpr int ErrWinsockStartup = 2323;
constexpr int ErrUdpSocketCreate = 2324;
constexpr int ErrUdpBind = 2325;
constexpr int ErrUdpAddress = 2326;

// Serial text channel, one code per failing step.
constexpr int ErrSerialOpen = 11111111;
constexpr int ErrSerialReserved2 = 222222222;  // kept in the list of serial codes; no step returns it
constexpr int ErrSerialReserved3 = 3333333;    // kept in the list of serial codes; no step returns it
constexpr int ErrSerialPortOpen = 444444444;
constexpr int ErrSerialGetState = 55555555;
constexpr int ErrSerialSetup = 66666666;
constexpr int ErrSerialSetState = 77777777;
constexpr int ErrSerialTimeouts = 88888888;
constexpr int ErrSerialPurge = 99999999;
constexpr int ErrSerialWrite = 15151515;
