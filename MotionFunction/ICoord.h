#pragma once

#include <string>
#include <vector>

#include "DB/ConfigData.h"
#include "MotionFunction/OrvixExport.h"
#include "MotionFunction/ResultCodes.h"

class OrvAxis;

/// One coordinate system: up to four axes of one card or controller that move together on
/// interpolated straight lines.
///
/// The facade creates one per coordinate-system record, gives it its record and its axes (slot k
/// takes the axis of the record's card whose `Name` equals `AxisName[k]`; an empty name binds
/// nothing) and initialises it; the host and the coordinate test window then drive it: CrdClear,
/// SetToCrdMode, line moves, CrdStart; IsCrdMoving while it runs; CrdStop to halt; SetToPTPMode
/// to hand the axes back to their own moves. ACSCoord, APSCoord and GTSCoord implement it.
///
/// Results are 0 or a code of ResultCodes.h; a vendor library's code passes up unchanged. No
/// operation waits for motion: a line is queued or planned and the call returns. Drive a
/// coordinate system and its axes from one thread at a time. The order of the virtual operations
/// is part of the host interface, the reserved ones included.
class ORVIX_API ICoord {
public:
    /// Axis slots of a coordinate system: X, Y, Z, A.
    static constexpr int kMaxAxes = 4;

    /// No record, no axis, axis count 0, not in coordinated mode.
    ICoord() = default;
    /// Not copyable: the object is bound to its axes and its controller.
    ICoord(const ICoord&) = delete;
    /// Not copyable: the object is bound to its axes and its controller.
    ICoord& operator=(const ICoord&) = delete;

    /// @name Set-up
    /// The facade calls these once, in this order: SetCoordData, SetAxis, InitCoord.
    ///@{

    /// Counts the bound slots into the axis count, binds the object to its controller and
    /// clears the coordinated-mode flag; true on success. Refused axes leave the axis count 0, so
    /// the line moves then give `ErrCoordAxisCount`.
    /// - ACS: handle = the controller's connection; refused unless every bound axis is an ACS axis
    ///   initialised on that handle.
    /// - APS: handle unused; refused with no bound axis or a non-APS axis. Puts the bound axes into
    ///   move mode 5 (their own moves give `ErrMoveMode` until SetToPTPMode). False also when the
    ///   card refuses the first axis's line parameter; the axes then stay counted.
    /// - GTS: handle unused; refused unless at least two GTS axes of the record's card are bound,
    ///   each with its own AxisIndexInCard in 0..7. Builds the card profile from the record's
    ///   MaxCoordVel and MaxCoordAcc; it reaches the card in SetToCrdMode.
    virtual bool InitCoord(void* handle) = 0;
    /// Copies the configuration record into the object.
    virtual void SetCoordData(const CoordData& data) final;
    /// A copy of the configuration record (the default record before SetCoordData).
    virtual CoordData GetCoordData() final;
    /// The number of bound axes counted by the last InitCoord; 0 before it and when it refused
    /// the axes.
    virtual int GetAxisNum() final;
    ///@}

    /// Releases the object. ACS and APS: in coordinated mode CrdStop, then SetToPTPMode first
    /// (results not used). GTS: stops nothing.
    virtual ~ICoord() = default;

    /// @name Mode switches
    ///@{

    /// Enters coordinated mode: every bound axis to move mode 5 (its own moves are refused with
    /// `ErrMoveMode`), then the flag is set. 0, or the first failing code with the flag unchanged
    /// (axes already switched stay switched).
    /// - ACS: groups the axes in the controller first; its failure gives the library's code, the
    ///   axes having taken move mode 5 all the same.
    /// - APS, GTS: `ErrCoordAxisMissing` when InitCoord did not accept the axes. GTS sends the
    ///   card profile first.
    virtual int SetToCrdMode() = 0;
    /// Leaves coordinated mode: per bound axis ClearFault (a non-zero result, for instance
    /// `ErrMoving` while the axis moves, ends it), then back to point-to-point (move mode 0;
    /// APS, GTS: `ErrGeneric` when an axis refuses); the flag is cleared after the last axis. 0 or
    /// the first failing code, the flag then unchanged.
    /// - ACS: first splits the controller group this object formed (failure: the library's code).
    /// - GTS: `ErrMoving` while the queue runs (or its state cannot be read), then clears the
    ///   queue; each axis's ClearFault resets the whole card.
    virtual int SetToPTPMode() = 0;
    ///@}

    /// @name Run control
    /// None of these waits for the axes to stop or start.
    ///@{

