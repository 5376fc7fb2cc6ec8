#pragma once

/// @file
/// Result codes of the library's own refusals and failures. 0 is success; a vendor library's own
/// code is passed up unchanged, so these values never collide with what the back-ends return.

/// A failure without a code of its own: an operation before Init, a value that is not finite or
/// has no count, a null argument, an ACS library failure that leaves no last error, or a refusal
/// that an operation names (a GTS Stop with a mode other than 0 or 1, say).
constexpr int ErrGeneric = 1;
/// The move mode does not allow the operation (a coordinate system not in coordinated mode too);
/// SetMoveMode got a value outside 0..7, which it stores all the same, or (APS) the card did not
/// confirm force control.
constexpr int ErrMoveMode = 3;
/// The maxima getters of APS (GetMaxVel) and GTS (all three) while the kind word is 1 or 3, which
/// nothing sets.
constexpr int ErrAxisTypeMaxima = 5;
/// Software-limit checking (SoftLimitCheck) is off: the ACS and GTS relative moves, the GTS jogs
/// and GoHome, and the APS JogR refuse.
constexpr int ErrSoftLimitCheckOff = 8;
/// An absolute move (on APS also a relative one) on an axis that is not homed.
constexpr int ErrNotHomed = 9;
/// The target lies below NegCmdLimit - PositionTolerance/20, the widened negative software limit.
constexpr int ErrNegSoftLimit = 12;
/// The target lies above PosCmdLimit + PositionTolerance/20, the widened positive software limit.
constexpr int ErrPosSoftLimit = 13;
/// Not allowed for this axis kind: a forcer record where servo or stepper fields are needed, a
/// settling time for a servo record, a kind word 1 or 3, a record of another kind to replace the
/// bound one, an APS gear master of another vendor.
constexpr int ErrAxisType = 14;
/// A waiting move or homing ran out of time, or a Stop or ServoOff from another thread ended its
/// wait (on APS also a homing that ended in alarm).
constexpr int ErrTimeout = 15;
/// The axis or coordinate system is moving: the ACS and APS ClearFault, the GTS profile setters
/// and ratio moves.
constexpr int ErrMoving = 16;
/// HomingProcId names no homing procedure (APS), or one that does not home the axis (GTS: all but
/// procedure 1).
constexpr int ErrHomingProc = 20;
/// The coordinate system has fewer axes, or the move fewer positions, than it needs.
constexpr int ErrCoordAxisCount = 21;
/// A needed coordinate-system axis is not bound, or the coordinate system is not set up.
constexpr int ErrCoordAxisMissing = 22;
/// The UDP text failed to go out (ACS); the socket is closed and set up again on the next send.
constexpr int ErrUdpSend = 24;
/// A status word of the card read 0 (APS GetAxisStatus); nothing was refreshed.
constexpr int ErrStatusRead = 25;
/// An ACS IO access failed without a library code.
constexpr int ErrIO = 2001;

/// @name UDP text channel set-up (ACS)
/// Each leaves the socket closed, so the next send tries the set-up again.
///@{

/// The network stack did not start.
constexpr int ErrWinsockStartup = 2323;
/// No UDP socket could be created.
constexpr int ErrUdpSocketCreate = 2324;
/// The socket could not be bound to the record's IPLocal.
constexpr int ErrUdpBind = 2325;
/// IPDriver is no IPv4 address text, or RemotePort lies outside 1..65535.
constexpr int ErrUdpAddress = 2326;
///@}

/// @name Serial text channel (ACS)
/// One code per failing step; WriteSerialValueF closes the port again after a step that fails.
///@{

/// OpenSerial: the record's SerialPort does not open.
constexpr int ErrSerialOpen = 11111111;
/// Kept in the list of serial codes; no step returns it.
constexpr int ErrSerialReserved2 = 222222222;
/// Kept in the list of serial codes; no step returns it.
constexpr int ErrSerialReserved3 = 3333333;
/// WriteSerialValueF: the record's SerialPort does not open (another program may hold it).
constexpr int ErrSerialPortOpen = 444444444;
/// The port's settings could not be read.
constexpr int ErrSerialGetState = 55555555;
/// The port's queue sizes could not be set.
constexpr int ErrSerialSetup = 66666666;
/// The port refused its settings (the record's BaudRate, 8N1).
constexpr int ErrSerialSetState = 77777777;
/// The port's time-outs could not be set.
constexpr int ErrSerialTimeouts = 88888888;
/// The port's queues could not be cleared.
constexpr int ErrSerialPurge = 99999999;
/// The text was not written, or not whole.
constexpr int ErrSerialWrite = 15151515;
///@}
