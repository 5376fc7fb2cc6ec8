#pragma once

#include <cstdint>
#include <vector>

// Motion of one simulated axis as a function of clock time, shared by the vendor simulators.
//
// Units: positions in whatever counts the vendor simulator uses, velocities in counts per
// second, accelerations in counts per second². Time: clock microseconds. Every operation takes
// the time explicitly so that a simulator reads orv::clock() once per library call and the whole
// call sees one instant.
//
// The profile is planned from the state at the moment of the command: a new target or velocity
// while moving continues from the current position and velocity (no jumps). A drive that is
// disabled does not move. Fences (software limits, limit switches) stop a motion that crosses
// them, at once or with a deceleration of their own, and latch which fence and side stopped it.
//
// The feedback follows the command exactly unless a feedback lag is set: then it trails the
// command as a first-order lag with that time constant, so that a moving axis shows a following
// error and a stopped one settles into its arrival window.
namespace orv::sim {

struct MotionState {
    double pos = 0.0;
    double vel = 0.0;
    double acc = 0.0;
    bool moving = false;
};

struct TrapezoidProfile {
    double vel = 0.0;  // cruise velocity, > 0
    double acc = 0.0;  // > 0
    double dec = 0.0;  // > 0; may differ from acc
};

enum class MotionResult {
    Ok,
    Disabled,    // the drive is off
    BadProfile,  // a value not finite, or a velocity, acceleration or deceleration not above 0
    Moving,      // refused while the profile runs
};

enum class FenceSide { Positive = 0, Negative = 1 };

class TrapezoidAxis {
public:
    TrapezoidAxis();

    // Fence 0 and 1 are for the vendor simulator to assign (e.g. software limits, limit switches).
    static constexpr int kFenceCount = 2;
    // Bit of latched() for a fence and side.
    static constexpr unsigned fenceBit(int fence, FenceSide side) {
        return 1u << (2 * fence + static_cast<int>(side));
    }

    // Command (profile) state.
    MotionState command(int64_t tUs) const;
    // Feedback (encoder) state: the command, lagged when a feedback lag is set, shifted by the
    // offset that setFeedbackPosition sets. `moving` is the command's.
    MotionState feedback(int64_t tUs) const;

    // Time constant of the feedback lag in microseconds; 0 (the default) makes the feedback the
    // command itself. The reading stays continuous when the lag is switched.
    void setFeedbackLag(int64_t tUs, double timeConstantUs);
    double feedbackLagUs() const { return m_lagUs; }
    bool isMoving(int64_t tUs) const { return command(tUs).moving; }

    // Point-to-point move to `target` from the current state. A target equal to the position of a
    // standing axis is accepted whatever the profile (there is nothing to do).
    MotionResult moveTo(int64_t tUs, double target, const TrapezoidProfile& profile);
    // Move by `distance` from the command position at tUs.
    MotionResult moveBy(int64_t tUs, double distance, const TrapezoidProfile& profile);
    // Runs at the signed `velocity` until stopped: speeds up with `acc`, slows down with `dec`.
    MotionResult jog(int64_t tUs, double velocity, double acc, double dec);
    // Smooth stop with `dec`; a deceleration that is not finite or not above 0 stops at once.
    void stop(int64_t tUs, double dec);
    void stopImmediately(int64_t tUs);

    // Switching the drive off stops the profile at once.
    void setEnabled(int64_t tUs, bool on);
    bool isEnabled() const { return m_enabled; }

    // The command position; refused while moving. The feedback keeps its reading (and a lagging
    // feedback goes on settling by what it still trails).
    MotionResult setCommandPosition(int64_t tUs, double pos);
    // The feedback position; allowed at any time (shifts the offset).
    void setFeedbackPosition(int64_t tUs, double pos);
    // Both positions at `pos`; refused while moving. No following error is left: a lagging
    // feedback stands at `pos` with the command and follows it from there.
    MotionResult setPositions(int64_t tUs, double pos);
    double feedbackOffset() const { return m_offset; }

    // A fence stops a motion that runs beyond `neg` or `pos` (command positions) outwards and
    // latches the fence's bit as the fence is crossed. Infinite bounds open a side. A motion
    // towards the inside is never stopped, even from beyond the fence.
    void setFence(int64_t tUs, int fence, double neg, double pos);
    // How a fence stops: 0 (the default) or a value not finite stands the axis at the fence
    // position at once; a deceleration above 0 brakes from the crossing, so the axis ends beyond
    // the fence by v² / 2·dec (or sooner when the profile was already braking harder).
    void setFenceDeceleration(int64_t tUs, int fence, double dec);
    unsigned latched(int64_t tUs) const;
    void clearLatched(int64_t tUs);

    // Time at which the current motion ends (+infinity for a jog), in clock microseconds.
    double motionEndUs() const;
    // Rest-to-rest duration of a move over `distance` with `profile`, in microseconds.
    static double moveDurationUs(double distance, const TrapezoidProfile& profile);

private:
    struct Phase {
        double t0;   // seconds from the plan start
        double dur;  // seconds; +infinity for the cruise of a jog
        double p0;
        double v0;
        double a;
    };
    class Builder;
    struct Trip {
        double sec;  // seconds from the plan start
        unsigned bits;
    };

    // Cuts the plan at tUs: the state at tUs becomes the start of the remaining plan, and a fence
    // stop that has happened by then is latched and made the standing position.
    int64_t rebase(int64_t tUs);
    void standAt(int64_t tUs, double pos);
    void install(int64_t tUs, Builder& b, bool keepBraking = false);
    void computeTrip();
    MotionState evaluate(int64_t tUs) const;
    // The command as the feedback sees it (lagged, before the offset).
    MotionState lagged(int64_t tUs) const;

    int64_t m_startUs = 0;
    std::vector<Phase> m_phases;  // the plan as commanded
    double m_restPos = 0.0;       // where the plan ends (the standing position when it has no phases)
    // The plan as it runs: the commanded one cut where a decelerating fence brakes it.
    std::vector<Phase> m_run;
    double m_runRest = 0.0;
    std::vector<Trip> m_brakes;  // decelerating fence crossings of the running plan
    unsigned m_braking = 0;      // fences this plan has already crossed braking (not stopped again)
    double m_tripSec;            // seconds from the plan start at which a fence stops it at once
    double m_tripPos = 0.0;
    unsigned m_tripBits = 0;
    unsigned m_latched = 0;
    double m_offset = 0.0;
    double m_lagUs = 0.0;
    double m_lagPos = 0.0;  // the lagged command at m_startUs
    bool m_enabled = false;
    double m_fenceNeg[kFenceCount];
    double m_fencePos[kFenceCount];
    double m_fenceDec[kFenceCount];
};

}  // namespace orv::sim