    /// Stops the coordinated motion, decelerating (not a kill stop).
    /// - ACS: halts the axis list. APS: stops the bound axes.
    /// - GTS: a smooth stop of every axis of the card, not only the bound ones.
    virtual int CrdStop() = 0;
    /// Starts what the line moves planned or queued.
    /// - ACS: starts the planned move on the first bound axis's group; no mode test.
    /// - APS: `ErrMoveMode` unless in coordinated mode; the lines start on their own already.
    /// - GTS: starts the card's queue; no mode test.
    virtual int CrdStart() = 0;
    /// ACS: clears the faults of the axis list in the controller. APS: ClearFault on each bound
    /// axis, the first non-zero result. GTS: clears the card's coordinate queue.
    virtual int CrdClear() = 0;
    /// ACS, APS: the first bound axis's SetTargetJerk(jerk), user units/s³; its result
    /// (`ErrCoordAxisMissing` with no bound axis). The line moves send their own jerk, so it does
    /// not carry into them. GTS: 0, no effect.
    virtual int SetCrdJerk(double jerk) = 0;
    ///@}

    /// @name Line moves
    /// Straight lines of the first two (XY), three (XYZ) or four (XYZA) axis slots. Each has a
    /// ratio form and a full form; the G0 forms have no end velocity (0).
    ///
    /// Ratio form: from the slot-0 axis's record, vel = MaximumVelocity × r, acc =
    /// MaximumAcceleration × r², jerk = MaximumJerk × r³, endVel = EndVelocity × r, then the full
    /// form; ratio 1.0 moves at the configured maxima. `ErrCoordAxisMissing` when slot 0 is empty,
    /// `ErrAxisType` for a forcer axis there, `ErrGeneric` for values that are not finite.
    ///
    /// Full form: x, y, z, a are the targets of slots 0 to 3. A value that is not finite gives
    /// `ErrGeneric` and sends nothing. Codes: `ErrMoveMode` outside coordinated mode (not GTS),
    /// `ErrCoordAxisCount` when fewer axes are bound than the line has coordinates,
    /// `ErrCoordAxisMissing` when one of the line's slots is empty (not GTS), `ErrNegSoftLimit` /
    /// `ErrPosSoftLimit` from CheckRange (not GTS), else the vendor's code.
    /// - ACS: coordinates in user units (sent as counts); vel and endVel go to the controller
    ///   unconverted, as counts/s; acc (user units/s²) and jerk (user units/s³) through the slot-0
    ///   axis's setters; so a ratio form's velocity, taken from the record in user units/s,
    ///   arrives as counts/s. Bound axes the line does not name hold where they stand. The move is
    ///   planned and waits for CrdStart; the two- and three-axis forms regroup the controller's
    ///   axes for it.
    /// - APS: coordinates in user units; vel and endVel in user units/s, acc in user units/s², jerk
    ///   in user units/s³, all converted by the slot-0 axis. Bound axes the line does not name
    ///   hold their command position. The line starts once the card accepts it.
    /// - GTS: the coordinates belong to the bound axes in slot order (X the first bound one), in
    ///   card pulses truncated toward zero, without origin or scale; vel and endVel in pulses/s,
    ///   acc in pulses/s²; jerk unused. No mode or range test; the segment is queued and runs
    ///   after CrdStart.
    ///@{

    /// Ratio form of the two-axis line with end velocity.
    virtual int LnXY(double x, double y, double ratio) = 0;
    /// Two-axis line to (x, y) at vel, acc and jerk, ending at endVel.
    virtual int LnXY(double x, double y, double vel, double acc, double jerk, double endVel) = 0;
    /// Ratio form of the two-axis line without end velocity.
    virtual int LnXYG0(double x, double y, double ratio) = 0;
    /// Two-axis line to (x, y) at vel, acc and jerk, ending at rest.
    virtual int LnXYG0(double x, double y, double vel, double acc, double jerk) = 0;
    /// Ratio form of the three-axis line with end velocity.
    virtual int LnXYZ(double x, double y, double z, double ratio) = 0;
    /// Three-axis line to (x, y, z) at vel, acc and jerk, ending at endVel.
    virtual int LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) = 0;
    /// Ratio form of the three-axis line without end velocity.
    virtual int LnXYZG0(double x, double y, double z, double ratio) = 0;
    /// Three-axis line to (x, y, z) at vel, acc and jerk, ending at rest. ACS: the first three
    /// axes stay grouped afterwards; a fourth bound axis is commanded to where it stands.
    virtual int LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) = 0;
    /// Ratio form of the four-axis line with end velocity.
    virtual int LnXYZA(double x, double y, double z, double a, double ratio) = 0;
    /// Four-axis line to (x, y, z, a) at vel, acc and jerk, ending at endVel.
    virtual int LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
                       double endVel) = 0;
    /// Ratio form of the four-axis line without end velocity.
    virtual int LnXYZAG0(double x, double y, double z, double a, double ratio) = 0;
    /// Four-axis line to (x, y, z, a) at acc and jerk, ending at rest. ACS: planned without the
    /// given velocity (the controller's own applies).
    virtual int LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) = 0;
    ///@}

    /// @name Reserved and arc operations
    /// Every back-end answers them with 0 and no effect; they keep their places in the order.
    ///@{
    virtual int CrdReserved1(double, double, double) = 0;                          ///< Reserved: 0.
    virtual int CrdReserved1(double, double, double, double, double, double) = 0;  ///< Reserved: 0.
    virtual int CrdReserved2(double, double, double) = 0;                          ///< Reserved: 0.
    virtual int CrdReserved2(double, double, double, double, double, double) = 0;  ///< Reserved: 0.
    virtual int CrdReserved3(double, double, double) = 0;                          ///< Reserved: 0.
    virtual int CrdReserved3(double, double, double, double, double, double) = 0;  ///< Reserved: 0.
    /// XY arc, ratio form: 0, no move.
    virtual int ArcXYG0(double x, double y, double p1, double p2, double ratio) = 0;
    /// XY arc: 0, no move.
    virtual int ArcXYG0(double x, double y, double p1, double p2, double vel, double acc, double jerk) = 0;
    virtual int CrdReserved4(double, double, double) = 0;                          ///< Reserved: 0.
    virtual int CrdReserved4(double, double, double, double, double, double) = 0;  ///< Reserved: 0.
    virtual int CrdReserved5(double, double, double) = 0;                          ///< Reserved: 0.
    virtual int CrdReserved5(double, double, double, double, double, double) = 0;  ///< Reserved: 0.
    virtual int CrdReserved6(double, double, double) = 0;                          ///< Reserved: 0.
    virtual int CrdReserved6(double, double, double, double, double, double) = 0;  ///< Reserved: 0.
    /// Spatial arc, ratio form: 0, no move.
    virtual int ArcXYZG0(double x, double y, double z, double p1, double p2, double p3, double ratio) = 0;
    /// Spatial arc: 0, no move.
    virtual int ArcXYZG0(double x, double y, double z, double p1, double p2, double p3, double vel,
                         double acc, double jerk) = 0;
    virtual int CrdReserved7(int) = 0;                          ///< Reserved: 0.
    virtual int CrdReserved8(int, double, double, double) = 0;  ///< Reserved: 0.
    virtual int CrdReserved9(int, double, double, double) = 0;  ///< Reserved: 0.
    virtual int CrdReserved10(short, short) = 0;                ///< Reserved: 0.
    virtual int CrdReserved11(short, short) = 0;                ///< Reserved: 0.
    ///@}

    /// @name State and checks
    ///@{

    /// An empty text for every code.
    virtual std::string GetAlarmText(int code) final;
    /// Whether the coordinated motion runs, read now; does not wait.
    /// - ACS: true while a bound axis moves or its state cannot be read.
    /// - APS: true unless every bound axis shows motion done.
    /// - GTS: the queue's run flag; true also when the card does not answer.
    /// False with no bound axis (ACS, APS).
    virtual bool IsCrdMoving() = 0;
    /// The coordinated-mode flag: set by a successful SetToCrdMode, cleared by SetToPTPMode and
    /// InitCoord (the ACS XY and XYZ lines clear and set it while they regroup the axes).
    virtual bool IsCrdMode() final;
    /// The software-limit test of a line target, in user units: each bound axis's position
    /// against its NegCmdLimit and PosCmdLimit widened by PositionTolerance / 20, both strict (a
    /// position on the widened limit passes). 0, `ErrNegSoftLimit` or `ErrPosSoftLimit` for the
    /// first failing axis; the axis's code when its limits or tolerance cannot be read;
    /// `ErrCoordAxisCount` for too few positions; `ErrGeneric` for a value that is not finite.
    /// Ignores the axes' soft-limit enables and sets no status flag.
    /// - ACS, APS: the k-th position belongs to the k-th bound axis.
    /// - GTS: position i belongs to slot i; an empty slot's entry is skipped.
    virtual int CheckRange(std::vector<double> positions) = 0;
    ///@}

    /// @name Axis slots
    ///@{

    /// Binds slot nSlot (0..3) to pAxis, not owned; another slot number is ignored. The facade
    /// binds slot k to the axis that the record's `AxisName[k]` names, before InitCoord.
    void SetAxis(int nSlot, OrvAxis* pAxis);
    /// The axis in slot nSlot; null for an empty slot or a slot number outside 0..3.
    OrvAxis* GetAxis(int nSlot) const;
    ///@}

private:
    friend class CoordBase;

    OrvAxis* m_pAxes[kMaxAxes] = {nullptr, nullptr, nullptr, nullptr};
    bool m_bCrdMode = false;
    CoordData m_CoordData;
    int m_nAxisNum = 0;
};
